/*
 * Checks the traffic between the sequencer panel and the manager in both directions: changes made
 * on the manager must show in the controls, and changes made on the controls must reach the right
 * riffs with the right number of undo steps. Most tests set a control's value with a synchronous
 * notification, so the result can be read on the next line. Button clicks go through the message
 * queue and need pumping, and tests that depend on real mouse input put the host in a window
 * first.
 */
#include "SequencerTestSupport.h"
#include "engine/ZLScaleDefinition.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"

#include <gtest/gtest.h>

using namespace kestro::test;

namespace
{
struct SequencerPanelTest : ::testing::Test
{
    ImageCacheHold images;
    ProcessorHarness harness;
    ZLManager& m = harness.manager();
    std::unique_ptr<PanelHost> host;
    ZLSequencerPanel* panel = nullptr;

    SequencerPanelTest()
    {
        // Done before the host is built, so the panel first reads the riffs in this state.
        quietRiffs (m);
        host = std::make_unique<PanelHost> (m);
        panel = host->panel.get();
    }

    size_t undoSteps() { return m.getUndoHistory().getNumUndoEntries(); }

    // triggerClick() only posts a message, so without the pumping the checks after a click would
    // run before its handler.
    void click (juce::Button& b)
    {
        b.triggerClick();
        pumpFor (20);
    }
};

} // namespace

TEST_F (SequencerPanelTest, TheDivisionShowsTheNearestOfFourEightOrSixteenBlocks)
{
    struct Case
    {
        uint8_t count;
        double index;
    };
    // Counts snap to the nearest of 4, 8 and 16, and a tie goes down: 6 lies midway between 4 and
    // 8 and shows index 0, 12 lies midway between 8 and 16 and shows index 1, and 13 is the first
    // to show index 2. The range text receives the count unsnapped.
    for (const auto& c : {Case{1, 0}, Case{4, 0}, Case{6, 0}, Case{8, 1}, Case{10, 1}, Case{12, 1}, Case{13, 2}, Case{16, 2}})
    {
        m.setGategridBlockCount (c.count);
        EXPECT_EQ (panel->divisionSlider->getValue(), c.index) << int (c.count);
        EXPECT_EQ (panel->rangeText->blockCount, c.count);
    }

    panel->divisionSlider->setValue (1.0, juce::sendNotificationSync);
    EXPECT_EQ (m.getGategridBlockCount(), 8);
    panel->divisionSlider->setValue (2.0, juce::sendNotificationSync);
    EXPECT_EQ (m.getGategridBlockCount(), 16);
}

TEST_F (SequencerPanelTest, TheOctaveControlShowsTheManagersShift)
{
    // The index is centred on 2, so semitones are (index - 2) * 12. An index past the end, such as
    // 9, shows the top value of 24.
    for (const auto& [index, semitones] : std::vector<std::pair<uint8_t, double>>{{0, -24}, {1, -12}, {2, 0}, {3, 12}, {4, 24}, {9, 24}})
    {
        m.setOctaveShift (index);
        EXPECT_EQ (panel->octaveSlider->getValue(), semitones) << int (index);
    }
}

