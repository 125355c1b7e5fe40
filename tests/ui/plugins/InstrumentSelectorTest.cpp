/*
 * Shows a whole editor in a window and works its instrument selector through mouse presses and
 * direct calls, then checks the name label, the browser, the plug-in window and the audio track
 * manager behind them. The plug-in manager is one shared instance, so the fixture replaces it
 * before each test and shuts it down afterwards. Browser and plug-in window are kept by the
 * selector once made, and closing hides them. The last test scans a real plug-in on a second
 * thread while the message thread keeps pumping.
 */
#include "../EditorFixture.h"
#include "PluginBrowserTestSupport.h"

#include "support/MouseDriver.h"
#include "ui/panels/ZLControlPanel.h"
#include "ui/plugins/ZLInstrumentSelector.h"
#include "ui/plugins/ZLPluginWindow.h"

#include <thread>

// The strip's instrument selector inside the real editor: its name, the browser it opens and closes,
// and the volume knob's drags and clicks.
using namespace kestro::test;

namespace
{
/** A press and release 20 ms apart (the shared driver's presses last a second, which the framework
    takes for a long press, never a click). */
void quickClick (juce::Component& window, juce::Component& target)
{
    // The window must already be on the desktop, since a component without a native window has no
    // peer. The peer takes positions relative to the window, hence the conversion from the
    // target's centre.
    auto* peer = window.getPeer();
    const auto at = window.getLocalPoint (&target, target.getLocalBounds().getCentre().toFloat());
    // The times are given by hand, so the press lasts exactly 20 ms however slowly the test runs.
    const auto now = juce::Time::currentTimeMillis() + 5000;
    juce::Desktop::setMousePosition (window.localPointToGlobal (at).roundToInt());
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::leftButtonModifier;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys::leftButtonModifier,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now);
    // Cleared before the release is sent, so that it arrives with no button down and no pressed
    // button is left in the global state for later events.
    juce::ModifierKeys::currentModifiers = {};
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, {},
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            now + 20);
}

class InstrumentSelectorTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // Drops an instance left from before, so the next getInstance call makes a new one. Saving
        // is suspended before the list is cleared, so the emptied list is not stored by the
        // automatic save.
        ZLPluginManager::shutdown();
        ZLPluginManager::getInstance()->autoSaveSuspended = true;
        ZLPluginManager::getInstance()->knownPluginList.clear();
        window = std::make_unique<TestWindow> (1024, 768);
        window->show (*editor, {0, 0, 1024, 768});
        pumpFor (20);
    }

    void TearDown() override
    {
        // The window goes first, because it shows the editor that belongs to the base fixture. The
        // plug-in manager is shut down last, when nothing of the fixture can use it any more.
        window.reset();
        EditorFixture::TearDown();
        ZLPluginManager::shutdown();
    }

    ZLInstrumentSelector& selector() { return *editor->getControlPanel().instrumentSelector; }
    ZLAudioTrackManager& tracks() { return manager().getAudioTrackManager(); }

    std::unique_ptr<TestWindow> window;
};
} // namespace

TEST_F (InstrumentSelectorTest, TheLabelNamesTheBuiltInSound)
{
    EXPECT_EQ (selector().nameLabel->getText(), "Basic Saw");

    // 0 stands for no instrument and invites the user to load one. 9 is no known sound and gets
    // the general name.
    const std::pair<int, const char*> cases[] = {{0, "Load Sound"},     {1, "Basic Sine"},    {2, "Basic Square"},
                                                 {3, "Basic Saw"},      {4, "Basic Triangle"}, {9, "Internal Instrument"}};
    for (const auto& [type, text] : cases)
    {
        tracks().setInternalInstrument (type);
        EXPECT_EQ (selector().nameLabel->getText(), text) << type;
    }
}

TEST_F (InstrumentSelectorTest, PressesOnTheNameOpenAndCloseTheBrowser)
{
    MouseDriver mouse (*window);
    auto& label = *selector().nameLabel;
    mouse.click (label, label.getLocalBounds().getCentre().toFloat());
    pumpFor (20);

    auto* browser = selector().browser.get();
    ASSERT_NE (browser, nullptr);
    EXPECT_TRUE (browser->isVisible());
    EXPECT_EQ (browser->getParentComponent(), selector().getTopLevelComponent());
    // The browser is centred in the 1024 by 768 editor and covers about seven tenths of each side:
    // (768 - 538) / 2 = 115 above and below.
    EXPECT_EQ (browser->getBounds(), juce::Rectangle<int> (154, 115, 717, 538));
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), browser);
    EXPECT_EQ (browser->selectedSection, ZLPluginBrowserPanel::basicSounds);
    EXPECT_EQ (browser->getRowInfo (browser->pluginList.getSelectedRow()).title, "Basic Saw");

    // Moves to another section, so that the reopening below has something to set back. The same
    // call opens and closes the browser, depending on whether it is visible.
    browser->selectedSection = ZLPluginBrowserPanel::allPlugins;
    selector().showPluginBrowser();
    EXPECT_FALSE (browser->isVisible());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    selector().showPluginBrowser();
    EXPECT_TRUE (browser->isVisible());
    EXPECT_EQ (selector().browser.get(), browser) << "kept, not made again";
    EXPECT_EQ (browser->selectedSection, ZLPluginBrowserPanel::basicSounds) << "chosen anew";

    // A double click on a basic sound switches and closes.
    browser->chooseRow (0);
    EXPECT_FALSE (browser->isVisible());
    EXPECT_EQ (selector().nameLabel->getText(), "Basic Sine");
}

