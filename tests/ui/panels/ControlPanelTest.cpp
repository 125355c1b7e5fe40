/*
 * Checks the control strip in both directions: clicks and mouse presses must change the ZLManager
 * behind it, and changes made on the manager must show on the strip. Each test builds its own
 * ProcessorHarness first and the ZLControlPanel after it, so the panel is destroyed before the
 * manager it uses. The dice tests compare snapshots of the six riffs from before and after a roll,
 * while watchers count the notifications in between. Posted clicks and the sliding thumb need the
 * message loop, so it is pumped before their results are read.
 */
#include "app/ZLGlobalSettingsManager.h"
#include "sequencer/ZLRiffSnapshot.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "support/engine/ProcessorHarness.h"
#include "ui/panels/ControlDrawableButton.h"
#include "ui/panels/ZLControlPanel.h"
#include "ui/plugins/ZLInstrumentSelector.h"
#include "ui/widgets/ZLDrawableButton.h"

#include <gtest/gtest.h>

using kestro::test::MouseDriver;
using kestro::test::ProcessorHarness;
using kestro::test::TestWindow;

namespace
{
/** A click as the framework delivers it: posted, then handled by the message loop. */
void click (juce::Button& button)
{
    button.triggerClick();
    kestro::test::pumpFor (10);
}

/** The settings' randomisation engine for one test; back to the default afterwards. */
struct EngineScope
{
    // The setting lives in a singleton that outlives the test's host, so without the reset a test
    // that chose engine 1 would change the dice in later tests of the same process. The destructor
    // writes 0 and not the earlier value, so two scopes must not be nested.
    explicit EngineScope (uint8_t engine) { ZLGlobalSettingsManager::getInstance().randomizationEngine = engine; }
    ~EngineScope() { ZLGlobalSettingsManager::getInstance().randomizationEngine = 0; }
};

/** Counts what the riffs report after a dice roll. */
struct RiffWatcher : ZLSequencer::Listener
{
    // Registered from construction to destruction, so a watcher has to be declared after the host
    // that owns the riff. Locals are destroyed in reverse order, and removeListener still needs a
    // live riff.
    explicit RiffWatcher (ZLSequencer& r)
        : riff (r)
    {
        riff.addListener (this);
    }
    ~RiffWatcher() override { riff.removeListener (this); }

    // A count and not a flag, so that a test expecting 1 also catches a second report from the
    // same roll.
    void riffRegenerated (uint8_t) override { ++regenerated; }

    ZLSequencer& riff;
    int regenerated = 0;
};

// Counts trigger mode changes. It has no destructor that unregisters it, unlike the riff and lane
// watchers, so the test that adds it must also remove it before it goes out of scope.
struct TriggerModeWatcher : ZLPerformanceManager::Listener
{
    void triggerModeChanged (ZLSequencerMode) override { ++changes; }
    int changes = 0;
};

// Copies the state of the six riffs by value, index 0 being riff 1. Two such arrays compare with
// ==, which lets a test prove with one check that an undo restored every riff.
std::array<ZLRiffSnapshot, 6> snapshotRiffs (ZLManager& manager)
{
    std::array<ZLRiffSnapshot, 6> riffs;
    for (int i = 0; i < 6; ++i)
        riffs[(size_t) i] = manager.getRiff (i).captureSnapshot();
    return riffs;
}

/** Counts the shared-lane notifications: only the lane randomisers send the stutter and bend ones. */
struct LaneWatcher : ZLManager::Listener
{
    explicit LaneWatcher (ZLManager& m)
        : manager (m)
    {
        manager.addListener (this);
    }
    ~LaneWatcher() override { manager.removeListener (this); }

    void stutterLaneChanged() override { ++stutter; }
    void bendLaneChanged() override { ++bend; }

    ZLManager& manager;
    int stutter = 0;
    int bend = 0;
};

/** Riffs 2 and 5 selected, none linked; riff 5 on another scale so that a copy shows. */
void selectRiffsTwoAndFive (ZLManager& manager)
{
    // Links are cleared first because a linked riff can be a target as well as a selected one, and
    // then the other riffs could not be expected to stay as they are. Indices count from zero, so
    // 1 and 4 are riffs 2 and 5.
    manager.forEachRiff ([] (ZLSequencer& riff) { riff.setRiffLink (false); });
    manager.selectRiff (1);
    manager.toggleRiffInSelection (4);
    manager.getRiff (1).setScaleType (3);
    manager.getRiff (4).setScaleType (5);
}
} // namespace

