// The keyboard in the real main window, driven through the X server as a user drives it (xdotool clicks
// and keys): after every popup and overlay closes, Ctrl+Z and Space still reach the editor, and the
// save page takes typing in its name field however it was opened.
#include "app/shell/ZLStandaloneHolder.h"
#include "app/shell/ZLStandaloneWindow.h"
#include "engine/ZLProcessor.h"
#include "persistence/ZLPresetManager.h"
#include "support/MessagePump.h"
#include "ui/editor/ZLEditor.h"
#include "ui/editor/ZLPopupComponent.h"
#include "ui/editor/ZLSettingsPanel.h"
#include "ui/library/ZLLibraryPanel.h"
#include "ui/library/ZLPresetController.h"
#include "ui/library/ZLSavePresetPanel.h"
#include "ui/panels/ZLControlPanel.h"
#include "ui/panels/ZLGenrePanel.h"
#include "ui/panels/ZLHeaderPanel.h"
#include "ui/panels/ZLTransportComponent.h"
#include "ui/riffeditor/ZLRiffViewOverlay.h"
#include "ui/sequencer/ZLScalePopup.h"
#include "ui/sequencer/ZLSequencerPanel.h"

#include <gtest/gtest.h>

#include <functional>

using kestro::test::pumpFor;
using kestro::test::pumpUntil;

namespace
{
// Blocks the calling thread until xdotool has ended. The window lives on that same thread, so the
// events xdotool causes wait in the queue until the caller pumps messages.
bool xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command{"xdotool"};
    command.addArray (arguments);
    juce::ChildProcess child;
    if (!child.start (command))
        return false;
    if (!child.waitForProcessToFinish (10000))
    {
        child.kill(); // a stuck one must not act on later steps
        return false;
    }
    return child.getExitCode() == 0;
}

// Keeps a count and not a flag, so a check can ask for exactly one click more than before.
struct ClickCounter : juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++clicks; }
    int clicks = 0;
};

/** Where the keyboard is, for the failure messages. */
juce::String focusedName()
{
    // The null test comes first because typeid of a dereferenced null pointer throws. On a live
    // component typeid gives the class of the object itself, not juce::Component.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    auto text = focused == nullptr ? juce::String ("nobody")
                                   : juce::String (typeid (*focused).name()) + " " + focused->getName();
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        text << ", modal " << typeid (*modal).name() << " " << modal->getName();
    return text;
}

/** The open popup menu, if one shows (a window of its own or a child of the editor's window). */
juce::Component* openMenu()
{
    auto* modal = juce::Component::getCurrentlyModalComponent();
    // JUCE names its popup menu window "menu", and that name together with being modal tells it
    // from the program's own overlays.
    return modal != nullptr && modal->getName() == "menu" && modal->isShowing() ? modal : nullptr;
}

} // namespace

