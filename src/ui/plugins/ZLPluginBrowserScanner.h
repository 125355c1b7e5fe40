#pragma once

#include "ui/look/ZLDefaultLAF.h"
#include "ui/plugins/ZLPluginBrowserPanel.h"

#include <atomic>
#include <set>

/** The look of the scan dialogs: a dark rounded box with a soft shadow, no icon. */
class ScannerDialogLookAndFeel : public ZLDefaultLAF
{
public:
    ScannerDialogLookAndFeel();

    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& window, const juce::Rectangle<int>& textArea,
                       juce::TextLayout& layout) override;
    int getAlertWindowButtonHeight() override;
    juce::Array<int> getWidthsForTextButtons (juce::AlertWindow& window,
                                              const juce::Array<juce::TextButton*>& buttons) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    int getTextButtonWidthToFitText (juce::TextButton& button, int buttonHeight) override;
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                               bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;

    juce::DropShadow shadow{juce::Colour (0x59000000), 4, {2, 3}};
};

/** One folder scan of the browser: the folder dialog (unless files were given), a warning about
    folders that hold more than plug-ins, then the scan on a pool thread with a progress dialog offering
    "Abort", "Skip Plugin" and "Stop". Every plug-in is examined by the plug-in manager's scanner child.
    At the end it saves the list and removes itself from the panel. Message thread, except the job. */
class ZLPluginBrowserPanel::Scanner : private juce::Timer
{
public:
    Scanner (ZLPluginBrowserPanel& owner, juce::AudioPluginFormat& format, const juce::StringArray& files,
             juce::PropertiesFile* settings, bool allowAsyncInstantiation, int numThreads,
             const juce::String& progressTitle, const juce::String& progressMessage);
    ~Scanner() override;

    /** True when the folder is a root, or equals or contains one of the user's special folders. */
    static bool isUnsuitableFolder (const juce::File& folder);

    /** Result codes of the progress dialog. */
    enum ProgressResult
    {
        abort = 0,
        skipPlugin = 1,
        stop = 2,
        closedByScan = 99
    };

    // What the dialogs show; the tests press their buttons.
    ScannerDialogLookAndFeel dialogLook;
    juce::AlertWindow folderDialog{"Select folders to scan...", {}, juce::MessageBoxIconType::NoIcon};
    juce::AlertWindow progressDialog;
    juce::FileSearchPathListComponent folderList;
    std::unique_ptr<juce::AlertWindow> warningBox;

    /** Reacts to the progress dialog's result as its buttons do. */
    void progressDialogFinished (int result);
    /** Reacts to the folder dialog's result: 1 scans, anything else finishes. */
    void folderDialogFinished (int result);
    /** Reacts to the warning: 1 scans, anything else finishes. */
    void warningFinished (int result);

private:
    class ScanJob;

    void timerCallback() override;
    void warnUserAboutStupidPaths();
    void startScan();
    void finish();
    void enterProgressModalState();
    void stopOutOfProcessScan();

    ZLPluginBrowserPanel& owner;
    juce::AudioPluginFormat& format;
    juce::StringArray filesOrIdentifiersToScan;
    juce::PropertiesFile* settings;
    std::unique_ptr<juce::PluginDirectoryScanner> directoryScanner;
    juce::String pluginBeingScanned;
    juce::SpinLock nameLock;
    double progress = 0.0;
    std::unique_ptr<juce::ThreadPool> pool;
    int numThreads;
    bool allowAsync;
    bool inTimer = false;
    std::atomic<bool> finished{false};
    std::set<juce::String> initiallyFailedFiles;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Scanner)
    JUCE_DECLARE_NON_COPYABLE (Scanner)
};
