/*
 * Exercises the six riff rows against a real ZLManager: clicks, drops, painting and layout go in
 * through the components, and the results are read from the model, its undo history and recorded
 * paint operations. The fixture stacks the rows in a drag host inside a window so that the mouse
 * driver can reach them. Actions started with triggerClick run from the message loop, so those
 * tests pump messages before checking. Riffs are indexed from 0, while names such as riff2 count
 * from 1.
 */
#include "SequencerTestSupport.h"
#include "sequencer/ZLRiffSnapshot.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "ui/sequencer/ZLRiffController.h"

#include <gtest/gtest.h>

using namespace kestro::test;
using Kind = PaintRecording::Op::Kind;

namespace
{
struct RiffRowTest : ::testing::Test
{
    ImageCacheHold images;
    ProcessorHarness harness;
    // Bound to the harness's manager, so the harness has to stay declared above it.
    ZLManager& m = harness.manager();
    TestWindow window{700, 400};
    MouseDriver mouse{window};
    DragHost host;
    std::array<std::unique_ptr<ZLRiffController>, ZLManager::numRiffs> rows;

    RiffRowTest()
    {
        quietRiffs (m);
        window.show (host, {0, 0, 700, 400});
        for (size_t i = 0; i < rows.size(); ++i)
        {
            rows[i] = std::make_unique<ZLRiffController> (static_cast<uint8_t> (i), m);
            host.addAndMakeVisible (*rows[i]);
            // Rows are 59 high at a pitch of 60, so the last one covers y 310 to 369 and still
            // fits the 400 pixel window.
            rows[i]->setBounds (10, 10 + 60 * static_cast<int> (i), 180, 59);
        }
    }

    // The rows go first, while the manager they refer to and the host they are children of still
    // exist.
    ~RiffRowTest() override
    {
        for (auto& r : rows)
            r.reset();
    }

    ZLRiffSelectorButton& selector (int riff) { return *rows[static_cast<size_t> (riff)]->selectorButton; }
    juce::Point<float> middleOf (juce::Component& c) { return c.getLocalBounds().getCentre().toFloat(); }
    size_t undoSteps() { return m.getUndoHistory().getNumUndoEntries(); }
};

// Keeps the notifications in order, so that a short switch of the mode and its return both show,
// as in 0 then 1.
struct DiceModeLog : ZLManager::Listener
{
    std::vector<int> modes;
    void diceModeChanged (uint8_t mode) override { modes.push_back (mode); }
};
} // namespace

TEST_F (RiffRowTest, SelectorClicksFollowTheSelectionRules)
{
    // Bit r of the mask belongs to riff r. The click gives 0b111111 with bit 2 cleared, so mask 0
    // acts as if all six were selected.
    m.setRiffSelectionMask (0);
    mouse.click (selector (2), middleOf (selector (2)));
    EXPECT_EQ (m.getSelectionMask(), 0b111011) << "with mask 0 a click leaves the other five selected";

    m.selectRiff (4);
    mouse.click (selector (4), middleOf (selector (4)));
    EXPECT_EQ (m.getSelectionMask(), 0b10000) << "the only selected riff stays selected";

    // A click on an unselected riff adds its bit to the mask and also makes it the selected riff;
    // the toggle states must then match the mask.
    mouse.click (selector (1), middleOf (selector (1)));
    EXPECT_EQ (m.getSelectionMask(), 0b10010);
    EXPECT_EQ (m.getSelectedRiff(), 1);
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        EXPECT_EQ (selector (r).getToggleState(), r == 1 || r == 4) << r;

    // A double click: two releases toggle the riff out and in again, then it alone is selected.
    mouse.click (selector (3), middleOf (selector (3)));
    mouse.click (selector (3), middleOf (selector (3)));
    // The mask was 0b10010 before the two clicks, and two toggles of bit 3 cancel out, so the
    // result 0b1000 has to come from this call.
    selector (3).mouseDoubleClick (eventAt (selector (3), middleOf (selector (3)), 2));
    EXPECT_EQ (m.getSelectionMask(), 0b1000);
    EXPECT_EQ (m.getSelectedRiff(), 3);
}