// Gives each test a real window in the test's own process. Input leaves through xdotool, comes
// back from the X server as events, and is handled while a helper pumps. An ASSERT that fails
// inside a helper ends only that helper, not the test that called it.
class KeyboardFocus : public testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping here keeps the test body from running but not TearDown, which therefore has to
        // cope with a null editor and no window.
        if (!xdotool ({"version"}))
            GTEST_SKIP() << "xdotool is missing (scripts/deps installs it)";

        window = std::make_unique<ZLStandaloneWindow> ("Kestro 4");
        window->setVisible (true);
        window->toFront (true);
        editor = window->getHolder().getEditor();
        ASSERT_NE (editor, nullptr);
        // toFront only asks for the keyboard and the X server grants it later. Keys sent before
        // the peer reports the focus could go to another window.
        ASSERT_TRUE (
            pumpUntil ([this] { return window->getPeer() != nullptr && window->getPeer()->isFocused(); }))
            << "the window takes the system's keyboard";
        editor->getHeaderPanel().transport->getPlayButton().addListener (&playClicks);

        // Under the test's X server the first key after the window takes the keyboard can get lost.
        key ("shift");
        pumpFor (100);
    }

    void TearDown() override
    {
        // The play button goes away with the window, so the listener has to be removed before the
        // reset. The editor is null when SetUp was skipped or stopped early.
        if (editor != nullptr)
            editor->getHeaderPanel().transport->getPlayButton().removeListener (&playClicks);
        window.reset();
        pumpFor (20);
    }

    ZLManager& manager() { return window->getHolder().getProcessor().getManager(); }

    /** A real click at the middle of a component (or at a point of it). */
    void click (juce::Component& c, std::optional<juce::Point<int>> at = {})
    {
        // The point is given in the component's own coordinates and turned into a screen position
        // for xdotool. Without one, a component of 40 by 20 is clicked at (20, 10).
        const auto p = c.localPointToGlobal (at.value_or (c.getLocalBounds().getCentre()));
        // A move to where the pointer already is never ends a synchronous move.
        if (juce::Desktop::getMousePosition() != p)
        {
            ASSERT_TRUE (xdotool ({"mousemove", "--sync", juce::String (p.x), juce::String (p.y)}));
        }
        ASSERT_TRUE (xdotool ({"click", "1"}));
        // The press and release are only handled here, along with whatever they open or close.
        pumpFor (150);
    }

    void key (const juce::String& combination)
    {
        // The keys go to whatever has the focus at this moment. Setting the focus first would hide
        // the very failure these tests look for.
        ASSERT_TRUE (xdotool ({"key", "--clearmodifiers", combination}));
        pumpFor (100);
    }

    /** Clicks the fifth entry of the menu that the click on `box` opens. */
    void chooseFromMenuOf (juce::Component& box)
    {
        click (box);
        ASSERT_TRUE (pumpUntil ([] { return openMenu() != nullptr; }))
            << "the list opens; clicked at "
            << box.localPointToGlobal (box.getLocalBounds().getCentre()).toString() << " in the window at "
            << window->getScreenBounds().toString();
        auto* menu = openMenu();
        // Index 4 is the fifth child, so the menu needs at least five before it may be asked for.
        ASSERT_GT (menu->getNumChildComponents(), 4);
        click (*menu->getChildComponent (4));
        // The menu is modal while it is open, so waiting for it to go keeps it from taking the
        // keys of the next check.
        EXPECT_TRUE (pumpUntil ([] { return openMenu() == nullptr; })) << "the list closes";
    }

    /** Ctrl+Z undoes a fresh step and Space clicks the play button. */
    void expectShortcutsWork (const char* after)
    {
        SCOPED_TRACE (after);
        auto& history = manager().getUndoHistory();
        const auto before = history.getNumUndoEntries();
        // A generated sequence may leave the history as it was, so up to five are tried, and the
        // loop stops at the first that changes the number of entries.
        for (int attempt = 0; attempt < 5 && history.getNumUndoEntries() == before; ++attempt)
        {
            manager().beginUndoTransaction();
            manager().getRiff (manager().getSelectedRiff()).generateSequence (5);
            manager().endUndoTransaction();
        }
        // With 3 entries before, there must be 4 now, and Ctrl+Z has to bring the number back to
        // 3. Without a fresh entry, an ignored Ctrl+Z would look like a working one.
        ASSERT_EQ (history.getNumUndoEntries(), before + 1);

        key ("ctrl+z");
        EXPECT_TRUE (pumpUntil ([&] { return history.getNumUndoEntries() == before; }))
            << "Ctrl+Z with the keyboard at " << focusedName();

        // Read anew on each call, because the counter runs on through all the cases of a test.
        const auto plays = playClicks.clicks;
        key ("space");
        EXPECT_TRUE (pumpUntil ([&] { return playClicks.clicks == plays + 1; }))
            << "Space with the keyboard at " << focusedName();
    }

    std::unique_ptr<ZLStandaloneWindow> window;
    // Belongs to the window's holder and must not be used after the window is reset.
    ZLEditor* editor = nullptr;
    ClickCounter playClicks;
};

