/*
 * Exercises the settings panel of the MIDI editor against a fake device backend, checking what the
 * panel shows, what it writes back to the MIDI manager or the global settings, and where it places
 * its children. The fixture first selects the stand-alone wrapper type and installs a backend with
 * one input and two outputs; a test then prepares the model, builds a panel and reads its members
 * directly. Changes made with a synchronous notification can be checked at once, while clicks,
 * posted updates and device polling need the message loop to be pumped first. Wrapper type and
 * global settings live outside the fixture, so tests that change them put them back at the end.
 */
#include "midi/FakeMidiBackend.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "support/engine/ProcessorHarness.h"

#include "app/ZLGlobalSettingsManager.h"
#include "app/ZLWrapperType.h"
#include "app/shell/ZLStandaloneHolder.h"
#include "engine/ZLManager.h"
#include "midi/ZLMidiCommand.h"
#include "ui/editor/ZLEditor.h"
#include "ui/editor/ZLFontSizeSelector.h"
#include "ui/editor/ZLSettingsPanel.h"
#include "ui/editor/settings/LayoutComponent.h"
#include "ui/editor/settings/MidiInputHost.h"
#include "ui/editor/settings/MidiInputsModel.h"
#include "ui/editor/settings/MidiOutputComponent.h"
#include "ui/editor/settings/NoMidiDevicesLine.h"
#include "ui/editor/settings/SettingsPanelLAF.h"

#include <gtest/gtest.h>

using kestro::test::FakeMidiBackend;
using kestro::test::pumpFor;

namespace
{
// Joins text and id of each item, as in "Omni#1", so one comparison covers wording, order and ids
// together. Ids matter because a JUCE combo box reserves id 0 for "nothing selected".
juce::StringArray itemsOf (const juce::ComboBox& box)
{
    juce::StringArray items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.add (box.getItemText (i) + "#" + juce::String (box.getItemId (i)));
    return items;
}

// The identifier is derived from the name, so "Synth B" becomes "id-Synth B". Tests can thereby
// tell whether code passes on the identifier or the displayed name.
juce::MidiDeviceInfo device (const juce::String& name)
{
    return {name, "id-" + name};
}

// GoogleTest makes a new fixture object per test, so manager and backend start afresh each time.
// The harness is a member and outlives the panels, which are locals of the test bodies and hold on
// to its manager.
class SettingsPanel : public testing::Test
{
protected:
    void SetUp() override
    {
        // Must be set before a panel is built, because the panel chooses its device tabs by the
        // wrapper type during construction.
        ZL::setPluginWrapperType (juce::AudioProcessor::wrapperType_Standalone);
        auto fake = std::make_unique<FakeMidiBackend>();
        fake->inputs = {device ("Keys In")};
        fake->outputs = {device ("Synth A"), device ("Synth B")};
        // The raw pointer is taken before the move hands ownership to the manager. It lets a test
        // alter the device lists later, but must not be used once another backend has been
        // installed.
        backend = fake.get();
        midi().setDeviceBackend (std::move (fake));
    }

    ZLMidiManager& midi() { return harness.manager().getMidiManager(); }

    // The default size is the one from which the pixel checks in the layout and audio-thread tests
    // compute their expected rectangles.
    std::unique_ptr<ZLSettingsPanel> build (juce::Rectangle<int> bounds = {0, 0, 1009, 768})
    {
        auto panel = std::make_unique<ZLSettingsPanel> (harness.manager());
        panel->setBounds (bounds);
        return panel;
    }

    kestro::test::ProcessorHarness harness;
    FakeMidiBackend* backend = nullptr;
};
} // namespace

