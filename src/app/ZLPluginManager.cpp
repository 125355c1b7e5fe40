#include "app/ZLPluginManager.h"

#include "app/ZLAppFolders.h"
#include "app/ZLKnownPluginFile.h"
#include "app/ZLOutOfProcessScanner.h"
#include "app/ZLPluginFolderWalk.h"

namespace
{
juce::CriticalSection& singletonLock()
{
    static juce::CriticalSection lock;
    return lock;
}

std::atomic<ZLPluginManager*> instance { nullptr };
bool creatingInstance = false; // guarded by singletonLock()
} // namespace

ZLPluginManager* ZLPluginManager::getInstance()
{
    if (auto* existing = instance.load())
        return existing;

    const juce::ScopedLock sl (singletonLock());

    if (auto* existing = instance.load())
        return existing;

    // A call from inside the constructor (same thread, the lock is re-entrant) gets nothing.
    if (creatingInstance)
        return nullptr;

    struct CreatingScope
    {
        CreatingScope() { creatingInstance = true; }
        ~CreatingScope() { creatingInstance = false; }
    } creating;

    auto* created = new ZLPluginManager();
    instance.store (created);
    return created;
}

ZLPluginManager* ZLPluginManager::getInstanceWithoutCreating() noexcept
{
    return instance.load();
}

void ZLPluginManager::deleteInstance()
{
    const juce::ScopedLock sl (singletonLock());
    delete instance.exchange (nullptr);
}

void ZLPluginManager::shutdown()
{
    if (auto* existing = instance.load())
        existing->stopScan();

    deleteInstance();
}

juce::File ZLPluginManager::getKnownPluginListFile()
{
    const auto folder = getAppFolders().appDataFolder;

    if (folder == juce::File())
        return {};

    return folder.getChildFile (".zlvnkest.pgl");
}

ZLPluginManager::ZLPluginManager()
{
    formatManager.addDefaultFormats();
    knownPluginList.addChangeListener (this);

    auto scanner = std::make_unique<ZLOutOfProcessScanner>();
    outOfProcessScanner = scanner.get();
    knownPluginList.setCustomScanner (std::move (scanner));

    loadKnownPluginList();
}

ZLPluginManager::~ZLPluginManager()
{
    knownPluginList.removeChangeListener (this);

    // A running thread here would end the program; stop it rather than trust every caller.
    if (scanThread.joinable())
        stopScan();
}

void ZLPluginManager::stopScan()
{
    cancelRequested = true;

    // Without this the thread would finish the file it waits for, however long a silent child takes.
    const bool rescanRunning = isScanning.load();

    if (rescanRunning)
    {
        outOfProcessScanner->stopRequested = true;
        outOfProcessScanner->interrupt();
    }

    joinScanThread();

    // The rescan's end normally clears it; this covers a rescan that ended just as we set it.
    if (rescanRunning)
        outOfProcessScanner->stopRequested = false;
}

void ZLPluginManager::joinScanThread()
{
    if (! scanThread.joinable())
        return;

    if (scanThread.get_id() == std::this_thread::get_id())
        scanThread.detach(); // a scan that shuts the program down cannot wait for itself
    else
        scanThread.join();
}

bool ZLPluginManager::scanAllFormatsAsync()
{
    if (isScanning.exchange (true))
        return false;

    cancelRequested = false;
    joinScanThread();
    scanThread = std::thread ([this] { runFullRescan(); });
    return true;
}

void ZLPluginManager::setRescanFolders (const juce::FileSearchPath& folders)
{
    rescanFolders = folders;
}

void ZLPluginManager::runFullRescan()
{
    const auto formats = formatManager.getFormats();

    for (auto* format : formats)
    {
        if (! format->canScanForPlugins())
            continue;

        const auto folders =
            rescanFolders.getNumPaths() > 0 ? rescanFolders : format->getDefaultLocationsToSearch();

        {
            // The folders are walked here rather than by the format: links that loop back are then
            // walked once, and a stop ends the walk too.
            juce::PluginDirectoryScanner scanner (knownPluginList, *format, {}, true, juce::File(), true);
            scanner.setFilesOrIdentifiersToScan (ZLPluginFolderWalk::findPluginFiles (
                *format, folders, true, [this] { return cancelRequested.load(); }));
            juce::String current;

            while (! cancelRequested.load())
                if (! scanner.scanNextFile (false, current))
                    break;
        }

        if (cancelRequested.load())
            break;
    }

    isScanning = false;

    if (! cancelRequested.load())
    {
        juce::MessageManager::callAsync ([]
        {
            // The manager may be gone by the time this runs.
            if (auto* manager = getInstanceWithoutCreating())
                manager->knownPluginList.sendChangeMessage();
        });
    }
}

void ZLPluginManager::loadKnownPluginList()
{
    juce::StringArray formatNames;
    for (auto* format : formatManager.getFormats())
        formatNames.add (format->getName());

    // Damaged entries are dropped and the number of entries is bounded: the list compares every
    // entry with all before it, so a huge file would hold this thread for a long time.
    const auto xml = ZLKnownPluginFile::read (getKnownPluginListFile(), formatNames);
    if (xml == nullptr)
        return;

    loading = true;
    knownPluginList.recreateFromXml (*xml);

    // The list announces what the load changed later, on the message thread, when loading is long
    // over: remember what it holds now so that announcement writes nothing.
    if (auto reread = knownPluginList.createXml())
        lastWrittenText = reread->toString();

    loading = false;
}

bool ZLPluginManager::saveKnownPluginList()
{
    auto xml = knownPluginList.createXml();
    return xml != nullptr && writeList (*xml);
}

bool ZLPluginManager::writeList (const juce::XmlElement& xml)
{
    const auto file = getKnownPluginListFile();

    if (file == juce::File() || ! file.getParentDirectory().createDirectory())
        return false;

    if (!ZLKnownPluginFile::write (file, xml))
        return false;

    lastWrittenText = xml.toString();
    return true;
}

void ZLPluginManager::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &knownPluginList || autoSaveSuspended || loading)
        return;

    auto xml = knownPluginList.createXml();

    if (xml == nullptr || xml->toString() == lastWrittenText)
        return;

    writeList (*xml);
}
