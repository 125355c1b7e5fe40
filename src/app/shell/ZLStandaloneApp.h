#pragma once

#include "engine/ZLConstants.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ZLStandaloneWindow;
class ZLTestHook;

/** The application object. Started normally it opens the main window; started with the plug-in
    scanner's command-line id it stays a windowless scanner child until its parent goes away.
    Message thread.
*/
class ZLStandaloneApp : public juce::JUCEApplication
{
public:
    /** Marks the process as the stand-alone application. */
    ZLStandaloneApp();
    ~ZLStandaloneApp() override;

    const juce::String getApplicationName() override { return applicationName; }
    const juce::String getApplicationVersion() override { return applicationVersion; }
    bool moreThanOneInstanceAllowed() override { return true; }

    /** Becomes a scanner child when the command line carries the scanner id, else opens the window. */
    void initialise (const juce::String& commandLine) override;

    /** A scanner child only drops its worker; the application keeps its session for the next start,
        removes "state.zlx" (a file, never a folder), deletes the window and stops the plug-in
        manager. */
    void shutdown() override;

    void anotherInstanceStarted (const juce::String&) override {}

    /** Dismisses open modal components first and asks again 100 ms later; quits once none is left. */
    void systemRequestedQuit() override;

    void suspended() override {}

    /** Reads the custom scales again. */
    void resumed() override;

    void unhandledException (const std::exception*, const juce::String&, int) override {}
    void memoryWarningReceived() override {}

    /** The main window; null in a scanner child and after shut-down. */
    ZLStandaloneWindow* getMainWindow() const noexcept { return mainWindow.get(); }

    /** True while this process serves plug-in scans for its parent. */
    static bool isScannerChild() noexcept;

    static constexpr const char* applicationName = "Kestro 4";
    static constexpr const char* applicationVersion = kApplicationVersion;
    static constexpr int quitRetryDelayMs = 100;

private:
    std::unique_ptr<ZLStandaloneWindow> mainWindow;
    std::unique_ptr<ZLTestHook> testHook; // only when a test asks for it

    JUCE_DECLARE_NON_COPYABLE (ZLStandaloneApp)
};
