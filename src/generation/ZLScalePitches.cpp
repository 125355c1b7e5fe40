/*
 * Finds scale pitches inside a window, either by testing each note for a list or by snapping
 * outward from a start note for a single pitch. An empty list falls back on the single-pitch
 * search, so callers get at least one entry.
 */
#include "generation/ZLScalePitches.h"

#include "sequencer/ZLScale.h"

namespace
{
int clampLowFirst (int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

int snapped (const ZLScale& scale, int note)
{
    ZLScale::snapNoteToScale (scale, note, nullptr, true);
    return note;
}
} // namespace

std::vector<int> ZLScalePitches::collectPitchesInRange (const ZLScale& scale, int32_t low, int32_t high)
{
    std::vector<int> pitches;
    for (int p = low; p <= high; ++p)
        if (p >= 0 && p <= 127 && scale.contains (p))
            pitches.push_back (p);

    if (pitches.empty())
        pitches.push_back (nearestInScaleWithin (scale, low, low, high));

    return pitches;
}

int32_t ZLScalePitches::nearestInScaleWithin (const ZLScale& scale, int32_t start, int32_t low, int32_t high)
{
    const int s = clampLowFirst (start, low, high);
    const auto inWindow = [low, high] (int p) { return p >= low && p <= high; };

    // The first snap may leave the window; clamping back can land off the scale, hence the second
    // snap.
    const int first = snapped (scale, clampLowFirst (snapped (scale, s), low, high));
    if (inWindow (first))
        return first;

    for (int d = 1; d <= 24; ++d)
    {
        // Up is tried before down, so it wins at equal distance.
        const int up = snapped (scale, clampLowFirst (s + d, low, high));
        if (inWindow (up))
            return up;

        const int down = snapped (scale, clampLowFirst (s - d, low, high));
        if (inWindow (down))
            return down;
    }

    return s;
}
