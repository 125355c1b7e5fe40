/*
 * Exercises the genre tab's scale popup on its own, with two counters in place of the panel's
 * callbacks. The fixture gives each riff its own root and notes, so a scale change has something
 * to move and a faulty restore shows up. A test first calls stashScaleTargets, which records the
 * state that closing brings back, then previews scales by clicking grid buttons and ends with
 * select or close. Riffs are compared as full copies taken before and after. The last tests check
 * layout, scrolling and line wrapping.
 */
#include "../sequencer/SequencerTestSupport.h"
#include "engine/ZLScaleDefinition.h"
#include "support/MessagePump.h"
#include "support/PaintRecorder.h"
#include "ui/panels/ZLGenreScalePopup.h"

#include <gtest/gtest.h>

#include <set>

using namespace kestro::test;

namespace
{
// The harness comes before the manager reference that is taken from it. The user scales are copied
// here before the constructor body clears the static list.
struct GenreScalePopupTest : ::testing::Test
{
    ImageCacheHold images;
    ProcessorHarness harness;
    ZLManager& m = harness.manager();
    std::vector<ZLUserScale> savedScales = ZLManager::getUserScales();
    int changes = 0;
    int closes = 0;
    std::unique_ptr<ZLGenreScalePopup> popup;

    GenreScalePopupTest()
    {
        quietRiffs (m);
        ZLManager::getUserScales().clear();
        // Notes off most scales, so that fitting moves them; every riff on its own root.
        for (int r = 0; r < ZLManager::numRiffs; ++r)
        {
            auto& riff = m.getRiff (r);
            riff.setScaleType (1);
            riff.setScaleRoot (static_cast<uint8_t> (r));
            // The third value is 61, 63, 65 and 67 for riff 0 and one higher for each further
            // riff, so no two riffs hold the same notes.
            for (int n = 0; n < 4; ++n)
                riff.addNote (static_cast<uint16_t> (n * 4), 2, static_cast<uint8_t> (61 + 2 * n + r), 0, 0);
        }
        m.selectRiff (0);
        // The set-up edits must not count, since the tests compare the number of undo entries with
        // 0.
        m.clearUndoHistory();
        popup = std::make_unique<ZLGenreScalePopup> (
            m, [this] { ++changes; }, [this] { ++closes; });
        popup->setSize (920, 350);
    }

    // The popup goes first, while the manager is still alive; then the shared user scales are put
    // back for later tests.
    ~GenreScalePopupTest() override
    {
        popup.reset();
        ZLManager::getUserScales() = savedScales;
    }

    // Holds values and no references, so a copy taken before a preview stays as it was when the
    // riff changes.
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

    std::vector<Kept> riffs() const
    {
        std::vector<Kept> all;
        for (int r = 0; r < ZLManager::numRiffs; ++r)
        {
            auto& riff = m.getRiff (r);
            Kept k;
            // The target has room for 128 steps, so a riff's steps must never be more than that.
            std::copy (riff.steps.begin(), riff.steps.end(), k.steps.begin());
            k.notes.assign (riff.notes.begin(), riff.notes.end());
            k.root = riff.getScale().getRoot();
            k.type = riff.getScale().getTypeId();
            all.push_back (std::move (k));
        }
        return all;
    }

    // Takes a scale id, which starts at 1, and not an index: id 2 is button 1. An id of 0 would
    // fall outside the grid.
    ZLScalePopup::ScaleButton& builtIn (uint16_t id) { return popup->getScaleGrid().builtInButtons[id - 1u]; }

    void click (juce::Button& b)
    {
        b.triggerClick();
        pumpFor (20);
    }

    void expectEveryRiffOn (uint16_t type)
    {
        for (int r = 0; r < ZLManager::numRiffs; ++r)
            EXPECT_EQ (m.getRiff (r).getScale().getTypeId(), type) << "riff " << r;
    }
};
} // namespace

TEST_F (GenreScalePopupTest, TwoPreviewsThenCloseLeaveEveryRiffAsStashed)
{
    const auto before = riffs();
    // Must come before the first preview, since this is the state that close restores.
    popup->stashScaleTargets();

    click (builtIn (2));
    expectEveryRiffOn (2);
    click (builtIn (5));
    expectEveryRiffOn (5);
    EXPECT_NE (riffs(), before);
    // Each preview reports one change.
    EXPECT_EQ (changes, 2);
    EXPECT_EQ (closes, 0);

    click (popup->closeButton);
    EXPECT_EQ (riffs(), before);
    // Close puts the riffs back without reporting a further change; its caller learns of it
    // through the close callback alone.
    EXPECT_EQ (changes, 2);
    EXPECT_EQ (closes, 1);
    EXPECT_EQ (m.getUndoHistory().getNumUndoEntries(), 0);
}

