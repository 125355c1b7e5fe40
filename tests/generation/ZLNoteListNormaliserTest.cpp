/*
 * Runs a table of note lists through the normaliser and compares the complete output. The result
 * is ordered by start, holds one note per start and lets a note ring only briefly into the next.
 */
#include "generation/ZLNoteListNormaliser.h"

#include <gtest/gtest.h>

namespace
{
// The int arguments are narrowed, so starts and lengths must fit 16 bits and pitches and
// velocities 8 bits.
ZLNoteRecord record (int start, int pitch, int length, int velocity = 90)
{
    ZLNoteRecord r;
    r.note.start = (uint16_t) start;
    r.note.pitch = (uint8_t) pitch;
    r.note.length = (uint16_t) length;
    r.velocity = (uint8_t) velocity;
    return r;
}

struct Expected
{
    int start, pitch, length, velocity;
};

struct NormaliseCase
{
    const char* name;
    std::vector<ZLNoteRecord> input;
    std::vector<Expected> expected;
};

// A note may run 25 units past the next start: one at 0 with length 200 followed by one at 100
// ends at 125. On equal starts the lowest pitch wins and keeps its own velocity, 50 in the first
// case, even against a louder note.
TEST (NoteListNormaliser, OneNotePerStartWithShortOverlaps)
{
    const NormaliseCase cases[] = {
        {"lowest pitch of a start wins",
         {record (0, 62, 100, 70), record (0, 60, 100, 50)},
         {{0, 60, 100, 50}}},
        {"overlap cut to 25",
         {record (0, 60, 200), record (100, 64, 100)},
         {{0, 60, 125, 90}, {100, 64, 100, 90}}},
        {"duplicates dropped",
         {record (300, 60, 100), record (300, 60, 100), record (0, 65, 50)},
         {{0, 65, 50, 90}, {300, 60, 100, 90}}},
        {"touching notes untouched",
         {record (0, 60, 100), record (100, 61, 100)},
         {{0, 60, 100, 90}, {100, 61, 100, 90}}},
        {"zero length grows to one", {record (500, 60, 0)}, {{500, 60, 1, 90}}},
        {"empty", {}, {}},
    };

    for (const auto& c : cases)
    {
        const auto result = ZLNoteListNormaliser::normalizeNoteList (c.input);
        // Sizes must match before the loop, which indexes both lists by the result's size.
        ASSERT_EQ (result.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < result.size(); ++i)
        {
            EXPECT_EQ (result[i].note.start, c.expected[i].start) << c.name;
            EXPECT_EQ (result[i].note.pitch, c.expected[i].pitch) << c.name;
            EXPECT_EQ (result[i].note.length, c.expected[i].length) << c.name;
            EXPECT_EQ (result[i].velocity, c.expected[i].velocity) << c.name;
        }
    }
}
} // namespace