TEST_F (RiffRowTest, ASelectorDragStartsOnlyOutsideTheButtonAndOnce)
{
    m.selectRiff (0);
    auto& button = selector (1);
    const auto start = middleOf (button);

    mouse.down (button, start);
    mouse.drag (button, start.translated (5.0f, 5.0f));
    EXPECT_FALSE (host.isDragAndDropActive()) << "moving inside the button starts nothing";

    // Twenty pixels past the right edge is outside the button, which is what starts the drag. The
    // description is "rs" followed by the riff's index.
    mouse.drag (button, {static_cast<float> (button.getWidth()) + 20.0f, start.y});
    ASSERT_TRUE (host.isDragAndDropActive());
    EXPECT_EQ (host.getCurrentDragDescription().toString(), "rs1");
    mouse.drag (button, {static_cast<float> (button.getWidth()) + 40.0f, start.y});
    mouse.up (button, {static_cast<float> (button.getWidth()) + 40.0f, start.y});
    pumpUntil ([this] { return !host.isDragAndDropActive(); });
    // The mask is still the one from selectRiff (0); a toggle on release would have made it 0b11.
    EXPECT_EQ (m.getSelectionMask(), 0b1) << "the release that ends a drag toggles nothing";
}

TEST_F (RiffRowTest, ADroppedSelectorSwapsTwoRiffsInOneUndoStep)
{
    // One note against two, at different pitches, lets the checks tell a swap from a copy in
    // either direction.
    m.getRiff (1).addNote (0, 100, 60, 0, 0);
    m.getRiff (4).addNote (300, 200, 72, 0, 0);
    m.getRiff (4).addNote (800, 100, 74, 0, 0);
    const auto riff2 = m.getRiff (1).captureSnapshot();
    const auto riff5 = m.getRiff (4).captureSnapshot();

    auto& target = selector (1);
    // The target's methods are called directly, in the order a real drag would use them: interest,
    // enter, drop.
    ASSERT_TRUE (target.isInterestedInDragSource (dragDetails ("rs4")));
    target.itemDragEnter (dragDetails ("rs4"));
    EXPECT_TRUE (target.isDragHovering());
    target.itemDropped (dragDetails ("rs4"));
    EXPECT_FALSE (target.isDragHovering());

    ASSERT_EQ (m.getRiff (1).notes.size(), 2u);
    EXPECT_EQ (m.getRiff (1).notes[0].pitch, 72);
    ASSERT_EQ (m.getRiff (4).notes.size(), 1u);
    EXPECT_EQ (m.getRiff (4).notes[0].pitch, 60);
    EXPECT_EQ (undoSteps(), 1u);

    // One undo must bring back both riffs, since the swap was recorded as a single step.
    m.undo();
    EXPECT_TRUE (m.getRiff (1).captureSnapshot() == riff2);
    EXPECT_TRUE (m.getRiff (4).captureSnapshot() == riff5);
}

TEST_F (RiffRowTest, RiffDropsFromAnywhereElseAreRefusedOrIgnored)
{
    m.getRiff (2).addNote (0, 100, 60, 0, 0);
    const auto before = m.getRiff (2).captureSnapshot();
    auto& target = selector (2);

    EXPECT_FALSE (target.isInterestedInDragSource (dragDetails ("rs2"))) << "its own riff";
    EXPECT_FALSE (target.isInterestedInDragSource (dragDetails ("gategrid:1:2")));
    // These drops skip the interest check, so itemDropped has to refuse them itself: the riff's
    // own index, indices outside 0 to 5 such as 6, -1 and 300, and an unknown prefix. A refused
    // drop must not leave an empty undo step either.
    for (const char* description : {"rs2", "rs6", "rs-1", "rs300", "rd9", "x1"})
        target.itemDropped (dragDetails (description));

    EXPECT_TRUE (m.getRiff (2).captureSnapshot() == before);
    EXPECT_EQ (undoSteps(), 0u);
}

TEST_F (RiffRowTest, ALibraryRiffCopiesNotesOnly)
{
    auto& source = m.getRiff (1);
    source.addNote (0, 100, 64, 0, 0);
    source.addNote (400, 100, 67, 0, 0);
    auto& target = m.getRiff (5);
    // One gap in the blocks and a root of 5 give the target settings of its own, so that a copy
    // which took more than the notes can show.
    target.gategridBlocks.fill (1);
    target.gategridBlocks[3] = 0;
    target.setScaleRoot (5);
    const auto blocksBefore = target.gategridBlocks;

    // The prefix "rd" copies one way, from riff 1 into riff 5, where "rs" would swap the two.
    selector (5).itemDropped (dragDetails ("rd1"));

    ASSERT_EQ (target.notes.size(), 2u);
    EXPECT_EQ (target.notes[0].pitch, 64);
    EXPECT_EQ (target.gategridBlocks, blocksBefore);
    EXPECT_EQ (target.getScale().getRoot(), 5);
    EXPECT_EQ (source.notes.size(), 2u) << "the source keeps its notes";
    EXPECT_EQ (undoSteps(), 1u);
}

