/*
 * Drives the preset list with synthetic mouse events inside a shown library panel and checks when
 * a drag scrolls the list and when it carries presets. Each test begins with thirty saved user
 * presets, no packs and a freshly built panel. The tests press, move and release through
 * MouseDriver, pump messages so that posted work can run, then read the viewport position or the
 * pack's contents. The harness owns the manager that the panel, list and presets share, so the
 * panel has to be gone before the harness is.
 */
#include "engine/ZLManager.h"
#include "persistence/ZLPresetPack.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/engine/ProcessorHarness.h"
#include "ui/library/ZLLibraryPanel.h"
#include "ui/library/ZLLibraryRiffLane.h"
#include "ui/library/ZLPresetList.h"
#include "ui/library/ZLPresetListItem.h"
#include "ui/library/ZLViewportDragScroller.h"

#include <gtest/gtest.h>

namespace kestro::test
{
namespace
{
/** A shown library panel over a user folder of many presets. */
class PresetListDragTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The ids are copied into a vector first, so deletePreset can change userPresets without
        // disturbing the loop.
        for (const auto& id : std::vector<juce::String> (presets().userPresets.begin(), presets().userPresets.end()))
            presets().deletePreset (id, false);
        // The loop ends only because deletePack shortens the list. Index 0 stays valid until the
        // list is empty.
        while (!presets().packs.empty())
            presets().deletePack (0, false);
        // Padding to two digits turns 5 into "URow 05", so text order equals number order.
        for (int i = 0; i < 30; ++i)
            ASSERT_TRUE (presets().savePreset ("URow " + juce::String (i).paddedLeft ('0', 2), {0, 0, 0}));
        presets().setFilter (2, -1);
        ASSERT_TRUE (presets().writeLibrary());
        // The panel is built after the library has been written, so it starts from the finished
        // set of rows.
        panel = std::make_unique<ZLLibraryPanel> (harness.manager());
        window.show (*panel, {0, 0, 1000, 700});
        panel->prepareToShow();
        pumpFor (30);
    }
    void TearDown() override
    {
        panel.reset();
        pumpFor (10);
        // Later suites share the user folder: a damaged preset or many rows must not reach them.
        for (const auto& id : std::vector<juce::String> (presets().userPresets.begin(), presets().userPresets.end()))
            presets().deletePreset (id, false);
        while (!presets().packs.empty())
            presets().deletePack (0, false);
        presets().writeLibrary();
    }

    ZLPresetManager& presets() { return harness.manager().getPresetManager(); }
    ZLPresetList& list() { return *panel->presetList; }
    juce::Component& rowComponent (const juce::String& id)
    {
        // The checks here are EXPECT because gtest's ASSERT macros return without a value and
        // cannot be used in a function that returns a reference. On failure the panel stands in,
        // so the caller still gets a valid component.
        auto* item = list().findRow (id);
        EXPECT_NE (item, nullptr) << id;
        auto* c = item != nullptr ? list().getItemComponent (item) : nullptr;
        EXPECT_NE (c, nullptr) << id;
        return c != nullptr ? *c : *panel;
    }
    /** A further press on the row while the primary button is held. JUCE's Linux layer delivers no
        touch pointers, so the press goes to the row directly. */
    static void furtherPress (juce::Component& row, juce::Point<float> position)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), position,
                                  juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                  juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                  juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                  juce::MouseInputSource::defaultTiltY, &row, &row, now, position, now, 1, false);
        row.mouseDown (e);
    }

    // Members are destroyed in reverse order: the panel first, then the window that shows it, and
    // the harness with its manager last.
    ProcessorHarness harness;
    TestWindow window{1000, 700};
    std::unique_ptr<ZLLibraryPanel> panel;
};
} // namespace

