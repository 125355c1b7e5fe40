/*
 * Runs a plug-in scan from the choice of folders to the saved list, with its dialogs on the
 * message thread and the testing on a thread pool. The constructor either starts at once or shows
 * the folder dialog, whose answer passes through the unsuitable-folder check to startScan. From
 * there the pool's jobs pull files from one shared directory scanner, and a timer polls their
 * progress, the current name and the finished flag. finish() saves the list, closes the dialogs
 * and posts the scanner's own deletion. Dialog callbacks hold weak references, because they can
 * arrive after the scanner is gone.
 */
#include "ui/plugins/ZLPluginBrowserScanner.h"

#include "app/ZLOutOfProcessScanner.h"
#include "app/ZLPluginFolderWalk.h"
#include "app/ZLPluginManager.h"
#include "ui/look/ZLFonts.h"
#include "ui/plugins/ZLPluginScanSettings.h"

#include <cmath>

namespace
{
ZLOutOfProcessScanner* outOfProcessScanner()
{
    // Asking without creating keeps a late call, such as one during shutdown, from bringing a new
    // manager to life. Callers have to handle null.
    auto* manager = ZLPluginManager::getInstanceWithoutCreating();
    return manager != nullptr ? manager->outOfProcessScanner : nullptr;
}

/** Makes a child's pending answer give up, so the scan moves on. Safe from any thread. */
void skipPendingScanRequest()
{
    if (auto* scanner = outOfProcessScanner())
        scanner->interrupt();
}

void setDialogColours (juce::AlertWindow& dialog)
{
    dialog.setColour (juce::AlertWindow::backgroundColourId, juce::Colours::transparentBlack);
    dialog.setColour (juce::ProgressBar::backgroundColourId, juce::Colour (0xFF252835));
    dialog.setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0xFF59EDFD));
    // drawAlertBox leaves the area outside its rounded corners unpainted, so the dialog must not
    // claim to be opaque.
    dialog.setOpaque (false);
}

/** Puts a dialog inside the browser's window, above everything there. A window of its own could open
    behind the main window, and its see-through corners show black where the system composes no
    windows; inside, it is painted with the window. */
void placeInside (juce::Component& browser, juce::AlertWindow& dialog)
{
    auto* top = browser.getTopLevelComponent();
    // If the browser is itself the top-level component, the dialog keeps its own window.
    // addChildComponent does not show the dialog; entering the modal state does.
    if (top != &browser && dialog.getParentComponent() != top)
        top->addChildComponent (dialog);
}
} // namespace

//==============================================================================
ScannerDialogLookAndFeel::ScannerDialogLookAndFeel()
{
    setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xFF252835));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xFFEEEEEE));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xFFEEEEEE));
    setColour (juce::ListBox::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::ListBox::outlineColourId, juce::Colour (0x14FFFFFF));
    setColour (juce::ListBox::textColourId, juce::Colour (0xF2EEEEEE));
    setColour (juce::FileSearchPathListComponent::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF1C1D25));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xFFEEEEEE));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xFF1C1D25).darker (0.55f));
    setColour (juce::ProgressBar::backgroundColourId, juce::Colour (0xFF252835));
    setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0xFF59EDFD));
}

void ScannerDialogLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& window,
                                             const juce::Rectangle<int>& textArea, juce::TextLayout& layout)
{
    // The box sits one pixel inside the window on each side, hence the 2 taken off. Clamping the
    // size and the corner keeps the path valid for a tiny window.
    const auto w = juce::jmax ((float) window.getWidth() - 2.0f, 0.0f);
    const auto h = juce::jmax ((float) window.getHeight() - 2.0f, 0.0f);
    const auto corner = juce::jmin (5.0f, w / 2, h / 2);

    juce::Path box;
    box.addRoundedRectangle (1.0f, 1.0f, w, h, corner);
    shadow.drawForPath (g, box);
    g.setColour (juce::Colour (0xFF1C1D25));
    g.fillPath (box);
    g.setColour (juce::Colour (0x14FFFFFF));
    g.drawRoundedRectangle (1.0f, 1.0f, w, h, corner, 1.0f);

    g.setColour (juce::Colour (0xF2C9CCDB));
    layout.draw (g, textArea.toFloat());
}

int ScannerDialogLookAndFeel::getAlertWindowButtonHeight()
{
    return 34;
}