TEST (ControlPanel, LaysOutItsControlsOnTheStripAndItsEditor)
{
    struct Case
    {
        // An empty parent means that the panel is not added to an editor and is laid out alone.
        juce::Rectangle<int> parent, panel;
        // Expected bounds in the strip's own coordinates, not the editor's.
        juce::Rectangle<int> toggle, dice, create, remix, instant, edit, instrument;
    };
    // Inside the 1024 x 768 editor the lift is -13 x 0.5; alone, the strip is its own reference.
    const Case cases[] = {
        {{0, 0, 1024, 768}, {1, 40, 1022, 141},
         {20, 43, 61, 37}, {473, 26, 76, 76}, {301, 51, 79, 26}, {380, 51, 79, 26}, {554, 51, 83, 26},
         {646, 51, 83, 26}, {818, 52, 184, 25}},
        {{}, {0, 0, 800, 120},
         {16, 41, 48, 31}, {368, 27, 65, 65}, {221, 48, 67, 22}, {288, 48, 67, 22}, {437, 48, 71, 22},
         {515, 48, 71, 22}, {640, 48, 144, 22}},
    };

    for (const auto& c : cases)
    {
        ProcessorHarness host;
        // Declared before the panel, so that the panel is destroyed first and leaves a parent that
        // still exists.
        juce::Component editor;
        ZLControlPanel panel (host.manager());
        if (!c.parent.isEmpty())
        {
            editor.setBounds (c.parent);
            editor.addAndMakeVisible (panel);
        }
        // The size comes after the parent, because setBounds runs the layout and the layout looks
        // for its reference then. With the two swapped, the first case would be laid out as if the
        // strip stood alone.
        panel.setBounds (c.panel);

        EXPECT_EQ (panel.getTriggerModeToggle().getBounds(), c.toggle) << c.panel.toString();
        EXPECT_EQ (panel.diceButton->getBounds(), c.dice) << c.panel.toString();
        EXPECT_EQ (panel.getCreateButton().getBounds(), c.create) << c.panel.toString();
        EXPECT_EQ (panel.getRemixButton().getBounds(), c.remix) << c.panel.toString();
        EXPECT_EQ (panel.getInstantButton().getBounds(), c.instant) << c.panel.toString();
        EXPECT_EQ (panel.getEditButton().getBounds(), c.edit) << c.panel.toString();
        EXPECT_EQ (panel.instrumentSelector->getBounds(), c.instrument) << c.panel.toString();
    }
}

TEST (ControlPanel, ButtonsGetTheirIconAndTextLayouts)
{
    ProcessorHarness host;
    ZLControlPanel panel (host.manager());
    panel.setSize (800, 120);

    struct Case
    {
        ControlDrawableButton* button;
        float iconX, iconSize, textGap, textWidth, textY;
    };
    const Case cases[] = {{&panel.getCreateButton(), 12.5f, 36.3f, 12.0f, 56.0f, 3.0f},
                          {&panel.getRemixButton(), 20.5f, 50.0f, 10.0f, 56.0f, 0.0f},
                          {&panel.getInstantButton(), 13.5f, 47.5f, 10.0f, 56.0f, 0.0f},
                          {panel.diceButton.get(), 0.0f, 100.0f, 2.0f, 48.0f, 0.0f}};
    for (const auto& c : cases)
    {
        // The floats are compared exactly, so the button has to hold the very values from the
        // table, such as 36.3f, and not ones recomputed from pixels.
        EXPECT_EQ (c.button->getIconXPercent(), c.iconX) << c.button->getName();
        EXPECT_EQ (c.button->getIconSizePercent(), c.iconSize) << c.button->getName();
        EXPECT_EQ (c.button->textGapPercent, c.textGap) << c.button->getName();
        EXPECT_EQ (c.button->textWidthPercent, c.textWidth) << c.button->getName();
        EXPECT_EQ (c.button->textYOffsetPercent, c.textY) << c.button->getName();
    }
}