TEST_F (SettingsPanel, ChannelAndOutputListsShowTheModelAndWriteItBack)
{
    // The model is filled before the panel exists, so the texts checked below can only come from
    // the panel reading it.
    midi().inputChannel = 16;
    midi().setPluginOutputRiff (ZLMidiManager::allRiffs);
    auto panel = build();

    juce::StringArray channels{"Omni#1"};
    // Channel n sits at index n with id n + 1, because "Omni" takes index 0 and id 1. Channel 16
    // therefore appears as "16#17".
    for (int i = 1; i <= 16; ++i)
        channels.add (juce::String (i) + "#" + juce::String (i + 1));
    EXPECT_EQ (itemsOf (*panel->ccChannelBox), channels);
    EXPECT_EQ (itemsOf (*panel->pluginOutputBox),
               juce::StringArray (
                   {"All#1", "Riff 1#2", "Riff 2#3", "Riff 3#4", "Riff 4#5", "Riff 5#6", "Riff 6#7"}));
    EXPECT_EQ (panel->ccChannelBox->getText(), "16");
    EXPECT_EQ (panel->pluginOutputBox->getText(), "All");

    // The synchronous notification runs the box's change handler before the call returns, so the
    // model can be checked without pumping messages. Index 0 is "Omni", stored as channel 0.
    panel->ccChannelBox->setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ (midi().inputChannel.load(), 0);
    EXPECT_EQ (panel->ccChannelBox->getText(), "Omni");

    struct Case
    {
        juce::String item;
        uint8_t passed;
    };
    // Riffs are stored zero-based, one below their place in the box: "Riff 3" at index 3 gives 2.
    // "All" comes first in the box yet is stored as 6, after the last riff. The box starts on
    // "All", so that case comes second; this way each step really changes the selection and
    // triggers the handler.
    for (const auto& c : {Case{"Riff 3", 2}, Case{"All", 6}, Case{"Riff 1", 0}, Case{"Riff 6", 5}})
    {
        for (int i = 0; i < panel->pluginOutputBox->getNumItems(); ++i)
            if (panel->pluginOutputBox->getItemText (i) == c.item)
                panel->pluginOutputBox->setSelectedItemIndex (i, juce::sendNotificationSync);
        EXPECT_EQ (midi().getPluginOutputRiff(), c.passed) << c.item;
    }
}

TEST_F (SettingsPanel, TheChannelIsWrittenBackOnceTheMessageLoopRuns)
{
    // The panel is built while the channel is 5 and posts that value. Setting 9 in between makes
    // the late write visible: after pumping, 5 is back. Without the change to 9 the test would
    // pass even if nothing were posted.
    midi().inputChannel = 5;
    auto panel = build();
    midi().inputChannel = 9; // changed behind the panel's back before the posted write-back arrives
    pumpFor (30);
    EXPECT_EQ (midi().inputChannel.load(), 5);
}

TEST_F (SettingsPanel, StandaloneHasInputsThenOutputsTabsOtherwiseOnlyOutputs)
{
    {
        auto panel = build();
        EXPECT_EQ (panel->deviceTabs->getTabNames(),
                   juce::StringArray ({"MIDI Inputs", "External MIDI Outputs"}));
        ASSERT_NE (panel->midiInputsList, nullptr);
        // Before the host sets itself the inputs list is empty even with a device present.
        EXPECT_EQ (panel->midiInputsModel->getNumRows(), 0);
    }

    // Affects only panels built from here on; the stand-alone one above has already been destroyed
    // with its block.
    ZL::setPluginWrapperType (juce::AudioProcessor::wrapperType_VST3);
    auto panel = build();
    EXPECT_EQ (panel->deviceTabs->getTabNames(), juce::StringArray ({"External MIDI Outputs"}));
    EXPECT_EQ (panel->midiInputsList, nullptr);
    EXPECT_EQ (panel->midiInputsModel, nullptr);
    panel->midiInputsUpdated(); // never touches the missing list
    // The wrapper type is not part of the fixture, so it is put back for tests that run later in
    // the same process.
    ZL::setPluginWrapperType (juce::AudioProcessor::wrapperType_Standalone);
}

