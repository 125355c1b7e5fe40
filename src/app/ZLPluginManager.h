#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <thread>

class ZLOutOfProcessScanner;

/** The process-wide registry of instrument plug-ins: the format manager, the known-plug-in list kept
    in ".zlvnkest.pgl" in the application-data folder (saved whenever it changes), and a full rescan
    of every format's default folders on a thread of its own. Every scan of the list runs through the
    out-of-process scanner.

    Created on first use under a process-wide lock and deleted explicitly at shutdown, after its scan
    thread was stopped.
*/
class ZLPluginManager : private juce::ChangeListener
{
public:
    /** The instance, created on first use; null for a call made from inside the constructor.
        Safe from any thread. */
    static ZLPluginManager* getInstance();

    /** The instance if it exists, else null; safe from any thread. */
    static ZLPluginManager* getInstanceWithoutCreating() noexcept;

    /** Takes the instance out under the process-wide lock and deletes it. Stop its scan first. */
    static void deleteInstance();

    /** Stops and joins the scan thread of a living instance, then deletes it. Safe to call when no
        instance exists; whichever of the application and the processor comes first does the work. */
    static void shutdown();

    /** Asks the full rescan to stop, makes a file it waits for give up, and joins the scan thread.
        Returns once the thread has ended, without waiting for a silent child. */
    void stopScan();

    /** Starts the full rescan on the scan thread unless one is running; message thread.
        Returns true when a rescan was started. */
    bool scanAllFormatsAsync();

    /** Writes the known-plug-in file through a temporary file; false when that failed. */
    bool saveKnownPluginList();

    /** Reads the known-plug-in file; a missing or unreadable file leaves the list empty. */
    void loadKnownPluginList();

    /** ".zlvnkest.pgl" in the application-data folder; empty when there is no such folder. */
    static juce::File getKnownPluginListFile();

    /** True while the full rescan's thread works. */
    bool isScanRunning() const noexcept { return isScanning.load(); }

    /** True once a stop was asked for, until the next rescan starts. */
    bool shouldStop() const noexcept { return cancelRequested.load(); }

    /** Folders the full rescan searches instead of each format's defaults (tests point it at a
        folder of their own); an empty path restores the defaults. Message thread, while no rescan runs. */
    void setRescanFolders (const juce::FileSearchPath& folders);

    /** The formats plug-ins are created through (the VST3 format alone). */
    juce::AudioPluginFormatManager formatManager;

    /** Every known and blacklisted plug-in. */
    juce::KnownPluginList knownPluginList;

    /** While true, changes of the list are not saved (the browser's folder scans); message thread. */
    bool autoSaveSuspended = false;

    /** The scanner the list owns; used to stop or interrupt a scan. */
    ZLOutOfProcessScanner* outOfProcessScanner = nullptr;

private:
    ZLPluginManager();
    ~ZLPluginManager() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void runFullRescan();
    void joinScanThread();
    bool writeList (const juce::XmlElement& xml);

    std::atomic<bool> isScanning { false };
    std::atomic<bool> cancelRequested { false };
    std::thread scanThread;
    bool loading = false; // true while the file is read, so the changes it causes are not written back
    juce::FileSearchPath rescanFolders;
    juce::String lastWrittenText; // the file's content as last read or written

    JUCE_DECLARE_NON_COPYABLE (ZLPluginManager)
};
