/*
 * Follows a message from the manager's queue to the answer its sender receives. The queue helper
 * sends it with a callback that appends to results, the popup appears last in the layer's list,
 * and a posted click is delivered by pumping the message loop; then results and the list are
 * compared with what is expected. An answered popup leaves the list, so a pointer to it or to its
 * buttons is good only until the pump that follows its click.
 */
#include "EditorFixture.h"

#include "ui/editor/ZLPopupComponent.h"
#include "ui/editor/ZLPopupTexts.h"
#include "ui/widgets/ZLDrawableButton.h"

using kestro::test::EditorFixture;
using kestro::test::pumpFor;
using Popup = ZLPopupComponent::Popup;

namespace
{
// Lies outside the results in the table, which run from -1 to 2, so it cannot be mistaken for
// Cancel's -1.
constexpr int noCall = -100;

// An empty key is a claim too: the test then requires that neither Return nor Escape is registered
// on the button.
struct ExpectedButton
{
    const char* text;
    int result;      // noCall: closes without calling back
    const char* key; // "return", "escape" or ""
};

struct ExpectedPopup
{
    int type;
    const char* title;
    const char* message;                 // with the sender's text "X"
    std::vector<ExpectedButton> buttons; // left to right, close icon last
};

// Types 5, 11 and 12 have no row. A new row must list its buttons in the order buttonsLeftToRight
// returns them, as the test pairs the two by index.
const std::vector<ExpectedPopup>& typeTable()
{
    static const std::vector<ExpectedPopup> table = {
        {0,
         "Error",
         "Failed to create preset system on your drive.\r\n\r\nPlease contact support if the problem "
         "persists.",
         {{"Ok", noCall, "escape"}}},
        {1, "Error", "Failed to load image file.", {{"Ok", noCall, "escape"}}},
        {2, "Error", "X\r\n\r\nThe file may be damaged.", {{"Ok", noCall, "escape"}}},
        {3, "Error", "Failed to export pack.", {{"Ok", noCall, "escape"}}},
        {4, "Error", "Pack with the following name already exists:\r\n\r\nX", {{"Ok", noCall, "escape"}}},
        {6, "Error", "Failed to load preset with name:\r\n\r\nX", {{"Ok", noCall, "escape"}}},
        {7, "Error", "Failed to save preset with name:\r\n\r\nX", {{"Ok", noCall, "escape"}}},
        {8, "Error", "Preset with the following name already exists:\r\n\r\nX", {{"Ok", noCall, "escape"}}},
        {9,
         "Error",
         "The preset or plugin state was saved with newer version of Kestro",
         {{"Ok", noCall, "escape"}}},
        {10,
         "Error",
         "The following plug-ins could not be loaded:\r\n\r\nX",
         {{"Rescan", 1, "return"}, {"Close", 0, "escape"}}},
        {13, "Error", "Failed to import MIDI file:\r\n\r\nX", {{"Ok", noCall, "escape"}}},
        {14, "Error", "Failed to export MIDI file:\r\n\r\nX", {{"Ok", noCall, "escape"}}},
        {15,
         "MIDI Import",
         "How would you like to import the MIDI file?",
         {{"Import To Sequencer", 0, "escape"},
          {"Create Whole Riff", 1, "return"},
          {"Import As Is", 2, ""},
          {"closeImportPopup", noCall, ""}}}, // the close icon, named
        {16, "Warning", "MIDI file was truncated to 32 steps.\r\n\r\nX", {{"Ok", noCall, "escape"}}},
        {17,
         "Warning",
         "Preset with the following name already exists: X \r\n\r\n Are you sure you want to overwrite it?",
         {{"Yes", 1, "return"}, {"No", 0, "escape"}}},
        {18,
         "Warning",
         "Are you sure you want to delete X pack.\r\n\r\nRemove presets along with the pack?",
         {{"Yes", 1, "return"}, {"No", 0, ""}, {"Cancel", -1, "escape"}}},
        {19,
         "Warning",
         "Are you sure you want to delete this preset:\r\n\r\nX",
         {{"Yes", 1, "return"}, {"No", 0, "escape"}}},
    };
    return table;
}

/** The popup's buttons from left to right, the close icon last. */
std::vector<juce::Button*> buttonsLeftToRight (const Popup& popup)
{
    auto buttons = popup.getButtons();
    std::stable_sort (buttons.begin(), buttons.end(),
                      [&popup] (juce::Button* a, juce::Button* b)
                      {
                          const bool aIcon = a == static_cast<juce::Button*> (popup.closeImportButton.get());
                          const bool bIcon = b == static_cast<juce::Button*> (popup.closeImportButton.get());
                          // When one of the two is the icon, a comes first only if b is that icon,
                          // whatever their x. Two ordinary buttons fall through to the x
                          // comparison, so 170 comes before 339.
                          if (aIcon != bIcon)
                              return bIcon;
                          return a->getX() < b->getX();
                      });
    return buttons;
}
} // namespace

class Popups : public EditorFixture
{
protected:
    ZLPopupComponent& layer() { return editor->getPopupComponent(); }
    // The newest popup is at the back of the list. An empty list gives nullptr, since back() on it
    // would be undefined.
    Popup* top() { return layer().getPopups().empty() ? nullptr : layer().getPopups().back().get(); }