juce::Array<int> ScannerDialogLookAndFeel::getWidthsForTextButtons (juce::AlertWindow&,
                                                                    const juce::Array<juce::TextButton*>& buttons)
{
    // This is the font drawButtonText uses, so the measured width fits the drawn text. A 60.2
    // pixel text needs 93 with its padding and gets the minimum of 108; a 100.5 pixel text gets
    // 133.
    const auto font = ZLFonts::getMainFont (13.5f, 0.1f);
    juce::Array<int> widths;
    for (auto* button : buttons)
        widths.add (juce::jmax (108, (int) std::ceil (font.getStringWidthFloat (button->getButtonText()) + 32.0f)));
    return widths;
}

juce::Font ScannerDialogLookAndFeel::getAlertWindowTitleFont()
{
    return ZLFonts::getDisplayFontBold (18.0f, 0.1f);
}

juce::Font ScannerDialogLookAndFeel::getAlertWindowMessageFont()
{
    return ZLFonts::getMainFont (13.5f, 0.1f);
}

int ScannerDialogLookAndFeel::getTextButtonWidthToFitText (juce::TextButton& button, int buttonHeight)
{
    const auto font = ZLFonts::getDisplayFontExtraBold ((float) buttonHeight * 0.43f, 0.1f);
    const auto text = button.getButtonText();
    // At a height of 22 the floor is 42, so a 10 pixel text, which needs 34, still gets 42. A text
    // containing "change" gets at least 124.
    auto width = juce::jmax (buttonHeight + 20, (int) std::ceil (font.getStringWidthFloat (text) + 24.0f));
    if (text.containsIgnoreCase ("change"))
        width = juce::jmax (width, 124);
    return width;
}

void ScannerDialogLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                     bool highlighted, bool down)
{
    // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps it sharp and
    // inside the button.
    const auto area = juce::Rectangle<float> (0.5f, 0.5f, juce::jmax (0.0f, button.getWidth() - 1.0f),
                                              juce::jmax (0.0f, button.getHeight() - 1.0f));
    const juce::Colour fill (0xFF252835);
    g.setColour (down ? fill.brighter (0.14f) : highlighted ? fill.brighter (0.07f) : fill);
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (juce::Colour (0x1FFFFFFF));
    g.drawRoundedRectangle (area, 4.0f, 1.0f);
}

void ScannerDialogLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (juce::Colour (button.isEnabled() ? 0xFFEEEEEE : 0x66EEEEEE));
    g.setFont (ZLFonts::getMainFont (13.5f, 0.1f));
    g.drawText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(), juce::Justification::centred,
                true);
}

//==============================================================================
class ZLPluginBrowserPanel::Scanner::ScanJob : public juce::ThreadPoolJob
{
public:
    explicit ScanJob (Scanner& s) : juce::ThreadPoolJob ("pluginscan"), scanner (s) {}

    // Each pool thread runs one such job, and they share the directory scanner, which hands out
    // the files. The loop ends when the pool asks the job to exit or when no files are left.
    JobStatus runJob() override
    {
        while (! shouldExit())
        {
            // Peeking at the name and taking the file are separate steps, so with several threads
            // another job may take the file named here. That is acceptable because the name is
            // just shown in the progress dialog.
            auto next = scanner.directoryScanner->getNextPluginFileThatWillBeScanned();
            {
                // The spin lock covers the string assignment alone, so the message thread never
                // waits for a plug-in to be tested.
                const juce::SpinLock::ScopedLockType lock (scanner.nameLock);
                scanner.pluginBeingScanned = next;
            }

            juce::String name;
            // Passing true skips files that are already listed and unchanged. A false result means
            // the files have run out; the job then raises the flag and leaves the closing to the
            // timer, since dialogs belong to the message thread.
            if (! scanner.directoryScanner->scanNextFile (true, name))
            {
                scanner.finished = true;
                break;
            }
        }
        return jobHasFinished;
    }

private:
    Scanner& scanner;
};

