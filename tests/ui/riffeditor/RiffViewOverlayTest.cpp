/*
 * Builds the whole riff editor overlay on a test processor and checks what its controls do to the
 * state behind them: the visible pitch range, the allowed bend shapes, the undo history and the
 * MIDI learn boxes. Clicks are delivered through the message loop, so the test that clicks pumps
 * it before reading the result.
 */
#include "midi/ZLMidiCommand.h"
#include "support/MessagePump.h"
#include "support/engine/ProcessorHarness.h"
#include "ui/editor/ZLMidiMappingBox.h"
#include "ui/riffeditor/BendShapeButton.h"
#include "ui/riffeditor/ZLRiffView.h"
#include "ui/riffeditor/ZLRiffViewOverlay.h"

#include <gtest/gtest.h>

namespace
{
/** Every bend-shape button of the overlay, by index. */
std::map<int, BendShapeButton*> shapeButtonsOf (juce::Component& root)
{
    // Keyed by component ID, so two buttons with the same ID would collapse into one entry and the
    // expected size of 13 would not be met.
    std::map<int, BendShapeButton*> found;
    // A std::function captured by reference, so that the lambda can call itself for the children
    // at each level.
    std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
    {
        if (auto* b = dynamic_cast<BendShapeButton*> (&c))
            found[b->getComponentID().getIntValue()] = b;
        for (auto* child : c.getChildren())
            walk (*child);
    };
    walk (root);
    return found;
}
} // namespace

class RiffViewOverlayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        overlay = std::make_unique<ZLRiffViewOverlay> (harness.manager());
        overlay->setBounds (0, 0, 1200, 860);
        overlay->setVisible (true);
        // Setup may leave entries behind, so the history is cleared last and undoSteps counts from
        // zero.
        harness.manager().clearUndoHistory();
    }

    void TearDown() override
    {
        // The overlay goes while the processor it refers to still exists, and the pump then
        // handles messages still queued.
        overlay.reset();
        kestro::test::pumpFor (10);
    }

    size_t undoSteps() { return harness.manager().getUndoHistory().getNumUndoEntries(); }

    kestro::test::ProcessorHarness harness;
    std::unique_ptr<ZLRiffViewOverlay> overlay;
};

TEST_F (RiffViewOverlayTest, ZoomingNarrowsOrWidensTheRowsByOneOnEachSide)
{
    // The starting range is read after a zoom of 0, so the comparisons below begin from a range
    // the zoom itself has settled.
    overlay->zoomPitchRange (0);
    const auto start = overlay->getVisiblePitchRange();
    overlay->zoomPitchRange (-1);
    EXPECT_EQ (overlay->getVisiblePitchRange(), juce::Range<int> (start.getStart() + 1, start.getEnd() - 1));
    // Two steps out after one step in leave the range one row wider than the start on each side:
    // -1 + 2 = 1.
    overlay->zoomPitchRange (1);
    overlay->zoomPitchRange (1);
    EXPECT_EQ (overlay->getVisiblePitchRange(), juce::Range<int> (start.getStart() - 1, start.getEnd() + 1));
    EXPECT_EQ (overlay->getRiffView().getVisiblePitchRange(), overlay->getVisiblePitchRange()) << "the roll follows";
}

TEST_F (RiffViewOverlayTest, ShapeButtonsDragTheirShapeAndTheLastAllowedShapeStays)
{
    auto buttons = shapeButtonsOf (*overlay);
    ASSERT_EQ (buttons.size(), 13u);
    for (const auto& [index, button] : buttons)
        EXPECT_EQ (button->getDragDescription(), "bend shape " + juce::String (index));

    // Switch every shape off by clicking; the last one allowed stays allowed.
    for (const auto& [index, button] : buttons)
        if (button->getToggleState())
        {
            // triggerClick only posts the click. The pump lets it take effect before the next
            // button's toggle state is read.
            button->triggerClick();
            kestro::test::pumpFor (20);
        }
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        EXPECT_TRUE (harness.manager().getRiff (r).getDice().getBendShapes().any()) << r;
}

TEST_F (RiffViewOverlayTest, RandomAndRemixAreOneUndoStepEach)
{
    overlay->triggerGlobalDice();
    EXPECT_EQ (undoSteps(), 1u);
    overlay->triggerRemixDice();
    EXPECT_EQ (undoSteps(), 2u);
}

TEST_F (RiffViewOverlayTest, LearnModeShowsTheOverlaysAndTheLanesBoxes)
{
    overlay->setMidiLearnActive (true);
    int overlayBoxes = 0, laneBoxes = 0;
    for (const auto& [id, box] : overlay->getMappingBoxes())
    {
        const juce::String key (findMidiCommand (id).key);
        // Checked before the visibility test, so this command must have no box at all, not merely
        // a hidden one.
        EXPECT_NE (key, "overlay-show-scale");
        if (!box->isVisible())
            continue;
        overlayBoxes += key.startsWith ("overlay-") ? 1 : 0;
        laneBoxes += key.startsWith ("lane-") ? 1 : 0;
    }
    // Exact totals of visible boxes, so adding or removing a learnable control means changing
    // these numbers.
    EXPECT_EQ (overlayBoxes, 27);
    EXPECT_EQ (laneBoxes, 17);

    overlay->setMidiLearnActive (false);
    // The boxes stay in the map when learn mode ends and are only hidden, which is why they can be
    // checked here.
    for (const auto& [id, box] : overlay->getMappingBoxes())
        EXPECT_FALSE (box->isVisible()) << findMidiCommand (id).key;
}
