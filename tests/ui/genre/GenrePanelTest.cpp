/*
 * Drives the genre panel against a real manager and checks what reaches the selected riff, the
 * style, the playhead and the undo history. Tests put state into the manager first and then call
 * prepareToShow, which reads it into the controls. After that they act through search text, clicks
 * or direct calls and compare the cards and the manager. Searches and triggered clicks arrive as
 * messages, so the message loop is pumped before results are read. Layout and paint tests measure
 * bounds and snapshot pixels instead.
 */
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/engine/ProcessorHarness.h"

#include "engine/ZLManager.h"
#include "engine/ZLPlayhead.h"
#include "engine/ZLScaleDefinition.h"
#include "engine/ZLUserScale.h"
#include "ui/panels/ZLGenrePanel.h"
#include "ui/panels/ZLGenreScalePopup.h"
#include "ui/panels/genre/ViewportComponent.h"

#include <gtest/gtest.h>

using kestro::test::pumpFor;

namespace
{
// The members are declared so that the panel would go first and the harness, which owns the
// manager the panel refers to, last.
class GenrePanel : public testing::Test
{
protected:
    void SetUp() override
    {
        panel = std::make_unique<ZLGenrePanel> (manager());
        window.show (*panel, {0, 0, 1009, 716});
    }

    void TearDown() override
    {
        // The panel goes while the window and manager still exist, and the pump then delivers
        // messages it left in the queue before the harness is torn down.
        panel.reset();
        pumpFor (10);
    }

    ZLManager& manager() { return harness.manager(); }
    ZLSequencer& riff() { return manager().getRiff (manager().getSelectedRiff()); }

    // Writes the visible cards in order as text, with a star after a selected one, so that one
    // comparison covers filter, order and selection: "Hook Riffs*" is a selected card.
    juce::StringArray shownCards()
    {
        juce::StringArray labels;
        for (auto& card : panel->getCards().cards)
            labels.add (card.label + (card.getToggleState() ? "*" : ""));
        return labels;
    }

    // Returns null when the search hides the card. The pointer refers into the card list, which is
    // rebuilt after a click, so look the card up again after each one.
    StyleCardButton* card (const juce::String& label)
    {
        for (auto& c : panel->getCards().cards)
            if (c.label == label)
                return &c;
        return nullptr;
    }

    void search (const juce::String& text)
    {
        panel->getSearchBox().setText (text, true);
        pumpFor (20); // the box tells its listeners through a posted message
    }

    kestro::test::ProcessorHarness harness;
    kestro::test::TestWindow window{1009, 716};
    std::unique_ptr<ZLGenrePanel> panel;
};
} // namespace

TEST_F (GenrePanel, TheStoredStyleSelectsItsCardByKeyOrLabelInAnyCase)
{
    struct Case
    {
        const char* style;
        const char* card;
    };
    // A style matches by key ("hook") or by label ("HOOK RIFFS"), without regard to case. An empty
    // or unknown style falls back to Hybrid, so a card is selected in each case and the use button
    // stays enabled.
    for (const auto& c : {Case{"hook", "Hook Riffs"}, Case{"HOOK RIFFS", "Hook Riffs"}, Case{"", "Hybrid"},
                          Case{"Techno", "Hybrid"}, Case{"guitar", "Guitar Hybrid"},
                          Case{"Bass Hooks", "Bass Hooks"}, Case{"PULSE", "Pulse"}})
    {
        manager().setSelectedStyle (c.style);
        panel->prepareToShow();
        juce::StringArray expected;
        for (const auto* label :
             {"Pulse", "Hook Riffs", "Guitar Hybrid", "Lead Arps", "Bass Hooks", "Hybrid"})
            expected.add (juce::String (label) + (juce::String (label) == c.card ? "*" : ""));
        EXPECT_EQ (shownCards(), expected) << c.style;
        EXPECT_TRUE (panel->useThisButton.isEnabled());
    }
}

