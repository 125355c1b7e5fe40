/*
 * Drives the editor's overlay panels as a user would, through header buttons, keys and callbacks,
 * and checks which panel is open and what the others show. The open panel is a single state:
 * opening one closes the last, and the header toggles must follow. The riff editor overlay is kept
 * apart from that state and has its own backdrop. Button clicks and warnings from other threads
 * arrive as posted messages, so tests pump the message loop before they look at the result, while
 * the style, edit and close callbacks are called directly and mostly checked at once.
 */
#include "EditorFixture.h"

#include "support/MouseDriver.h"

#include "midi/ZLMidiMapping.h"
#include "persistence/ZLPresetManager.h"
#include "support/MouseDriver.h"
#include "ui/editor/ZLInfoPanel.h"
#include "ui/editor/ZLMidiMappingPanel.h"
#include "ui/editor/ZLPopupComponent.h"
#include "ui/editor/ZLSettingsPanel.h"
#include "ui/editor/ZLWarningComponent.h"
#include "ui/library/ZLLibraryPanel.h"
#include "ui/library/ZLPresetController.h"
#include "ui/library/ZLSavePresetPanel.h"
#include "ui/panels/ControlDrawableButton.h"
#include "ui/panels/ZLControlPanel.h"
#include "ui/panels/ZLGenrePanel.h"
#include "ui/panels/ZLHeaderPanel.h"
#include "ui/riffeditor/ZLRiffViewOverlay.h"
#include "ui/sequencer/ZLGategridView.h"
#include "ui/sequencer/ZLSequencerPanel.h"
#include "ui/widgets/ZLDrawableButton.h"

using kestro::test::EditorFixture;
using kestro::test::pumpFor;
using Panel = ZLEditor::OpenPanel;

class EditorOverlays : public EditorFixture
{
protected:
    ZLHeaderPanel& header() { return editor->getHeaderPanel(); }

    /** Open: visible at its area, on top. Closed: hidden just above the top edge. */
    static void expectOpen (juce::Component& panel, juce::Rectangle<int> area)
    {
        EXPECT_TRUE (panel.isVisible());
        EXPECT_EQ (panel.getBounds(), area);
        EXPECT_TRUE (panel.isAlwaysOnTop());
        EXPECT_FLOAT_EQ (panel.getAlpha(), 1.0f);
    }
    // With an area at y = 48 and height 719, the closed panel must lie at y = -719, so its bottom
    // edge is at 0. The x position and size stay those of the open area.
    static void expectClosed (juce::Component& panel, juce::Rectangle<int> area)
    {
        EXPECT_FALSE (panel.isVisible());
        EXPECT_EQ (panel.getBounds(), area.withY (-area.getHeight()));
        EXPECT_FALSE (panel.isAlwaysOnTop());
    }

    /** On the editor: visible and not parked above it. */
    static bool isShown (juce::Component& panel) { return panel.isVisible() && panel.getBottom() > 0; }

    // Hands the key straight to the editor, so no window or keyboard focus is needed. The result
    // tells whether the editor used the key; the pump afterwards lets any click it posted arrive
    // before the caller checks.
    bool press (const juce::KeyPress& key)
    {
        const auto used = editor->keyPressed (key);
        pumpFor (20);
        return used;
    }
};

TEST_F (EditorOverlays, SettingsThenInfoThenInfoAgain)
{
    click (*header().settingsButton);
    EXPECT_EQ (editor->getOpenPanel(), Panel::settings);
    expectOpen (editor->getSettingsPanel(), editor->getPanelArea());
    EXPECT_TRUE (header().settingsButton->getToggleState());

    // The logo clicks the hidden info button.
    click (*header().logoButton);
    // Two posted clicks are involved: the pump inside click delivers the logo's, and this one
    // leaves time for the click that it passes on to the info button.
    pumpFor (20);
    EXPECT_EQ (editor->getOpenPanel(), Panel::info);
    expectClosed (editor->getSettingsPanel(), editor->getPanelArea());
    EXPECT_FALSE (header().settingsButton->getToggleState());
    expectOpen (editor->getInfoPanel(), editor->getInfoArea());
    EXPECT_TRUE (header().infoButton->getToggleState());

    // Clicking the button of the panel that is already open closes it, rather than opening it
    // afresh.
    click (*header().infoButton);
    EXPECT_EQ (editor->getOpenPanel(), Panel::none);
    expectClosed (editor->getInfoPanel(), editor->getInfoArea());
    EXPECT_FALSE (header().infoButton->getToggleState());
}