TEST_F (InstrumentSelectorTest, TheKnobDragsTheVolumeAndAClickOpensNothingWithoutAPlugin)
{
    auto& knob = *selector().volumeKnob;
    tracks().setGain (0.0f);
    EXPECT_EQ (knob.getValue(), 0.0);

    MouseDriver mouse (*window);
    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    mouse.down (knob, centre);
    mouse.drag (knob, centre.translated (0, -20));
    mouse.drag (knob, centre.translated (0, -40));
    mouse.up (knob, centre.translated (0, -40));
    // 40 pixels upwards raise the gain from 0 to about a half, so the full range takes some 80
    // pixels.
    EXPECT_NEAR (tracks().getGain(), 0.5f, 0.011f);

    // No plug-in is loaded, so even a proper click on the knob must not create a plug-in window.
    quickClick (*window, knob);
    pumpFor (20);
    EXPECT_EQ (selector().pluginWindow, nullptr);
}

TEST_F (InstrumentSelectorTest, AStoredGainAboveOneIsWrittenBackAsOne)
{
    tracks().setGain (1.5f);
    // Reset first, because a plain assignment would build the new editor while the old one still
    // existed. The new knob reads the stored 1.5 and stops at its maximum of 1.
    editor.reset();
    editor = std::make_unique<ZLEditor> (harness.processor());
    EXPECT_EQ (selector().volumeKnob->getValue(), 1.0);
    // The corrected gain is looked for after the message loop has run, while the knob shows 1 from
    // the start.
    pumpFor (20);
    EXPECT_FLOAT_EQ (tracks().getGain(), 1.0f);
}

TEST_F (InstrumentSelectorTest, AChosenPluginNamesTheStripAndItsWindowOpensFromTheKnob)
{
    ScratchFolder scratch;
    // The scan works on a copy in the scratch folder, under the bundle's own file name.
    const auto sine = scratch.get().getChildFile (builtSineBundleForBrowser().getFileName());
    builtSineBundleForBrowser().copyDirectoryTo (sine);
    auto* plugins = ZLPluginManager::getInstance();
    plugins->outOfProcessScanner->setChildExecutable (juce::File (KESTRO_SCANNER_CHILD));

    std::atomic<bool> done{false};
    juce::OwnedArray<juce::PluginDescription> found;
    // Scanning runs off the message thread, which stays free to handle messages meanwhile. The
    // lambda holds references to locals, so the thread must be joined before they go.
    std::thread scan ([&] {
        plugins->knownPluginList.scanAndAddFile (sine.getFullPathName(), false, found,
                                                 *plugins->formatManager.getFormat (0));
        done = true;
    });
    pumpUntil ([&] { return done.load(); }, 30000);
    // Joined before the ASSERT, since leaving the test with a joinable thread would end the
    // process. After the join the list of found types can be read without a lock.
    scan.join();
    ASSERT_EQ (found.size(), 1);

    selector().showPluginBrowser();
    auto* browser = selector().browser.get();
    ASSERT_NE (browser, nullptr);
    // The section's enum value serves as its row number in the list.
    browser->sectionList.selectRow (ZLPluginBrowserPanel::allPlugins);
    ASSERT_EQ (browser->rows.size(), 1u);
    browser->chooseRow (0);
    EXPECT_EQ (selector().nameLabel->getText(), "Kestro Test Sine");
    // The load finishes later through messages, so the window is awaited, whereas the name above
    // changes at once.
    pumpUntil ([&] { return selector().pluginWindow != nullptr && selector().pluginWindow->isVisible(); });
    ASSERT_NE (selector().pluginWindow, nullptr);
    EXPECT_TRUE (selector().pluginWindow->isVisible()) << "the window opens after the load";

    // Another instrument closes the window first.
    tracks().setInternalInstrument (ZLAudioTrackManager::basicSine);
    EXPECT_FALSE (selector().pluginWindow->isVisible());
    // The window object stays and is hidden, but the plug-in's editor inside it is gone, so it
    // cannot outlive the plug-in it shows.
    EXPECT_EQ (selector().pluginWindow->getPluginEditor(), nullptr);

    // Loaded through the track manager this time, without the browser, before the knob is clicked.
    tracks().loadPluginInstrument (*found[0]);
    quickClick (*window, *selector().volumeKnob);
    pumpFor (20);
    EXPECT_TRUE (selector().pluginWindow->isVisible()) << "a click on the knob opens it";
}
