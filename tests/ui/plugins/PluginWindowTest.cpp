/*
 * Tests where a plug-in window is placed, how its place is remembered, and how it handles its
 * editor and the Space key. The first group needs no plug-in: it writes the bounds file by hand,
 * reads it through PluginWindowBoundsStore, and checks the placing arithmetic on plain rectangles.
 * The second group scans and loads the sine instrument, then shows its editor over a stand-alone
 * main window. There the window's own actions write the store, and a later show reads the place
 * back.
 */
#include "PluginBrowserTestSupport.h"

#include "support/XKeyboard.h"
#include "ui/plugins/ZLPluginWindow.h"

#include <thread>

// The plug-in window's bounds file, and our own sine instrument's editor shown, moved, closed and
// reopened where it was.
using namespace kestro::test;

namespace
{
// Returns the file as text, so that a test can check the exact form written, which a parsed
// document would no longer show.
juce::String boundsText()
{
    return PluginWindowBoundsStore::getFile().loadFileAsString();
}
} // namespace

using PluginWindowBounds = BrowserFixture;

TEST_F (PluginWindowBounds, LookupTakesTheFirstUsableEntryAndStoreWritesTheFirstOfTheId)
{
    const auto file = PluginWindowBoundsStore::getFile();
    // The store's folder may not exist yet, and the text cannot be written without it.
    file.getParentDirectory().createDirectory();
    file.replaceWithText (R"(<?xml version="1.0"?>
<PluginWindowBounds>
  <Plugin id="a" x="1" y="2" w="0" h="50"/>
  <Plugin id="a" x="3" y="4" w="30" h="40"/>
  <Plugin id="A" x="5" y="6" w="70" h="80"/>
  <Plugin id="b" x="5" y="6" w="abc" h="80"/>
</PluginWindowBounds>)");

    // The first "a" has width 0 and is passed over for the second. Ids are case-sensitive, so "A"
    // is a separate entry. The width "abc" reads as 0, which leaves "b" without a usable entry.
    EXPECT_EQ (PluginWindowBoundsStore::lookup ("a"), juce::Rectangle<int> (3, 4, 30, 40));
    EXPECT_EQ (PluginWindowBoundsStore::lookup ("A"), juce::Rectangle<int> (5, 6, 70, 80));
    EXPECT_TRUE (PluginWindowBoundsStore::lookup ("b").isEmpty());
    EXPECT_TRUE (PluginWindowBoundsStore::lookup ("").isEmpty());

    // Storing picks the first entry with the id, usable or not, while lookup picks the first
    // usable one. Here the zero-width entry is overwritten, which makes it usable, so lookup now
    // returns it instead of the second. No element is added.
    PluginWindowBoundsStore::store ("a", {10, 20, 300, 200});
    const auto document = PluginWindowBoundsStore::loadDocument();
    EXPECT_EQ (document->getNumChildElements(), 4);
    EXPECT_EQ (document->getChildElement (0)->getIntAttribute ("w"), 300) << "the first entry of the id is written";
    EXPECT_EQ (PluginWindowBoundsStore::lookup ("a"), juce::Rectangle<int> (10, 20, 300, 200));

    // An unknown id gets a new element. Negative positions are kept, since a window may lie left
    // of or above the main display.
    PluginWindowBoundsStore::store ("c", {-7, 8, 9, 10});
    EXPECT_TRUE (boundsText().contains (R"(<Plugin id="c" x="-7" y="8" w="9" h="10"/>)"));
    EXPECT_TRUE (boundsText().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));

    // An empty size and an empty id are both ignored, so the count stays at the four entries from
    // the start plus "c".
    PluginWindowBoundsStore::store ("d", {0, 0, 0, 10});
    PluginWindowBoundsStore::store ("", {0, 0, 10, 10});
    EXPECT_EQ (PluginWindowBoundsStore::loadDocument()->getNumChildElements(), 5);
}

TEST_F (PluginWindowBounds, AForeignOrDamagedFileReadsAsEmptyAndIsReplaced)
{
    const auto file = PluginWindowBoundsStore::getFile();
    file.getParentDirectory().createDirectory();

    // A well-formed file with another root, text that is no XML, and XML that breaks off. The
    // first holds a complete entry for "a", so it shows that the root's name is checked.
    for (const auto* text : {"<Other><Plugin id=\"a\" x=\"1\" y=\"2\" w=\"3\" h=\"4\"/></Other>", "not xml at all",
                             "<PluginWindowBounds><Plugin id=\"a\""})
    {
        file.replaceWithText (text);
        EXPECT_TRUE (PluginWindowBoundsStore::lookup ("a").isEmpty()) << text;
        // Storing over such a file starts a new document, and the value must be readable straight
        // away.
        PluginWindowBoundsStore::store ("a", {1, 2, 3, 4});
        EXPECT_EQ (PluginWindowBoundsStore::lookup ("a"), juce::Rectangle<int> (1, 2, 3, 4)) << text;
    }
}