// All cases share one window and run in the order of the table, so each starts from what the one
// before left and has to close whatever it opens.
TEST_F (KeyboardFocus, TheEditorsShortcutsWorkAfterEveryPopupAndOverlayCloses)
{
    auto& header = editor->getHeaderPanel();
    auto& sequencer = editor->getSequencerPanel();
    auto& library = editor->getLibraryPanel();

    struct Case
    {
        const char* name;
        // An ASSERT that fails in one of these functions leaves only that function. The shortcuts
        // are still checked afterwards, and the remaining cases still run.
        std::function<void()> openAndClose;
    };
    const Case cases[] = {
        {"the root key list", [&] { chooseFromMenuOf (*sequencer.rootBox); }},
        {"the rate list", [&] { chooseFromMenuOf (*sequencer.rateBox); }},
        {"the scale popup",
         [&]
         {
             click (*sequencer.scaleButton);
             ASSERT_TRUE (sequencer.scalePopup->isVisible());
             click (sequencer.scalePopup->closeButton);
             EXPECT_FALSE (sequencer.scalePopup->isVisible());
         }},
        {"a message popup",
         [&]
         {
             manager().addPopupMessage (ZLPopupType::presetExists, "Tune", nullptr);
             // The message is handed to the manager, not to the popup component, so the test pumps
             // until the popup shows before it clicks.
             ASSERT_TRUE (pumpUntil ([&] { return editor->getPopupComponent().isVisible(); }));
             click (*editor->getPopupComponent().getPopups().back()->okButton);
             EXPECT_FALSE (editor->getPopupComponent().isVisible());
         }},
        {"the library and its save page",
         [&]
         {
             // This one click opens the library together with its save page, and closing the
             // library must then give the keyboard back from both.
             click (*header.presetController->downloadButton);
             ASSERT_TRUE (library.savePresetPanel->isVisible());
             click (*library.closeButton);
             EXPECT_FALSE (library.isVisible());
         }},
        {"the settings and their channel list",
         [&]
         {
             click (*header.settingsButton);
             // The list opens on top of the settings, so two layers have to let go of the
             // keyboard: first the menu, then the panel.
             chooseFromMenuOf (*editor->getSettingsPanel().ccChannelBox);
             click (*header.settingsButton);
             EXPECT_EQ (editor->getOpenPanel(), ZLEditor::OpenPanel::none);
         }},
        {"the riff editor",
         [&]
         {
             click (editor->getControlPanel().getEditButton());
             ASSERT_TRUE (editor->getRiffViewOverlay().isVisible());
             click (*editor->getRiffViewOverlay().closeButton);
             EXPECT_FALSE (editor->getRiffViewOverlay().isVisible());
         }},
        {"the Styles tab",
         [&]
         {
             click (*header.stylesButton);
             ASSERT_EQ (editor->getOpenPanel(), ZLEditor::OpenPanel::styles);
             // Closed with the panel's own cancel button and not with the header button that
             // opened it, unlike the settings and the info panel.
             click (editor->getGenrePanel().cancelButton);
             EXPECT_EQ (editor->getOpenPanel(), ZLEditor::OpenPanel::none);
         }},
        {"the info panel",
         [&]
         {
             click (*header.logoButton);
             ASSERT_EQ (editor->getOpenPanel(), ZLEditor::OpenPanel::info);
             // The pointer is still on the logo, so click leaves out the move and only presses the
             // button.
             click (*header.logoButton);
             EXPECT_EQ (editor->getOpenPanel(), ZLEditor::OpenPanel::none);
         }},
    };

    // Checked once before anything has opened, so a failure here cannot be put down to a popup or
    // overlay.
    expectShortcutsWork ("the window opening");
    for (const auto& c : cases)
    {
        c.openAndClose();
        expectShortcutsWork (c.name);
    }
}

// The roads depend on their order in one window: the first needs a library that was never opened,
// and the Return that ends each road closes the library for the next.
TEST_F (KeyboardFocus, TheSavePageTakesTypingAndReturnByEveryRoad)
{
    auto& download = *editor->getHeaderPanel().presetController->downloadButton;
    auto& presetButton = *editor->getHeaderPanel().presetController->presetButton;
    auto& library = editor->getLibraryPanel();
    auto& presets = manager().getPresetManager();

    struct Road
    {
        const char* name;
        std::function<void()> open;
        // Differs for each road, so the preset looked for at the end cannot be one that an earlier
        // road saved.
        juce::String typed;
    };
    // The library starts out shown above the editor's top edge; once closed it is hidden as well.
    const Road roads[] = {
        {"the download icon, the library never opened", [&] { click (download); }, "Typed First"},
        {"the download icon over the open library",
         [&]
         {
             click (presetButton);
             ASSERT_EQ (editor->getOpenPanel(), ZLEditor::OpenPanel::library);
             // Shows that the open library does not have its save page up yet, so the click on the
             // download icon is what brings it.
             ASSERT_FALSE (library.savePresetPanel->isVisible());
             click (download);
         },
         "Typed Second"},
        {"the download icon, the library closed", [&] { click (download); }, "Typed Third"},
    };

    for (const auto& road : roads)
    {
        SCOPED_TRACE (road.name);
        road.open();
        ASSERT_TRUE (library.savePresetPanel->isVisible());
        // The argument false leaves out child components: the name field itself must hold the
        // focus.
        EXPECT_TRUE (library.savePresetPanel->nameEditor->hasKeyboardFocus (false)) << focusedName();

        // The proposed name is selected, so typing replaces it; Return saves and closes the library.
        ASSERT_TRUE (xdotool ({"type", "--delay", "20", road.typed}));
        pumpFor (100);
        // Text that was added to the proposed name, or lost its first letters, fails this exact
        // comparison.
        EXPECT_EQ (library.savePresetPanel->nameEditor->getText(), road.typed);
        key ("Return");
        // User presets are keyed by "U" and the name, so "Typed First" is found under "UTyped
        // First". Saving is waited for, since it follows from the key event.
        EXPECT_TRUE (pumpUntil ([&] { return presets.userPresets.count ("U" + road.typed) == 1; }));
        EXPECT_EQ (editor->getOpenPanel(), ZLEditor::OpenPanel::none);
    }
}