TEST_F (SettingsPanel, EachDeviceListSaysSoOnOneLineWhenTheSystemHasNoDevice)
{
    // Counts the characters other than spaces, since the comparison relies on spaces leaving no
    // glyph in a recording.
    const auto lineGlyphs = [] (const char* text)
    { return (size_t) juce::String (text).removeCharacters (" ").length(); };

    for (const bool devices : {false, true})
    {
        SCOPED_TRACE (devices ? "with devices" : "without devices");
        auto fake = std::make_unique<FakeMidiBackend>();
        if (devices)
        {
            fake->inputs = {device ("Keys In")};
            fake->outputs = {device ("Synth A")};
        }
        // Replaces the backend from SetUp, so the fixture's backend pointer is not used in this
        // test. The panel is built afterwards and sees the new device lists.
        midi().setDeviceBackend (std::move (fake));
        auto panel = build();

        // The inputs list draws the line in its first row while the system lists no input.
        ASSERT_NE (panel->midiInputsList, nullptr);
        panel->deviceTabs->setCurrentTabIndex (0);
        auto& inputs = *panel->midiInputsList;
        const auto inputsPaint = kestro::test::recordPaint (inputs);
        // Compares glyph counts, not text. With a device present the list still has no rows, as no
        // host is set here, so the count differs from that of the line; without a device the line
        // must appear even though there is no host.
        EXPECT_EQ (inputsPaint.allGlyphs().size() == lineGlyphs (NoMidiDevicesLine::noInputs), !devices);

        // The outputs page puts the line above the six riff rows, which keep their channel boxes.
        auto* outputs = dynamic_cast<LayoutComponent*> (panel->deviceTabs->getTabContentComponent (1));
        ASSERT_NE (outputs, nullptr);
        // Six riff rows, plus the line as an extra first child when there is no output device.
        ASSERT_EQ (outputs->children.size(), devices ? 6u : 7u);
        // The cast yields null when the first child is an ordinary riff row, which is the expected
        // result with devices present.
        auto* line = dynamic_cast<NoMidiDevicesLine*> (outputs->children.front().get());
        EXPECT_EQ (line != nullptr, !devices);
        if (line != nullptr)
        {
            EXPECT_EQ (line->text, NoMidiDevicesLine::noOutputs);
            // An explicit size makes the recording independent of the space the page gave the
            // line.
            line->setSize (400, 40);
            EXPECT_EQ (kestro::test::recordPaint (*line).allGlyphs().size(),
                       lineGlyphs (NoMidiDevicesLine::noOutputs));
        }
        // The last child is a riff row in both cases, so the line is added to the rows and does
        // not replace them.
        EXPECT_NE (dynamic_cast<MidiOutputComponent*> (outputs->children.back().get()), nullptr);
    }
}

TEST_F (SettingsPanel, LayoutAt768PixelsHigh)
{
    auto panel = build ({0, 0, 1009, 768});
    const auto W = 1009.0f;
    const auto H = 768.0f;
    // Turns fractions of the panel into pixels, rounding position and size separately. For the
    // channel box, 0.04 * 1009 = 40.36 gives x 40, 0.11697917 * 768 = 89.84 gives y 90, and the
    // size 211.89 by 38.4 becomes 212 by 38.
    auto rel = [W, H] (float x, float y, float w, float h)
    {
        return juce::Rectangle<int> (juce::roundToInt (x * W), juce::roundToInt (y * H),
                                     juce::roundToInt (w * W), juce::roundToInt (h * H));
    };

    struct Case
    {
        const char* name;
        juce::Component* c;
        juce::Rectangle<int> expected;
    };
    const Case cases[] = {
        {"cc channel", panel->ccChannelBox.get(), rel (0.04f, 0.11697917f, 0.21f, 0.05f)},
        {"plugin output", panel->pluginOutputBox.get(), rel (0.27f, 0.11697917f, 0.21f, 0.05f)},
        {"zones", panel->keyboardMappings.get(), rel (0.04f, 0.23697916f, 0.44f, 0.24f)},
        {"tabs", panel->deviceTabs.get(), rel (0.04f, 0.50697917f, 0.44f, 0.36f)},
        {"hints", panel->hintsToggle.get(), rel (0.04f, 0.89046878f, 0.21f, 0.04f)},
        {"preview", panel->previewShapeToggle.get(), rel (0.04f, 0.93046874f, 0.24f, 0.04f)},
        {"panic", panel->panicButton.get(), rel (0.18f, 0.89046878f, 0.065f, 0.04f)},
        {"font size", panel->fontSizeSelector.get(), rel (0.81f, 0.89697915f, 0.15f, 0.04f)},
        {"mapping list", panel->mappingList.get(), rel (0.52f, 0.11697917f, 0.44f, 0.75f)},
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.c->getBounds(), c.expected) << c.name;

    EXPECT_EQ (panel->deviceTabs->getTabBarDepth(), 30);
    const auto list = panel->mappingList->getBounds();
    // Integer division matters here. The list is 444 wide, so d is 355 and the reset button gets
    // the remaining 89 pixels, at x 525 + 355 = 880, directly above the list and ending at its
    // right edge.
    const int d = list.getWidth() * 80 / 100;
    EXPECT_EQ (panel->resetButton->getBounds(),
               juce::Rectangle<int> (list.getX() + d, list.getY() - 30, list.getWidth() - d, 30));
    // Row heights are whole-number fractions of the component heights: 576 / 18 = 32 for the
    // mapping list and 276 / 6 = 46 for the inputs list.
    EXPECT_EQ (panel->mappingList->getRowHeight(), list.getHeight() / 18);
    EXPECT_EQ (panel->midiInputsList->getRowHeight(), panel->deviceTabs->getHeight() / 6);
}