TEST_F (PluginWindowBounds, PlacesAreCentredAndKeptOnTheScreen)
{
    const juce::Rectangle<int> user (0, 0, 1920, 1080);
    // The centre of the first area is (500, 400), so 320 by 180 starts at (500 - 160, 400 - 90) =
    // (340, 310).
    EXPECT_EQ (ZLPluginWindow::centredWithin ({100, 100, 800, 600}, user, 320, 180),
               juce::Rectangle<int> (340, 310, 320, 180));
    // Centring would give (1740, 1010), which runs off the screen; the furthest allowed corner is
    // (1920 - 320, 1080 - 180) = (1600, 900).
    EXPECT_EQ (ZLPluginWindow::centredWithin ({1800, 1000, 200, 200}, user, 320, 180),
               juce::Rectangle<int> (1600, 900, 320, 180));
    // Wider than the screen, the window is held at the left edge and keeps its size; centredWithin
    // moves but never shrinks here, unlike fitToScreens below.
    EXPECT_EQ (ZLPluginWindow::centredWithin ({0, 0, 100, 100}, user, 3000, 180),
               juce::Rectangle<int> (0, 0, 3000, 180));

    // Bounds on a display that is gone come onto the one that holds the main window, shrunk to it.
    const auto main = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const auto fitted = ZLPluginWindow::fitToScreens ({5000, 4000, 5000, 300}, main.withSizeKeepingCentre (400, 300));
    EXPECT_EQ (fitted.getWidth(), main.getWidth());
    EXPECT_TRUE (main.contains (fitted));
}

namespace
{
// Gives each test a loaded sine instrument and a plug-in window that is not shown yet. The bundle
// is scanned from a copy in the scratch folder.
class ShownSine : public BrowserFixture
{
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        const auto sine = scratch.get().getChildFile (builtSineBundleForBrowser().getFileName());
        builtSineBundleForBrowser().copyDirectoryTo (sine);

        std::atomic<bool> done{false};
        juce::OwnedArray<juce::PluginDescription> found;
        // scanAndAddFile holds up its caller until the scan is over, so it runs on its own thread
        // while this one keeps the message loop going. The atomic flag tells the pump when to
        // stop.
        std::thread scan ([&] {
            list().scanAndAddFile (sine.getFullPathName(), false, found, vst3());
            done = true;
        });
        pumpUntil ([&] { return done.load(); }, 30000);
        // Joining comes before found is read, so the two threads never use the array at once, even
        // if the pump gave up after its 30 seconds.
        scan.join();
        ASSERT_EQ (found.size(), 1);

        tracks.prepareToPlay (44100.0, 512);
        tracks.loadPluginInstrument (*found[0]);
        ASSERT_NE (tracks.getPluginInstance(), nullptr);

        // The same area as in the first centring example, so the window is expected at (340, 310)
        // again.
        mainWindow.setBounds (100, 100, 800, 600);
        mainWindow.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        mainWindow.setVisible (true);
        window = std::make_unique<ZLPluginWindow> (&mainWindow);
    }

    void TearDown() override
    {
        // The plug-in window goes first, while the main window it points to and the plug-in whose
        // editor it may hold are both still alive.
        window.reset();
        mainWindow.removeFromDesktop();
        BrowserFixture::TearDown();
    }

    // Usable only with a plug-in loaded, which SetUp asserts.
    juce::AudioPluginInstance& plugin() { return *tracks.getPluginInstance(); }

    juce::Component mainWindow;
    std::unique_ptr<ZLPluginWindow> window;
};
} // namespace