TEST (ControlPanel, DiceModeButtonsSetTheModeAndTheThumbSlidesInAnEasedFifth)
{
    ProcessorHarness host;
    auto& manager = host.manager();
    // Set before the panel exists, so that the thumb starts at rest on CREATE. The two assertions
    // before the click confirm this start; without it the click on REMIX would prove nothing.
    manager.setDiceMode (0);
    TestWindow window (820, 140);
    ZLControlPanel panel (manager);
    window.show (panel, {0, 0, 800, 120});
    MouseDriver mouse (window);
    auto& create = panel.getCreateButton();
    auto& remix = panel.getRemixButton();
    ASSERT_TRUE (create.getToggleState());
    ASSERT_EQ (panel.getModeAnimationValue(), 0.0f);

    // Taken before the click, so that the elapsed time covers the whole slide.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    mouse.click (remix, remix.getLocalBounds().getCentre().toFloat());
    EXPECT_EQ (manager.getDiceMode(), 1);
    EXPECT_TRUE (remix.getToggleState());
    EXPECT_FALSE (create.getToggleState());

    std::vector<float> values;
    // The condition also records a sample each time it is polled, so the values trace the slide up
    // to the 1.0 that ends the wait. The limit is there for a slide that gets stuck, in which case
    // the next check for 1.0 fails.
    kestro::test::pumpUntil (
        [&]
        {
            values.push_back (panel.getModeAnimationValue());
            return values.back() == 1.0f;
        },
        10000);
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - started;
    EXPECT_EQ (panel.getModeAnimationValue(), 1.0f);
    // Only a floor: a slide that jumped would end at once, while a loaded machine only lengthens it.
    EXPECT_GE (elapsed, 110.0);
    EXPECT_TRUE (std::is_sorted (values.begin(), values.end()));
    // Sorted samples alone would also pass for a jump such as 0, 0, 1. One value strictly between
    // 0.05 and 0.95 shows that the thumb was seen on its way.
    EXPECT_TRUE (std::any_of (values.begin(), values.end(), [] (float v) { return v > 0.05f && v < 0.95f; }));

    // A second click on the lit button changes nothing.
    mouse.click (remix, remix.getLocalBounds().getCentre().toFloat());
    kestro::test::pumpFor (40);
    EXPECT_EQ (manager.getDiceMode(), 1);
    EXPECT_TRUE (remix.getToggleState());
    EXPECT_EQ (panel.getModeAnimationValue(), 1.0f);
}

TEST (ControlPanel, AModeChangeFromElsewhereSlidesFromWhereTheThumbIs)
{
    ProcessorHarness host;
    auto& manager = host.manager();
    manager.setDiceMode (0);
    ZLControlPanel panel (manager);
    panel.setSize (800, 120);

    manager.setDiceMode (1); // as a learnt MIDI command or the host would
    EXPECT_TRUE (panel.getRemixButton().getToggleState());
    // Waits until the thumb has clearly left its start, so that there is a distance to slide back
    // over.
    kestro::test::pumpUntil ([&] { return panel.getModeAnimationValue() > 0.3f; }, 1000);

    const auto midway = panel.getModeAnimationValue();
    // If the pump ran past the end of the slide there is no slide left to turn round, so the test
    // stops here.
    ASSERT_LT (midway, 1.0f);
    manager.setDiceMode (0);
    EXPECT_TRUE (panel.getCreateButton().getToggleState());
    EXPECT_FALSE (panel.getRemixButton().getToggleState());
    // No message has been handled since midway was read, so no animation step can have run and the
    // value has to be exactly equal. A slide that restarted from either end would show 1 or 0
    // here.
    EXPECT_EQ (panel.getModeAnimationValue(), midway) << "no jump when the slide turns";

    kestro::test::pumpFor (30);
    EXPECT_LT (panel.getModeAnimationValue(), midway);
    kestro::test::pumpUntil ([&] { return panel.getModeAnimationValue() == 0.0f; }, 1000);
    EXPECT_EQ (panel.getModeAnimationValue(), 0.0f);
}