TEST_F (SequencerPanelTest, SelectingARiffShowsItAndWritesNothingBackButTheArticulationBypass)
{
    auto& riff = m.getRiff (3);
    riff.setShuffle (40);
    riff.setScaleRoot (5);
    riff.setScaleType (3);
    riff.getDice().setRootGhostFill (70);
    riff.getDice().setBypassArticulation (true);
    riff.setNoteLength (static_cast<ZLNoteLength> (7));
    riff.setStepRange ({8, 23});
    // Riff 0 is the witness here: if showing riff 3 wrote control values into another riff, its
    // snapshot would differ.
    const auto others = m.getRiff (0).captureSnapshot();

    m.selectRiff (3);

    EXPECT_EQ (panel->swingSlider->getValue(), 40.0);
    // Combo box ids are the root plus 1, since JUCE reserves id 0 for no selection. Scale types
    // count from 1 too, so type 3 is the entry at index 2.
    EXPECT_EQ (panel->rootBox->getSelectedId(), 6);
    EXPECT_EQ (panel->scaleButton->getButtonText(), kBuiltInScales[2].name);
    EXPECT_EQ (panel->fillSlider->getValue(), 70.0);
    EXPECT_EQ (panel->rateBox->getText(), "1/8");
    // With 8 blocks over 32 steps a block has 4 steps. Step 8 starts block 2, and the shown end is
    // exclusive: (23 + 1) / 4 = 6.
    EXPECT_EQ (panel->rangeText->startBlock, 2);
    EXPECT_EQ (panel->rangeText->endBlock, 6);
    for (auto* row : panel->riffControllers)
        EXPECT_EQ (row->selectorButton->getToggleState(), row->riff == 3);

    EXPECT_FALSE (riff.getDice().getBypassArticulation()) << "the shown riff's articulation bypass is cleared";
    EXPECT_EQ (riff.getShuffle(), 40);
    EXPECT_TRUE (m.getRiff (0).captureSnapshot() == others);
    // Filling the controls from a riff must not look like an edit, so no undo entry may appear.
    EXPECT_EQ (undoSteps(), 0u);

    // A MIDI command switching the bypass on for the shown riff is undone at once.
    riff.getDice().setBypassArticulation (true);
    // Nothing is pumped in between, so the panel has to react within the setter call itself.
    EXPECT_FALSE (riff.getDice().getBypassArticulation());
    m.getRiff (1).getDice().setBypassArticulation (true);
    EXPECT_TRUE (m.getRiff (1).getDice().getBypassArticulation()) << "other riffs keep theirs";
}

TEST_F (SequencerPanelTest, TheScaleNameFollowsBuiltInAndCustomScales)
{
    auto& scales = ZLManager::getUserScales();
    // The user scales are static and outlive this test's manager, so they are copied here and put
    // back at the end. The test uses only EXPECT checks, which do not return early and skip the
    // restore.
    const auto saved = scales;
    // An id of 300 does not fit one byte; cut to 8 bits it would become 44 and name another scale
    // or none.
    scales.push_back ({"Mine", {0, 3, 7}, 300});
    m.getRiff (0).setScaleType (300);
    m.selectRiff (0);
    EXPECT_EQ (panel->scaleButton->getButtonText(), "Mine") << "custom ids beyond one byte are named too";

    // Removing the scale changes the riff's type, and the caption has to follow without a new
    // selection.
    m.removeUserScale (300);
    EXPECT_EQ (panel->scaleButton->getButtonText(), kBuiltInScales[0].name) << "the riff fell back to type 1";

    m.getRiff (1).setScaleType (2);
    m.selectRiff (1);
    EXPECT_EQ (panel->scaleButton->getButtonText(), kBuiltInScales[1].name);
    scales = saved;
}

TEST_F (SequencerPanelTest, ThePitchRangeShowsTheSelectedRiffsUnionAndMovingItLocksAllSix)
{
    // The ranges run from 50..60 for riff 0 to 55..70 for riff 5, so each selection has its own
    // union.
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        m.getRiff (r).getDice().setPitchRange (50 + r, 60 + 2 * r);
    // An empty mask counts as all riffs, giving 50..70. Mask 0b000110 selects riffs 1 and 2, with
    // 51..62 and 52..64, giving 51..64.
    m.setRiffSelectionMask (0);
    EXPECT_EQ (panel->pitchStartSlider->getValue(), 50.0);
    EXPECT_EQ (panel->pitchEndSlider->getValue(), 70.0);
    m.setRiffSelectionMask (0b000110);
    EXPECT_EQ (panel->pitchStartSlider->getValue(), 51.0);
    EXPECT_EQ (panel->pitchEndSlider->getValue(), 64.0);

    // The start set above the end carries the end along: (90, 90) for every riff, selected or not.
    panel->pitchStartSlider->setValue (90.0, juce::sendNotificationSync);
    EXPECT_EQ (panel->pitchEndSlider->getValue(), 90.0);
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        EXPECT_EQ (m.getRiff (r).getDice().getPitchRange(), juce::Range<int> (90, 90)) << r;
        EXPECT_TRUE (m.getRiff (r).getDice().getCustomPitchRange()) << r;
    }
    EXPECT_TRUE (panel->pitchLockButton->getToggleState());
    EXPECT_EQ (undoSteps(), 0u) << "only a drag is an undo step";

    // A drag on the control is one undo step, however far it goes.
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        m.getRiff (r).getDice().setPitchRange (50, 70);
    TestWindow window (1100, 800);
    window.show (*host, {0, 0, 1024, 768});
    MouseDriver mouse (window);
    auto& control = *panel->pitchRange;
    const float y = static_cast<float> (control.getHeight()) / 2.0f;
    // The press lands where the start value 50 is drawn, so the drag takes hold of the start of
    // the range. Ten moves of 4 pixels then pull it 40 pixels to the left.
    mouse.down (control, {control.valueToX (50), y});
    for (int i = 1; i <= 10; ++i)
        mouse.drag (control, {control.valueToX (50) - 4.0f * static_cast<float> (i), y});
    mouse.up (control, {control.valueToX (50) - 40.0f, y});
    // Riff 3 is outside the current selection, so this also shows that a drag reaches riffs that
    // are not selected.
    EXPECT_LT (m.getRiff (3).getDice().getPitchRange().getStart(), 50);
    EXPECT_EQ (undoSteps(), 1u);
    // The gesture opened by the press must be closed again on release, or later edits would join
    // the same undo step.
    EXPECT_EQ (m.getUndoHistory().getDepth(), 0);
    // The fixture owns the host, which outlives this local window, so it is taken out before the
    // window goes.
    window.removeChildComponent (host.get());

    // The lock is on after the drag, so one click releases the custom range of all six riffs.
    click (*panel->pitchLockButton);
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        EXPECT_FALSE (m.getRiff (r).getDice().getCustomPitchRange()) << r;
}

