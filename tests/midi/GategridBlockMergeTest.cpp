/*
 * Checks how steps and notes are taken over from a source pattern for the chosen blocks only. A
 * pattern of some number of steps is cut into equal or nearly equal blocks, and sixteen flags say
 * which of them are chosen. The overlap test is checked first, then the copying of steps, then the
 * merging of notes, which also has to settle collisions, order and the size limit of the list.
 */
#include <gtest/gtest.h>

#include "midi/ZLGategridBlockMerge.h"

#include <vector>

using namespace ZLGategridBlockMerge;

namespace
{
std::array<uint8_t, 16> chosen (std::initializer_list<int> blocks)
{
    // All flags start at 0; the block numbers index the array directly, so they must lie in 0..15.
    std::array<uint8_t, 16> flags{};
    for (int b : blocks)
        flags[static_cast<size_t> (b)] = 1;
    return flags;
}

std::vector<ZLNote> asVector (const NoteList& list)
{
    return {list.begin(), list.end()};
}
} // namespace

TEST (GategridBlockMerge, OverlapFollowsTheRoundedSpans)
{
    struct Case
    {
        int start, end;
        std::initializer_list<int> blocks;
        uint8_t count;
        bool overlaps;
    };
    // With 32 steps of 100 units and 8 blocks, block 2 spans 800 up to but not including 1200, so
    // a note at 1150 meets it and one at 1200 does not. With 3 blocks the borders 10.67 and 21.33
    // round to steps 11 and 21.
    const Case cases[] = {
        {1150, 1250, {2}, 8, true},                            // block 2 is steps 8..11
        {1200, 1300, {2}, 8, false}, {800, 800, {2}, 8, true}, // a length of 0 counts as 1
        {1000, 1100, {0}, 3, true},                            // 3 blocks: 0-10, 11-20, 21-31
        {1100, 1200, {0}, 3, false}, {1100, 1200, {1}, 3, true},
        {2000, 2100, {2}, 3, false}, {2100, 2101, {2}, 3, true},
        {0, 3200, {}, 8, false},     {0, 100, {0}, 0, true}, // a count of 0 is one block
    };
    for (const auto& c : cases)
    {
        const auto flags = chosen (c.blocks);
        EXPECT_EQ (overlapsSelectedGategridBlock (c.start, c.end, flags.data(), 32, c.count, 100), c.overlaps)
            << c.start << ".." << c.end << " of " << (int) c.count;
    }
    const auto flags = chosen ({1});
    EXPECT_TRUE (overlapsSelectedGategridBlock (11, 12, flags.data(), 32, 3, 1)); // whole-step units
}

TEST (GategridBlockMerge, StepsOfChosenBlocksAreCopied)
{
    StepTable dst{}, src{};
    for (auto& s : src)
        s = ZLStep{100, 3, true, false};

    const auto none = chosen ({});
    copyStepsInSelectedBlocks (dst, src, none.data(), 32, 8);
    EXPECT_EQ (dst[0], ZLStep{});

    const auto flags = chosen ({1, 7});
    copyStepsInSelectedBlocks (dst, src, flags.data(), 32, 8);
    // Eight blocks over 32 steps are 4 steps each, so block 1 is steps 4..7 and block 7 is 28..31.
    // Steps from 32 on lie outside the pattern and must keep their defaults.
    for (int s = 0; s < 128; ++s)
        EXPECT_EQ (dst[static_cast<size_t> (s)] == src[static_cast<size_t> (s)],
                   (s >= 4 && s < 8) || (s >= 28 && s < 32))
            << s;
}

TEST (GategridBlockMerge, NotesComeFromTheChosenBlocksAndStayOutsideThem)
{
    NoteList dst, src;
    dst.push_back ({1600, 100, 60, 0, 0, 0}); // block 4: replaced
    dst.push_back ({850, 100, 60, 0, 0, 0});  // outside, meets the kept 60 in time: dropped
    dst.push_back ({850, 100, 62, 0, 0, 0});  // outside, other pitch: stays
    dst.push_back ({2800, 100, 50, 0, 0, 0}); // outside: stays
    src.push_back ({1650, 50, 70, 0, 0, 0});  // block 4: kept
    src.push_back ({700, 200, 60, 0, 0, 0});  // block 1, running into block 2: kept
    src.push_back ({2000, 100, 40, 0, 0, 0}); // block 5: not chosen

    // Blocks 1 and 4 cover 400..799 and 1600..1999. The source note at 700 belongs to block 1 by
    // its start although it lasts until 900, which is why it pushes out the pitch 60 at 850.
    const auto flags = chosen ({1, 4});
    mergeNotesInSelectedBlocks (dst, src, flags.data(), 32, 8);

    EXPECT_EQ (asVector (dst), (std::vector<ZLNote>{{700, 200, 60, 0, 0, 0},
                                                    {850, 100, 62, 0, 0, 0},
                                                    {1650, 50, 70, 0, 0, 0},
                                                    {2800, 100, 50, 0, 0, 0}}));
}

TEST (GategridBlockMerge, NothingChosenLeavesTheNotesAndTheirOrder)
{
    NoteList dst, src;
    // The later note is put in first on purpose: a merge that sorted the list even with no block
    // chosen would swap the two and fail.
    dst.push_back ({900, 100, 64, 0, 0, 0});
    dst.push_back ({100, 100, 62, 0, 0, 0});
    src.push_back ({0, 100, 60, 0, 0, 0});
    const auto before = asVector (dst);
    const auto none = chosen ({});
    mergeNotesInSelectedBlocks (dst, src, none.data(), 32, 8);
    EXPECT_EQ (asVector (dst), before);
}

TEST (GategridBlockMerge, SortIsStableAndTheListNeverPasses128)
{
    NoteList dst, src;
    src.push_back ({0, 50, 60, 1, 0, 0});
    src.push_back ({0, 50, 60, 0, 1, 0}); // equal start, pitch and length: order kept
    src.push_back ({0, 40, 60, 0, 0, 0});
    // These 125 notes start at 400..3100, all outside block 0, and have different pitches, so none
    // is dropped: with the 3 source notes the list reaches exactly 128. The source notes overlap
    // at one pitch and still all stay, the shorter one sorted first.
    for (int i = 0; i < 125; ++i)
        dst.push_back ({static_cast<uint16_t> (400 + (i % 28) * 100), 10, static_cast<uint8_t> (i), 0, 0, 0});

    const auto flags = chosen ({0});
    mergeNotesInSelectedBlocks (dst, src, flags.data(), 32, 8);
    ASSERT_EQ (dst.size(), 128u);
    EXPECT_EQ (dst[0], (ZLNote{0, 40, 60, 0, 0, 0}));
    EXPECT_EQ (dst[1], (ZLNote{0, 50, 60, 1, 0, 0}));
    EXPECT_EQ (dst[2], (ZLNote{0, 50, 60, 0, 1, 0}));
}