TEST (ControlPanel, PresetEngineDiceGeneratesTheFirstTargetAndCopiesItToTheOthersInOneUndoStep)
{
    ProcessorHarness host;
    auto& manager = host.manager();
    const EngineScope engine (0);
    ZLControlPanel panel (manager);
    selectRiffsTwoAndFive (manager);
    // Cleared after the riffs are set up, so that the single entry counted below can come only
    // from the roll.
    manager.clearUndoHistory();

    const auto before = snapshotRiffs (manager);
    const LaneWatcher lanes (manager);
    RiffWatcher two (manager.getRiff (1)), five (manager.getRiff (4));

    click (*panel.diceButton);

    const auto after = snapshotRiffs (manager);
    EXPECT_NE (after[1], before[1]);
    EXPECT_NE (after[4], before[4]);
    // One report for each target, although riff 5 gets its content by copy and is not generated
    // itself.
    EXPECT_EQ (two.regenerated, 1);
    EXPECT_EQ (five.regenerated, 1);
    // Riff 5 took riff 2's frame with the copy.
    EXPECT_EQ (after[4].scaleType, after[1].scaleType);
    EXPECT_EQ (after[4].stepsCount, after[1].stepsCount);
    EXPECT_TRUE (after[4].range == after[1].range);
    for (size_t i : {0u, 2u, 3u, 5u})
        EXPECT_EQ (after[i].notes, before[i].notes) << "riff " << i + 1 << " is not a target";
    EXPECT_EQ (lanes.stutter + lanes.bend, 0) << "the preset engine leaves the shared lanes";

    EXPECT_EQ (manager.getUndoHistory().getNumUndoEntries(), 1u);
    EXPECT_EQ (manager.getUndoHistory().getDepth(), 0);
    // Both targets share one entry, so a single undo has to bring back all six riffs, including
    // scale type 5, which riff 5 had before the copy.
    manager.getUndoHistory().undo();
    EXPECT_EQ (snapshotRiffs (manager), before);
}

TEST (ControlPanel, LegacyEngineDiceGeneratesEveryTargetAndRerandomisesTheLanes)
{
    ProcessorHarness host;
    auto& manager = host.manager();
    // Engine 1 takes the other road through the same click: each target is generated by itself, so
    // scale type 5 set up on riff 5 must survive the roll.
    const EngineScope engine (1);
    ZLControlPanel panel (manager);
    selectRiffsTwoAndFive (manager);
    manager.clearUndoHistory();

    const auto before = snapshotRiffs (manager);
    const LaneWatcher lanes (manager);
    RiffWatcher two (manager.getRiff (1)), five (manager.getRiff (4));

    click (*panel.diceButton);

    const auto after = snapshotRiffs (manager);
    EXPECT_EQ (two.regenerated, 1);
    EXPECT_EQ (five.regenerated, 1);
    EXPECT_EQ (after[4].scaleType, 5) << "riff 5 is generated on its own scale, not copied";
    EXPECT_NE (after[1].notes, before[1].notes);
    EXPECT_NE (after[4].notes, before[4].notes);
    // One notification per lane although two riffs were rolled: the lanes are shared, so they are
    // randomised once per click and not once per target.
    EXPECT_EQ (lanes.stutter, 1);
    EXPECT_EQ (lanes.bend, 1);

    EXPECT_EQ (manager.getUndoHistory().getNumUndoEntries(), 1u);
    manager.getUndoHistory().undo();
    EXPECT_EQ (snapshotRiffs (manager), before);
}

TEST (ControlPanel, RandomLinkDecidesWhetherTheDiceTouchesTheGateBlocks)
{
    for (const bool link : {false, true})
    {
        // A new host for each link setting, so that the second pass does not start from blocks
        // that the first one left.
        ProcessorHarness host;
        auto& manager = host.manager();
        const EngineScope engine (0);
        ZLControlPanel panel (manager);
        manager.selectRiff (2);
        manager.setRandomLink (link);

        int randomisedBlocks = 0;
        // A roll may happen to give the blocks that were there already, so one roll could not
        // prove that the link works. Over eight rolls at least one change is enough with the link
        // on, while with it off a single change is a failure.
        for (int roll = 0; roll < 8; ++roll)
        {
            // Taken again before each roll, so that the comparison shows what this roll did and
            // not the sum of earlier ones.
            const auto before = manager.getRiff (2).captureSnapshot().gategridBlocks;
            click (*panel.diceButton);
            randomisedBlocks += manager.getRiff (2).captureSnapshot().gategridBlocks != before ? 1 : 0;
        }
        if (link)
            EXPECT_GT (randomisedBlocks, 0);
        else
            EXPECT_EQ (randomisedBlocks, 0);
    }
}

