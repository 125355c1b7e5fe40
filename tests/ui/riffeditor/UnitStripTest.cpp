/*
 * Drives the volume and density lanes of ZLUnitStrip with synthetic mouse events and checks the
 * result at several stages: the manager's shared step values, the copies in the riffs, the painted
 * bars and the MIDI that comes out. makeStrip builds a strip over riff 0 of the fixture's manager,
 * at() turns a step and a value into a pixel, and drag() plays a whole press-to-release gesture.
 * The strips write into the manager, so one test can edit through two of them and then listen to
 * the same riff. Values expected from a gesture are truncated, not rounded, when scaled to 0..127.
 */
#include "RiffViewFixture.h"
#include "ui/riffeditor/ZLUnitLane.h"
#include "ui/riffeditor/ZLUnitStrip.h"

using kestro::test::RiffViewFixture;

namespace
{
// The casts are needed because a braced initialiser rejects the narrowing from int. Arguments must
// therefore already fit: 16 bits for start and length, 8 bits for pitch.
ZLNote note (int start, int length, int pitch)
{
    return {(uint16_t) start, (uint16_t) length, (uint8_t) pitch, 0, 0, 0};
}
} // namespace

/** A strip 20 px per step and 100 px high: step s spans x = 20 s .. 20 s + 20, y = 100 (1 - v). */
class UnitStrip : public RiffViewFixture
{
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, since the next line already reads riff 0.
        RiffViewFixture::SetUp();
        steps = riff (0).stepsCount;
    }

    std::unique_ptr<ZLUnitStrip> makeStrip (ZLMode type)
    {
        auto strip = std::make_unique<ZLUnitStrip> (manager(), 0, type, juce::Colour (ZLUnitStrip::volumeCapColour));
        strip->createStrip();
        strip->refreshFromSequencer (&riff (0));
        // The width follows the step count, so a step stays 20 px wide whatever the riff's length,
        // which at() relies on.
        strip->setBounds (0, 0, 20 * steps, 100);
        return strip;
    }

    // Aims at the horizontal middle of a step, well away from its neighbours. For example, at (2,
    // 0.2) is x = 50, y = 80.
    static juce::Point<float> at (int step, float value) { return {20.0f * (float) step + 10.0f, 100.0f * (1.0f - value)}; }

    /** Press at the first point, one drag event per further point, release at the last. */
    void drag (ZLUnitStrip& strip, std::initializer_list<juce::Point<float>> points)
    {
        // The press position goes into all events of the gesture, as the mouse-down point. The
        // list must hold at least one point, because it is dereferenced here.
        const auto down = *points.begin();
        const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        strip.mouseDown (event (strip, down, down, mods, false));
        auto last = down;
        for (auto it = points.begin() + 1; it != points.end(); ++it)
        {
            strip.mouseDrag (event (strip, *it, down, mods, true));
            last = *it;
        }
        // The button is already up on release, hence the empty modifiers. With a single point the
        // loop above does not run and the release lands on the press position.
        strip.mouseUp (event (strip, last, down, juce::ModifierKeys(), true));
    }

    int steps = 0;
};

TEST_F (UnitStrip, AFastDragFillsTheCrossedStepsInterpolatedAsOneUndoStep)
{
    auto strip = makeStrip (ZLMode::volume);
    const auto before = undoSteps();
    std::array<uint8_t, 12> original{};
    for (int s = 0; s < 12; ++s)
        original[(size_t) s] = riff (0).steps[(size_t) s].volume;

    // One drag event jumps across seven steps, as a fast mouse does, so steps 3 to 8 get no event
    // of their own.
    drag (*strip, {at (2, 0.2f), at (9, 0.9f)});

    // 0.2 x 127 = 25.4, which truncates to 25.
    EXPECT_EQ (manager().getSharedVolume (2), (uint8_t) (0.2f * 127.0f));
    for (int s = 3; s <= 9; ++s)
    {
        // Straight line between the two points. Step 5 gets 0.2 + 3/7 x 0.7 = 0.5, so 63.5 and
        // then 63. The check allows a difference of 1 because float error near a whole number can
        // tip the truncation.
        const auto v = 0.2f + (float) (s - 2) / 7.0f * (0.9f - 0.2f);
        EXPECT_NEAR (manager().getSharedVolume ((uint8_t) s), (int) (v * 127.0f), 1) << s;
        // The shared lane value must also reach the steps of all riffs, not just the riff the
        // strip was refreshed from.
        for (int r = 0; r < ZLManager::numRiffs; ++r)
            EXPECT_EQ (riff (r).steps[(size_t) s].volume, manager().getSharedVolume ((uint8_t) s)) << r;
    }
    EXPECT_EQ (riff (0).steps[1].volume, original[1]) << "no step before the press";
    EXPECT_EQ (riff (0).steps[10].volume, original[10]) << "no step past the release";

    // Undo brings back what the riffs play.
    EXPECT_EQ (undoSteps(), before + 1);
    // A single undo has to restore the complete gesture, including the steps filled in between.
    manager().getUndoHistory().undo();
    for (int s = 0; s < 12; ++s)
        EXPECT_EQ (riff (0).steps[(size_t) s].volume, original[(size_t) s]) << s;

    // Backwards, the walk goes down from the last step.
    drag (*strip, {at (9, 1.0f), at (6, 0.0f)});
    // Step 8 lies one third of the way from 1.0 at step 9 to 0.0 at step 6, so it gets 2/3 x 127 =
    // 84.67, truncated to 84.
    EXPECT_EQ (manager().getSharedVolume (8), (uint8_t) (127.0f * (2.0f / 3.0f)));
    EXPECT_EQ (manager().getSharedVolume (6), 0);
}

