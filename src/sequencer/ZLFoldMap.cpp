/*
 * Keeps an ascending table of the notes shown as rows and translates between notes and rows.
 * rebuild fills it from the folded flag and the owner's scale, and the queries work on the result,
 * so rebuild has to follow a change of either; setFolded alone leaves the old rows in place.
 */
#include "sequencer/ZLFoldMap.h"

#include "sequencer/ZLSequencer.h"

#include <algorithm>

ZLFoldMap::ZLFoldMap (ZLSequencer* o)
    : owner (o)
{
    for (int r = 0; r < 128; ++r)
        rows[static_cast<size_t> (r)] = r;
}

void ZLFoldMap::rebuild()
{
    if (!folded || owner == nullptr)
    {
        for (int r = 0; r < 128; ++r)
            rows[static_cast<size_t> (r)] = r;
        rowCount = 128;
        return;
    }

    const auto& scale = owner->getScale();
    const bool hasSet = scale.getPitchClasses() != nullptr && !scale.getPitchClasses()->empty();

    rowCount = 0;
    for (int n = 0; n < 128; ++n)
    {
        int target = n;
        if (hasSet && !scale.contains (n))
        {
            const int reach = std::max (n, 127 - n);
            // The nearest scale note wins, the upper one on a tie: in C major, 61 lies between 60
            // and 62 and becomes 62.
            for (int d = 1; d <= reach; ++d)
            {
                if (n + d <= 127 && scale.contains (n + d))
                {
                    target = n + d;
                    break;
                }
                if (n - d >= 0 && scale.contains (n - d))
                {
                    target = n - d;
                    break;
                }
            }
        }

        // Skips repeats, since 61 and 62 both yield 62. The binary searches need strictly
        // ascending rows.
        if (rowCount == 0 || rows[rowCount - 1] < target)
            rows[rowCount++] = target;
    }
}

int ZLFoldMap::firstRowAtOrAbove (int note) const noexcept
{
    const auto* begin = rows.data();
    return static_cast<int> (std::lower_bound (begin, begin + rowCount, note) - begin);
}

std::pair<int32_t, int32_t> ZLFoldMap::rowRangeOf (int note) const noexcept
{
    if (!folded)
        return {note, note + 1};
    const auto* begin = rows.data();
    // A note without a row gives an empty range at its insertion point.
    const auto [lo, hi] = std::equal_range (begin, begin + rowCount, note);
    return {static_cast<int32_t> (lo - begin), static_cast<int32_t> (hi - begin)};
}

int ZLFoldMap::noteOfRowClamped (int row) const noexcept
{
    if (rowCount == 0)
        return 0;
    return rows[static_cast<size_t> (juce::jlimit (0, static_cast<int> (rowCount) - 1, row))];
}

juce::Range<int> ZLFoldMap::mapWindowToRows (juce::Range<int> window, int anchorNote) const noexcept
{
    const int len = std::max (0, window.getEnd() - window.getStart());
    const int count = static_cast<int> (rowCount);
    const int k = folded ? firstRowAtOrAbove (anchorNote) : anchorNote;

    // A window past the end moves back: length 24 at row 120 of 128 starts at 104.
    int start = k;
    if (start < 0 || start + len > count)
        start = count - len;
    if (start < 0)
        start = 0;
    return {start, start + len};
}