//==============================================================================
ZLPluginBrowserPanel::Scanner::Scanner (ZLPluginBrowserPanel& o, juce::AudioPluginFormat& f,
                                        const juce::StringArray& files, juce::PropertiesFile* s, bool async,
                                        int threads, const juce::String& progressTitle,
                                        const juce::String& progressMessage)
    : progressDialog (progressTitle, progressMessage, juce::MessageBoxIconType::NoIcon),
      owner (o),
      format (f),
      filesOrIdentifiersToScan (files),
      settings (s),
      numThreads (juce::jmax (1, threads)),
      allowAsync (async)
{
    // The failures known so far are recorded before this scan can add its own.
    for (const auto& failed : owner.knownList.getBlacklistedFiles())
        initiallyFailedFiles.insert (failed);

    for (auto* dialog : {&folderDialog, &progressDialog})
    {
        placeInside (owner, *dialog);
        dialog->setLookAndFeel (&dialogLook);
        dialog->setAlwaysOnTop (true);
        setDialogColours (*dialog);
    }

    folderList.setLookAndFeel (&dialogLook);
    folderList.setColour (juce::FileSearchPathListComponent::backgroundColourId, juce::Colours::transparentBlack);
    folderList.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    folderList.setColour (juce::ListBox::outlineColourId, juce::Colour (0x14FFFFFF));
    folderList.setColour (juce::ListBox::textColourId, juce::Colour (0xF2EEEEEE));
    folderList.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xFF121217));
    folderList.setColour (juce::ScrollBar::trackColourId, juce::Colours::transparentBlack);
    folderList.setColour (juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack);
    folderList.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0x739398B7));

    auto path = format.getDefaultLocationsToSearch();

    // Given files need no folder choice, and a format without default folders has none to offer.
    // startScan() then runs inside the constructor, before the owner can have stored this scanner,
    // so it must not rely on owner.currentScanner.
    if (! filesOrIdentifiersToScan.isEmpty() || path.getNumPaths() == 0)
    {
        startScan();
        return;
    }

    // Without a settings file the dialog offers the format's default folders.
    if (settings != nullptr)
        path = getLastSearchPath (*settings, format);

    folderList.setSize (500, 300);
    folderList.setPath (path);

    // The JUCE path list does not expose its buttons, so they are found by their text. This has to
    // follow setSize, whose layout would undo the shifts. The "change" button grows to the left: x
    // 400 and width 124 become 372 and 152, and the right edge stays at 524.
    for (auto* child : folderList.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
        {
            if (button->getButtonText() == "-")
                button->setTopLeftPosition (button->getX() + 6, button->getY());
            else if (button->getButtonText().containsIgnoreCase ("change"))
                button->setBounds (button->getX() - 28, button->getY(), button->getWidth() + 28, button->getHeight());
        }

    folderDialog.addCustomComponent (&folderList);
    folderDialog.addButton ("Scan", 1, juce::KeyPress (juce::KeyPress::returnKey));
    folderDialog.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The modal call returns at once and its callback comes later, perhaps after this scanner was
    // deleted; the weak reference then turns it into nothing. The dialog is a member, so it must
    // not be deleted when dismissed.
    juce::WeakReference<Scanner> weak (this);
    folderDialog.enterModalState (true, juce::ModalCallbackFunction::create ([weak] (int result)
                                                                              {
                                                                                  if (weak != nullptr)
                                                                                      weak->folderDialogFinished (result);
                                                                              }),
                                  false);
}

// Shuts down in dependency order: the timer, the looks, the threads, then the directory scanner
// the threads were using.
ZLPluginBrowserPanel::Scanner::~Scanner()
{
    stopTimer();
    folderList.setLookAndFeel (nullptr);
    folderDialog.setLookAndFeel (nullptr);
    progressDialog.setLookAndFeel (nullptr);

    if (pool != nullptr)
    {
        // A scan thread may be waiting for the child's answer, so that wait is ended first.
        // Otherwise removing the jobs could block for up to its limit of 60 seconds.
        stopOutOfProcessScan();
        pool->removeAllJobs (true, 60000);
        pool.reset();
    }

    // Noted before the reset below, which would erase the sign that a scan had begun.
    const bool scanStarted = directoryScanner != nullptr;
    directoryScanner.reset();

    // A scan ended by the panel going away still keeps what it found.
    if (scanStarted)
        if (auto* manager = ZLPluginManager::getInstanceWithoutCreating(); manager != nullptr && manager->autoSaveSuspended)
        {
            // finish() clears this flag too, so the save here happens only when the scan did not
            // get that far.
            manager->autoSaveSuspended = false;
            manager->saveKnownPluginList();
        }
}