TEST_F (EditorOverlays, ThePanelButtonsToggleAndOpenOneAtATime)
{
    // One click and the panel expected to be open after it. The button is looked up when the step
    // runs, and the lambdas spell out their return type because a plain lambda would try to return
    // the button by value.
    struct Step
    {
        const char* what;
        std::function<juce::Button&()> button;
        Panel expected;
    };
    // The order matters, since each step starts from the panel the last one left open. The save
    // button shows this: from no panel it opens the library on its save page, and with that page
    // showing the same button closes it.
    const std::vector<Step> steps = {
        {"settings", [this]() -> juce::Button& { return *header().settingsButton; }, Panel::settings},
        {"MIDI learn", [this]() -> juce::Button& { return *header().midiLearnButton; }, Panel::midiLearn},
        {"MIDI learn again", [this]() -> juce::Button& { return *header().midiLearnButton; }, Panel::none},
        {"info", [this]() -> juce::Button& { return *header().infoButton; }, Panel::info},
        {"preset name", [this]() -> juce::Button& { return *header().presetController->presetButton; },
         Panel::library},
        {"preset name again",
         [this]() -> juce::Button& { return *header().presetController->presetButton; }, Panel::none},
        {"save", [this]() -> juce::Button& { return *header().presetController->downloadButton; },
         Panel::library},
        {"save with its page shown",
         [this]() -> juce::Button& { return *header().presetController->downloadButton; }, Panel::none},
        {"settings", [this]() -> juce::Button& { return *header().settingsButton; }, Panel::settings},
        {"settings again", [this]() -> juce::Button& { return *header().settingsButton; }, Panel::none},
    };

    for (const auto& step : steps)
    {
        click (step.button());
        EXPECT_EQ (editor->getOpenPanel(), step.expected) << step.what;

        // Every step checks the panels that should be closed as well as the open one, so a panel
        // left behind by a switch is caught at the step that left it.
        EXPECT_EQ (isShown (editor->getSettingsPanel()), step.expected == Panel::settings) << step.what;
        EXPECT_EQ (isShown (editor->getInfoPanel()), step.expected == Panel::info) << step.what;
        EXPECT_EQ (isShown (editor->getLibraryPanel()), step.expected == Panel::library) << step.what;
        // The learn bar is judged by visibility alone, because it fills the editor even while
        // hidden and is not parked above the top edge.
        EXPECT_EQ (editor->getMidiMappingPanel().isVisible(), step.expected == Panel::midiLearn) << step.what;
        EXPECT_EQ (header().midiLearnButton->getToggleState(), step.expected == Panel::midiLearn)
            << step.what;
        EXPECT_EQ (header().settingsButton->getToggleState(), step.expected == Panel::settings) << step.what;
    }
}

TEST_F (EditorOverlays, ClosingTheLearnBarEndsLearning)
{
    auto& mapping = manager().getMidiManager().getMapping();

    click (*header().midiLearnButton);
    ASSERT_EQ (editor->getOpenPanel(), Panel::midiLearn);
    // A pending target makes the check at the end meaningful: it has to be reset to none by the
    // switch to settings, with no click on the learn button itself.
    mapping.setLearnTarget (ZLMidiCommandId::globalDice);

    click (*header().settingsButton);
    EXPECT_EQ (editor->getOpenPanel(), Panel::settings);
    EXPECT_FALSE (editor->getMidiMappingPanel().isVisible());
    EXPECT_FALSE (header().midiLearnButton->getToggleState());
    EXPECT_EQ (mapping.getLearnTarget(), ZLMidiCommandId::none);
}

TEST_F (EditorOverlays, TheSaveButtonOpensTheLibraryInSaveModeOrShowsItsSavePage)
{
    auto& library = editor->getLibraryPanel();

    click (*header().presetController->presetButton);
    ASSERT_EQ (editor->getOpenPanel(), Panel::library);
    EXPECT_FALSE (library.savePresetPanel->isVisible()) << "browse mode";
    expectOpen (library, editor->getPanelArea());

    // With the library open in browse mode, save shows the save page and keeps it open.
    click (*header().presetController->downloadButton);
    EXPECT_EQ (editor->getOpenPanel(), Panel::library);
    EXPECT_TRUE (library.savePresetPanel->isVisible());

    click (*library.closeButton);
    EXPECT_EQ (editor->getOpenPanel(), Panel::none);
    expectClosed (library, editor->getPanelArea());

    // A save from the library's form does the same.
    click (*header().presetController->downloadButton);
    ASSERT_EQ (editor->getOpenPanel(), Panel::library);
    EXPECT_TRUE (library.savePresetPanel->isVisible()) << "save mode";
    // Runs the editor's reaction to a finished save directly, without filling in the form.
    library.onPresetSaved();
    EXPECT_EQ (editor->getOpenPanel(), Panel::none);
    expectClosed (library, editor->getPanelArea());
}

