/*
 * Checks where the editor puts its child components, which sizes it accepts and how the children
 * are stacked. A table of expected rectangles drives the layout test: the editor is resized to
 * each row and its children are compared with that row. Two kinds of limit are covered, the
 * constrainer that holds a dragged size to 4:3 and the looser bounds applied to a stored size. The
 * manager carries the size from one editor to the next, so tests that reopen the editor set it
 * there first.
 */
#include "EditorFixture.h"

#include "ui/editor/ZLInfoPanel.h"
#include "ui/editor/ZLMidiMappingPanel.h"
#include "ui/editor/ZLPopupComponent.h"
#include "ui/editor/ZLSettingsPanel.h"
#include "ui/editor/ZLWarningComponent.h"
#include "ui/library/ZLLibraryPanel.h"
#include "ui/panels/ZLBottomPanel.h"
#include "ui/panels/ZLControlPanel.h"
#include "ui/panels/ZLGenrePanel.h"
#include "ui/panels/ZLHeaderPanel.h"
#include "ui/riffeditor/ZLRiffViewOverlay.h"
#include "ui/sequencer/ZLSequencerPanel.h"

using kestro::test::EditorFixture;
using Rect = juce::Rectangle<int>;

namespace
{
// One row of expected bounds, in the editor's own coordinates, for a given editor size. panelArea
// and infoArea are where the overlay panels sit when open; their closed positions are derived from
// these in the test.
struct Layout
{
    int width, height;
    Rect popup, header, strip, sequencer, bottom, panelArea, infoArea, warning, overlay, backdrop;
    int topOverlap;
};

// Worked by hand from the proportions of the 1024 x 768 design.
const Layout layouts[] = {
    {1024,
     768,
     {1, 1, 1022, 766},
     {1, 1, 1022, 39},
     {1, 40, 1022, 141},
     {1, 150, 1022, 514},
     {9, 655, 1006, 102},
     {1, 48, 1022, 719},
     {1, 39, 1022, 728},
     {220, 292, 584, 84},
     {8, 41, 1009, 716},
     {0, 40, 1024, 728},
     32},
    {800,
     600,
     {1, 1, 798, 598},
     {1, 1, 798, 31},
     {1, 32, 798, 110},
     {1, 118, 798, 401},
     {7, 512, 786, 79},
     {1, 37, 798, 562},
     {1, 31, 798, 568},
     {172, 228, 456, 66},
     {6, 32, 788, 560},
     {0, 32, 800, 568},
     25},
    {2048,
     1536,
     {3, 3, 2042, 1530},
     {3, 3, 2042, 78},
     {3, 81, 2042, 281},
     {3, 299, 2042, 1029},
     {19, 1319, 2010, 204},
     {3, 97, 2042, 1436},
     {3, 80, 2042, 1453},
     {440, 584, 1167, 169},
     {16, 81, 2017, 1432},
     {0, 81, 2048, 1455},
     64},
};
} // namespace

class EditorLayout : public EditorFixture
{
};

