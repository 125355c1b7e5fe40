/*
 * Checks the sort orders and small list helpers used on notes, bends and index lists. The inputs
 * contain ties, so the expected results show which field decides next and whether equal elements
 * keep their order. The index sorts leave the notes array untouched and reorder only the indices.
 */
#include <gtest/gtest.h>

#include "sequencer/ZLRiffOrdering.h"

#include <numeric>

TEST (ZLRiffOrdering, IndexOrdersBreakTiesDownToLength)
{
    const ZLNote notes[] = {{100, 300, 60}, {100, 100, 60}, {0, 50, 64}, {100, 200, 55}, {0, 10, 64}};
    std::vector<uint64_t> indices;
    ZL::fillIndices (indices, 5);
    EXPECT_EQ (indices, (std::vector<uint64_t>{0, 1, 2, 3, 4}));

    ZL::sortIndicesByStartPitchLength (indices, notes);
    // Notes 2 and 4 share start 0 and pitch 64, so the shorter 4 leads. At start 100, pitch 55
    // puts 3 first, then length 100 puts 1 before 0.
    EXPECT_EQ (indices, (std::vector<uint64_t>{4, 2, 3, 1, 0}));

    ZL::sortIndicesByPitchStartLength (indices, notes);
    EXPECT_EQ (indices, (std::vector<uint64_t>{3, 1, 0, 4, 2}));
}

TEST (ZLRiffOrdering, NoteRecordOrdersUseStartPitchLength)
{
    struct Record
    {
        ZLNote note;
        // Works as a tag here: the records tagged 2 and 3 hold equal notes, so only this value
        // shows whether they swapped.
        uint8_t velocity;
    };
    std::vector<Record> records{
        {{100, 200, 60}, 1}, {{100, 100, 60}, 2}, {{100, 100, 60}, 3}, {{0, 100, 70}, 4}};
    ZL::stableSortRecordsByStartPitchLength (records.begin(), records.end(),
                                             [] (const Record& r) { return r.note; });
    std::vector<int> order;
    for (const auto& r : records)
        order.push_back (r.velocity);
    EXPECT_EQ (order, (std::vector<int>{4, 2, 3, 1})); // equal records keep their order
}

TEST (ZLRiffOrdering, NoteListSorts)
{
    std::vector<ZLNote> notes{{300, 100, 50}, {0, 400, 70}, {200, 200, 50}};
    ZL::sortNotesByField (notes.begin(), notes.end(), ZL::NoteField::length);
    EXPECT_EQ (notes[0].length, 100);
    EXPECT_EQ (notes[2].length, 400);
    ZL::sortNotesByStart (notes.begin(), notes.end());
    EXPECT_EQ (notes[0].start, 0);
    ZL::sortNotesByPitchThenStart (notes.begin(), notes.end());
    // Two notes share pitch 50, so start decides: 200 before 300.
    EXPECT_EQ (notes[0], (ZLNote{200, 200, 50}));
    EXPECT_EQ (notes[1], (ZLNote{300, 100, 50}));
}

TEST (ZLRiffOrdering, StableBendSortKeepsEqualStartsInOrder)
{
    std::vector<ZLBend> bends{{4, 1, 1, 1}, {0, 1, 2, 1}, {4, 1, 3, 1}, {2, 1, 4, 1}};
    ZL::stableSortBendsByStart (bends);
    // The sorted starts are 0, 2, 4, 4, and the two bends at 4 keep shape 1 before shape 3.
    EXPECT_EQ (bends[2].shape, 1);
    EXPECT_EQ (bends[3].shape, 3);
}

TEST (ZLRiffOrdering, ListHelpers)
{
    EXPECT_EQ (ZL::makeVectorFromSet ({7, 0, 4}), (std::vector<int32_t>{0, 4, 7}));
    const std::vector<bool> bits{true, false, true, true, false};
    EXPECT_EQ (ZL::countBitsInRange (bits, 1, 4), 2);
    // The end 99 is past the 5 bits, so the count stops at the list's end with 3 set bits.
    EXPECT_EQ (ZL::countBitsInRange (bits, 0, 99), 3);

    std::vector<int> values (32);
    std::iota (values.begin(), values.end(), 0);
    auto shuffled = values;
    ZL::shuffleWithFreshRandom (shuffled);
    std::sort (shuffled.begin(), shuffled.end());
    EXPECT_EQ (shuffled, values); // a permutation

    juce::Random a (42), b (42);
    auto x = values, y = values;
    ZL::shuffleWithRandom (x, a);
    ZL::shuffleWithRandom (y, b);
    EXPECT_EQ (x, y); // the same draw gives the same order
}
