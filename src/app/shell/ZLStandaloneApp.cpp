/*
 * Takes the process through its life in one of two roles, which initialise picks from the command
 * line and shutdown reads back from the worker slot: a scanner child with a worker and no window,
 * or the normal program with a window and perhaps a test hook. A quit request from the system
 * passes through systemRequestedQuit, which clears modal components before it lets the application
 * end.
 */
#include "app/shell/ZLStandaloneApp.h"

#include "app/ZLAppFolders.h"
#include "app/ZLPluginManager.h"
#include "app/ZLPluginScannerChannel.h"
#include "app/ZLPluginScannerWorker.h"
#include "app/ZLWrapperType.h"
#include "app/platform/ZLThreadRole.h"
#include "app/shell/ZLStandaloneHolder.h"
#include "app/shell/ZLStandaloneWindow.h"
#include "app/shell/ZLTestHook.h"
#include "engine/ZLManager.h"

namespace
{
// Holds the worker only in a scanner child; outlives the application object.
std::unique_ptr<ZLPluginScannerWorker>& scannerWorkerSlot()
{
    static std::unique_ptr<ZLPluginScannerWorker> worker;
    return worker;
}
} // namespace

ZLStandaloneApp::ZLStandaloneApp()
{
    ZL::setPluginWrapperType (juce::AudioProcessor::wrapperType_Standalone);
}

ZLStandaloneApp::~ZLStandaloneApp() = default;

bool ZLStandaloneApp::isScannerChild() noexcept
{
    return scannerWorkerSlot() != nullptr;
}

void ZLStandaloneApp::initialise (const juce::String& commandLine)
{
    ZLThreadRole::markMessageThread();

    auto& worker = scannerWorkerSlot();
    // The worker reads the command line itself, so it has to exist before the role is known. If it
    // declines, emptying the slot below makes shutdown and isScannerChild see the normal program.
    worker = std::make_unique<ZLPluginScannerWorker>();

    if (worker->initialiseFromCommandLine (commandLine, ZLPluginScannerChannel::commandLineId))
        return;

    worker.reset();

    // Before anything reads a stored file: what a killed save left behind goes.
    getAppFolders().removeStaleTemporaryFiles();

    mainWindow = std::make_unique<ZLStandaloneWindow> (getApplicationName());
    mainWindow->setVisible (true);
    setWindowBorderColour (*mainWindow);
    testHook = ZLTestHook::createFromEnvironment (mainWindow->getHolder());
}

void ZLStandaloneApp::shutdown()
{
    if (auto& worker = scannerWorkerSlot(); worker != nullptr)
    {
        worker.reset();
        return;
    }

    // The hook's commands point at the holder inside the window, so the hook goes first.
    testHook.reset();

    if (mainWindow != nullptr)
    {
        // Needs the processor, which goes with the window below.
        mainWindow->getHolder().saveSession();

        if (const auto& stateFile = mainWindow->getHolder().getStateFile(); stateFile.existsAsFile())
            stateFile.deleteFile();

        mainWindow.reset();
    }

    ZLPluginManager::shutdown();
}

void ZLStandaloneApp::systemRequestedQuit()
{
    if (auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating();
        modal != nullptr && modal->cancelAllModalComponents())
    {
        // The retry looks the application up again, since it may be gone when the delay ends.
        juce::Timer::callAfterDelay (quitRetryDelayMs,
                                     []
                                     {
                                         if (auto* app = juce::JUCEApplicationBase::getInstance())
                                             app->systemRequestedQuit();
                                     });
        return;
    }

    quit();
}

void ZLStandaloneApp::resumed()
{
    if (mainWindow != nullptr)
        if (auto* manager = mainWindow->getHolder().getManager())
            manager->loadUserScales();
}