TEST_F (GenrePanel, TheSearchShowsMatchingLabelsOnly)
{
    manager().setSelectedStyle ("Hook");
    panel->prepareToShow();

    search ("hyb");
    EXPECT_EQ (shownCards(), juce::StringArray ({"Guitar Hybrid", "Hybrid"}));
    EXPECT_FALSE (panel->getMakeNewRiffButton().isEnabled()); // the selected card is hidden

    search ("riff");
    EXPECT_EQ (shownCards(), juce::StringArray ({"Hook Riffs*"}));
    EXPECT_TRUE (panel->getMakeNewRiffButton().isEnabled());

    search ("zz");
    EXPECT_TRUE (shownCards().isEmpty());
    // With no cards the content shrinks to nothing, so there is no empty area left to scroll.
    EXPECT_EQ (panel->getCards().getHeight(), 0);

    // Opening the tab again clears the search.
    panel->prepareToShow();
    EXPECT_EQ (panel->getSearchBox().getText(), "");
    EXPECT_EQ (shownCards().size(), 6);
}

TEST_F (GenrePanel, ACardClickStoresItsKeyAndTheSelectedCardStaysSelected)
{
    manager().setSelectedStyle ("Pulse");
    panel->prepareToShow();
    kestro::test::MouseDriver mouse (window);

    auto clickCard = [&] (const juce::String& label)
    {
        auto* c = card (label);
        // A failed ASSERT leaves only this lambda, not the test, but it does keep the null card
        // from being clicked.
        ASSERT_NE (c, nullptr) << label;
        mouse.click (*c, c->getLocalBounds().getCentre().toFloat());
        pumpFor (20); // the cards are rebuilt after the click
    };

    // Counts only notifications that report a changed non-parameter state, so other kinds of host
    // update do not disturb the totals.
    struct HostListener : juce::AudioProcessorListener
    {
        int stateChanges = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& d) override
        {
            stateChanges += d.nonParameterStateChanged ? 1 : 0;
        }
    } host;
    // Added after the style is set and the panel prepared, so the count starts at zero for the
    // clicks alone.
    harness.processor().addListener (&host);

    clickCard ("Hook Riffs");
    EXPECT_EQ (manager().getSelectedStyle(), "Hook");
    EXPECT_EQ (host.stateChanges, 1); // the host hears of a changed style, once
    EXPECT_EQ (shownCards(), juce::StringArray ({"Pulse", "Hook Riffs*", "Guitar Hybrid", "Lead Arps",
                                                 "Bass Hooks", "Hybrid"}));

    clickCard ("Hook Riffs");
    EXPECT_EQ (manager().getSelectedStyle(), "Hook");
    EXPECT_EQ (host.stateChanges, 1); // an equal style tells nobody
    EXPECT_TRUE (card ("Hook Riffs")->getToggleState());
    // The listener is a local while the processor lives in the fixture, so it must be removed
    // before the test body ends.
    harness.processor().removeListener (&host);
    // Rows count from 0 in card order, so Hook Riffs, the second card, is row 1.
    EXPECT_EQ (panel->getSelectedRow(), 1);
}

TEST_F (GenrePanel, CancelPutsBackRootTypeStepsAndStyleAsOneUndoStep)
{
    manager().setSelectedStyle ("Pulse");
    riff().setScaleRoot (2);
    riff().setScaleType (5);
    // A copy, because the riff's own steps are changed below.
    const auto stepsBefore = riff().steps;
    panel->prepareToShow();
    auto& history = manager().getUndoHistory();
    // Taken after the set-up, so whatever entries that made do not matter and only the difference
    // is checked.
    const auto entries = history.getNumUndoEntries();

    // Root and style changes in the tab make no undo step.
    panel->getRootBox().setSelectedItemIndex (7, juce::sendNotificationSync);
    EXPECT_EQ (riff().getScale().getRoot(), 7);
    riff().setScaleType (9);
    // Picks a value that is sure to differ: 11 if the step already held 10, otherwise 10. Without
    // that the restore of the steps could pass with nothing to restore.
    riff().steps[0].volume = (uint8_t) (stepsBefore[0].volume == 10 ? 11 : 10);
    manager().setSelectedStyle ("Hook");
    EXPECT_EQ (history.getNumUndoEntries(), entries);

    panel->cancelChanges();
    EXPECT_EQ (riff().getScale().getRoot(), 2);
    EXPECT_EQ (riff().getScale().getTypeId(), 5);
    EXPECT_EQ (riff().steps, stepsBefore);
    EXPECT_EQ (manager().getSelectedStyle(), "Pulse");
    // Root, type, steps and style come back together but add one entry, so a single undo reverses
    // the whole cancel.
    EXPECT_EQ (history.getNumUndoEntries(), entries + 1);

    // The undo step holds the state before the restore.
    manager().undo();
    // Undo brings back root 7, the value set in the tab, and not the 2 that cancel had restored.
    EXPECT_EQ (riff().getScale().getRoot(), 7);
}

