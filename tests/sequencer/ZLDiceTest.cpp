/*
 * Checks how a riff's dice settings store, limit and report their values. The tests take the dice
 * from the fixture's riff, change it through its setters, then compare the getters and a text log
 * filled by a listener. The fixture's own log shows what the riff reports when pitch infinity is
 * switched on.
 */
#include "RiffFixture.h"

#include "generation/ZLDice.h"

using kestro::test::RiffFixture;

namespace
{
// Turns callbacks into strings in arrival order, so one vector comparison checks values, order and
// the absence of extra calls. The leading uint8_t argument is ignored.
struct DiceLog : ZLDice::Listener
{
    std::vector<std::string> events;
    void pitchRangeChanged (uint8_t, const juce::Range<int>& r) override
    {
        events.push_back ("pitch " + std::to_string (r.getStart()) + " " + std::to_string (r.getEnd()));
    }
    void pitchInfinityRangeChanged (uint8_t, const juce::Range<int>& r) override
    {
        events.push_back ("infinity " + std::to_string (r.getStart()) + " " + std::to_string (r.getEnd()));
    }
    void complexityChanged (uint8_t, uint8_t v) override
    {
        events.push_back ("complexity " + std::to_string (v));
    }
    void repeatNotesChanged (uint8_t, bool v) override { events.push_back (v ? "repeat on" : "repeat off"); }
};
} // namespace

TEST_F (RiffFixture, DiceStartsWithItsDefaults)
{
    auto& dice = riff.getDice();
    EXPECT_EQ (dice.getPitchRange(), juce::Range<int> (48, 84));
    EXPECT_EQ (dice.getVolumeRange(), juce::Range<int> (60, 127));
    EXPECT_TRUE (dice.getRepeatNotes());
    EXPECT_EQ (dice.getComplexity(), 40);
    EXPECT_EQ (dice.getRootNotes(), 35);
    EXPECT_EQ (dice.getNoteLength(), 50);
    EXPECT_EQ (dice.getStaccatoNotes(), 50);
    EXPECT_EQ (dice.getLegatoNotes(), 50);
    EXPECT_EQ (dice.getDensityNoteAmount(), 0);
    EXPECT_EQ (dice.getBendNoteAmount(), 0);
    EXPECT_EQ (dice.getRootGhostFill(), 0);
    EXPECT_EQ (dice.getBendShapes(), std::bitset<13> (1));
    EXPECT_EQ (dice.getRiffIndex(), 0);
}

TEST_F (RiffFixture, PitchRangeIsClampedOrderedAndFollowedByTheInfinityRange)
{
    auto& dice = riff.getDice();
    DiceLog dlog;
    dice.addListener (&dlog);

    // Reversed bounds are swapped, giving 30 to 90. The infinity range follows, and its callback
    // comes before the pitch one.
    dice.setPitchRange (90, 30);
    EXPECT_EQ (dice.getPitchRange(), juce::Range<int> (30, 90));
    EXPECT_EQ (dice.getPitchInfinityRange(), juce::Range<int> (30, 90));
    EXPECT_EQ (dlog.events, (std::vector<std::string>{"infinity 30 90", "pitch 30 90"}));

    dlog.events.clear();
    dice.setPitchRange (-5, 200);
    EXPECT_EQ (dice.getPitchRange(), juce::Range<int> (0, 127));

    dlog.events.clear();
    // The call before was clamped from -5..200 to 0..127, so this one changes nothing and must
    // stay silent.
    dice.setPitchRange (0, 127);
    EXPECT_TRUE (dlog.events.empty());
    // dlog is local while dice belongs to the fixture, so it has to be unregistered before the
    // test body ends.
    dice.removeListener (&dlog);
}

TEST_F (RiffFixture, DiceSettersNotifyOnlyChanges)
{
    auto& dice = riff.getDice();
    DiceLog dlog;
    dice.addListener (&dlog);
    dice.setComplexity (40);
    dice.setRepeatNotes (true);
    EXPECT_TRUE (dlog.events.empty());
    dice.setComplexity (70);
    dice.setRepeatNotes (false);
    EXPECT_EQ (dlog.events, (std::vector<std::string>{"complexity 70", "repeat off"}));
    EXPECT_EQ (dice.getComplexity(), 70);
    dice.removeListener (&dlog);
}

TEST_F (RiffFixture, PitchInfinityTakesTheWindowWhenSwitchedOn)
{
    auto& dice = riff.getDice();
    dice.setPitchInfinityRange ({0, 127});
    dice.setPitchRange (50, 70);
    // Moves the infinity range away from the 50..70 window, so the check below passes only if
    // switching on takes over the window.
    dice.setPitchInfinityRange ({10, 20});
    log.events.clear();
    riff.setPitchInfinityActive (true);
    EXPECT_EQ (dice.getPitchInfinityRange(), juce::Range<int> (50, 70));
    EXPECT_EQ (log.events, (std::vector<std::string>{"pitchInfinity true", "pitchCounter 0"}));
    riff.setPitchInfinityActive (true);
    EXPECT_EQ (log.events.size(), 2u);
}