TEST_F (SettingsPanel, AnOutputRowPlacesItsBoxesAndDrivesTheRiffsOutput)
{
    // The riff index is zero-based while the title counts from one, so index 2 goes with "Riff 3".
    MidiOutputComponent row (midi(), 2, "Riff 3");
    row.setBounds (0, 0, 400, 40);
    EXPECT_EQ (row.deviceBox.getBounds(), juce::Rectangle<int> (92, 6, 176, 28));
    EXPECT_EQ (row.channelBox.getBounds(), juce::Rectangle<int> (292, 6, 96, 28));

    // "--" stands for a closed output and takes the first place, so a device's box index is one
    // above its index in the system list.
    EXPECT_EQ (itemsOf (row.deviceBox), juce::StringArray ({"--#1", "Synth A#2", "Synth B#3"}));
    juce::StringArray channels;
    // Unlike in the panel's channel box there is no "Omni" entry, so id and channel number are
    // equal.
    for (int n = 1; n <= 16; ++n)
        channels.add ("Ch. " + juce::String (n) + "#" + juce::String (n));
    EXPECT_EQ (itemsOf (row.channelBox), channels);
    EXPECT_EQ (row.deviceBox.getText(), "--"); // closed output
    EXPECT_EQ (row.channelBox.getText(), "Ch. 3");

    // Index 2 is "Synth B". The manager is asked for the identifier, which shows that the row
    // opened the right device and not just some device.
    row.deviceBox.setSelectedItemIndex (2, juce::sendNotificationSync);
    EXPECT_EQ (midi().getRiffOutputIdentifier (2), "id-Synth B");
    // Index 9 is "Ch. 10"; the manager counts output channels from one.
    row.channelBox.setSelectedItemIndex (9, juce::sendNotificationSync);
    EXPECT_EQ (midi().getRiffOutputChannel (2), 10);
    row.deviceBox.setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_FALSE (midi().hasRiffOutputDevice (2));
}

TEST_F (SettingsPanel, AnOutputRowShowsTheOpenDeviceOrNothingWhenItLeftTheList)
{
    // The second argument counts devices from one, matching the box indices where 0 is "--".
    midi().setRiffOutputDevice (0, 1); // Synth A
    midi().setRiffOutputDevice (1, 2); // Synth B
    // Removing "Synth B" from the backend alone changes nothing in the manager; the refresh makes
    // it read the lists again. Riff 2 is then left with an output that no longer has an entry.
    backend->outputs = {device ("Synth A")};
    midi().refreshDeviceLists();

    MidiOutputComponent shown (midi(), 0, "Riff 1");
    MidiOutputComponent gone (midi(), 1, "Riff 2");
    EXPECT_EQ (shown.deviceBox.getText(), "Synth A");
    // Index -1 means no selection at all, which differs from "--": the output was not closed, its
    // device just cannot be shown.
    EXPECT_EQ (gone.deviceBox.getSelectedItemIndex(), -1);
    EXPECT_EQ (gone.deviceBox.getText(), "");

    // The selection is applied once more after construction: the open device is opened again.
    const auto opens = backend->opened.size();
    pumpFor (30);
    EXPECT_EQ (backend->opened.size(), opens + 1);
    EXPECT_EQ (midi().getRiffOutputIdentifier (0), "id-Synth A");
}