TEST_F (GenrePanel, TheScaleButtonNamesBuiltInAndUserScalesAndNothingForUnknownIds)
{
    struct Case
    {
        uint16_t type;
        juce::String name;
    };
    // Other tests may have left user scales behind: take ids above every one of them.
    auto& userScales = ZLManager::getUserScales();
    // Built-in ids run from 1 to 67, so 68 is the first that a user scale can take here. If the
    // largest id in the list is 70, the loop ends with 71, and 72 is then free to serve as an
    // unknown id.
    uint16_t freeId = 68;
    for (const auto& u : userScales)
        freeId = (uint16_t) juce::jmax ((int) freeId, u.id + 1);
    ZLUserScale mine;
    mine.name = "My Scale";
    mine.id = freeId;
    mine.degrees = {0, 3, 7};
    userScales.push_back (mine);

    // A built-in id is one more than its index: id 1 names entry 0 and id 67 names entry 66. Ids
    // 0, freeId + 1 and 65535 belong to no scale and give an empty name.
    for (const auto& c : {Case{1, kBuiltInScales[0].name}, Case{67, kBuiltInScales[66].name}, Case{0, {}},
                          Case{freeId, "My Scale"}, Case{(uint16_t) (freeId + 1), {}}, Case{65535, {}}})
        EXPECT_EQ (ZLGenrePanel::scaleNameFor (c.type), c.name) << c.type;
    // The list is static and shared by the whole test program, so the added scale is taken out
    // again. The checks above are EXPECTs, which do not leave the test, so this line is reached
    // even when one fails.
    userScales.pop_back();

    riff().setScaleType (3);
    panel->prepareToShow();
    EXPECT_EQ (panel->getScaleButton().getButtonText(), kBuiltInScales[2].name);
}

TEST_F (GenrePanel, PreviewPlaysTheSelectedRiffUntilTheTabCloses)
{
    panel->prepareToShow();
    auto& playhead = manager().getPlayhead();
    // A start away from 0 makes the later check meaningful: the position can only be 0 because
    // preview rewound it.
    playhead.setPosition (12345);
    panel->getPreviewButton().triggerClick();
    pumpFor (20);
    EXPECT_EQ (playhead.getTriggeredRiff(), (int8_t) manager().getSelectedRiff());
    EXPECT_EQ (playhead.getPositionSamples(), 0);
    // The space bar belongs to the preview button only while the tab is open. Closing the tab must
    // give it back, as the last check shows.
    EXPECT_TRUE (
        panel->getPreviewButton().isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::spaceKey)));

    panel->resetState();
    // The value -1 means that no riff is triggered; riffs themselves count from 0.
    EXPECT_EQ (playhead.getTriggeredRiff(), -1);
    EXPECT_FALSE (panel->getPreviewButton().getToggleState());
    EXPECT_FALSE (
        panel->getPreviewButton().isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::spaceKey)));
}

TEST_F (GenrePanel, CardsSitInTwoColumnsAndTheSearchBoxOnItsProportions)
{
    panel->prepareToShow();
    // For a panel of 1009 x 716 this rounds to x 313, y 115, width 373 and height 29.
    EXPECT_EQ (panel->getSearchBox().getBounds(),
               juce::Rectangle<int> (juce::roundToInt (0.31f * 1009), juce::roundToInt (0.16f * 716),
                                     juce::roundToInt (0.37f * 1009), juce::roundToInt (0.04f * 716)));

    search ("i"); // Hook Riffs, Guitar Hybrid, Hybrid: the third card starts the second row on the left
    auto& cards = panel->getCards();
    ASSERT_EQ (cards.cards.size(), 3u);
    const auto w = (float) cards.getWidth();
    const auto cw = ViewportComponent::cardWidthFor (w);
    const auto ch = ViewportComponent::cardHeightFor (w);
    std::vector<juce::Rectangle<int>> got;
    for (auto& c : cards.cards)
        got.push_back (c.getBounds());
    // All distances scale with the content width w. The left margin is 0.075 w and the top margin
    // 0.014 w, columns stand 0.035 w apart and rows 0.022 w apart. The third card therefore
    // returns to the left margin, one card height and one row gap below the first.
    const std::vector<juce::Rectangle<int>> expected{
        juce::Rectangle<float> (0.075f * w, 0.014f * w, cw, ch).toNearestInt(),
        juce::Rectangle<float> (cw + 0.035f * w + 0.075f * w, 0.014f * w, cw, ch).toNearestInt(),
        juce::Rectangle<float> (0.075f * w, 0.022f * w + ch + 0.014f * w, cw, ch).toNearestInt()};
    EXPECT_EQ (got, expected);
}