TEST_F (ShownSine, OpensCentredOverTheMainWindowAndReopensWhereItWasLeft)
{
    window->showPluginWindow (&plugin());
    ASSERT_TRUE (window->isVisible());
    ASSERT_NE (window->getPluginEditor(), nullptr);
    EXPECT_EQ (window->getContentComponent(), window->getPluginEditor());
    EXPECT_EQ (window->getName(), "Kestro Test Sine");
    EXPECT_EQ (window->getScreenBounds(), juce::Rectangle<int> (340, 310, 320, 180));
    EXPECT_TRUE (window->isAlwaysOnTop());
    const auto id = window->getPluginId();
    EXPECT_EQ (id, plugin().getPluginDescription().createIdentifierString());
    pumpFor (120); // the focus hand-backs (at once and 75 ms later)

    window->setTopLeftPosition (50, 60);
    EXPECT_TRUE (PluginWindowBoundsStore::lookup (id).isEmpty()) << "a move alone stores nothing";

    // Closing stores the place and deletes the editor, but the plug-in stays loaded: it reports no
    // active editor and can be shown again.
    window->closeButtonPressed();
    EXPECT_FALSE (window->isVisible());
    EXPECT_EQ (window->getPluginEditor(), nullptr);
    EXPECT_EQ (plugin().getActiveEditor(), nullptr);
    EXPECT_EQ (PluginWindowBoundsStore::lookup (id), juce::Rectangle<int> (50, 60, 320, 180));

    window->showPluginWindow (&plugin());
    EXPECT_EQ (window->getScreenBounds(), juce::Rectangle<int> (50, 60, 320, 180));

    window->setSize (400, 250);
    EXPECT_EQ (PluginWindowBoundsStore::lookup (id), juce::Rectangle<int> (50, 60, 400, 250))
        << "a resize is stored at once";

    // Showing a null plug-in closes the window and releases the editor in the same way.
    window->showPluginWindow (nullptr);
    EXPECT_FALSE (window->isVisible());
    EXPECT_EQ (plugin().getActiveEditor(), nullptr);
}

TEST_F (ShownSine, ResizingFollowsTheEditorsLimits)
{
    window->showPluginWindow (&plugin());
    // Both sizes are out of range and each is limited separately: 5000 comes down to the largest
    // width, 1200, and 50 goes up to the smallest height, 120.
    window->setBounds (window->getX(), window->getY(), 5000, 50);
    EXPECT_EQ (window->getPluginEditor()->getWidth(), 1200);
    EXPECT_EQ (window->getPluginEditor()->getHeight(), 120);
}

TEST_F (ShownSine, SpaceTogglesOncePerPressWhileTheWindowHasTheKeyboard)
{
    int toggles = 0;
    window->onSpaceKey = [&] { ++toggles; };
    window->showPluginWindow (&plugin());
    // The peer is used again after the window is closed, so this test relies on closing to hide
    // the window without taking it off the desktop.
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);

    // Real keys through the X server, the window focused as a user's click focuses it: the plug-in's
    // editor has the keyboard, and Space still toggles, once per press.
    ASSERT_TRUE (XKeyboard::isAvailable()) << "xdotool is missing (scripts/deps installs it)";
    ASSERT_TRUE (XKeyboard::focus (*window));
    ASSERT_TRUE (XKeyboard::press ("space"));
    EXPECT_TRUE (pumpUntil ([&] { return toggles == 1; }, 3000)) << "one press, one toggle";
    ASSERT_TRUE (XKeyboard::press ("space"));
    EXPECT_TRUE (pumpUntil ([&] { return toggles == 2; }, 3000)) << "released and pressed again";
    ASSERT_TRUE (XKeyboard::press ("a"));
    // No toggle is expected, so there is no condition to wait for; a fixed time gives a wrong one
    // the chance to arrive.
    pumpFor (100);
    EXPECT_EQ (toggles, 2) << "other keys pass";

    // A held key repeats: the repeats toggle nothing. Fed to the peer as the repeats come, so that
    // nothing depends on the server's repeat timing.
    const juce::KeyPress space (juce::KeyPress::spaceKey);
    // Both presses are reported as handled, although the second, with no release in between,
    // toggles nothing. Together they raise the count from 2 to 3, not to 4.
    EXPECT_TRUE (peer->handleKeyPress (space));
    EXPECT_TRUE (peer->handleKeyPress (space));
    EXPECT_EQ (toggles, 2) << "posted, not called";
    pumpFor (100);
    EXPECT_EQ (toggles, 3);

    window->closeButtonPressed(); // a closed window serves no keys
    pumpFor (100);
    // False means the key was not taken, and the count must stay at 3 after pumping, so nothing
    // was posted either.
    EXPECT_FALSE (peer->handleKeyPress (space));
    pumpFor (20);
    EXPECT_EQ (toggles, 3);
}