TEST_F (EditorLayout, PanelsSitOnTheDesignProportions)
{
    // The same editor goes through the rows in turn, so this checks the layout after a resize,
    // including one down to 800 x 600 and back up.
    for (const auto& l : layouts)
    {
        SCOPED_TRACE (juce::String (l.width) + " x " + juce::String (l.height));
        editor->setSize (l.width, l.height);

        EXPECT_EQ (editor->getPopupComponent().getBounds(), l.popup);
        EXPECT_EQ (editor->getHeaderPanel().getBounds(), l.header);
        EXPECT_EQ (editor->getControlPanel().getBounds(), l.strip);
        EXPECT_EQ (editor->getSequencerPanel().getBounds(), l.sequencer);
        // The sequencer starts above the strip's lower edge: at 1024 x 768 the strip ends at 40 +
        // 141 = 181 and the sequencer begins at 150. The published overlap of 32 is one more than
        // the 31 rows shared by these whole-pixel bounds.
        EXPECT_EQ (editor->getSequencerPanel().topOverlap, l.topOverlap);
        EXPECT_EQ (editor->getBottomPanel().getBounds(), l.bottom);
        EXPECT_EQ (editor->getPanelArea(), l.panelArea);
        EXPECT_EQ (editor->getInfoArea(), l.infoArea);
        EXPECT_EQ (editor->getWarningComponent().getBounds(), l.warning);
        EXPECT_EQ (editor->getRiffViewOverlay().getBounds(), l.overlay);
        EXPECT_EQ (editor->getOverlayBackdrop().getBounds(), l.backdrop);
        EXPECT_EQ (editor->getMidiMappingPanel().getBounds(), Rect (0, 0, l.width, l.height));
        // The scale follows the height alone: 768 / 128 gives 6 and 600 / 128 gives 4.6875.
        EXPECT_FLOAT_EQ (editor->getUiScale(), static_cast<float> (l.height) / 128.0f);

        // Closed overlay panels wait just above the top edge.
        const auto parked = [] (Rect r) { return r.withY (-r.getHeight()); };
        // For 1024 x 768 the parked settings panel is at y = -719 with height 719, so its bottom
        // edge touches 0 and no row of it shows.
        EXPECT_EQ (editor->getSettingsPanel().getBounds(), parked (l.panelArea));
        EXPECT_EQ (editor->getLibraryPanel().getBounds(), parked (l.panelArea));
        EXPECT_EQ (editor->getGenrePanel().getBounds(), parked (l.panelArea));
        EXPECT_EQ (editor->getInfoPanel().getBounds(), parked (l.infoArea));

        // The manager keeps the size for the state.
        EXPECT_EQ (manager().getEditorWidth(), l.width);
        EXPECT_EQ (manager().getEditorHeight(), l.height);
    }
}

TEST_F (EditorLayout, OpensAtTheStoredSizeWithTheLookScaledToIt)
{
    EXPECT_EQ (editor->getWidth(), 1024);
    EXPECT_EQ (editor->getHeight(), 768);
    EXPECT_FLOAT_EQ (editor->getUiScale(), 6.0f);
    EXPECT_EQ (&editor->getLookAndFeel(), &editor->getEditorLookAndFeel());
    EXPECT_EQ (editor->getEditorLookAndFeel()
                   .getCurrentColourScheme()
                   .getUIColour (juce::LookAndFeel_V4::ColourScheme::widgetBackground)
                   .getARGB(),
               0xFF1C1D25u);

    // The old editor goes first, because assigning straight from make_unique would build the
    // second editor while the first was still alive on the same processor.
    editor.reset();
    manager().setEditorSize (800, 600);
    editor = std::make_unique<ZLEditor> (harness.processor());
    EXPECT_EQ (editor->getBounds(), Rect (0, 0, 800, 600));
}

TEST_F (EditorLayout, ResizingKeepsFourToThreeWithinTheLimits)
{
    ASSERT_NE (editor->getConstrainer(), nullptr);
    EXPECT_NE (editor->resizableCorner, nullptr) << "the user resizes with the bottom-right corner";

    struct Case
    {
        int w, h, expectedW, expectedH;
    };
    for (const auto& c :
         {Case{5000, 5000, 3072, 2304}, Case{100, 50, 256, 192}, Case{1600, 1200, 1600, 1200}})
    {
        // The limits act together with the ratio: 5000 x 5000 is held to a height of 2304, which
        // gives a width of 3072, and 100 x 50 is raised to a width of 256, which gives a height of
        // 192.
        editor->setBoundsConstrained ({0, 0, c.w, c.h});
        EXPECT_EQ (editor->getWidth(), c.expectedW) << c.w << " x " << c.h;
        EXPECT_EQ (editor->getHeight(), c.expectedH) << c.w << " x " << c.h;
        EXPECT_EQ (manager().getEditorWidth(), c.expectedW);
    }
}