TEST_F (SequencerPanelTest, FillSwitchesTheFillLinkOffAndWritesTheSelectedRiffs)
{
    // Mask 0b101 selects riffs 0 and 2 and leaves riff 1 as the one that must stay unchanged.
    m.setRiffSelectionMask (0b101);
    m.setRootGhostFill (true);
    EXPECT_TRUE (panel->fillLinkButton->getToggleState());

    panel->fillSlider->setValue (30.0, juce::sendNotificationSync);
    EXPECT_FALSE (m.getRootGhostFill());
    EXPECT_FALSE (panel->fillLinkButton->getToggleState());
    EXPECT_EQ (m.getRiff (0).getDice().getRootGhostFill(), 30);
    EXPECT_EQ (m.getRiff (2).getDice().getRootGhostFill(), 30);
    EXPECT_NE (m.getRiff (1).getDice().getRootGhostFill(), 30);
    // Switching the link off and writing two riffs together make a single undo step.
    EXPECT_EQ (undoSteps(), 1u);

    click (*panel->fillLinkButton);
    EXPECT_TRUE (m.getRootGhostFill());
}

TEST_F (SequencerPanelTest, GateGridButtonsDriveTheManager)
{
    m.setGategridComplexity (ZLManager::GategridComplexity::high);
    EXPECT_EQ (panel->complexityButton->getButtonText(), "HIGH");
    m.setRiffSelectionMask (0);
    // The button cycles through the levels, and from the highest it wraps round to the lowest.
    click (*panel->complexityButton);
    EXPECT_EQ (m.getGategridComplexity(), ZLManager::GategridComplexity::low);
    EXPECT_EQ (panel->complexityButton->getButtonText(), "LOW");
    // The new pattern is random, so the test can only ask that some block among the first eight of
    // any riff is on.
    bool anyOn = false;
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        for (int b = 0; b < 8; ++b)
            anyOn = anyOn || m.getRiff (r).isGategridBlockActive (static_cast<uint8_t> (b));
    EXPECT_TRUE (anyOn) << "the blocks were randomised again";

    m.setGategridMode (ZLManager::GategridMode::mono);
    EXPECT_EQ (panel->monoPolyButton->getButtonText(), "MONO");
    click (*panel->monoPolyButton);
    EXPECT_EQ (m.getGategridMode(), ZLManager::GategridMode::poly);
    EXPECT_EQ (panel->monoPolyButton->getButtonText(), "POLY");

    // One click leaves the link off, so it starts switched on in a new manager.
    click (*panel->randomLinkButton);
    EXPECT_FALSE (m.getRandomLink());

    // The item index is translated to a note length, here 4 to 5, and written to all riffs
    // whatever the selection.
    panel->rateBox->setSelectedItemIndex (4, juce::sendNotificationSync); // "1/4"
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        EXPECT_EQ (static_cast<int> (m.getRiff (r).getNoteLength()), 5) << r;
}

