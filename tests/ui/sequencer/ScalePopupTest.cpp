/*
 * Takes the scale popup through its cycle on six riffs: stashScaleTargets records them, a click on
 * a scale previews it on all of them, then close puts the recorded state back while select keeps
 * the preview as one undo step. The tests compare copies of the riffs taken before and after these
 * steps. User scales live in a static list that outlasts a test, so the fixture empties it at the
 * start and puts the old content back at the end.
 */
#include "SequencerTestSupport.h"
#include "engine/ZLScaleDefinition.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "ui/sequencer/ZLScalePopup.h"

#include <gtest/gtest.h>

using namespace kestro::test;

namespace
{
struct ScalePopupTest : ::testing::Test
{
    ImageCacheHold images;
    ProcessorHarness harness;
    ZLManager& m = harness.manager();
    // A copy, taken before the constructor clears the shared list.
    std::vector<ZLUserScale> savedScales = ZLManager::getUserScales();
    int closes = 0;
    std::unique_ptr<ZLScalePopup> popup;

    ScalePopupTest()
    {
        quietRiffs (m);
        ZLManager::getUserScales().clear();
        // Notes off most scales, so that fitting moves them.
        for (int r = 0; r < ZLManager::numRiffs; ++r)
        {
            auto& riff = m.getRiff (r);
            riff.setScaleType (1);
            // Each riff gets a different root, so restoring one riff's scale to all of them would
            // be noticed.
            riff.setScaleRoot (static_cast<uint8_t> (r));
            // Pitches rise by 2 from 61 plus the riff index: riff 0 gets 61, 63, 65, 67 and riff 1
            // gets 62, 64, 66, 68.
            for (int n = 0; n < 4; ++n)
                riff.addNote (static_cast<uint16_t> (n * 4), 2, static_cast<uint8_t> (61 + 2 * n + r), 0, 0);
        }
        m.selectRiff (0);
        // The tests count undo entries from zero, so whatever the setup recorded has to go.
        m.clearUndoHistory();
        popup = std::make_unique<ZLScalePopup> (m, [this] { ++closes; });
        popup->setSize (900, 420);
    }

    ~ScalePopupTest() override
    {
        // The popup goes before the list changes under it.
        popup.reset();
        ZLManager::getUserScales() = savedScales;
    }

    // What the popup stashes and restores of each riff: steps, notes, root and type.
    struct Kept
    {
        std::array<ZLStep, 128> steps;
        std::vector<ZLNote> notes;
        uint8_t root;
        uint16_t type;
        bool operator== (const Kept& o) const
        {
            return steps == o.steps && notes == o.notes && root == o.root && type == o.type;
        }
        bool operator!= (const Kept& o) const { return !(*this == o); }
    };

    // Returns full copies, so an earlier result stays as it was while the popup goes on changing
    // the riffs.
    std::vector<Kept> riffs() const
    {
        std::vector<Kept> all;
        for (int r = 0; r < ZLManager::numRiffs; ++r)
        {
            auto& riff = m.getRiff (r);
            Kept k;
            std::copy (riff.steps.begin(), riff.steps.end(), k.steps.begin());
            k.notes.assign (riff.notes.begin(), riff.notes.end());
            k.root = riff.getScale().getRoot();
            k.type = riff.getScale().getTypeId();
            all.push_back (std::move (k));
        }
        return all;
    }

    // Ids of built-in scales start at 1, so id 2 is at index 1. Id 0 must not be passed, as the
    // subtraction would wrap around.
    ZLScalePopup::ScaleButton& builtIn (uint16_t id) { return popup->getScaleGrid().builtInButtons[id - 1u]; }

    void click (juce::Button& b)
    {
        // The click is only posted here; its action runs while the messages are pumped.
        b.triggerClick();
        pumpFor (20);
    }

    // The grid's buttons in reading order (rows top to bottom, left to right).
    std::vector<juce::Component*> readingOrder()
    {
        auto children = popup->getScaleGrid().getChildren();
        std::vector<juce::Component*> all (children.begin(), children.end());
        std::sort (all.begin(), all.end(), [] (auto* a, auto* b)
                   { return a->getY() != b->getY() ? a->getY() < b->getY() : a->getX() < b->getX(); });
        return all;
    }
    // The cast is unchecked, so pass only children that are buttons.
    static juce::String nameOf (juce::Component* c) { return static_cast<juce::Button*> (c)->getButtonText(); }
};
} // namespace

