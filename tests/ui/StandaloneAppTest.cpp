/*
 * Runs the application object inside the test process: initialise builds the window and its
 * holder, a test works on the manager, processor and editor it reaches through them, and shutdown
 * takes them down again. Stored files lie in the app data folder, which the tests share, so a test
 * that writes there also clears up. The quit scenarios at the end are functions that never return
 * and report through their exit code.
 */
#include "app/ZLAppFolders.h"
#include "app/ZLPluginManager.h"
#include "app/ZLWrapperType.h"
#include "app/shell/ZLStandaloneApp.h"
#include "app/shell/ZLStandaloneHolder.h"
#include "app/shell/ZLStandaloneWindow.h"
#include "engine/ZLManager.h"
#include "engine/ZLPlayhead.h"
#include "engine/ZLProcessor.h"
#include "midi/ZLMidiCommand.h"
#include "midi/ZLMidiMapping.h"
#include "support/MessagePump.h"
#include "ui/editor/ZLEditor.h"
#include "ui/editor/ZLPopupComponent.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace
{
juce::File stateFile()
{
    return getAppFolders().appDataFolder.getChildFile ("state.zlx");
}

/** A component on the desktop that is modal until dismissed and remembers the result it got. */
class ModalDialog : public juce::Component
{
public:
    ModalDialog()
    {
        setSize (200, 100);
        addToDesktop (0);
        setVisible (true);
        // The callback captures this and runs from the message loop after the dismissal, so the
        // dialog has to live until its result has come.
        enterModalState (false, juce::ModalCallbackFunction::create ([this] (int r) { result = r; }));
    }

    // Still -1 while no answer has come, so a 0 proves a dismissal with result 0.
    int result = -1;
};

bool quitPosted()
{
    // Tells whether a quit has been posted without running the loop that would obey it.
    return juce::MessageManager::getInstance()->hasStopMessageBeenSent();
}
} // namespace