TEST_F (RiffRowTest, SelectorPaintsItsBarNumberAndHover)
{
    m.setRiffSelectionMask (0b100001);
    auto& first = selector (0);
    auto& last = selector (5);
    const int w = first.getWidth(), h = first.getHeight();
    // The bar is 7 percent of the button's width, rounded, and at least 1 pixel: a width of 100
    // gives 7.
    const int t = juce::jmax (1, juce::roundToInt (w * 0.07f));

    const auto firstPaint = recordPaint (first);
    const auto bars = firstPaint.fills (juce::Colour (0xFF94CDFA));
    ASSERT_EQ (bars.size(), 1u) << "riff 1's bar is in the accent colour";
    // The first row's bar ends one pixel short of the bottom, unlike the last row's, which takes
    // the full height.
    EXPECT_EQ (bars[0].bounds, juce::Rectangle<float> (0.0f, 0.0f, static_cast<float> (t), static_cast<float> (h - 1)));
    EXPECT_FALSE (firstPaint.glyphs (juce::Colour (0xFF94CDFA)).empty()) << "the number in the row colour";
    EXPECT_TRUE (firstPaint.fills (juce::Colour (0xFF59EDFD)).empty());

    const auto lastBars = recordPaint (last).fills (juce::Colour (0xFF92ABFF));
    ASSERT_EQ (lastBars.size(), 1u);
    EXPECT_EQ (lastBars[0].bounds.getHeight(), static_cast<float> (h)) << "the last row's bar reaches the bottom";

    // Bit 3 is not in the mask 0b100001, so this riff shows its number but no bar.
    const auto unselected = recordPaint (selector (3));
    EXPECT_TRUE (unselected.fills (juce::Colour (0xFFFF9AC1)).empty());
    EXPECT_FALSE (unselected.glyphs (juce::Colour (0xFFFF9AC1)).empty()) << "the number is drawn unselected too";

    selector (3).itemDragEnter (dragDetails ("rs1"));
    // Alpha 0x54 makes the hover fill about one third opaque, and it covers the whole button.
    const auto hover = recordPaint (selector (3)).fills (juce::Colour (0x5459EDFDu));
    ASSERT_EQ (hover.size(), 1u);
    EXPECT_EQ (hover[0].bounds, selector (3).getLocalBounds().toFloat());
}

TEST_F (RiffRowTest, TheMeterRunsOnlyWhileTheRiffIsEnabledAndLit)
{
    auto& meter = selector (2).getMeter();
    EXPECT_TRUE (meter.isActive());
    EXPECT_EQ (meter.getX(), juce::roundToInt (selector (2).getWidth() * 0.97f));
    EXPECT_FALSE (meter.isReading()) << "a dark meter runs no timer";

    m.getRiff (2).setMeterLevel (127);
    pumpFor (200); // ten readings: the four-step ramp is done
    EXPECT_TRUE (meter.isReading());
    auto bars = recordPaint (meter).fills (juce::Colour (0xFFD5F2A3));
    ASSERT_EQ (bars.size(), 1u);
    EXPECT_NEAR (bars[0].bounds.getY(), 0.0f, 0.01f) << "a full level fills the whole height";

    m.getRiff (2).setMeterLevel (0);
    // The level shown falls only when the meter is painted, so waiting alone would not darken it.
    // Ten rounds limit the loop if the meter stays lit.
    for (int i = 0; i < 10 && meter.isReading(); ++i)
    {
        recordPaint (meter); // the ramp down advances with the paints
        pumpFor (20);
    }
    EXPECT_FALSE (meter.isReading()) << "back to sleep once dark";

    m.getRiff (2).setMeterLevel (64);
    pumpFor (20);
    EXPECT_TRUE (meter.isReading()) << "woken by the level rising again";

    // The level is still 64, so it is the mute alone that stops the timer and leaves nothing to
    // paint.
    m.getRiff (2).setRiffMute (true);
    EXPECT_FALSE (meter.isActive());
    EXPECT_FALSE (meter.isReading());
    EXPECT_TRUE (recordPaint (meter).ops.empty());
}

TEST_F (RiffRowTest, SoloAndMuteAreUndoableAndFollowTheModel)
{
    auto& row = *rows[3];
    mouse.click (*row.soloButton, middleOf (*row.soloButton));
    EXPECT_TRUE (m.getRiff (3).isRiffSoloed());
    mouse.click (*row.muteButton, middleOf (*row.muteButton));
    EXPECT_TRUE (m.getRiff (3).isRiffMuted());
    EXPECT_FALSE (m.getRiff (3).isRiffSoloed()) << "muting ends solo";
    EXPECT_FALSE (row.soloButton->getToggleState());
    EXPECT_EQ (m.getUndoHistory().getDepth(), 0) << "each click closes the edit it opened";

    // A change made elsewhere (a MIDI command) moves the buttons without running their actions.
    const auto steps = undoSteps();
    // Solo ends mute just as mute ended solo above, and both buttons follow the model. The undo
    // count stays the same because no click action ran.
    m.getRiff (3).setRiffSolo (true);
    EXPECT_TRUE (row.soloButton->getToggleState());
    EXPECT_FALSE (row.muteButton->getToggleState());
    EXPECT_EQ (undoSteps(), steps);
}

