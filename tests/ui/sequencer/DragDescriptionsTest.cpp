/*
 * Checks the text form in which drags between sequencer views travel: "rs" and "rd" plus a riff
 * number for whole riffs, and "gategrid:riff:block" for single blocks. The parsers are lenient
 * about numbers but strict about prefixes, and the last lines pin what the builders write.
 */
#include "ui/sequencer/ZLDragDescriptions.h"

#include <gtest/gtest.h>

TEST (DragDescriptions, RiffDragsReadTheirTrailingNumber)
{
    struct Case
    {
        const char* text;
        ZL::RiffDragKind kind;
        int riff;
    };
    // Missing digits read as 0, and negative or large numbers pass through unchanged, so whoever
    // uses the result must check the range. Prefixes are case-sensitive.
    const Case cases[] = {
        {"rs4", ZL::RiffDragKind::swap, 4},       {"rd1", ZL::RiffDragKind::copyNotes, 1},
        {"rs-2", ZL::RiffDragKind::swap, -2},     {"rs12", ZL::RiffDragKind::swap, 12},
        {"rs", ZL::RiffDragKind::swap, 0},        {"gategrid:1:2", ZL::RiffDragKind::none, 0},
        {"Rs1", ZL::RiffDragKind::none, 0},       {"", ZL::RiffDragKind::none, 0},
    };
    for (const auto& c : cases)
    {
        const auto drag = ZL::parseRiffDrag (c.text);
        EXPECT_EQ (drag.kind, c.kind) << c.text;
        // For an unrecognised text the riff number has no defined meaning here, so it is not
        // compared.
        if (c.kind != ZL::RiffDragKind::none)
        {
            EXPECT_EQ (drag.riff, c.riff) << c.text;
        }
    }
}

TEST (DragDescriptions, GateBlockDragsNeedTwoParts)
{
    struct Case
    {
        const char* text;
        bool usable;
        int riff, block;
    };
    // A number ends at the first non-digit: "7x" reads as 7 and "x" as 0. What makes a text
    // unusable is a missing prefix or block part.
    const Case cases[] = {
        {"gategrid:2:5", true, 2, 5},   {"gategrid:0:15", true, 0, 15}, {"gategrid:7x:3", true, 7, 3},
        {"gategrid:x:3", true, 0, 3},   {"gategrid:2", false, 0, 0},    {"gategrid:", false, 0, 0},
        {"gategrid2:5", false, 0, 0},   {"rs2", false, 0, 0},
    };
    for (const auto& c : cases)
    {
        const auto drag = ZL::parseGategridDrag (c.text);
        // An assertion rather than an expectation, because the lines below dereference the
        // optional.
        ASSERT_EQ (drag.has_value(), c.usable) << c.text;
        if (c.usable)
        {
            EXPECT_EQ (drag->riff, c.riff) << c.text;
            EXPECT_EQ (drag->block, c.block) << c.text;
        }
    }

    EXPECT_EQ (ZL::makeGategridDragDescription (2, 5), "gategrid:2:5");
    EXPECT_EQ (ZL::makeRiffSwapDragDescription (4), "rs4");
}
