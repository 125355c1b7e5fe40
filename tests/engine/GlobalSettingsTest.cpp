/*
 * Tests the settings that ZLManager keeps for the whole arrangement: which values it stores for
 * those asked, how they reach the riffs, and that a repeated value notifies nobody. The fixture
 * registers two listeners, one that writes manager notifications as text lines and one that counts
 * the display updates sent through the processor. A test calls setters and compares the stored
 * value with those records. The notification tests build on the starting values that
 * StartsWithTheDefaults checks.
 */
#include <gtest/gtest.h>

#include "engine/ZLExposedParameter.h"
#include "engine/ZLManager.h"
#include "support/engine/ProcessorHarness.h"
#include "vorn/Fnv1a.h"

#include <cmath>
#include <string>
#include <vector>

using kestro::test::ProcessorHarness;

namespace
{
/** Writes the manager's global-setting notifications as short lines. */
struct SettingsLog : ZLManager::Listener
{
    std::vector<std::string> events;
    void octaveShiftChanged (uint8_t v) override { events.push_back ("octave " + std::to_string (v)); }
    void playbackSpeedChanged (double v) override { events.push_back ("speed " + std::to_string (v)); }
    void randomLinkChanged (bool v) override { events.push_back (v ? "link on" : "link off"); }
    void rootGhostFillChanged (bool v) override { events.push_back (v ? "fill on" : "fill off"); }
    void diceModeChanged (uint8_t v) override { events.push_back ("dice " + std::to_string (v)); }
};

// Counts just the updates flagged as a change of non-parameter state, so parameter changes and
// other kinds of update leave the count alone.
struct DisplayUpdates : juce::AudioProcessorListener
{
    int count = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& d) override
    {
        if (d.nonParameterStateChanged)
            ++count;
    }
};

struct RiffNoteLengthLog : ZLSequencer::Listener
{
    int noteLengthChanges = 0;
    void noteLengthChanged (uint8_t, ZLNoteLength) override { ++noteLengthChanges; }
};

struct GlobalSettings : ::testing::Test
{
    ProcessorHarness harness;
    ZLManager& manager = harness.manager();
    SettingsLog log;
    DisplayUpdates display;

    GlobalSettings()
    {
        manager.addListener (&log);
        harness.processor().addListener (&display);
    }
    // The listeners are declared after the harness and so are destroyed before it; they have to be
    // taken off the lists while both sides still exist.
    ~GlobalSettings() override
    {
        harness.processor().removeListener (&display);
        manager.removeListener (&log);
    }
};
} // namespace

TEST_F (GlobalSettings, StartsWithTheDefaults)
{
    EXPECT_EQ (manager.getOctaveShift(), 2);
    EXPECT_EQ (manager.getPlaybackSpeed(), 1.0);
    EXPECT_EQ (manager.getDiceMode(), 0);
    EXPECT_TRUE (manager.getRandomLink());
    EXPECT_FALSE (manager.getRootGhostFill());
}

TEST_F (GlobalSettings, OctaveShiftIsCappedAndMovesEveryEmittedNote)
{
    struct Case
    {
        uint8_t index, stored;
        int pitch120Plays, pitch10Plays;
    };
    // Index 2 is no shift and each index away from it is 12 semitones, with the result kept within
    // 0 to 127. Index 4 adds 24: 120 gives 144, which becomes 127, and 10 gives 34. Index 0 takes
    // 24 off: 120 gives 96, and 10 gives -14, which becomes 0.
    for (const auto& c : {Case{7, 4, 127, 34}, Case{4, 4, 127, 34}, Case{0, 0, 96, 0}, Case{3, 3, 127, 22},
                          Case{2, 2, 120, 10}})
    {
        manager.setOctaveShift (c.index);
        EXPECT_EQ (manager.getOctaveShift(), c.stored) << (int) c.index;
        EXPECT_EQ (manager.getRiff (1).transposeForOutput (120), c.pitch120Plays) << (int) c.index;
        EXPECT_EQ (manager.getRiff (1).transposeForOutput (10), c.pitch10Plays) << (int) c.index;
    }
    // 7 and 4 store the same index, so the second call is no change.
    EXPECT_EQ (log.events, (std::vector<std::string>{"octave 4", "octave 0", "octave 3", "octave 2"}));
    EXPECT_EQ (display.count, 4);
}

TEST_F (GlobalSettings, PlaybackSpeedIsClampedAndIgnoresTheSameValue)
{
    struct Case
    {
        double asked, stored;
    };
    // NaN falls back to 1.0. As the last case it also leaves the speed at 1.0, which the repeats
    // after the loop depend on.
    for (const auto& c : {Case{0.1, 0.25}, Case{8.0, 4.0}, Case{0.5, 0.5}, Case{std::nan (""), 1.0}})
    {
        manager.setPlaybackSpeed (c.asked);
        EXPECT_EQ (manager.getPlaybackSpeed(), c.stored) << c.asked;
    }
    log.events.clear();
    manager.setPlaybackSpeed (1.0);
    // 1e-17 is far below the spacing of doubles near 1.0 (about 2.2e-16), so the sum is exactly
    // 1.0.
    manager.setPlaybackSpeed (1.0 + 1e-17);
    EXPECT_TRUE (log.events.empty());
}