    /** Queues a message whose callback records every result it gets. */
    void queue (int type, const juce::String& text = "X")
    {
        manager().addPopupMessage (static_cast<ZLPopupType> (type), text,
                                   [this] (int r) { results.push_back (r); });
    }

    // Kept in the order the callbacks ran, so a callback that runs twice shows as a second entry.
    std::vector<int> results;
};

TEST_F (Popups, EveryTypeShowsItsTitleTextButtonsAndResults)
{
    // A row's first popup serves both the checks of its looks and the click on its first button;
    // each further button gets a fresh popup. Type 15, with four buttons, is therefore queued four
    // times.
    for (const auto& want : typeTable())
    {
        SCOPED_TRACE ("type " + juce::String (want.type));
        results.clear();
        queue (want.type);
        ASSERT_NE (top(), nullptr);
        auto& popup = *top();
        ASSERT_TRUE (layer().isVisible());

        EXPECT_EQ (popup.messageLabel->getText(), want.message);
        const auto buttons = buttonsLeftToRight (popup);
        ASSERT_EQ (buttons.size(), want.buttons.size());

        for (size_t i = 0; i < buttons.size(); ++i)
        {
            const auto& b = want.buttons[i];
            EXPECT_EQ (buttons[i]->getButtonText(), b.text);
            // Comparing two booleans checks both directions: the key must be on this button when
            // the table says so, and off it otherwise.
            EXPECT_EQ (buttons[i]->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)),
                       juce::String (b.key) == "return")
                << b.text;
            EXPECT_EQ (buttons[i]->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)),
                       juce::String (b.key) == "escape")
                << b.text;
        }

        EXPECT_EQ (ZL::popupTitle (popup.type), want.title);

        // Each button answers with its result (or none) and closes the popup.
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            if (i > 0)
            {
                queue (want.type);
                ASSERT_NE (top(), nullptr);
            }
            // Looked up again on the popup now showing, since the vector above points into the
            // first one, which closes with its first click.
            const auto button = buttonsLeftToRight (*top())[i];
            results.clear();
            button->triggerClick();
            // triggerClick only posts the click, so nothing is answered until messages run.
            pumpFor (20);
            if (want.buttons[i].result == noCall)
                EXPECT_TRUE (results.empty()) << want.buttons[i].text;
            else
                EXPECT_EQ (results, std::vector<int>{want.buttons[i].result}) << want.buttons[i].text;
            EXPECT_TRUE (layer().getPopups().empty());
            EXPECT_FALSE (layer().isVisible());
        }
    }
}

TEST_F (Popups, MessagesQueuedBeforeTheEditorShowNewestOnTop)
{
    // The processor lives on without an editor, so the two messages have no layer to show them and
    // must wait until the new editor is built.
    editor.reset();
    queue (6, "first");
    queue (7, "second");
    editor = std::make_unique<ZLEditor> (harness.processor());

    ASSERT_EQ (layer().getPopups().size(), 2u);
    EXPECT_TRUE (layer().isVisible());
    EXPECT_TRUE (layer().isAlwaysOnTop());
    EXPECT_EQ (layer().getPopups()[0]->messageLabel->getText(),
               "Failed to load preset with name:\r\n\r\nfirst");
    EXPECT_EQ (top()->messageLabel->getText(), "Failed to save preset with name:\r\n\r\nsecond");
    // A higher index in JUCE's child order is drawn in front and hit first.
    EXPECT_GT (layer().getIndexOfChildComponent (top()),
               layer().getIndexOfChildComponent (layer().getPopups()[0].get()));
    EXPECT_EQ (top()->getBounds(), layer().getPopups()[0]->getBounds()) << "both lie in the same place";

    // Answering the top one reveals the first.
    top()->okButton->triggerClick();
    pumpFor (20);
    ASSERT_EQ (layer().getPopups().size(), 1u);
    EXPECT_EQ (top()->messageLabel->getText(), "Failed to load preset with name:\r\n\r\nfirst");
    EXPECT_TRUE (layer().isVisible());
}

TEST_F (Popups, AClickOnTheDimmedAreaAnswersTheNewestWithItsDismissButton)
{
    struct Case
    {
        int type;
        // Empty means the callback must not run at all; {0} means it runs exactly once, with 0.
        std::vector<int> expected;
    };
    // Ok dismisses without an answer; the others answer 0 ("No", not "Cancel", for type 18).
    for (const auto& c :
         {Case{9, {}}, Case{10, {0}}, Case{15, {0}}, Case{17, {0}}, Case{18, {0}}, Case{19, {0}}})
    {
        results.clear();
        // Lies beneath the case's popup to show that one click answers one popup. Its Ok never
        // calls back, so it cannot add to results when it is closed at the end of the round.
        queue (9);
        queue (c.type);
        ASSERT_EQ (layer().getPopups().size(), 2u);

        const auto corner = juce::Point<float> (2.0f, 2.0f);
        const auto now = juce::Time::getCurrentTime();
        // Built by hand and passed straight to mouseDown, so no real pointer has to move. At the
        // design size the popups start at (256, 287), far from this corner.
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), corner, {}, 1.0f,
                                      0.0f, 0.0f, 0.0f, 0.0f, &layer(), &layer(), now, corner, now, 1, false);
        layer().mouseDown (event);
        pumpFor (20);

        EXPECT_EQ (results, c.expected) << "type " << c.type;
        ASSERT_EQ (layer().getPopups().size(), 1u) << "only the newest answers";
        top()->okButton->triggerClick();
        pumpFor (20);
        EXPECT_FALSE (layer().isVisible());
    }
}