TEST (ControlPanel, InstantPlaysAFreshVariantWhileHeldAndLeavesNoUndoStep)
{
    ProcessorHarness host;
    auto& manager = host.manager();
    TestWindow window (820, 140);
    ZLControlPanel panel (manager);
    window.show (panel, {0, 0, 800, 120});
    MouseDriver mouse (window);

    manager.forEachRiff ([] (ZLSequencer& riff) { riff.setRiffLink (false); });
    // Riff 1 is both selected and linked, riff 4 is reached through its link alone, and riff 2 is
    // neither, so it serves as the control.
    manager.getRiff (0).setRiffLink (true);
    manager.getRiff (3).setRiffLink (true);
    manager.selectRiff (0);
    manager.clearUndoHistory();
    const auto before = snapshotRiffs (manager);

    auto& instant = panel.getInstantButton();
    const auto centre = instant.getLocalBounds().getCentre().toFloat();
    // Press and release are sent apart because the variant exists just while the button is held. A
    // posted click, as in the dice tests, would leave no moment to look at the held state.
    mouse.down (instant, centre);
    EXPECT_TRUE (manager.getRiff (0).isInstantRandomPressed());
    EXPECT_TRUE (manager.getRiff (3).isInstantRandomPressed());
    EXPECT_FALSE (manager.getRiff (1).isInstantRandomPressed());
    EXPECT_NE (manager.getRiff (0).captureSnapshot().notes, before[0].notes);
    EXPECT_NE (manager.getRiff (3).captureSnapshot().notes, before[3].notes);

    mouse.up (instant, centre);
    EXPECT_FALSE (manager.getRiff (0).isInstantRandomPressed());
    // The release has to bring back the notes from before the press, not merely stop the variant.
    EXPECT_EQ (manager.getRiff (0).captureSnapshot().notes, before[0].notes);
    EXPECT_EQ (manager.getRiff (3).captureSnapshot().notes, before[3].notes);
    // The history was emptied before the press, so zero entries means that neither the press nor
    // the release recorded a step.
    EXPECT_EQ (manager.getUndoHistory().getNumUndoEntries(), 0u);

    // A press on the strip itself is not a press on INSTANT.
    mouse.down (panel, {5.0f, 5.0f});
    // At this size the point (5, 5) is outside the controls: the toggle begins at (16, 41) and
    // INSTANT at (437, 48).
    EXPECT_FALSE (manager.getRiff (0).isInstantRandomPressed());
    mouse.up (panel, {5.0f, 5.0f});
}

TEST (ControlPanel, TriggerModeFollowsClicksAndTheModelWithoutEchoes)
{
    ProcessorHarness host;
    auto& performance = host.manager().getPerformanceManager();
    TestWindow window (820, 140);
    ZLControlPanel panel (host.manager());
    window.show (panel, {0, 0, 800, 120});
    MouseDriver mouse (window);
    TriggerModeWatcher watcher;
    performance.addListener (&watcher);

    auto& toggle = panel.getTriggerModeToggle();
    EXPECT_EQ (toggle.getSelectedIndex(), 0);
    mouse.click (toggle, toggle.getOptionBounds (1).getCentre());
    EXPECT_EQ (performance.getTriggerMode(), ZLSequencerMode::Keyboard);
    // The count is a running total: 1 after the click, then 2 after the change made on the model.
    EXPECT_EQ (watcher.changes, 1);

    performance.setTriggerMode (ZLSequencerMode::Playback); // as a learnt MIDI command would
    EXPECT_EQ (toggle.getSelectedIndex(), 0);
    EXPECT_EQ (watcher.changes, 2) << "selecting the option must not set the mode again";
    performance.removeListener (&watcher);
}