TEST (StandaloneApp, NameVersionAndInstances)
{
    ZLStandaloneApp app;
    EXPECT_EQ (app.getApplicationName(), "Kestro 4");
    EXPECT_EQ (app.getApplicationVersion(), "4.0.0");
    EXPECT_TRUE (app.moreThanOneInstanceAllowed());
    EXPECT_EQ (ZL::getPluginWrapperType(), juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_EQ (app.getMainWindow(), nullptr);
}

TEST (StandaloneApp, ShutDownRemovesAStateFileButNotAFolderOfThatName)
{
    enum class Left
    {
        nothing,
        file,
        folder
    };

    for (const auto left : {Left::nothing, Left::file, Left::folder})
    {
        SCOPED_TRACE ((int) left);
        const auto state = stateFile();
        // Removes a file as well as a folder with content, so each round starts from nothing.
        state.deleteRecursively();
        ASSERT_TRUE (getAppFolders().appDataFolder.createDirectory());
        if (left == Left::file)
        {
            ASSERT_TRUE (state.replaceWithText ("left over"));
        }
        if (left == Left::folder)
        {
            // Content makes the folder worth keeping, and create also makes the missing parent
            // folder itself.
            ASSERT_TRUE (state.getChildFile ("keep").create());
        }

        ZLStandaloneApp app;
        app.initialise ({});
        EXPECT_FALSE (ZLStandaloneApp::isScannerChild());

        auto* window = app.getMainWindow();
        ASSERT_NE (window, nullptr);
        EXPECT_TRUE (window->isVisible());
        EXPECT_EQ (window->getName(), "Kestro 4");
        EXPECT_EQ (window->getHolder().getStateFile(), state);

        ZLPluginManager::getInstance(); // a plug-in manager in use is stopped and deleted at the end
        app.shutdown();

        EXPECT_EQ (app.getMainWindow(), nullptr);
        EXPECT_EQ (ZLPluginManager::getInstanceWithoutCreating(), nullptr);
        EXPECT_EQ (state.existsAsFile(), false);
        EXPECT_EQ (state.isDirectory(), left == Left::folder);
        state.deleteRecursively();
    }
}

// Closing the window used to throw the whole session away: the next start had new riffs, 120 BPM, the
// default instrument and window size, and no mappings, routing, key zones or remix slots.
TEST (StandaloneApp, ASessionChangedInEveryPartIsTheSameAfterQuitAndStart)
{
    const auto sessionFile = getAppFolders().appDataFolder.getChildFile ("session.zlst");
    sessionFile.deleteFile();

    // Declared outside the block because the first application must be gone before the second
    // starts; this copy is what the two have in common besides the session file.
    juce::MemoryBlock kept;
    {
        ZLStandaloneApp app;
        app.initialise ({});
        auto& holder = app.getMainWindow()->getHolder();
        auto& m = *holder.getManager();
        using Zone = ZLPerformanceManager::PerformanceFeature;

        // Riffs, tempo, instrument, a mapping, routing, key zones, remix slots and the window's size.
        m.rollGlobalDice();
        m.getRiff (3).addNote (900, 150, 71, 0, 0);
        m.getPlayhead().setTempo (132.25);
        m.getAudioTrackManager().setInternalInstrument (ZLAudioTrackManager::basicTriangle);
        m.getAudioTrackManager().setGain (1.4f);
        m.getMidiManager().getMapping().learnController (midiCommandTable[7].id, 21);
        m.getMidiManager().setPluginOutputRiff (3);
        m.getMidiManager().setRiffOutputChannel (1, 12);
        m.getPerformanceManager().setKeyZoneStart (Zone::remixes, 96);
        m.getPerformanceManager().setKeyZoneChannel (Zone::riffs, 5);
        m.getPerformanceManager().storeRemix (6);
        m.getPerformanceManager().toggleRemixLock (6);
        m.getPerformanceManager().generateRemixes(); // they arrive over a third of a second
        holder.getEditor()->setSize (1280, 960);
        // Outlasts the third of a second the remixes need; a state copied while they still arrived
        // could differ from the one saved at the quit.
        kestro::test::pumpFor (600);
        ASSERT_EQ (m.getEditorWidth(), 1280);

        holder.getProcessor().getStateInformation (kept);
        app.shutdown();
    }
    ASSERT_TRUE (sessionFile.existsAsFile()) << "a quit keeps the session";

    ZLStandaloneApp app;
    app.initialise ({});
    auto& holder = app.getMainWindow()->getHolder();
    EXPECT_EQ (holder.getSessionRestored(), ZLSessionFile::Restored::restored);
    juce::MemoryBlock restored;
    holder.getProcessor().getStateInformation (restored);
    // The byte comparison covers the whole state at once. The values checked after it guard
    // against two copies that agree only because both lack a change.
    EXPECT_TRUE (restored == kept) << "sizes " << kept.getSize() << " and " << restored.getSize();
    // 132.25 has an exact binary form, so comparing with == needs no tolerance.
    EXPECT_EQ (holder.getManager()->getPlayhead().getBpm(), 132.25);
    EXPECT_EQ (holder.getManager()->getAudioTrackManager().getInstrumentName(), "Basic Triangle");
    EXPECT_EQ (app.getMainWindow()->getContentComponent()->getBounds().getWidth(), 1280);
    EXPECT_EQ (app.getMainWindow()->getContentComponent()->getBounds().getHeight(), 960);
    EXPECT_TRUE (holder.getEditor()->getPopupComponent().getPopups().empty());
    app.shutdown();
    sessionFile.deleteFile();
}

TEST (StandaloneApp, ShutDownCreatesNoPluginManager)
{
    ZLStandaloneApp app;
    app.initialise ({});
    // Makes the last check meaningful: the start made no plug-in manager. A shutdown that asked
    // through getInstance would create one merely to delete it.
    ASSERT_EQ (ZLPluginManager::getInstanceWithoutCreating(), nullptr);
    app.shutdown();
    EXPECT_EQ (ZLPluginManager::getInstanceWithoutCreating(), nullptr);
}

TEST (StandaloneApp, ScannerIdWithoutAParentChannelGivesTheNormalApplication)
{
    ZLStandaloneApp app;
    // The id has the scanner's form but names a channel that no parent has opened, so the start
    // must fall back to the window instead of staying a windowless scanner.
    app.initialise ("--kestropluginscanner:no-such-channel");
    EXPECT_FALSE (ZLStandaloneApp::isScannerChild());
    EXPECT_NE (app.getMainWindow(), nullptr);
    app.shutdown();
}

TEST (StandaloneApp, ResumeReadsTheCustomScalesAgain)
{
    ZLStandaloneApp app;
    app.resumed(); // no window yet: nothing to do

    app.initialise ({});
    auto* manager = app.getMainWindow()->getHolder().getManager();
    ASSERT_NE (manager, nullptr);

    // Another instance changed the file meanwhile.
    const auto file = manager->getScalesFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("<ZephlorvaneKestro_Scales><Scale id=\"68\" name=\"Resumed\">"
                                       "<I>0</I><I>3</I><I>7</I></Scale></ZephlorvaneKestro_Scales>"));
    app.resumed();

    // The list is read through a static method, so it is not tied to this one manager. That is
    // also why the file is deleted at the end: later starts in this process would read it.
    const auto& scales = ZLManager::getUserScales();
    ASSERT_EQ (scales.size(), 1u);
    EXPECT_EQ (scales.front().name, "Resumed");
    EXPECT_EQ (scales.front().id, 68);
    EXPECT_EQ (scales.front().degrees, (std::set<uint8_t>{0, 3, 7}));

    app.shutdown();
    file.deleteFile();
}