TEST_F (SettingsPanel, HintsPreviewShapeAndPanicGoToTheSettingsAndTheManager)
{
    // The settings object is a singleton shared with other tests, so both values are set to a
    // known start here and put back at the end.
    auto& settings = ZLGlobalSettingsManager::getInstance();
    settings.setDisplayHints (true);
    settings.setGategridPreviewNotesAsDots (false);
    auto panel = build();

    struct HintsListener : ZLGlobalSettingsManager::Listener
    {
        std::vector<bool> calls;
        void displayHintsChanged (bool on) override { calls.push_back (on); }
    } listener;
    settings.addListener (&listener);
    // Starting from true, two clicks give false and then true. triggerClick only posts the click,
    // so messages are pumped after each one.
    for (int i = 0; i < 2; ++i)
    {
        panel->hintsToggle->triggerClick();
        pumpFor (20);
    }
    // The listener is a local object and has to be unregistered before it goes out of scope.
    settings.removeListener (&listener);
    EXPECT_EQ (listener.calls, std::vector<bool> ({false, true})); // each click stores and tells
    EXPECT_TRUE (settings.displayHints.load());

    EXPECT_EQ (panel->previewShapeToggle->getButtonText(), "Preview notes as squares");
    EXPECT_EQ (panel->previewShapeToggle->getComponentID(), "gategridPreviewNotesShape");
    panel->previewShapeToggle->triggerClick();
    pumpFor (20);
    EXPECT_TRUE (settings.gategridPreviewNotesAsDots.load());
    EXPECT_EQ (panel->previewShapeToggle->getButtonText(), "Preview notes as dots");

    EXPECT_EQ (panel->panicButton->getTooltip(), "Send all-notes-off and reset active sequencer note state");
    panel->panicButton->triggerClick();
    pumpFor (20);
    // Only the request left in the manager is checked here, not any MIDI message that follows from
    // it.
    EXPECT_TRUE (midi().panicRequested.load());

    settings.setDisplayHints (true);
    settings.setGategridPreviewNotesAsDots (false);
}

TEST_F (SettingsPanel, TheInputsListFollowsTheManagersListOnceTheHostIsKnown)
{
    // No host yet: the manager lists an input, the list shows none.
    {
        auto panel = build();
        ASSERT_NE (panel->midiInputsModel, nullptr);
        ASSERT_EQ (midi().getMidiInputs().size(), 1);
        EXPECT_EQ (panel->midiInputsModel->getNumRows(), 0);

        // A changed list from another thread arrives posted; a destroyed panel is not touched.
        std::thread ([this] { midi().notifyInputsUpdated(); }).join();
        // The thread has been joined, so its notification is already on its way when the panel is
        // destroyed. Pumping afterwards delivers it with the panel gone, which must do no harm.
        panel.reset();
        pumpFor (20);
    }

    // The stand-alone host connects its own editor's panel.
    ZLStandaloneHolder holder;
    // The holder has a manager of its own, separate from the harness, so the fixture's devices do
    // not appear in its editor.
    ASSERT_NE (holder.getEditor(), nullptr);
    auto& panel = holder.getEditor()->getSettingsPanel();
    ASSERT_NE (panel.midiInputsList, nullptr);
    auto& list = *panel.midiInputsList;
    // Reads the names from the row components, not from the model, so it also catches a list whose
    // rows were not refreshed. Rows without a component or with something other than a button are
    // skipped.
    const auto shownNames = [&list]
    {
        juce::StringArray names;
        for (int row = 0; row < list.getModel()->getNumRows(); ++row)
            if (auto* button = dynamic_cast<juce::Button*> (list.getComponentForRowNumber (row)))
                names.add (button->getButtonText());
        return names;
    };

    auto fake = std::make_unique<FakeMidiBackend>();
    fake->inputs = {device ("Keys In")};
    // The address stays valid after the move, because moving the unique_ptr transfers ownership
    // without relocating the backend. It is used below to plug devices in and out.
    auto* inputs = &fake->inputs;
    holder.getManager()->getMidiManager().setDeviceBackend (std::move (fake));
    pumpFor (20);
    EXPECT_EQ (shownNames(), juce::StringArray ({"Keys In"}));

    // A device plugged in later shows at the manager's next look at the system, and one taken out goes.
    const auto listShows = [&shownNames] (const juce::StringArray& names)
    { return kestro::test::pumpUntil ([&] { return shownNames() == names; }, 10000); };
    // No refresh or notification is called after this change, so the list can only follow if the
    // manager notices it by itself while messages are pumped.
    inputs->add (device ("Pads In"));
    EXPECT_TRUE (listShows ({"Keys In", "Pads In"})) << shownNames().joinIntoString (", ");
    inputs->remove (0);
    EXPECT_TRUE (listShows ({"Pads In"})) << shownNames().joinIntoString (", ");
    // With one device left, the second row must have lost its component as well as its place in
    // the model.
    EXPECT_EQ (list.getComponentForRowNumber (1), nullptr);
}