TEST_F (GenreScalePopupTest, SelectKeepsThePreviewOnAllSixRiffsWithoutAnUndoStep)
{
    const auto before = riffs();
    popup->stashScaleTargets();
    click (popup->selectButton);
    EXPECT_EQ (riffs(), before) << "nothing chosen, nothing changes";
    EXPECT_EQ (closes, 1);

    // Select has closed the popup, so a new opening is imitated by stashing again.
    popup->stashScaleTargets();
    click (builtIn (4));
    click (builtIn (3));
    const auto previewed = riffs();
    click (popup->selectButton);
    EXPECT_EQ (riffs(), previewed);
    expectEveryRiffOn (3);
    EXPECT_EQ (closes, 2);
    EXPECT_EQ (changes, 2);
    EXPECT_EQ (m.getUndoHistory().getNumUndoEntries(), 0);
}

TEST_F (GenreScalePopupTest, ADoubleClickPreviewsThenSelects)
{
    popup->stashScaleTargets();
    auto& button = builtIn (7);
    click (button); // the double click's first press
    button.mouseDoubleClick (eventAt (button, button.getLocalBounds().getCentre().toFloat(), 2));
    expectEveryRiffOn (7);
    // Still one change: the double click confirms the scale that the first press previewed and
    // does not preview it again.
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (closes, 1);
    EXPECT_EQ (m.getUndoHistory().getNumUndoEntries(), 0);
}

TEST_F (GenreScalePopupTest, OpeningMarksAndScrollsToTheCurrentScale)
{
    // The grid has six columns, so id 60, at index 59, is the last cell of the tenth row, which
    // lies below the part first visible.
    m.getRiff (0).setScaleType (60); // row 10 of the grid
    popup->stashScaleTargets();
    EXPECT_TRUE (builtIn (60).getToggleState());
    EXPECT_EQ (popup->selectedScaleId, 60);
    EXPECT_EQ (popup->stashedScaleId, 60);
    EXPECT_GT (popup->viewport.getViewPositionY(), 0);
    // The view must not scroll past the top of the button, or the marked scale would be hidden
    // above.
    EXPECT_LE (popup->viewport.getViewPositionY(), builtIn (60).getY());
}

TEST_F (GenreScalePopupTest, SelectAndCloseStandUnderTheLastTwoColumns)
{
    popup->stashScaleTargets();
    // Cells 4 and 5 of the first row: Dorian and Mixolydian.
    const auto gridX = popup->viewport.getX();
    // These are ids, one more than the cell: 5 and 6 stand for cells 4 and 5. Grid buttons are
    // placed relative to the scrolled content, so the viewport's x is added before comparing.
    for (const auto& [button, cell] : {std::pair<juce::Button*, uint16_t>{&popup->selectButton, 5},
                                       std::pair<juce::Button*, uint16_t>{&popup->closeButton, 6}})
    {
        const auto& above = builtIn (cell);
        EXPECT_NEAR (button->getX(), gridX + above.getX(), 2) << button->getButtonText();
        // Two layouts round the same columns apart by a pixel or two.
        EXPECT_NEAR (button->getWidth(), above.getWidth(), 2) << button->getButtonText();
        EXPECT_GT (button->getY(), popup->viewport.getBottom());
        EXPECT_LT (button->getBottom(), popup->getHeight());
    }
}

TEST_F (GenreScalePopupTest, LongNamesStayOnOneLineWhereTheSequencerWrapsThem)
{
    // A width at which "Eight-Tone Spanish" no longer fits one line of its button.
    ZLScalePopup sequencerPopup (m, [] {});
    // Both popups get the same size, so a difference in line count comes from how they draw the
    // name and not from the room they have.
    for (auto* c : std::initializer_list<juce::Component*>{popup.get(), &sequencerPopup})
        c->setSize (360, 350);
    popup->stashScaleTargets();
    sequencerPopup.stashScaleTargets();

    // Counts lines by the distinct heights at which glyphs were painted. Rounding to whole pixels
    // keeps tiny differences within one line from counting as two.
    const auto linesOf = [] (juce::Button& b)
    {
        std::set<int> baselines;
        for (const auto& op : recordPaint (b).allGlyphs())
            baselines.insert (juce::roundToInt (op.bounds.getY()));
        return baselines.size();
    };
    const uint16_t eightTone = 22;
    ASSERT_EQ (juce::String (kBuiltInScales[eightTone - 1].name), "Eight-Tone Spanish");
    EXPECT_EQ (linesOf (sequencerPopup.getScaleGrid().builtInButtons[eightTone - 1]), 2u);
    EXPECT_EQ (linesOf (builtIn (eightTone)), 1u);
}