// Quitting ends the message loop for good, so each quit runs in a child process of its own; the
// child's exit code says whether everything held.

namespace
{
[[noreturn]] void systemQuitWithTwoDialogs()
{
    ZLStandaloneApp app;
    app.initialise ({});
    ModalDialog first, second;

    app.systemRequestedQuit();
    // Both facts are taken before any message runs: the dialogs must have stopped being modal
    // already, and the quit must not be posted yet.
    const bool dismissedAtOnce = !first.isCurrentlyModal() && !second.isCurrentlyModal();
    const bool waited = !quitPosted();

    // The results arrive through the message loop, later than the dismissal itself. The return
    // value can be dropped because the next line reads the outcome.
    kestro::test::pumpUntil ([&] { return first.result == 0 && second.result == 0; });
    const bool resultsZero = first.result == 0 && second.result == 0;
    const bool quitLater = kestro::test::pumpUntil (quitPosted, 5000);

    app.shutdown();
    // std::exit does not unwind this function, so app and the dialogs are not destroyed and the
    // clean-up rests on the shutdown call above.
    std::exit (dismissedAtOnce && waited && resultsZero && quitLater ? 0 : 1);
}

[[noreturn]] void systemQuitWithoutDialogs()
{
    ZLStandaloneApp app;
    app.initialise ({});
    app.systemRequestedQuit();
    // Read without pumping and before shutdown, so the quit must have been posted within the call
    // itself.
    const bool posted = quitPosted();
    app.shutdown();
    std::exit (posted ? 0 : 1);
}

[[noreturn]] void closeButtonWithADialog()
{
    ZLStandaloneApp app;
    app.initialise ({});
    ModalDialog dialog;

    app.getMainWindow()->closeButtonPressed();
    const bool posted = quitPosted();
    // Unlike a system quit, the close button leaves the dialog modal; this is read before shutdown
    // can affect it.
    const bool stillModal = dialog.isCurrentlyModal();
    app.shutdown();
    std::exit (posted && stillModal ? 0 : 1);
}
} // namespace

TEST (StandaloneAppQuit, SystemQuitDismissesModalComponentsThenQuitsOnARetry)
{
    // The threadsafe style starts the test binary anew for the child and runs this test up to
    // EXPECT_EXIT, where a plain fork would copy the process without its other threads.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (systemQuitWithTwoDialogs(), testing::ExitedWithCode (0), "");
}

TEST (StandaloneAppQuit, SystemQuitWithoutModalComponentsQuitsAtOnce)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (systemQuitWithoutDialogs(), testing::ExitedWithCode (0), "");
}

TEST (StandaloneAppQuit, CloseButtonQuitsAtOnceWithoutDismissingAnything)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (closeButtonWithADialog(), testing::ExitedWithCode (0), "");
}