TEST_F (UnitStrip, EdgesAndOutsideTheStripGiveTheEndValuesAndSteps)
{
    struct Case
    {
        ZLMode type;
        juce::Point<float> point;
        int step;
        int expected;
    };
    // 30 px beyond the right edge, which must still count as the last step.
    const auto right = 20.0f * (float) steps + 30.0f;
    // Density runs from 1 at the bottom to 8 at the top, and volume from 0 to 127. Height 40 is a
    // value of 0.6: 0.6 x 8 = 4.8 gives density 4. Height 30 is 0.7: 0.7 x 127 = 88.9 gives volume
    // 88. Points above, below or beside the strip act like the nearest edge.
    const Case cases[] = {
        {ZLMode::density, {50.0f, 0.0f}, 2, 8},      {ZLMode::density, {50.0f, 100.0f}, 2, 1},
        {ZLMode::density, {50.0f, -40.0f}, 2, 8},    {ZLMode::density, {50.0f, 180.0f}, 2, 1},
        {ZLMode::density, {50.0f, 40.0f}, 2, 4},     {ZLMode::volume, {50.0f, 0.0f}, 2, 127},
        {ZLMode::volume, {50.0f, 100.0f}, 2, 0},     {ZLMode::volume, {50.0f, 50.0f}, 2, 63},
        {ZLMode::volume, {-25.0f, 30.0f}, 0, 88},    {ZLMode::volume, {right, 30.0f}, steps - 1, 88},
    };
    for (const auto& c : cases)
    {
        auto strip = makeStrip (c.type);
        // A press and release without movement must already write the value.
        drag (*strip, {c.point});
        const auto written = c.type == ZLMode::volume ? manager().getSharedVolume ((uint8_t) c.step)
                                                      : manager().getSharedStutter ((uint8_t) c.step);
        EXPECT_EQ (written, c.expected) << (int) c.type << " at " << c.point.toString();
    }
}

TEST_F (UnitStrip, VolumeBarsFollowTheAudibleRiffsNotes)
{
    // With own velocities off, the riffs take their volume from the shared lane, so the values set
    // below are the ones shown.
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        riff (r).setUseOwnVelocities (false);
    // Start 300 falls in step 3 and start 500 in step 5. The two riffs share no step, so muting or
    // soloing one affects a known bar.
    setNotes (1, {note (300, 100, 60)});
    setNotes (2, {note (500, 100, 62)});
    manager().setVolumeStep (3, 100, true, false);
    manager().setVolumeStep (5, 60, true, false);

    EXPECT_FLOAT_EQ (ZLUnitStrip::effectiveStepVolume (manager(), 3), 100.0f / 127.0f);
    EXPECT_FLOAT_EQ (ZLUnitStrip::effectiveStepVolume (manager(), 4), 0.0f) << "no note, no bar";

    riff (1).setRiffMute (true);
    EXPECT_FLOAT_EQ (ZLUnitStrip::effectiveStepVolume (manager(), 3), 0.0f) << "its only riff is muted";
    riff (1).setRiffMute (false);

    riff (2).setRiffSolo (true);
    EXPECT_FLOAT_EQ (ZLUnitStrip::effectiveStepVolume (manager(), 3), 0.0f) << "another riff is soloed";
    EXPECT_FLOAT_EQ (ZLUnitStrip::effectiveStepVolume (manager(), 5), 60.0f / 127.0f);
    // Solo has to be lifted again, or riff 1 would stay silent and the checks on step 3 below
    // would read 0.
    riff (2).setRiffSolo (false);

    // A riff playing its own velocities shows them until the step is edited in the lane.
    riff (1).setUseOwnVelocities (true);
    // The shared value of step 3 is still 100, so reading 40 proves that the riff's own volume
    // wins.
    riff (1).generatedVolumes[3] = 40;
    EXPECT_FLOAT_EQ (ZLUnitStrip::effectiveStepVolume (manager(), 3), 40.0f / 127.0f);
    // Own velocities stay switched on here. The edit alone makes the step show 90 instead of the
    // generated 40.
    manager().setVolumeStepEdited (3, 90);
    EXPECT_FLOAT_EQ (ZLUnitStrip::effectiveStepVolume (manager(), 3), 90.0f / 127.0f);

    // A switched-off block hides its notes' volumes.
    riff (2).setGategridBlockActive (riff (2).blockIndexForStep (5), false, true, false, true);
    EXPECT_FLOAT_EQ (ZLUnitStrip::effectiveStepVolume (manager(), 5), 0.0f);
}