// Closing the library during a preview used to keep the previewed preset as the live riffs, and the next
// open of the library put back the riffs kept when the preview began, over every edit made since.
TEST_F (EditorOverlays, EveryWayOfClosingTheLibraryEndsThePreview)
{
    auto& m = manager();
    auto& presets = m.getPresetManager();
    // The preset gets one note per riff with the value 40 + r, and the live riffs later get 70 + r
    // at another position. Riff 2, for example, holds 42 in the preset and 72 live, so the two
    // can't be confused in any riff.
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        m.getRiff (r).clearSequence();
        m.getRiff (r).addNote (0, 100, static_cast<uint8_t> (40 + r), 0, 0);
    }
    ASSERT_TRUE (presets.savePreset ("UPreviewed", {0, 0, 0}));

    // Copies the notes of all riffs into one list, in riff order, so that a snapshot stays as it
    // was while the riffs change.
    const auto riffs = [&m]
    {
        std::vector<ZLNote> notes;
        for (int r = 0; r < ZLManager::numRiffs; ++r)
            notes.insert (notes.end(), m.getRiff (r).notes.begin(), m.getRiff (r).notes.end());
        return notes;
    };

    // The ways of closing don't all end in the same state: the settings button switches to another
    // panel, while the others leave none open.
    const struct
    {
        const char* way;
        std::function<void()> close;
    } ways[] = {
        {"close button", [this] { click (*editor->getLibraryPanel().closeButton); }},
        {"preset name", [this] { click (*header().presetController->presetButton); }},
        {"settings button", [this] { click (*header().settingsButton); }},
        {"Escape", [this] { press (juce::KeyPress (juce::KeyPress::escapeKey)); }},
    };
    for (const auto& w : ways)
    {
        // The live riffs are rebuilt for each way, because the round before ended with an extra
        // note in riff 0.
        for (int r = 0; r < ZLManager::numRiffs; ++r)
        {
            m.getRiff (r).clearSequence();
            m.getRiff (r).addNote (200, 100, static_cast<uint8_t> (70 + r), 0, 0);
        }
        const auto live = riffs();

        click (*header().presetController->presetButton);
        ASSERT_EQ (editor->getOpenPanel(), Panel::library) << w.way;
        presets.setPreviewPreset ("UPreviewed");
        ASSERT_EQ (presets.previewPresetId, "UPreviewed") << w.way;
        // Proves that the preview really replaced the live riffs; otherwise finding them unchanged
        // after closing would show nothing.
        ASSERT_NE (riffs(), live) << w.way;

        w.close();
        // Only the library has to be gone here, since the settings button leaves its own panel
        // open.
        EXPECT_NE (editor->getOpenPanel(), Panel::library) << w.way;
        EXPECT_TRUE (presets.previewPresetId.isEmpty()) << w.way;
        EXPECT_EQ (riffs(), live) << w.way << ": the live riffs come back";

        // An edit made now survives the next open of the library.
        m.getRiff (0).addNote (1000, 100, 90, 0, 0);
        const auto edited = riffs();
        // If the settings panel is still open, its button closes it, so the library is next opened
        // from the same state for each way.
        if (editor->getOpenPanel() != Panel::none)
            click (*header().settingsButton);
        click (*header().presetController->presetButton);
        // Opening the library must not bring back a copy of the riffs from the earlier preview,
        // which would lack the note just added.
        EXPECT_EQ (riffs(), edited) << w.way;
        // The next round opens the library with the preset name button, which would close it if it
        // were still open.
        click (*editor->getLibraryPanel().closeButton);
        ASSERT_EQ (editor->getOpenPanel(), Panel::none) << w.way;
    }
}