TEST_F (GenrePanel, TheScaleButtonOpensThePopupAboveTheRowAndItsChoicesNameTheScale)
{
    riff().setScaleType (1);
    panel->prepareToShow();
    auto& popup = panel->getScalePopup();
    auto& button = panel->getScaleButton();
    EXPECT_FALSE (popup.isVisible());
    const auto entries = manager().getUndoHistory().getNumUndoEntries();
    const auto click = [] (juce::Button& b)
    {
        b.triggerClick();
        pumpFor (20); // a triggered click arrives as a message
    };

    click (button);
    EXPECT_TRUE (popup.isVisible());
    // The casts cut the fraction off: 921.2 becomes 921 and 353.7 becomes 353. Centred, the popup
    // starts at x = (1009 - 921) / 2 = 44, and its bottom edge touches the top of the root and
    // scale row.
    const int w = (int) (0.913f * 1009), h = (int) (0.494f * 716);
    EXPECT_EQ (popup.getBounds(),
               juce::Rectangle<int> ((1009 - w) / 2, panel->getRootScaleRow().getY() - h, w, h));

    // Grid buttons are stored by id - 1, so index 1 previews id 2 and the name on the scale button
    // follows before anything is confirmed.
    click (popup.getScaleGrid().builtInButtons[1]); // id 2
    EXPECT_EQ (button.getButtonText(), kBuiltInScales[1].name);
    click (popup.selectButton);
    EXPECT_FALSE (popup.isVisible());
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (riff().getScale().getTypeId(), 2);
    // Previewing and selecting leave the undo history alone; only cancelling the tab adds a step.
    EXPECT_EQ (manager().getUndoHistory().getNumUndoEntries(), entries);

    // Closed by its own button, the popup leaves the previewed scale on the riffs.
    click (button);
    click (popup.getScaleGrid().builtInButtons[4]); // id 5
    click (button);
    EXPECT_FALSE (popup.isVisible());
    EXPECT_EQ (riff().getScale().getTypeId(), 5);
    EXPECT_EQ (button.getButtonText(), kBuiltInScales[4].name);

    // CLOSE puts the scale of the popup's opening back; closing the tab closes the popup.
    click (button);
    click (popup.getScaleGrid().builtInButtons[8]);
    click (popup.closeButton);
    // Scale 5 was in force when the popup was opened this time, so that is what comes back, not
    // the scale 1 from the start of the test.
    EXPECT_EQ (riff().getScale().getTypeId(), 5);
    EXPECT_EQ (button.getButtonText(), kBuiltInScales[4].name);
    click (button);
    panel->resetState();
    EXPECT_FALSE (popup.isVisible());
    EXPECT_FALSE (button.getToggleState());

    // The popup's opening took the stash that CANCEL restores: scale 5, not the tab's scale 1.
    riff().setScaleType (9);
    panel->cancelChanges();
    EXPECT_EQ (riff().getScale().getTypeId(), 5);
}

TEST_F (GenrePanel, TheControlsStandInOneRowUnderTheCards)
{
    panel->prepareToShow();
    // Listed from left to right, because the loop checks each control against the one before it.
    std::vector<juce::Component*> row{&panel->getRootScaleRow(), &panel->getPreviewButton(),
                                      &panel->getMakeNewRiffButton(), &panel->cancelButton,
                                      &panel->useThisButton};
    auto& cards = panel->getCards().cards;
    // Cards are placed relative to the scrolled content, so their bounds are converted to panel
    // coordinates before they are compared with the controls.
    const auto firstCard = panel->getLocalArea (&panel->getCards(), cards.front().getBounds());
    const auto lastCard = panel->getLocalArea (&panel->getCards(), cards.back().getBounds());
    for (size_t i = 0; i < row.size(); ++i)
    {
        const auto b = row[i]->getBounds();
        EXPECT_FALSE (b.isEmpty()) << i;
        EXPECT_TRUE (panel->getLocalBounds().contains (b)) << i;
        EXPECT_EQ (b.getY(), row[0]->getY()) << i;
        EXPECT_GT (b.getY(), lastCard.getBottom()) << i;
        if (i > 0)
        {
            EXPECT_GT (b.getX(), row[i - 1]->getRight()) << i;
        }
    }
    // Level with the drawn edges of the card columns (a card draws inside 3 % of its width).
    EXPECT_NEAR (row.front()->getX(), firstCard.getX() + 0.03f * firstCard.getWidth(), 1.0f);
    EXPECT_NEAR (row.back()->getRight(), lastCard.getRight() - 0.03f * lastCard.getWidth(), 1.0f);
}