TEST_F (ScalePopupTest, TheGridReadsSixToARowWithMajorMinorAndBluesSwapped)
{
    popup->stashScaleTargets();
    auto order = readingOrder();
    ASSERT_EQ (order.size(), 67u);
    juce::StringArray firstFive;
    for (size_t i = 0; i < 5; ++i)
        firstFive.add (nameOf (order[i]));
    EXPECT_EQ (firstFive.joinIntoString (","), "Chromatic,Major,Minor,Blues,Dorian");
    // Twelve rows: "Epacrian" alone in the last one, under the first column.
    EXPECT_EQ (nameOf (order.back()), "Epacrian");
    // 67 buttons at six to a row fill eleven rows, indices 0 to 65, and leave index 66 alone in
    // the twelfth.
    EXPECT_EQ (order.back()->getX(), order[0]->getX());
    EXPECT_GT (order.back()->getY(), order[60]->getY());
    EXPECT_EQ (order[60]->getY(), order[65]->getY());
    // Seven rows fit the viewport, so twelve rows are 12/7 of its height, give or take a pixel of
    // rounding.
    EXPECT_NEAR (popup->getScaleGrid().getHeight(), popup->viewport.getHeight() * 12.0 / 7.0, 1.0);

    ZLManager::getUserScales().push_back ({"Mine", {0, 3, 7}, 68});
    // refresh takes in the new list entry and resized then lays the buttons out again, now 68 of
    // them.
    popup->getScaleGrid().refresh();
    popup->resized();
    order = readingOrder();
    ASSERT_EQ (order.size(), 68u);
    EXPECT_EQ (nameOf (order.back()), "Mine");
    EXPECT_EQ (order.back()->getY(), order[66]->getY()) << "beside Epacrian";
    EXPECT_EQ (order.back()->getX(), order[1]->getX());
    saveShot (*popup, "scale-popup");
}

TEST_F (ScalePopupTest, PreviewsApplyToAllSixRiffsAndCloseRestoresThemExactly)
{
    const auto before = riffs();
    popup->stashScaleTargets();

    click (builtIn (2));
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        EXPECT_EQ (m.getRiff (r).getScale().getTypeId(), 2) << "riff " << r;
    // A second preview on top of the first: close must go back to the stash, not to scale 2.
    click (builtIn (5));
    const auto previewed = riffs();
    EXPECT_NE (previewed, before);
    EXPECT_EQ (m.getRiff (3).getScale().getTypeId(), 5);

    click (popup->closeButton);
    EXPECT_EQ (riffs(), before);
    EXPECT_EQ (closes, 1);
    EXPECT_EQ (m.getUndoHistory().getNumUndoEntries(), 0);
}

TEST_F (ScalePopupTest, SelectKeepsAnotherScaleAsOneUndoStep)
{
    const auto before = riffs();
    popup->stashScaleTargets();
    // With nothing chosen, select still closes the popup but records nothing.
    click (popup->selectButton);
    EXPECT_EQ (m.getUndoHistory().getNumUndoEntries(), 0) << "nothing chosen, nothing kept";
    EXPECT_EQ (closes, 1);

    popup->stashScaleTargets();
    // Two previews before select still make a single undo entry, and undoing it goes back past
    // both to the state before the stash.
    click (builtIn (4));
    click (builtIn (3));
    const auto previewed = riffs();
    click (popup->selectButton);
    EXPECT_EQ (m.getUndoHistory().getNumUndoEntries(), 1);
    EXPECT_EQ (riffs(), previewed) << "select keeps what the preview showed";
    EXPECT_EQ (closes, 2);

    m.undo();
    EXPECT_EQ (riffs(), before);
}

TEST_F (ScalePopupTest, RemoveDeletesTheChosenCustomScaleAndShowsOnlyForCustomScales)
{
    ZLManager::getUserScales().push_back ({"Mine", {0, 3, 7}, 68});
    // The popup was built before the scale was added, so this call has to bring in the custom
    // button used below.
    popup->stashScaleTargets();
    EXPECT_FALSE (popup->removeButton.isVisible()) << "the current scale is built in";

    auto& custom = popup->getScaleGrid().customButtons.front();
    click (custom);
    EXPECT_EQ (m.getRiff (2).getScale().getTypeId(), 68);
    EXPECT_TRUE (popup->removeButton.isVisible());

    click (popup->removeButton);
    EXPECT_TRUE (ZLManager::getUserScales().empty());
    // Removing the scale that is in use puts every riff back to type 1, the one it had before the
    // preview.
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        EXPECT_EQ (m.getRiff (r).getScale().getTypeId(), 1) << "riff " << r;
    EXPECT_FALSE (popup->removeButton.isVisible());
}

TEST_F (ScalePopupTest, ADragAcrossAButtonScrollsInsteadOfClicking)
{
    TestWindow window (1000, 500);
    window.show (*popup, {0, 0, 900, 420});
    MouseDriver mouse (window);
    popup->stashScaleTargets();
    auto& button = builtIn (6);
    // A tenth of the button's height, cut to whole pixels: a height of 48 would give 4, so 5
    // pixels scroll and 4 still click.
    const int tolerance = static_cast<int> (static_cast<float> (button.getHeight()) * 0.1f);
    ASSERT_GE (tolerance, 2);
    const auto start = button.getLocalBounds().getCentre().toFloat();

    const auto pressAndRelease = [&] (int distance)
    {
        const auto end = start.translated (0.0f, static_cast<float> (distance));
        mouse.down (button, start);
        mouse.drag (button, end);
        mouse.up (button, end);
        pumpFor (20);
    };
    pressAndRelease (tolerance + 1);
    EXPECT_EQ (m.getRiff (0).getScale().getTypeId(), 1) << "a drag previews nothing";
    // A move of exactly the tolerance still counts as a click. Button id 6 matches table index 5.
    pressAndRelease (tolerance);
    EXPECT_EQ (m.getRiff (0).getScale().getTypeId(), kBuiltInScales[5].id);
}