TEST_F (EditorOverlays, TheStylesTabOpensFromTheMouseReleaseAndHidesTheHeaderToggles)
{
    auto& styles = *header().stylesButton;
    auto& genre = editor->getGenrePanel();

    click (*header().settingsButton);
    ASSERT_EQ (editor->getOpenPanel(), Panel::settings);

    // The tab answers this callback and not the button's click, so the test calls it directly. It
    // takes effect at once, with no pumping in between.
    header().onStyleButton();
    EXPECT_EQ (editor->getOpenPanel(), Panel::styles);
    expectClosed (editor->getSettingsPanel(), editor->getPanelArea());
    expectOpen (genre, editor->getPanelArea());
    EXPECT_TRUE (styles.getToggleState());
    EXPECT_FALSE (header().settingsButton->isVisible());
    EXPECT_FALSE (header().midiLearnButton->isVisible());
    EXPECT_FALSE (header().infoButton->isVisible());

    // Return on the focused button is a framework click: it neither opens nor closes the tab.
    click (styles);
    EXPECT_EQ (editor->getOpenPanel(), Panel::styles);

    header().onStyleButton();
    pumpFor (150);
    EXPECT_EQ (editor->getOpenPanel(), Panel::none);
    EXPECT_FALSE (styles.getToggleState());
    EXPECT_FALSE (genre.isVisible());
    const auto parkedHeight = editor->getHeight() - header().getBottom();
    // Once closed, the tab is parked with a different shape from the other panels: full editor
    // width and the height below the header. At 1024 x 768 the header ends at 40, so the tab is
    // 728 high and lies at y = -728.
    EXPECT_EQ (genre.getBounds(), juce::Rectangle<int> (0, -parkedHeight, editor->getWidth(), parkedHeight));
    EXPECT_TRUE (header().settingsButton->isVisible());
    EXPECT_TRUE (header().midiLearnButton->isVisible());

    click (styles);
    EXPECT_EQ (editor->getOpenPanel(), Panel::none);
}

TEST_F (EditorOverlays, ReturnOnTheFocusedStylesButtonFlipsTheSmartFilterAndLeavesTheTab)
{
    auto& styles = *header().stylesButton;
    auto& presets = manager().getPresetManager();
    // Keyboard focus needs a component that is showing in a real window, so the editor is put into
    // one here.
    kestro::test::TestWindow window (1024, 768);
    window.show (*editor, {0, 0, 1024, 768});
    pumpFor (20);
    styles.grabKeyboardFocus();
    ASSERT_TRUE (styles.hasKeyboardFocus (false));

    const juce::KeyPress enter (juce::KeyPress::returnKey);
    for (const bool expected : {true, false})
    {
        // The key goes in at the window's peer and reaches the focused button, unlike press, which
        // calls the editor directly and would pass the button by.
        ASSERT_TRUE (window.getPeer()->handleKeyPress (enter));
        pumpFor (20);
        EXPECT_EQ (presets.smartFilterActive, expected);
        EXPECT_EQ (editor->getOpenPanel(), Panel::none) << "the tab neither opens nor closes";
    }
}

TEST_F (EditorOverlays, UseThisAndCancelCloseTheStylesTab)
{
    auto& genre = editor->getGenrePanel();
    // The tab is opened again for each button, since the first one has already closed it.
    for (auto* button : {&genre.useThisButton, &genre.cancelButton})
    {
        header().onStyleButton();
        ASSERT_EQ (editor->getOpenPanel(), Panel::styles);
        click (*button);
        EXPECT_EQ (editor->getOpenPanel(), Panel::none) << button->getButtonText();
        EXPECT_FALSE (genre.isVisible());
        EXPECT_FALSE (header().stylesButton->getToggleState());
    }
}

TEST_F (EditorOverlays, TheRiffEditorOverlayOpensOverItsBackdropAndPausesTheGrids)
{
    auto& overlay = editor->getRiffViewOverlay();
    auto& backdrop = editor->getOverlayBackdrop();
    auto& sequencer = editor->getSequencerPanel();

    sequencer.onEditRiff (3);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (backdrop.isVisible());
    EXPECT_EQ (editor->getOpenPanel(), Panel::none) << "the overlay is apart from the overlay panels";
    // The views stop painting playback while the overlay covers them, and each one has to be
    // checked because the suspension is held per view.
    for (auto* view : sequencer.gategridViews)
        EXPECT_TRUE (view->isPlaybackPaintingSuspended());
    EXPECT_GT (editor->getIndexOfChildComponent (&overlay), editor->getIndexOfChildComponent (&backdrop));

    // MIDI learn now only switches the overlay's own boxes; the bar stays hidden.
    click (*header().midiLearnButton);
    EXPECT_TRUE (header().midiLearnButton->getToggleState());
    EXPECT_TRUE (overlay.isMidiLearnActive());
    EXPECT_FALSE (editor->getMidiMappingPanel().isVisible());
    EXPECT_EQ (editor->getOpenPanel(), Panel::none);

    // Closing it resumes the grids and switches MIDI learn off without a click reaching anyone.
    int clicks = 0;
    header().midiLearnButton->onClick = [&clicks] { ++clicks; };
    overlay.onClose();
    // A click sent by mistake would be posted, so the loop runs before the count is read; without
    // this the zero could simply mean that it had not arrived yet.
    pumpFor (20);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FALSE (backdrop.isVisible());
    for (auto* view : sequencer.gategridViews)
        EXPECT_FALSE (view->isPlaybackPaintingSuspended());
    EXPECT_FALSE (header().midiLearnButton->getToggleState());
    EXPECT_EQ (clicks, 0);

    // The strip's edit request opens it too, and the Styles request closes it.
    editor->getControlPanel().onEditRiff();
    EXPECT_TRUE (overlay.isVisible());
    header().onStyleButton();
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (editor->getOpenPanel(), Panel::styles);
}

