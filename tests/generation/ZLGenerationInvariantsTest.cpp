#include "GenerationTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
using namespace kestro::test;

struct Frame
{
    int root;
    uint16_t type;
    int low, high;
    uint8_t rangeFirst, rangeLast;
};

// Every riff of the four styles is sorted, inside its window and scale, and fits the riff.
TEST (GenerationInvariants, RiffsAreSortedInsideWindowAndScale)
{
    const char* styles[] = {"Pulse", "Hook", "Guitar", "Lead Arps"};
    // Scales the Pulse kinds cover, so its raw output is in scale before any fitting.
    const Frame frames[] = {
        {0, 3, 48, 84, 0, 31},  {9, 4, 36, 60, 0, 31}, {2, 5, 55, 67, 0, 15},
        {7, 13, 40, 90, 4, 27}, {5, 2, 60, 72, 0, 6},  {11, 10, 20, 110, 0, 31},
    };

    for (const char* style : styles)
        for (const auto& f : frames)
            for (uint32_t seed = 0; seed < 150; ++seed)
            {
                const auto params =
                    styleParams (style, f.root, f.type, f.low, f.high, seed, f.rangeFirst, f.rangeLast);
                const auto riff = runStyle (params, f.root, f.rangeFirst, f.rangeLast);
                const auto& notes = riff.getNotes();
                const auto& degrees = kBuiltInScales[(size_t) f.type - 1].degrees;
                const auto where = std::string (style) + " seed " + std::to_string (seed) + " window " +
                                   std::to_string (f.low) + ".." + std::to_string (f.high);

                ASSERT_FALSE (notes.empty()) << where;
                ASSERT_LE (notes.size(), 128u) << where;

                for (size_t i = 0; i < notes.size(); ++i)
                {
                    const auto& n = notes[i].note;
                    EXPECT_GE (n.pitch, f.low) << where;
                    EXPECT_LE (n.pitch, f.high) << where;
                    EXPECT_EQ (degrees.count ((uint8_t) ((n.pitch - f.root + 120) % 12)), 1u) << where;
                    EXPECT_LT (n.start, 3200) << where;
                    EXPECT_GE (n.length, 1) << where;
                    EXPECT_LE (n.start + n.length, 3200) << where;
                    EXPECT_GE (notes[i].info.velocity, 1) << where;
                    EXPECT_LE (notes[i].info.velocity, 127) << where;
                    if (i + 1 < notes.size())
                    {
                        EXPECT_LE (n.start, notes[i + 1].note.start) << where;
                    }
                }
            }
}

TEST (GenerationInvariants, InvertedRangeKeepsRecordsInStepWithNotes)
{
    // An inverted playing range wraps to a long step count: the Hook's second phrase then lands past
    // the grid end, and such events must leave neither a note nor a record.
    const auto params = styleParams ("Hook", 0, 3, 48, 84, 4, 31, 0);
    const auto riff = runStyle (params, 0, 31, 0);
    for (const auto& n : riff.getNotes())
        EXPECT_LT (n.note.start, 3200);
    EXPECT_LE (riff.size(), 1u); // only step 31 of the call lies inside the grid
}

TEST (GenerationInvariants, RiffKeepsAtMost128Notes)
{
    ZLGeneratedRiff riff;
    ZLGenerationInfo info;
    for (int i = 0; i < 200; ++i)
        riff.addGeneratedNote ((uint32_t) (i * 10 % 3200), 10, 60, info);
    EXPECT_EQ (riff.size(), 128u);

    EXPECT_FALSE (riff.addGeneratedNote (3200, 10, 60, info));
    ZLGeneratedRiff edges;
    EXPECT_TRUE (edges.addGeneratedNote (3150, 300, 200, info));
    EXPECT_TRUE (edges.addGeneratedNote (10, 0, -5, info));
    EXPECT_EQ (edges.getNotes()[0].note.length, 50);
    EXPECT_EQ (edges.getNotes()[0].note.pitch, 127);
    EXPECT_EQ (edges.getNotes()[1].note.length, 1);
    EXPECT_EQ (edges.getNotes()[1].note.pitch, 0);

    EXPECT_TRUE (edges.commitBeats (0.00125, 0.00125, 60, info)); // 0.5 hundredths round to even: 0
    EXPECT_EQ (edges.getNotes()[2].note.start, 0);
    EXPECT_EQ (edges.getNotes()[2].note.length, 1);
    EXPECT_FALSE (edges.commitBeats (8.0, 1.0, 60, info));
}
} // namespace