TEST_F (SequencerPanelTest, ThePlaybackRangeInBlocksBecomesEveryRiffsStepRange)
{
    struct Case
    {
        int first, end;
        ZLSequencerRange steps;
    };
    // At 4 steps per block, {2, 6} gives steps 8..23 because the block end is exclusive and the
    // step end inclusive. An empty range grows to one block, so {3, 3} gives 12..15. Ends outside
    // the grid are clamped: {-2, 0} becomes the first block and {7, 20} the last.
    for (const auto& c : {Case{3, 3, {12, 15}}, Case{-2, 0, {0, 3}}, Case{2, 6, {8, 23}}, Case{7, 20, {28, 31}}})
    {
        // Clearing the history lets each case count its own single undo step.
        m.clearUndoHistory();
        panel->applyGategridBlockPlaybackRange (c.first, c.end);
        for (int r = 0; r < ZLManager::numRiffs; ++r)
            EXPECT_EQ (m.getRiff (r).getStepRange(), c.steps) << c.first << ".." << c.end << " riff " << r;
        EXPECT_EQ (undoSteps(), 1u);
    }
    // The text shows the clamped range of the last case, 7 to 8, not the requested end of 20.
    EXPECT_EQ (panel->rangeText->startBlock, 7);
    EXPECT_EQ (panel->rangeText->endBlock, 8);

    // The last argument makes the control notify the panel, so the change takes the same way as an
    // edit: 1 * 4 = 4 and 3 * 4 - 1 = 11.
    panel->rangeText->setRange (1, 3, true);
    EXPECT_EQ (m.getRiff (4).getStepRange(), (ZLSequencerRange{4, 11}));

    // Twelve blocks of 2.67 steps: the range starts on the step below and ends on the step above.
    m.setGategridBlockCount (12);
    // Block 1 begins at step 2.67, rounded down to 2, and ends at 5.33, rounded up to 6, so the
    // last step included is 5.
    panel->applyGategridBlockPlaybackRange (1, 2);
    EXPECT_EQ (m.getRiff (0).getStepRange(), (ZLSequencerRange{2, 5}));
}

TEST_F (SequencerPanelTest, LockModeAndLockResetReachEveryGrid)
{
    click (*panel->lockButton);
    EXPECT_TRUE (panel->blockLockMode);
    for (auto* view : panel->gategridViews)
        EXPECT_TRUE (view->lockMode);

    m.getRiff (1).gategridLocks[2] = 1;
    // Lock 15 lies beyond the 8 blocks in use; the reset has to clear it as well.
    m.getRiff (4).gategridLocks[15] = 1;
    click (*panel->lockResetButton);
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        for (auto lockFlag : m.getRiff (r).gategridLocks)
            EXPECT_EQ (lockFlag, 0);
    EXPECT_EQ (undoSteps(), 1u);
    // One undo brings the locks back, which shows that the single entry covers the cleared riffs.
    m.undo();
    EXPECT_NE (m.getRiff (1).gategridLocks[2], 0);

    click (*panel->lockButton);
    for (auto* view : panel->gategridViews)
        EXPECT_FALSE (view->lockMode);
}

TEST_F (SequencerPanelTest, OctaveButtonsRandomiseAndResetEveryRiff)
{
    // This note is the witness for transposition: whatever octave the random button picks, the
    // reset must bring its pitch back to 60.
    m.getRiff (0).addNote (0, 100, 60, 0, 0);
    click (*panel->octaveRandomButton);
    // The octave is random, so just its upper bound can be checked here; 2 is the neutral index.
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        EXPECT_LE (m.getRiff (r).getOctave(), 4);
    EXPECT_EQ (panel->octaveSlider->getValue(), (m.getRiff (m.getSelectedRiff()).getOctave() - 2) * 12.0);

    click (*panel->octaveResetButton);
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        EXPECT_EQ (m.getRiff (r).getOctave(), 2);
    EXPECT_EQ (m.getOctaveShift(), 2);
    EXPECT_EQ (m.getRiff (0).notes[0].pitch, 60) << "notes move back with their riff";
}