TEST_F (EditorOverlays, CtrlZUndoesAndCtrlShiftZRedoesThroughTheHeader)
{
    auto& history = manager().getUndoHistory();
    ASSERT_TRUE (makeUndoStep());
    // Counts are compared with this value, so the test doesn't depend on how many entries the
    // history held before. Undo takes it from n to n - 1 with one redo entry, and redo returns it
    // to n with none.
    const auto undoSteps = history.getNumUndoEntries();

    EXPECT_TRUE (press (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (history.getNumUndoEntries(), undoSteps - 1);
    EXPECT_EQ (history.getNumRedoEntries(), 1u);

    EXPECT_TRUE (press (
        juce::KeyPress ('Z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (history.getNumUndoEntries(), undoSteps);
    EXPECT_EQ (history.getNumRedoEntries(), 0u);

    // Other modifiers are not ours: the key goes on and nothing happens.
    const juce::KeyPress others[] = {
        juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier, 0),
        juce::KeyPress ('z', juce::ModifierKeys::shiftModifier, 0), juce::KeyPress ('z'),
        juce::KeyPress ('y', juce::ModifierKeys::ctrlModifier, 0)};
    // The false result matters as much as the unchanged history, because it lets the key travel on
    // to whatever else may want it.
    for (const auto& key : others)
    {
        EXPECT_FALSE (press (key)) << key.getTextDescription();
        EXPECT_EQ (history.getNumUndoEntries(), undoSteps) << key.getTextDescription();
        EXPECT_EQ (history.getNumRedoEntries(), 0u) << key.getTextDescription();
    }
}

TEST_F (EditorOverlays, EscapeClosesTheOpenPanelUnlessAPopupWaits)
{
    const juce::KeyPress escape (juce::KeyPress::escapeKey);
    EXPECT_FALSE (press (escape)) << "with nothing open Escape goes on";

    // These panels are opened by an ordinary click and share one loop. The Styles tab is tried
    // separately below, because a click does not open it.
    const std::initializer_list<juce::Button*> buttons = {
        header().infoButton.get(), header().settingsButton.get(), header().midiLearnButton.get(),
        header().presetController->downloadButton.get()};
    for (auto* button : buttons)
    {
        click (*button);
        ASSERT_NE (editor->getOpenPanel(), Panel::none) << button->getName();
        EXPECT_TRUE (press (escape)) << button->getName();
        EXPECT_EQ (editor->getOpenPanel(), Panel::none) << button->getName();
        EXPECT_FALSE (button->getToggleState()) << button->getName();
    }
    EXPECT_FALSE (editor->getMidiMappingPanel().isVisible());

    header().onStyleButton();
    EXPECT_TRUE (press (escape));
    EXPECT_EQ (editor->getOpenPanel(), Panel::none);
    EXPECT_TRUE (header().settingsButton->isVisible()) << "the header's toggles come back";

    // A popup answers Escape through its own buttons; the panel below stays open.
    click (*header().infoButton);
    manager().addPopupMessage (ZLPopupType::stateFromNewerVersion, {}, nullptr);
    ASSERT_TRUE (editor->getPopupComponent().isVisible());
    // The key is refused, not just ignored, and the info panel under the popup keeps its state.
    EXPECT_FALSE (press (escape));
    EXPECT_EQ (editor->getOpenPanel(), Panel::info);
}

TEST_F (EditorOverlays, AnyButtonTheEditorHearsDismissesTheWarning)
{
    auto& warning = editor->getWarningComponent();
    // The info panel is itself a button, so it stands in this list beside the ordinary ones.
    std::vector<std::pair<const char*, juce::Button*>> buttons = {
        {"logo", header().logoButton.get()},
        {"dice", editor->getControlPanel().diceButton.get()},
        {"info panel", &editor->getInfoPanel()},
        {"settings", header().settingsButton.get()},
    };

    for (const auto& [what, button] : buttons)
    {
        // The warning is posted afresh for each button, since the click before has dismissed it.
        // Panels opened by earlier clicks are left as they are; only the warning is checked in
        // this loop.
        editor->warningMessagePosted ("Nothing to remix");
        ASSERT_TRUE (warning.isVisible());
        EXPECT_EQ (warning.getText(), "Nothing to remix");
        click (*button);
        EXPECT_FALSE (warning.isVisible()) << what;
    }

    // The info panel's own click changes nothing else.
    click (*header().infoButton);
    ASSERT_EQ (editor->getOpenPanel(), Panel::info);
    click (editor->getInfoPanel());
    EXPECT_EQ (editor->getOpenPanel(), Panel::info);
}

TEST_F (EditorOverlays, WarningsPostedFromAnotherThreadArriveAsPostedCalls)
{
    // The thread is joined first, so the message has certainly been posted by the next line. The
    // warning must still be hidden then, because this thread has not run its message loop yet; the
    // pump below is what delivers it.
    std::thread ([this] { manager().postWarningMessage ("From the audio thread"); }).join();
    EXPECT_FALSE (editor->getWarningComponent().isVisible());
    ASSERT_TRUE (kestro::test::pumpUntil ([this] { return editor->getWarningComponent().isVisible(); }));
    EXPECT_EQ (editor->getWarningComponent().getText(), "From the audio thread");
}

TEST_F (EditorOverlays, HintsOffMeansTooltipsNeverShow)
{
    auto& settings = ZLGlobalSettingsManager::getInstance();
    // The settings object is shared by the whole process, so the value found here is put back at
    // the end for the tests that follow.
    const bool before = settings.displayHints.load();

    // The editor opens with hints off; the pointer rests on a control that has a hint.
    settings.setDisplayHints (false);
    editor.reset();
    editor = std::make_unique<ZLEditor> (harness.processor());
    // A margin of bare window beside the editor: a place with no hint.
    kestro::test::TestWindow window (1100, 800);
    window.show (*editor, {0, 0, 1024, 768});
    kestro::test::MouseDriver mouse (window);
    auto& button = *header().settingsButton;
    ASSERT_TRUE (button.getTooltip().isNotEmpty());
    auto& tip = editor->getTooltipWindow();

    // Moves twice, one pixel apart, so that the target sees movement inside it after the pointer
    // arrives and then a rest.
    const auto restOn = [&] (juce::Component& target, juce::Point<float> at)
    {
        mouse.move (target, at);
        mouse.move (target, at + juce::Point<float> (1.0f, 0.0f));
    };
    const auto restOnButton = [&] { restOn (button, button.getLocalBounds().getCentre().toFloat()); };
    const auto restBesideTheEditor = [&]
    {
        // The point lies outside the 1024 x 768 editor but inside the 1100 x 800 window.
        restOn (window, {1060.0f, 780.0f});
        pumpFor (700); // past the moment a hidden tip may come straight back
    };
    // Returns as soon as the tip appears, so the longer limit costs nothing when hints are on.
    // When none is expected, the whole time has to pass before the answer is false.
    const auto tipShowsWithin = [&] (int milliseconds)
    { return kestro::test::pumpUntil ([&] { return tip.isVisible(); }, milliseconds); };

    restOnButton();
    EXPECT_FALSE (tipShowsWithin (2000)) << "hints off";

    // Switched on, the same rest shows the hint after the delay.
    settings.setDisplayHints (true);
    // The pointer is already on the button, so it has to leave and come back to begin a new rest.
    restBesideTheEditor();
    restOnButton();
    EXPECT_TRUE (tipShowsWithin (4000)) << "hints on";

    // And off again: once gone, it does not come back.
    settings.setDisplayHints (false);
    restBesideTheEditor();
    EXPECT_FALSE (tip.isVisible());
    restOnButton();
    EXPECT_FALSE (tipShowsWithin (2000)) << "hints off again";

    // Detaches the editor without deleting it; the fixture still owns it and destroys it in
    // TearDown.
    window.removeAllChildren();
    settings.setDisplayHints (before);
}