TEST_F (Popups, ACallbackRunsOnceHoweverOftenItsPopupIsPressed)
{
    queue (18);
    auto* popup = top();
    ASSERT_NE (popup, nullptr);

    // Escape's button and a click on the dimmed area arrive together with a double click on "Yes".
    popup->cancelButton->triggerClick();
    // Cancel was posted first, and all three clicks are waiting before any is handled. Cancel
    // answers -1; both presses of Yes then concern a popup already answered and must add nothing.
    popup->yesButton->triggerClick();
    popup->yesButton->triggerClick();
    pumpFor (30);

    EXPECT_EQ (results, std::vector<int>{-1});
    EXPECT_TRUE (layer().getPopups().empty());
}

TEST_F (Popups, AnEmptyCallbackStillShowsAndCloses)
{
    // Yes has a result to deliver but there is no one to take it; the popup must close all the
    // same.
    manager().addPopupMessage (ZLPopupType::presetDelete, "Bass 01", nullptr);
    ASSERT_NE (top(), nullptr);
    top()->yesButton->triggerClick();
    pumpFor (20);
    EXPECT_TRUE (layer().getPopups().empty());
}

TEST_F (Popups, MessagesFromOtherThreadsArriveOnTheMessageThread)
{
    // Joined at once, so the message has been sent in full before this thread pumps. The layer is
    // still empty on the next line because the popup may only be made here, once messages run.
    std::thread ([this] { queue (13, "riff.mid"); }).join();
    EXPECT_TRUE (layer().getPopups().empty());
    ASSERT_TRUE (kestro::test::pumpUntil ([this] { return !layer().getPopups().empty(); }));
    EXPECT_EQ (top()->messageLabel->getText(), "Failed to import MIDI file:\r\n\r\nriff.mid");
}

TEST_F (Popups, GeometryAtTheDesignSize)
{
    // The order fixes the indexes used below: type 17 is popup 0, type 18 is popup 1 and type 15
    // is popup 2.
    queue (17);
    queue (18);
    queue (15);
    ASSERT_EQ (layer().getPopups().size(), 3u);
    EXPECT_EQ (layer().getBounds(), juce::Rectangle<int> (1, 1, 1022, 766));

    // Popups are centred in the layer: 287 + 192 + 287 = 766 in height, while 256 + 511 leaves 255
    // of the 1022 on the right.
    for (const auto& p : layer().getPopups())
        EXPECT_EQ (p->getBounds(), juce::Rectangle<int> (256, 287, 511, 192));

    // Two buttons leave one pixel between them: Yes covers 0 to 253 and No runs from 255 to the
    // edge at 511. The bar ends at 154 + 38 = 192, the popup's full height.
    const auto& yesNo = *layer().getPopups()[0];
    EXPECT_EQ (yesNo.yesButton->getBounds(), juce::Rectangle<int> (0, 154, 254, 38));
    EXPECT_EQ (yesNo.noButton->getBounds(), juce::Rectangle<int> (255, 154, 256, 38));
    // Message between the title and the bar: from 17 % of the height down to the bar.
    EXPECT_EQ (yesNo.messageLabel->getBounds(), juce::Rectangle<int> (0, 32, 511, 122));

    // Thirds with one-pixel gaps: 170 = trunc(33.3 % of 511).
    const auto& three = *layer().getPopups()[1];
    EXPECT_EQ (three.yesButton->getBounds(), juce::Rectangle<int> (0, 154, 169, 38));
    EXPECT_EQ (three.noButton->getBounds(), juce::Rectangle<int> (170, 154, 171, 38));
    EXPECT_EQ (three.cancelButton->getBounds(), juce::Rectangle<int> (342, 154, 169, 38));

    // The import choice has a taller bar and the close icon at the top right.
    const auto& import = *layer().getPopups()[2];
    EXPECT_EQ (import.importToSequencerButton->getBounds(), juce::Rectangle<int> (0, 135, 169, 57));
    EXPECT_EQ (import.createWholeRiffButton->getBounds(), juce::Rectangle<int> (170, 135, 168, 57));
    EXPECT_EQ (import.importAsIsButton->getBounds(), juce::Rectangle<int> (339, 135, 172, 57));
    // Flush with the right edge, as 460 + 51 = 511.
    EXPECT_EQ (import.closeImportButton->getBounds(), juce::Rectangle<int> (460, 16, 51, 29));
    EXPECT_EQ (import.messageLabel->getBounds(), juce::Rectangle<int> (0, 30, 511, 105));
}