TEST_F (SettingsPanel, AnInputsRowShowsAndSwitchesItsDeviceThroughTheHost)
{
    // Stands in for the host: it keeps the set of enabled identifiers and logs each switch in
    // order, so the test can check both state and calls.
    struct FakeHost : MidiInputHost
    {
        bool isMidiInputEnabled (const juce::String& identifier) override
        {
            return enabled.contains (identifier);
        }
        void setMidiInputEnabled (const juce::String& identifier, bool on) override
        {
            calls.add (identifier + (on ? " on" : " off"));
            if (on)
                enabled.addIfNotAlreadyThere (identifier);
            else
                enabled.removeString (identifier);
        }
        juce::StringArray enabled, calls;
    } host;

    auto panel = build();
    auto& model = *panel->midiInputsModel;
    // Setting the host is what makes the model report its rows; before this it has none. The host
    // is declared before the panel and so outlives it.
    model.host = &host;
    ASSERT_EQ (model.getNumRows(), 1);

    // The row reads the device's state from the host, and a click switches it there.
    host.enabled.add ("id-Keys In");
    // Passing null asks the model for a new component, which the caller then owns under the JUCE
    // list box contract.
    std::unique_ptr<juce::Component> row (model.refreshComponentForRow (0, false, nullptr));
    auto* button = dynamic_cast<juce::Button*> (row.get());
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getButtonText(), "Keys In");
    EXPECT_TRUE (button->getToggleState());

    button->triggerClick();
    pumpFor (20);
    button->triggerClick();
    pumpFor (20);
    // The device starts enabled, so the first click switches it off and the second on again. The
    // calls carry the identifier, not the name on the button.
    EXPECT_EQ (host.calls, juce::StringArray ({"id-Keys In off", "id-Keys In on"}));
    EXPECT_TRUE (button->getToggleState());
}

TEST_F (SettingsPanel, TheLastLineSaysWhatTheAudioThreadGotInTheStandaloneProgramOnly)
{
    // In pixels the line runs from about y 725.8 to 748.8, beneath the mapping list and equally
    // wide.
    const juce::Rectangle<float> line (0.52f * 1009.0f, 0.945f * 768.0f, 0.44f * 1009.0f, 0.03f * 768.0f);
    const auto glyphsOnTheLine = [&line] (ZLSettingsPanel& panel)
    {
        int n = 0;
        // Filters by text colour first and then by the glyph's top-left corner, so other text on
        // the panel does not count.
        for (const auto& g : kestro::test::recordPaint (panel).glyphs (juce::Colour (0xFFC9CCDB)))
            n += line.contains (g.bounds.getPosition()) ? 1 : 0;
        return n;
    };

    auto standalone = build();
    // A lower bound, because the exact wording is not fixed by this test.
    EXPECT_GE (glyphsOnTheLine (*standalone), 20) << "\"Audio thread: ...\"";

    ZL::setPluginWrapperType (juce::AudioProcessor::wrapperType_VST3);
    auto plugin = build();
    EXPECT_EQ (glyphsOnTheLine (*plugin), 0) << "a plug-in has no audio thread of its own";
    ZL::setPluginWrapperType (juce::AudioProcessor::wrapperType_Standalone);
}

// A picture for a person to look at, written only when KESTRO_SHOTS_DIR names a folder.
TEST_F (SettingsPanel, Picture)
{
    // An empty File means that no folder was given, so ordinary runs skip the test instead of
    // writing an image.
    if (kestro::test::shotsFolder() == juce::File())
        GTEST_SKIP() << "only a picture to look at: KESTRO_SHOTS_DIR is not set";

    auto& mapping = midi().getMapping();
    // Fills the panel with varied content: one command on a controller, one switched to a note
    // before it learns note 61, and the second riff on "Synth B".
    mapping.learnController (midiCommandTable[0].id, 1);
    mapping.setMappingIsNote (midiCommandTable[3].id, true);
    mapping.learnNote (midiCommandTable[3].id, 61);
    midi().setRiffOutputDevice (1, 2);
    auto panel = build ({0, 0, 1009, 716});
    panel->deviceTabs->setCurrentTabIndex (1);
    // Lets the updates posted during construction arrive before the snapshot is taken.
    pumpFor (50);

    kestro::test::saveShotImage (panel->createComponentSnapshot (panel->getLocalBounds()), "settings-panel");
}