TEST_F (PresetListDragTest, AFurtherPressScrollsTheListInsteadOfDraggingPresets)
{
    auto& viewport = *list().getViewport();
    ASSERT_GT (viewport.getViewedComponent()->getHeight(), viewport.getHeight()) << "the rows must overflow";
    // Starting at 0 makes the later view position equal to the distance scrolled.
    viewport.setViewPosition (0, 0);
    pumpFor (20);

    MouseDriver mouse (window);
    auto& row = rowComponent ("URow 05");
    const auto press = row.getLocalBounds().getCentre().toFloat();
    mouse.down (row, press);
    EXPECT_FALSE (list().dragScroller->isEngaged()) << "one pointer";
    // The row that took the press takes the further one.
    auto* pressed = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    ASSERT_NE (pressed, nullptr);
    // The component under the mouse may be a wrapper or child of the row, so the press point is
    // converted into its own coordinates.
    furtherPress (*pressed, pressed->getLocalPoint (&row, press));
    EXPECT_TRUE (list().dragScroller->isEngaged());

    // Dragging the content up by 150 pixels shows the rows further down.
    const auto inList = list().getLocalPoint (&row, press);
    // Both moves are measured from the same press point, so the second makes the total 150 and not
    // 210. The point is kept in list coordinates because the rows themselves move while the list
    // scrolls.
    mouse.drag (list(), inList + juce::Point<float> (0.0f, -60.0f));
    mouse.drag (list(), inList + juce::Point<float> (0.0f, -150.0f));
    EXPECT_FALSE (panel->isDragAndDropActive()) << "no preset drag";
    EXPECT_EQ (viewport.getViewPositionY(), 150);

    mouse.up (list(), inList + juce::Point<float> (0.0f, -150.0f));
    EXPECT_FALSE (list().dragScroller->isEngaged());
    pumpFor (100);
    // The view may travel further after the release, so 150 is a lower bound, and the position it
    // reached is kept for the comparison below.
    EXPECT_GE (viewport.getViewPositionY(), 150);
    const auto settled = viewport.getViewPositionY();

    // One pointer alone never scrolls: it drags the selected presets.
    auto* shown = list().getItemAt (list().getHeight() / 2);
    // The list has scrolled, so the row is taken from the middle of what is visible now instead of
    // by a fixed id.
    ASSERT_NE (shown, nullptr);
    ASSERT_NE (list().getItemComponent (shown), nullptr);
    auto& other = *list().getItemComponent (shown);
    const auto at = other.getLocalBounds().getCentre().toFloat();
    mouse.down (other, at);
    mouse.drag (other, at + juce::Point<float> (0.0f, -150.0f));
    EXPECT_TRUE (panel->isDragAndDropActive());
    // An unchanged position shows that the 150 pixel move went to the preset drag alone.
    EXPECT_EQ (viewport.getViewPositionY(), settled);
    mouse.up (other, at + juce::Point<float> (0.0f, -150.0f));
    pumpFor (20);
}

TEST_F (PresetListDragTest, PresetsDraggedOutOfAPackLeaveItOnlyOverAnEmptyPartOfTheLibrary)
{
    auto pack = std::make_unique<ZLPresetPack>();
    pack->name = "Mine";
    ASSERT_TRUE (presets().addPack (pack));
    // SetUp removed the packs, so the one just added is at index 0.
    for (const auto* id : {"URow 00", "URow 01", "URow 02", "URow 03"})
        presets().packs[0]->presetIds.insert (id);
    ASSERT_TRUE (presets().writeLibrary());
    presets().setFilter (5, 0);
    panel->prepareToShow();
    pumpFor (30);
    ASSERT_EQ (list().getRowIds().size(), 4);

    MouseDriver mouse (window);
    // The first move stays with the pressed row and goes far enough to start a drag. Only then
    // does the pointer jump to the target, so the drop arrives there with a drag under way.
    const auto dragOut = [&] (const juce::String& id, juce::Component& over, juce::Point<float> at)
    {
        auto& row = rowComponent (id);
        const auto press = row.getLocalBounds().getCentre().toFloat();
        mouse.down (row, press);
        mouse.drag (row, press + juce::Point<float> (0.0f, 100.0f));
        mouse.drag (over, at);
        mouse.up (over, at);
        pumpFor (30);
    };

    // The cases run in order on one pack. "URow 01" survives the drop on the list and can
    // therefore be dragged again onto a lane, while "URow 02" leaves for good.
    const struct
    {
        const char* id;
        juce::Component* over;
        juce::Point<float> at;
        bool leaves;
    } cases[] = {
        {"URow 01", &list(), {20.0f, 20.0f}, false},
        {"URow 01", panel->riffLanes[2].get(), {40.0f, 10.0f}, false},
        {"URow 02", panel.get(), {20.0f, 20.0f}, true}, // the empty strip on top
    };
    for (const auto& c : cases)
    {
        dragOut (c.id, *c.over, c.at);
        // The stored pack and the visible rows are checked separately, since either could change
        // without the other.
        EXPECT_EQ (presets().packs[0]->presetIds.count (c.id) == 0, c.leaves) << c.id;
        EXPECT_EQ (list().getRowIds().contains (c.id), !c.leaves) << c.id;
    }
    // This preset was not dragged and must not be swept out with "URow 02".
    EXPECT_EQ (presets().packs[0]->presetIds.count ("URow 00"), 1u);
}
} // namespace kestro::test