bool ZLPluginBrowserPanel::Scanner::isUnsuitableFolder (const juce::File& folder)
{
    // JUCE returns a root folder as its own parent, so this catches whole drives and "/".
    if (folder.getParentDirectory() == folder)
        return true;

    for (const auto kind : {juce::File::globalApplicationsDirectory, juce::File::userHomeDirectory,
                            juce::File::userDocumentsDirectory, juce::File::userDesktopDirectory,
                            juce::File::tempDirectory, juce::File::userMusicDirectory,
                            juce::File::userMoviesDirectory, juce::File::userPicturesDirectory})
    {
        const auto special = juce::File::getSpecialLocation (kind);
        // A folder is unsuitable if it is a special location or contains one. With the home folder
        // at "/Users/me", "/Users" is refused because home lies inside it, while
        // "/Users/me/Music/Plugins" passes. Locations the system does not provide come back as an
        // empty File and are skipped.
        if (special != juce::File() && (folder == special || special.isAChildOf (folder)))
            return true;
    }

    return false;
}

void ZLPluginBrowserPanel::Scanner::folderDialogFinished (int result)
{
    // 1 is the "Scan" button; every other result, including Escape, ends the scanner without a
    // scan.
    if (result == 1)
        warnUserAboutStupidPaths();
    else
        finish();
}

void ZLPluginBrowserPanel::Scanner::warnUserAboutStupidPaths()
{
    const auto path = folderList.getPath();

    // The loop stops at the first unsuitable folder and returns to wait for the answer. Agreeing
    // leads straight to startScan(), so one answer covers the whole path. Entries that are not
    // absolute paths raise no warning.
    for (int i = 0; i < path.getNumPaths(); ++i)
    {
        const auto text = path[i].getFullPathName();
        if (! juce::File::isAbsolutePath (text) || ! isUnsuitableFolder (path[i]))
            continue;

        // Held in a member because the box has to live on after this method returns, until its
        // modal callback runs.
        warningBox = std::make_unique<juce::AlertWindow> (
            "Plugin Scanning",
            juce::String ("If you choose to scan folders that contain non-plugin files, then scanning may take a "
                          "long time, and can cause crashes when attempting to load unsuitable files.")
                + "\r\n" + "Are you sure you want to scan the folder \"" + text + "\"?",
            juce::MessageBoxIconType::WarningIcon);
        placeInside (owner, *warningBox);
        warningBox->setLookAndFeel (&dialogLook);
        warningBox->setAlwaysOnTop (true);
        setDialogColours (*warningBox);
        warningBox->addButton ("Scan", 1, juce::KeyPress (juce::KeyPress::returnKey));
        warningBox->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

        juce::WeakReference<Scanner> weak (this);
        warningBox->enterModalState (true, juce::ModalCallbackFunction::create ([weak] (int result)
                                                                                {
                                                                                    if (weak != nullptr)
                                                                                        weak->warningFinished (result);
                                                                                }),
                                     false);
        return;
    }

    startScan();
}

void ZLPluginBrowserPanel::Scanner::warningFinished (int result)
{
    // Hidden rather than destroyed, as this is called from the box's own modal callback.
    if (warningBox != nullptr)
        warningBox->setVisible (false);

    if (result == 1)
        startScan();
    else
        finish();
}

void ZLPluginBrowserPanel::Scanner::startScan()
{
    folderDialog.setVisible (false);

    auto& list = owner.knownList;
    if (! list.getBlacklistedFiles().isEmpty())
    {
        const auto types = list.getTypes();
        list.clear();
        for (const auto& type : types)
            list.addType (type);
    }

    // The flag stays set while the scan changes the list; finish() or the destructor clears it and
    // saves.
    if (auto* manager = ZLPluginManager::getInstanceWithoutCreating())
        manager->autoSaveSuspended = true;

    const auto path = folderList.getPath();
    // The empty search path leaves the JUCE scanner no folders to walk itself; its files are set
    // explicitly below.
    directoryScanner = std::make_unique<juce::PluginDirectoryScanner> (list, format, juce::FileSearchPath(), true,
                                                                       juce::File(), allowAsync);

    if (! filesOrIdentifiersToScan.isEmpty())
    {
        directoryScanner->setFilesOrIdentifiersToScan (filesOrIdentifiersToScan);
    }
    else
    {
        // Walked here rather than by the format, so folders that link back into themselves are
        // walked once.
        directoryScanner->setFilesOrIdentifiersToScan (
            ZLPluginFolderWalk::findPluginFiles (format, path, true, [] { return false; }));

        // Storing the path lets the next folder dialog start from it. Scans of given files skip
        // this, since no folders were chosen.
        if (settings != nullptr)
        {
            setLastSearchPath (*settings, format, path);
            settings->saveIfNeeded();
        }
    }

    progressDialog.addButton ("Abort", abort, juce::KeyPress (juce::KeyPress::escapeKey));
    progressDialog.addButton ("Skip Plugin", skipPlugin);
    progressDialog.addButton ("Stop", stop);
    // The bar keeps a reference to the progress member, so timerCallback() just has to write the
    // new value there.
    progressDialog.addProgressBarComponent (progress);
    enterProgressModalState();

    // The jobs use the directory scanner as soon as they start, so it must already exist and have
    // its files. The pool owns each job and deletes it.
    pool = std::make_unique<juce::ThreadPool> (numThreads, 0, juce::Thread::Priority::normal);
    for (int i = 0; i < numThreads; ++i)
        pool->addJob (new ScanJob (*this), true);

    startTimer (20);
}