TEST_F (RiffRowTest, RegenerateRunsRandomForThisRiffOnlyAndPutsTheDiceModeBack)
{
    DiceModeLog log;
    m.addListener (&log);
    // With mask 0 acting as all riffs, the check on riff 0 shows that the row's button ignores the
    // selection.
    m.setRiffSelectionMask (0);
    const auto otherNotes = m.getRiff (0).notes;

    m.setDiceMode (1);
    log.modes.clear();
    rows[2]->regenerateButton->triggerClick();
    pumpFor (20);
    // Regenerate needs mode 0 while mode 1 is set, so it switches to 0 and back to 1, giving two
    // notifications.
    EXPECT_EQ (log.modes, (std::vector<int>{0, 1}));
    EXPECT_FALSE (m.getRiff (2).notes.empty());
    EXPECT_TRUE (m.getRiff (0).notes == otherNotes) << "only the row's riff is generated";
    EXPECT_EQ (undoSteps(), 1u);

    m.setDiceMode (0);
    log.modes.clear();
    rows[2]->regenerateButton->triggerClick();
    pumpFor (20);
    EXPECT_TRUE (log.modes.empty()) << "already Random: no notification";

    rows[2]->remixButton->triggerClick();
    pumpFor (20);
    // Remix works the other way round: it needs mode 1 and then returns to the 0 that was set.
    EXPECT_EQ (log.modes, (std::vector<int>{1, 0}));
    // The log is local and the manager outlives it, so it has to be removed before the test
    // returns.
    m.removeListener (&log);
}

TEST_F (RiffRowTest, RegenerateDrawsANewFillAmountOnlyWithTheFillLink)
{
    auto& dice = m.getRiff (1).getDice();
    // 37 is a marker value: without the link it must survive, with the link it should be replaced.
    dice.setRootGhostFill (37);
    m.setRootGhostFill (false);
    rows[1]->regenerateButton->triggerClick();
    pumpFor (20);
    EXPECT_EQ (dice.getRootGhostFill(), 37);

    m.setRootGhostFill (true);
    bool changed = false;
    // A new draw may happen to be 37 again, so one unchanged result proves nothing; five in a row
    // count as a failure.
    for (int attempt = 0; attempt < 5 && !changed; ++attempt)
    {
        rows[1]->regenerateButton->triggerClick();
        pumpFor (20);
        changed = dice.getRootGhostFill() != 37;
    }
    EXPECT_TRUE (changed);
    EXPECT_LE (dice.getRootGhostFill(), 100);
}

TEST_F (RiffRowTest, RowIconsUseTheRowColour)
{
    const auto firstRow = recordPaint (*rows[0]->regenerateButton);
    EXPECT_FALSE (firstRow.fills (juce::Colour (0xFF94CDFA)).empty());
    EXPECT_TRUE (firstRow.fills (juce::Colour (0xFF59EDFD)).empty()) << "riff 1 is drawn in the accent, not the palette";
    EXPECT_FALSE (recordPaint (*rows[3]->remixButton).fills (juce::Colour (0xFFFF9AC1)).empty());
}

TEST_F (RiffRowTest, LayoutIsATwoRowGridWithTheSelectorOnTheLeft)
{
    juce::Component topLevel;
    topLevel.setSize (2048, 1536); // design scale 1
    ZLRiffController row (0, m);
    topLevel.addAndMakeVisible (row);
    row.setBounds (0, 0, 302, 101);

    // The columns overlap slightly: the selector ends at x 100 while the next column starts at 96,
    // and that one ends at 196 while the last starts at 194. Two rows of 50 with a gap of 1 make
    // up the height of 101.
    EXPECT_EQ (row.selectorButton->getBounds(), juce::Rectangle<int> (0, 0, 100, 101));
    EXPECT_EQ (row.regenerateButton->getBounds(), juce::Rectangle<int> (96, 0, 100, 50));
    EXPECT_EQ (row.soloButton->getBounds(), juce::Rectangle<int> (194, 0, 100, 50));
    EXPECT_EQ (row.remixButton->getBounds(), juce::Rectangle<int> (96, 51, 100, 50));
    EXPECT_EQ (row.muteButton->getBounds(), juce::Rectangle<int> (194, 51, 100, 50));
}