TEST_F (GenrePanel, PaintSetsTheCardScrollBarFromThePanelWidth)
{
    struct Case
    {
        int width, afterLayout, afterPaint;
    };
    // Read from the look and not written as a number, so the test holds for whatever width the
    // look gives.
    const int fallback = panel->getCardViewport().getLookAndFeel().getDefaultScrollbarWidth();
    // Layout takes 0.5 % of the viewport's width, paint 0.5 % of the panel's; below 1 pixel the look's.
    for (const auto& c : {Case{1600, 7, 8}, Case{1009, 4, 5}, Case{150, fallback, fallback}})
    {
        panel->setSize (c.width, 716);
        panel->prepareToShow();
        EXPECT_EQ (panel->getCardViewport().getScrollBarThickness(), c.afterLayout) << c.width;
        // Taking the snapshot is what runs paint; the image itself is not needed.
        panel->createComponentSnapshot (panel->getLocalBounds());
        EXPECT_EQ (panel->getCardViewport().getScrollBarThickness(), c.afterPaint) << c.width;
    }
}

TEST_F (GenrePanel, TheCardsFadeAtTheTopOnlyWhileTheListCanScrollBothWays)
{
    // Wide enough that three rows of cards overflow the viewport, by less than most of a card.
    panel->setSize (1600, 720);
    manager().setSelectedStyle ("Pulse");
    panel->prepareToShow();
    auto& viewport = panel->getCardViewport();
    // The largest scroll position: content height less visible height. It must exceed 60 so that
    // range - 30 is well away from both ends of the list.
    const int range = panel->getCards().getHeight() - viewport.getViewHeight();
    ASSERT_GT (range, 60);

    // The top edge of the viewport, over the first card's cover when the list is scrolled down.
    const auto firstCard = panel->getCards().cards.front().getBounds();
    const int x = viewport.getX() + firstCard.getCentreX();
    const int y = viewport.getY();
    struct Case
    {
        int viewY;
        bool faded;
    };
    // At range - 30 the list can still move both up and down, so the fade is drawn. At range it
    // stands at its end and can only go up, so the card shows unfaded.
    for (const auto& c : {Case{range - 30, true}, Case{range, false}})
    {
        viewport.setViewPosition (0, c.viewY);
        // Together these two checks put the viewport's top edge in the middle half of the first
        // card. The probed pixel then comes from the card's cover and not from a gap, where the
        // backdrop would show without a fade.
        ASSERT_LT (firstCard.getY() + firstCard.getHeight() / 4, c.viewY);
        ASSERT_GT (firstCard.getBottom() - firstCard.getHeight() / 4, c.viewY);
        const auto image = panel->createComponentSnapshot (panel->getLocalBounds());
        // The fade starts from the backdrop's own colour at the viewport's top edge.
        juce::ColourGradient backdrop (juce::Colour (0xff565c77), 0.0f, 0.0f, juce::Colour (0xff323647), 0.0f,
                                       720.0f, false);
        backdrop.addColour (0.35, juce::Colour (0xff40455b));
        backdrop.addColour (0.45, juce::Colour (0xff323647));
        // The backdrop runs over the whole panel height of 720, so the viewport's top edge is
        // looked up at y / 720 of the gradient.
        const auto expected = backdrop.getColourAtPosition ((double) y / 720.0);
        const auto got = image.getPixelAt (x, y);
        // Adds up the differences of the three channels. A total of up to 6 counts as the
        // backdrop's colour, which leaves room for rounding in the blend.
        const auto distance = std::abs (got.getRed() - expected.getRed()) +
                              std::abs (got.getGreen() - expected.getGreen()) +
                              std::abs (got.getBlue() - expected.getBlue());
        EXPECT_EQ (distance <= 6, c.faded) << c.viewY << " " << got.toString() << " " << expected.toString();
    }
}