// Called when the scan starts and again after each "Skip Plugin", because any button press ends
// the modal state.
void ZLPluginBrowserPanel::Scanner::enterProgressModalState()
{
    juce::WeakReference<Scanner> weak (this);
    progressDialog.enterModalState (true, juce::ModalCallbackFunction::create ([weak] (int result)
                                                                                {
                                                                                    if (weak != nullptr)
                                                                                        weak->progressDialogFinished (result);
                                                                                }),
                                    false);
}

void ZLPluginBrowserPanel::Scanner::stopOutOfProcessScan()
{
    // Set before the interrupt, so a thread released from its wait can already see that the scan
    // is to stop.
    if (auto* scanner = outOfProcessScanner())
        scanner->stopRequested = true;
    skipPendingScanRequest();
}

void ZLPluginBrowserPanel::Scanner::progressDialogFinished (int result)
{
    // This result comes from finish() closing the dialog itself, so there is no user request to
    // act on.
    if (result == closedByScan)
        return;

    if (result == skipPlugin)
    {
        // Just the pending answer is given up; the jobs go on with the next file and the dialog is
        // shown again.
        skipPendingScanRequest();
        enterProgressModalState();
        return;
    }

    // "Abort" ends the scan like "Stop": what earlier scans and this one found stays in the list.
    stopOutOfProcessScan();
    // Closing is left to the next timer tick, so a stopped scan and a completed one end along the
    // same path.
    finished = true;
}

void ZLPluginBrowserPanel::Scanner::timerCallback()
{
    // Ignores a tick that arrives while an earlier one is still being handled, as could happen if
    // a call below dispatched messages.
    if (inTimer)
        return;

    const juce::ScopedValueSetter<bool> guard (inTimer, true);

    if (directoryScanner != nullptr)
        progress = (double) directoryScanner->getProgress();

    if (finished)
    {
        finish();
        return;
    }

    juce::String name;
    {
        // The name is copied under the lock and shown after its release, so scan threads do not
        // spin while the dialog lays out its text.
        const juce::SpinLock::ScopedLockType lock (nameLock);
        name = pluginBeingScanned;
    }
    progressDialog.setMessage ("Testing" + juce::String (":\n\n") + name);
}

// Ends the scanner on every path: a cancelled folder dialog or warning, a stopped scan and a
// completed one. It must therefore work when no scan was started.
void ZLPluginBrowserPanel::Scanner::finish()
{
    stopTimer();

    if (auto* manager = ZLPluginManager::getInstanceWithoutCreating())
    {
        manager->autoSaveSuspended = false;
        manager->saveKnownPluginList();
    }

    // After "Abort" or "Stop" the button press has already ended the modal state, so there is
    // nothing to exit. Otherwise closedByScan tells progressDialogFinished() to ignore the
    // callback.
    if (progressDialog.isCurrentlyModal (false))
        progressDialog.exitModalState (closedByScan);
    progressDialog.setVisible (false);
    folderDialog.setVisible (false);

    // Deletes this scanner, after the current event: it may have been called from a dialog's or the
    // timer's own callback.
    juce::Component::SafePointer<ZLPluginBrowserPanel> panel (&owner);
    // By the time the posted call runs, the panel may be gone or hold a different scanner.
    // Comparing the pointers makes sure that just this one is deleted; its destructor then waits
    // for any job still running.
    juce::WeakReference<Scanner> weak (this);
    juce::MessageManager::callAsync ([panel, weak]
                                     {
                                         if (panel != nullptr && weak != nullptr
                                             && panel->currentScanner.get() == weak.get())
                                             panel->currentScanner.reset();
                                     });
}