TEST_F (SequencerPanelTest, InfinityGesturesAreOneUndoStepAndTheGridRateIsQuantised)
{
    auto& riffs = panel->riffInfinity->getListeners();
    // The listeners are called directly in the order a drag would produce: start, changes, end.
    // The undo entry depends on that bracket.
    riffs.call (&ZLInfinityController::Listener::infinityGestureStarted, panel->riffInfinity.get());
    // Three changes inside one gesture leave the last count, 7, and still a single undo step.
    for (int count : {5, 6, 7})
        riffs.call (&ZLInfinityController::Listener::infinityStateChanged, panel->riffInfinity.get(),
                    ZLInfinityMode::grow, count, true);
    riffs.call (&ZLInfinityController::Listener::infinityGestureEnded, panel->riffInfinity.get());
    EXPECT_EQ (m.getRiffInfinityCounter(), 7);
    EXPECT_EQ (m.getRiffInfinityMode(), ZLInfinityMode::grow);
    EXPECT_EQ (undoSteps(), 1u);
    EXPECT_EQ (m.getUndoHistory().getDepth(), 0);

    // The rate is set on the control without any notification. The next state change makes the
    // panel read it, quantise 3 to 4, and put the result both in the manager and back in the
    // control.
    panel->gategridInfinity->rate = 3;
    panel->gategridInfinity->getListeners().call (&ZLInfinityController::Listener::infinityStateChanged,
                                                  panel->gategridInfinity.get(), ZLInfinityMode::infinity, 1, true);
    EXPECT_EQ (panel->gategridInfinity->getRate(), 4);
    EXPECT_EQ (m.getGategridInfinityRate(), 4);
    EXPECT_TRUE (m.isGategridInfinityActive());
}

TEST_F (SequencerPanelTest, TheScalePopupClosesOnAClickAnywhereElse)
{
    TestWindow window (1100, 800);
    window.show (*host, {0, 0, 1024, 768});
    MouseDriver mouse (window);

    mouse.click (*panel->scaleButton, panel->scaleButton->getLocalBounds().getCentre().toFloat());
    ASSERT_TRUE (panel->scaleButton->getToggleState());
    EXPECT_TRUE (panel->scalePopup->isVisible());

    mouse.click (*panel->scalePopup, {20.0f, 20.0f});
    // The wait gives a delayed close time to happen, so a popup still visible afterwards really
    // stays open.
    pumpFor (150);
    EXPECT_TRUE (panel->scalePopup->isVisible()) << "a click inside keeps it open";
    EXPECT_TRUE (panel->scaleButton->getToggleState());

    mouse.click (*host, {500.0f, 740.0f}); // below the popup
    // Closing is not immediate, so messages are pumped until the popup is hidden.
    pumpUntil ([this] { return !panel->scalePopup->isVisible(); });
    EXPECT_FALSE (panel->scaleButton->getToggleState());
    EXPECT_FALSE (panel->scalePopup->isVisible());
    window.removeChildComponent (host.get());
}

TEST_F (SequencerPanelTest, RootSwingAndShiftGoToTheSelectedAndLinkedRiffs)
{
    // Riff 1 is selected and linked with riff 4, so edits must reach both while the other riffs
    // keep their values.
    m.setRiffSelectionMask (0b10);
    m.getRiff (4).setRiffLink (true);
    m.getRiff (1).setRiffLink (true);

    // Id 3 stands for root 2, one less than the id.
    panel->rootBox->setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (m.getRiff (1).getScale().getRoot(), 2);
    EXPECT_EQ (m.getRiff (4).getScale().getRoot(), 2);
    EXPECT_EQ (m.getRiff (0).getScale().getRoot(), 0);
    EXPECT_EQ (undoSteps(), 1u);

    panel->swingSlider->setValue (25.0, juce::sendNotificationSync);
    EXPECT_EQ (m.getRiff (1).getShuffle(), 25);
    EXPECT_EQ (m.getRiff (4).getShuffle(), 25);
    EXPECT_EQ (m.getRiff (2).getShuffle(), 0);
    EXPECT_EQ (undoSteps(), 1u) << "swing is an undo step only when dragged";

    m.getRiff (1).addNote (0, 100, 60, 0, 0);
    panel->sequenceShift->rightButton->triggerClick();
    pumpFor (20);
    // The shift moves the note by one step, which is 100 units.
    EXPECT_EQ (m.getRiff (1).notes[0].start, 100);
    // The root change and the shift each add one entry; the swing between them adds none.
    EXPECT_EQ (undoSteps(), 2u);
}
