/*
 * Checks two small helpers without a riff: which riffs the held keys trigger in a given mode, and
 * which steps a lane copy overwrites.
 */
#include <gtest/gtest.h>

#include "sequencer/ZLLaneCopy.h"
#include "sequencer/ZLTriggerKeys.h"

#include <array>

TEST (ZLTriggerKeys, KeyboardModeNeedsAHeldKey)
{
    ZLTriggerKeys keys;
    for (uint8_t r = 0; r < 6; ++r)
        EXPECT_FALSE (keys.triggers (ZLSequencerMode::Keyboard, r));

    keys.sequencer[2] = true;
    for (uint8_t r = 0; r < 6; ++r)
        EXPECT_EQ (keys.triggers (ZLSequencerMode::Keyboard, r), r == 2) << (int) r;

    ZLTriggerKeys all;
    all.remixAny = true;
    EXPECT_TRUE (all.triggers (ZLSequencerMode::Keyboard, 5));
    EXPECT_FALSE (all.triggers ((ZLSequencerMode) 7, 5)); // any other mode: never
}

// playbackTriggersAll acts in playback mode but not in keyboard mode, and one held riff key
// narrows it to that riff, which then also holds its blocks.
TEST (ZLTriggerKeys, PlaybackIndicatorTriggersAllUntilARiffKeyIsHeld)
{
    ZLTriggerKeys keys;
    keys.playbackTriggersAll = true;
    EXPECT_TRUE (keys.triggers (ZLSequencerMode::Playback, 4));
    EXPECT_FALSE (keys.triggers (ZLSequencerMode::Keyboard, 4));

    keys.riffs[1] = true;
    EXPECT_TRUE (keys.triggers (ZLSequencerMode::Playback, 1));
    EXPECT_FALSE (keys.triggers (ZLSequencerMode::Playback, 4));
    EXPECT_TRUE (keys.holdsBlocks (1));
    EXPECT_FALSE (keys.holdsBlocks (4));
}

TEST (ZLLaneCopy, CopiesOnlyTheStepsOfActiveBlocks)
{
    std::array<uint8_t, 128> source{}, destination{};
    source.fill (9);
    // Flag 1 selects steps 5 to 10. Flag 6 is set too, but six blocks end at index 5, so it must
    // have no effect.
    const uint8_t flags[16] = {0, 1, 0, 0, 0, 0, 1};

    copyLaneOverActiveBlocks (destination.data(), source.data(), flags, 32, 6); // 0 5 11 16 21 27 32
    for (int j = 0; j < 128; ++j)
        EXPECT_EQ (destination[(size_t) j], (j >= 5 && j < 11) ? 9 : 0) << j;

    // A flag past the block count is not looked at.
    destination.fill (0);
    copyLaneOverActiveBlocks (destination.data(), source.data(), flags, 32, 1);
    for (auto v : destination)
        EXPECT_EQ (v, 0);
}