TEST_F (EditorLayout, AStoredSizeIsKeptWithinTheLimits)
{
    struct Case
    {
        int w, h, expectedW, expectedH;
    };
    // A loaded state's size is taken as it is unless it lies outside the limits.
    for (const auto& c : {Case{1200, 900, 1200, 900}, Case{100000, 5, 4096, 144}, Case{-3, 99999, 256, 2304},
                          Case{0, 0, 256, 144}})
    {
        // Each side is clamped by itself, width to 256 - 4096 and height to 144 - 2304, with no
        // ratio applied. That is how 100000 x 5 becomes 4096 x 144, which is far from 4:3.
        editor->editorSizeChanged (c.w, c.h);
        EXPECT_EQ (editor->getWidth(), c.expectedW) << c.w << " x " << c.h;
        EXPECT_EQ (editor->getHeight(), c.expectedH) << c.w << " x " << c.h;
    }

    // The same holds for the size the editor opens at.
    editor.reset();
    manager().setEditorSize (20000, 20);
    editor = std::make_unique<ZLEditor> (harness.processor());
    EXPECT_EQ (editor->getWidth(), 4096);
    EXPECT_EQ (editor->getHeight(), 144);
}

TEST_F (EditorLayout, StackingOrderPutsTheHeaderOverTheLearnBarAndPopupsOverEverything)
{
    // A higher child index is painted later and so lies in front. Each comparison below shares a
    // component with the next, which makes the chain one complete order from back to front.
    const auto index = [this] (juce::Component& c) { return editor->getIndexOfChildComponent (&c); };

    EXPECT_LT (index (editor->getControlPanel()), index (editor->getSequencerPanel()));
    EXPECT_LT (index (editor->getSequencerPanel()), index (editor->getOverlayBackdrop()));
    EXPECT_LT (index (editor->getOverlayBackdrop()), index (editor->getRiffViewOverlay()));
    EXPECT_LT (index (editor->getRiffViewOverlay()), index (editor->getBottomPanel()));
    EXPECT_LT (index (editor->getBottomPanel()), index (editor->getMidiMappingPanel()));
    EXPECT_LT (index (editor->getMidiMappingPanel()), index (editor->getInfoPanel()));
    EXPECT_LT (index (editor->getInfoPanel()), index (editor->getLibraryPanel()));
    EXPECT_LT (index (editor->getLibraryPanel()), index (editor->getGenrePanel()));
    EXPECT_LT (index (editor->getGenrePanel()), index (editor->getSettingsPanel()));
    EXPECT_LT (index (editor->getSettingsPanel()), index (editor->getHeaderPanel()));
    EXPECT_LT (index (editor->getHeaderPanel()), index (editor->getPopupComponent()));
    EXPECT_LT (index (editor->getPopupComponent()), index (editor->getWarningComponent()));

    EXPECT_FALSE (editor->getPopupComponent().isVisible()) << "no popup is queued";
    EXPECT_FALSE (editor->getWarningComponent().isVisible());
    EXPECT_FALSE (editor->getMidiMappingPanel().isVisible());
    EXPECT_FALSE (editor->getRiffViewOverlay().isVisible());
    EXPECT_FALSE (editor->getOverlayBackdrop().isVisible());
    EXPECT_TRUE (editor->getTooltipWindow().isAlwaysOnTop());
    // Both flags start as true so that the false values expected below can only come from the
    // call.
    bool clicks = true, childClicks = true;
    editor->getTooltipWindow().getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);
}

TEST_F (EditorLayout, TheLearnBarShadesTheRiffRowsFromTheFirstControllerToTheLastGrid)
{
    auto& sequencer = editor->getSequencerPanel();
    // The controllers' bounds are relative to the sequencer panel. Adding its position turns them
    // into editor coordinates, which are also the learn bar's, since that bar fills the editor
    // from (0, 0).
    const auto first = sequencer.riffControllers[0]->getBounds() + sequencer.getPosition();
    const auto last = sequencer.gridControllers[5]->getBounds() + sequencer.getPosition();
    // getUnion ignores an empty rectangle, so without these checks an area that was never laid out
    // could drop out of the expected result.
    ASSERT_FALSE (first.isEmpty());
    ASSERT_FALSE (last.isEmpty());
    EXPECT_EQ (editor->getMidiMappingPanel().shadedArea, first.getUnion (last));
}