TEST (ControlPanel, EditButtonAsksTheEditorAndCarriesTheExactTooltips)
{
    ProcessorHarness host;
    ZLControlPanel panel (host.manager());
    panel.setSize (800, 120);

    click (panel.getEditButton()); // nobody listens yet: nothing happens
    int edits = 0;
    panel.onEditRiff = [&edits] { ++edits; };
    click (panel.getEditButton());
    EXPECT_EQ (edits, 1);

    EXPECT_EQ (panel.getEditButton().getTooltip(), "Open the piano roll editor");
    EXPECT_EQ (panel.getCreateButton().getTooltip(), "While you are in this mode, Kestro will generate random "
                                                     "grooves by clicking the randomization button.");
    // The comparison is exact, and the expected text begins with a space.
    EXPECT_EQ (panel.getRemixButton().getTooltip(),
               " Switch to this mode to slightly randomize your pattern. A new pattern, similar to the previous "
               "one, will be generated when you click the randomization button.");
    EXPECT_EQ (panel.diceButton->getTooltip(),
               "Randomize the Pitch, Duration, Velocity, Density and Bend for the selected or linked riff.");
    EXPECT_EQ (panel.getInstantButton().getTooltip(), "");

    const auto& options = panel.getTriggerModeToggle().options;
    ASSERT_EQ (options.size(), 2u);
    // Options are variants. std::get throws if an option holds another alternative than the
    // drawable one, and the test then fails instead of reading a wrong tooltip.
    EXPECT_EQ (std::get<ZLMultiToggle::DrawableOption> (options[0]).tooltip,
               "Playback mode: Kestro follows playhead to start the playback.");
    EXPECT_EQ (std::get<ZLMultiToggle::DrawableOption> (options[1]).tooltip,
               "Keyboard mode: Kestro is waiting for MIDI to start the sequencers.");
}

TEST (ControlPanel, PaintsTheModeWellWithItsThumbAndDarkensAHeldWell)
{
    ProcessorHarness host;
    auto& manager = host.manager();
    manager.setDiceMode (0);
    TestWindow window (820, 140);
    ZLControlPanel panel (manager);
    window.show (panel, {0, 0, 800, 120});
    const juce::Colour well (0xFF3C4055), thumb (0xFF5C6380), heldThumb (0xFF585F7B);

    // The two mode buttons touch and share one well. From the layout at 800 x 120, (221, 48, 67,
    // 22) and (288, 48, 67, 22) join to (221, 48, 134, 22).
    const auto modeArea = panel.getCreateButton().getBounds().getUnion (panel.getRemixButton().getBounds()).toFloat();
    auto recording = kestro::test::recordPaint (panel);
    const auto wells = recording.fills (well);
    // Fills are listed in the order they were painted, so the indices below also fix that order.
    // The assertion on the size has to come first, because a shorter list would be read past its
    // end.
    ASSERT_EQ (wells.size(), 3u) << "the mode well and the INSTANT and edit wells";
    EXPECT_EQ (wells[0].bounds, modeArea);
    EXPECT_EQ (wells[1].bounds, panel.getInstantButton().getBounds().toFloat());
    EXPECT_EQ (wells[2].bounds, panel.getEditButton().getBounds().toFloat());

    // Scale 800 / 2048: the thumb is inset by one pixel and covers the left half.
    const auto thumbs = recording.fills (thumb);
    ASSERT_EQ (thumbs.size(), 3u);
    EXPECT_NEAR (thumbs[0].bounds.getX(), modeArea.getX() + 1.0f, 0.01f);
    // With a mode area 134 wide this is 134 / 2 - 2 = 65, so the thumb runs from 222 to 287.
    EXPECT_NEAR (thumbs[0].bounds.getWidth(), modeArea.getWidth() / 2.0f - 2.0f, 0.01f);
    EXPECT_TRUE (recording.fills (heldThumb).empty());

    manager.setDiceMode (1);
    // The thumb is drawn at its animated position, so the slide has to end before the right-hand
    // position can be measured.
    kestro::test::pumpUntil ([&] { return panel.getModeAnimationValue() == 1.0f; }, 1000);
    recording = kestro::test::recordPaint (panel);
    // The area ends at 221 + 134 = 355, so the thumb's right edge is expected at 354, with the
    // same inset of one pixel as on the left.
    EXPECT_NEAR (recording.fills (thumb)[0].bounds.getRight(), modeArea.getRight() - 1.0f, 0.01f);

    // Sets the held look without a mouse event. It is put back to normal below, so that the button
    // is not destroyed while it counts as held.
    panel.getInstantButton().setState (juce::Button::buttonDown);
    recording = kestro::test::recordPaint (panel);
    ASSERT_EQ (recording.fills (heldThumb).size(), 1u);
    EXPECT_TRUE (panel.getInstantButton().getBounds().toFloat().contains (recording.fills (heldThumb)[0].bounds));
    panel.getInstantButton().setState (juce::Button::buttonNormal);
}