TEST_F (UnitStrip, EqualNeighboursShareOneBarAndOneLabel)
{
    auto strip = makeStrip (ZLMode::density);
    // Setting all steps first leaves runs of 1, 4 and 1 once steps 4 to 7 are changed, whatever
    // the riff held before.
    for (int s = 0; s < steps; ++s)
        manager().setStutterStep ((uint8_t) s, 1);
    for (int s = 4; s < 8; ++s)
        manager().setStutterStep ((uint8_t) s, 4);

    const auto rec = kestro::test::recordPaint (*strip);
    // The bar colour picks the bars out of everything else painted.
    const auto bars = rec.fills (juce::Colour (0xFFA086CD).withAlpha ((juce::uint8) 0x80));
    ASSERT_EQ (bars.size(), 3u) << "ones, fours, ones";
    // The bars share the width minus 1 px, starting at x = 1, and are inset by 1 px more. With 16
    // steps, the second bar starts at 1 + 4 x 319 / 16 + 1 = 81.75.
    EXPECT_NEAR (bars[1].bounds.getX(), 1.0f + 4.0f * (20.0f * (float) steps - 1.0f) / (float) steps + 1.0f, 0.01f);
    // Density 4 of 8 fills half of the 99 px available, so 49.5.
    EXPECT_NEAR (bars[1].bounds.getHeight(), 99.0f * 0.5f, 0.01f);
    EXPECT_EQ (rec.glyphs (juce::Colour (0xFFEEEEEE).withAlpha ((juce::uint8) 0xEB)).size(), 3u) << "one label a bar";
}

TEST_F (UnitStrip, WhatTheLanesShowIsWhatTheRiffPlays)
{
    auto& r = riff (0);
    r.setUseOwnVelocities (false);
    // A bypassed density lane would leave the notes unrepeated, and the counts below would say
    // nothing about the strip.
    r.setDensityBypass (false);
    setNotes (0, {note (0, 100, 60), note (200, 100, 62)});

    auto volume = makeStrip (ZLMode::volume);
    auto stutter = makeStrip (ZLMode::density);
    drag (*volume, {at (0, 0.8f)});
    // x = 50 is step 2, where the second note starts, and a point above the strip gives the
    // maximum of 8.
    drag (*stutter, {{50.0f, -10.0f}});
    drag (*stutter, {at (0, 0.0f)});
    EXPECT_NEAR (ZLUnitStrip::effectiveStepVolume (manager(), 0), 101.0f / 127.0f, 1e-6f) << "the bar shown";

    harness.playhead().setPlaying (true, false);
    const auto loopSamples = harness.playhead().getNoteLengthSamples (r.getNoteLength()) * (double) r.stepsCount;
    // Rounding down to whole blocks ends the run no later than the loop does, so notes from a
    // second pass are not counted.
    const auto blocks = (int) (loopSamples / kestro::test::ProcessorHarness::blockSize);

    std::vector<juce::MidiMessage> onsOf60, onsOf62;
    for (const auto& e : harness.run (blocks))
        if (e.message.isNoteOn() && e.message.getChannel() == r.getOutputChannel())
            (e.message.getNoteNumber() == 60 ? onsOf60 : onsOf62).push_back (e.message);

    ASSERT_EQ (onsOf60.size(), 1u) << "stutter 1 at the bottom edge";
    EXPECT_EQ (onsOf60[0].getVelocity(), 101) << "trunc (0.8 x 127)";
    EXPECT_EQ (onsOf62.size(), 8u) << "stutter 8 from above the strip";
}