TEST_F (GlobalSettings, SmartDiceModeIsStoredAsRandomAndPushesOnlyChanges)
{
    constexpr uint32_t diceModeId = vorn::fnv1a ("dice-mode");
    float hostValue = 0.0f;
    int pushes = 0;
    ZLExposedParameter::Descriptor d;
    d.name = "Dice Mode";
    d.numSteps = 3;
    // Counts pushes without storing the value, so hostValue stays 0 throughout, whatever the
    // manager sends.
    d.setter = [&] (float) { ++pushes; };
    d.getter = [&] { return hostValue; };
    d.text = [] (float, int) { return juce::String(); };
    d.valueForText = [] (const juce::String&) { return 0.0f; };
    auto* parameter = new ZLExposedParameter (d);
    // The processor takes ownership of the parameter, so the test does not delete it; the manager
    // is given the same pointer.
    harness.processor().addParameter (parameter);
    manager.addGlobalParameter (diceModeId, parameter);

    manager.setDiceMode (2); // "Smart" while "Random": nothing
    EXPECT_EQ (manager.getDiceMode(), 0);
    EXPECT_EQ (pushes, 0);

    manager.setDiceMode (1);
    EXPECT_EQ (manager.getDiceMode(), 1);
    manager.setDiceMode (1);
    manager.setDiceMode (2); // "Smart" while "Remix": back to "Random"
    EXPECT_EQ (manager.getDiceMode(), 0);

    EXPECT_EQ (pushes, 2);
    EXPECT_EQ (log.events, (std::vector<std::string>{"dice 1", "dice 0"}));
}

TEST_F (GlobalSettings, RandomLinkAndRootGhostFillNotifyOnlyChanges)
{
    // Both values are the ones a new manager starts with, so neither call is a change.
    manager.setRandomLink (true);
    manager.setRootGhostFill (false);
    EXPECT_TRUE (log.events.empty());
    EXPECT_EQ (display.count, 0);

    manager.setRandomLink (false);
    manager.setRootGhostFill (true);
    manager.setRootGhostFill (true);
    EXPECT_FALSE (manager.getRandomLink());
    EXPECT_TRUE (manager.getRootGhostFill());
    EXPECT_EQ (log.events, (std::vector<std::string>{"link off", "fill on"}));
    EXPECT_EQ (display.count, 2);
}

TEST_F (GlobalSettings, TripletLengthsMoveTheStepCountAndWidenAFullRange)
{
    auto& riff = manager.getRiff (0);
    auto& other = manager.getRiff (3);
    riff.setNoteLength (ZLNoteLength::sixteenth);
    other.setNoteLength (ZLNoteLength::sixteenth);
    other.setStepRange ({0, 15});
    manager.getRiff (5).setNoteLength (ZLNoteLength::sixteenthTriplet);

    RiffNoteLengthLog untouched;
    // Riff 5 has its triplet length before the log is attached, so the first call for all riffs
    // should reach it without a notification.
    manager.getRiff (5).addListener (&untouched);

    manager.setNoteLengthForAllRiffs (ZLNoteLength::sixteenthTriplet); // 32 -> 33, the count stays 32
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        EXPECT_EQ (manager.getRiff (r).getNoteLength(), ZLNoteLength::sixteenthTriplet);
        EXPECT_EQ (manager.getRiff (r).stepsCount, 32);
    }
    // A range end is inclusive, so a full range over 32 steps ends on 31; it moves to 32 along
    // with the count of 33 that the triplets ask for. The range of riff 3 ends on 15, before the
    // last step, and is left alone.
    EXPECT_EQ (riff.getStepRange().end, 32); // the range ended on the last step
    EXPECT_EQ (other.getStepRange().end, 15);
    EXPECT_EQ (untouched.noteLengthChanges, 0);

    manager.setNoteLengthForAllRiffs (ZLNoteLength::sixteenth); // back: 32 is already a multiple of 4
    EXPECT_EQ (riff.getNoteLength(), ZLNoteLength::sixteenth);
    // The way back does not narrow the range again. Riff 5 does change this time, hence its first
    // notification.
    EXPECT_EQ (riff.getStepRange().end, 32);
    EXPECT_EQ (untouched.noteLengthChanges, 1);

    manager.getRiff (5).removeListener (&untouched);
}

TEST_F (GlobalSettings, RootGhostFillDrawsGoToTheRightRiffs)
{
    for (int i = 0; i < 20; ++i)
    {
        const auto amount = manager.randomizeRootGhostFill (4);
        EXPECT_LE (amount, 100);
        EXPECT_EQ (manager.getRiff (4).getDice().getRootGhostFill(), amount);
    }

    // Zeroes the earlier draws, riff 4's among them, so an amount above 0 after the next draw
    // marks a riff that this draw reached. Riff 4 is linked but not selected and should get the
    // same amount as riff 2.
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        manager.getRiff (r).getDice().setRootGhostFill (0);
    manager.selectRiff (2);
    manager.getRiff (2).setRiffLink (true);
    manager.getRiff (4).setRiffLink (true);

    uint8_t amount = 0;
    while (amount == 0) // a drawn 0 would not tell the riffs apart
        amount = manager.randomizeRootGhostFillForSelectedAndLinked();

    for (int r = 0; r < ZLManager::numRiffs; ++r)
        EXPECT_EQ (manager.getRiff (r).getDice().getRootGhostFill(), (r == 2 || r == 4) ? amount : 0) << r;
}
