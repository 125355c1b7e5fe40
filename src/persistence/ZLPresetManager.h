#pragma once

#include "engine/ZLListenerList.h"
#include "persistence/ZLPresetHeader.h"
#include "persistence/ZLPresetIdSet.h"
#include "persistence/ZLPresetPack.h"
#include "persistence/ZLReportedFiles.h"
#include "sequencer/ZLSequencerBase.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class ZLManager;
class ZLSequencer;

/** The preset library of one processor: which preset is current, where each riff came from, the
    smart (genre) tags and their selection, favourites and packs.

    Message thread only, unless a declaration says otherwise. Notifications go through
    ZLListenerList: at once on the message thread, posted from any other thread.
*/
class ZLPresetManager
{
public:
    /** The id of the empty factory state the constructor writes; the default current preset. */
    static const juce::String zeroStateId;

    /** The preset library's notifications. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void currentPresetChanged (const juce::String& /*presetId*/) {}
        virtual void riffPresetChanged (uint8_t /*riff*/, const juce::String& /*label*/) {}
        virtual void previewPresetChanged (const juce::String& /*presetId*/) {}
        virtual void presetInfoChanged (const juce::String& /*presetId*/) {}
        virtual void filterChanged() {}
        virtual void favoritesChanged() {}
        virtual void smartPresetsChanged() {}
        virtual void packsChanged() {}
        virtual void packImageChanged (int16_t /*packIndex*/) {}
        virtual void smartFilterChanged (bool /*active*/) {}
        /** The set of smart tags or their selection changed at a rescan. */
        virtual void smartTagsChanged() {}
        /** A smart tag was selected. */
        virtual void smartTagSelectionChanged() {}
    };

    /** Built by the manager after its riffs; the folders come from the presets folder. */
    explicit ZLPresetManager (ZLManager& manager);
    ~ZLPresetManager();

    ZLPresetManager (const ZLPresetManager&) = delete;
    ZLPresetManager& operator= (const ZLPresetManager&) = delete;

    /** The file of an id: "<name>.zlp" in the factory folder for 'F', in the user folder otherwise;
        an id whose name holds a path separator or is "." or ".." has no file (an empty juce::File). */
    juce::File getPresetFile (const juce::String& presetId) const;

    /** After a stored state was loaded: makes the preset current without loading it. Reads the
        file's genre tags; a file that cannot be read changes nothing and reports nothing. */
    void restoreCurrentPreset (const juce::String& presetId);

    /** Puts the current preset back as it was before a state load that failed, whether or not its
        file can still be read; tells the listeners as restoreCurrentPreset does. */
    void putBackCurrentPreset (const juce::String& presetId, const juce::String& previewId,
                               std::array<uint8_t, 3> tags);

    /** Stores where a riff came from and tells the listeners; riffs past 5 are ignored. */
    void notifyRiffPresetChanged (uint8_t riff, const juce::String& label);

    /** Selects a tag of the map; at most three are selected and none is ever deselected here. */
    void selectSmartTag (uint8_t tag);

    /** True when any smart tag is selected. */
    bool hasSelectedSmartTags() const;

    /** Stores the flag; tells the listeners when it changed. */
    void setSmartFilterActive (bool active);

    //==============================================================================
    // Preset files
    /** Loads a preset into the manager: a legacy file is converted first; with the scale lock on,
        the riffs keep the selected riff's scale. As a preview only the preview id changes;
        otherwise the preset becomes current and the riff labels follow. A failure is reported as
        reportPresetLoadFailure says. */
    void loadPreset (const juce::String& presetId, bool asPreview);

    /** Writes the current state as a preset file with the tags (through a temporary file that then
        replaces the old one) and makes it current. False, with nothing written, for an empty id, a
        name that is not a plain file name, a user preset under a factory name, or a failed write. */
    bool savePreset (const juce::String& presetId, const std::array<uint8_t, 3>& tags);

    /** Starts, changes or, with an empty id, ends a preview. The live state is kept aside when a
        preview starts and comes back when it ends or fails. */
    void setPreviewPreset (const juce::String& presetId);

    /** Reads a preset's header into `info` and `infoPresetId` and notifies presetInfoChanged. A
        file that cannot be read changes nothing and reports nothing: headers are read for views
        and scans, not because the user asked for that preset. */
    void readPresetHeader (const juce::String& presetId);

    /** A preset the user asked for could not be read: queues the load-failure popup with its name,
        once until its file changes (another size or modification time). Safe from any thread. */
    void reportPresetLoadFailure (const juce::String& presetId);

    /** Rewrites a preset file's genre tags in place (through a temporary file); false, with the file
        and the records unchanged, for a file without tags or one that cannot be read or written. */
    bool setPresetTags (const juce::String& presetId, const std::array<uint8_t, 3>& tags);

    /** Whether one of the file's three tag bytes is the tag; a file without tags has the tags 0. */
    bool presetHasTag (const juce::String& presetId, uint8_t tag) const;

    /** The complexity level 0..3 of the current state. */
    uint8_t computePresetKind() const;

    /** Whether a preset name can be a file name of its own: not empty, no separators, not "." or
        "..", no control characters. Safe from any thread. */
    static bool isPlainPresetName (const juce::String& name);

    //==============================================================================
    // The library
    /** Renames a user preset; a taken name queues the name-taken popup, a file that cannot be moved
        the save-failure popup, and both return false. */
    bool renamePreset (const juce::String& oldId, const juce::String& newId);

    /** Deletes a user preset's file and forgets it; a previewed preset ends its preview first. With
        keepPacks the packs are left alone (a whole pack is being deleted). */
    void deletePreset (const juce::String& presetId, bool keepPacks);

    /** Adds or removes a favourite; notifies and saves only when that changes anything. */
    void setFavorite (const juce::String& presetId, bool favorite);

    /** Rebuilds the user presets and the smart tags from the disk, keeping the tags' selection. */
    void rescanUserPresets();

    /** Rescans, then takes the favourites, smart ids and packs from the library file; a missing or
        foreign file leaves them as they are. */
    void readLibrary();

    /** Writes the library file now, through a temporary file; false when it could not. */
    bool writeLibrary();

    /** Writes the library file on the pool: the content is copied now, and writes run one at a
        time, the newest content last. A failed write posts a warning. */
    void saveContent();

    /** The browser's view: category 4 is stored as 0, a pack index outside the list as -1. */
    void setFilter (uint8_t category, int16_t packIndex);

    /** Takes the pack and selects it unless a pack of the same name exists (then false, and the
        caller keeps it). */
    bool addPack (std::unique_ptr<ZLPresetPack>& pack);

    /** Removes a pack, with its user presets when asked. */
    void deletePack (int16_t packIndex, bool deletePresets);

    /** Writes every embedded factory preset that is missing or differs in size from its resource. */
    void installFactoryPresets();

    //==============================================================================
    // Pack archives and pack images
    /** Writes pack packIndex as a pack archive on the pool. The archive replaces the target only
        when it was written whole; then onDone is called on the pool thread. A target that cannot be
        written, or an archive that cannot be made, queues the export-failure popup. */
    void exportPack (int16_t packIndex, const juce::File& target, std::function<void()> onDone);

    /** Imports a pack archive on the pool: its presets go to the user folder, its image to the image
        cache, and the pack is added and selected. Failures queue the import-failure popup, a taken
        pack name the pack-exists popup. */
    void importPack (const juce::URL& source);

    /** Scales the image (or the image file's) to fit packImageSize on the pool, stores it as a PNG in
        the image cache and hands it to the target pair on the message thread; an image that cannot be
        loaded or written queues the image-load popup. Without file and image the target is cleared
        at once. The target is a pack's image pair or one kept by a caller that calls
        forgetPackImageTarget before it goes. */
    void setPackImage (int16_t packIndex, const juce::File& imageFile, const juce::Image& image,
                       std::pair<juce::String, juce::Image>* target);

    /** The caller's target pair is going: an image still being made for it is dropped. */
    void forgetPackImageTarget (const std::pair<juce::String, juce::Image>* target);

    //==============================================================================
    // Riffs from the library
    /** Candidate presets per complexity level 0..3. */
    using LevelLists = std::array<std::vector<juce::String>, 4>;

    /** The smart tags a generation draws from: the selected ones, in tag order, while the smart
        filter is on. Safe from any thread. */
    struct SmartTagSelection
    {
        std::array<uint8_t, 3> tags{};
        uint8_t count = 0;
    };
    SmartTagSelection getSmartTagSelection() const noexcept;

    /** The library level of a randomiser complexity 0..100. */
    static uint8_t levelForComplexity (uint8_t complexity);

    /** One id of the nearest filled level to the target (the lower one first at equal distance),
        drawn at random; none when every level is empty. Safe from any thread. */
    static std::optional<juce::String> chooseFromLevels (const LevelLists& levels, uint8_t target);

    /** Loads into the riff the same riff of a library preset of the riff's complexity level (and
        with the tag, when given); the zero state is never chosen. False when no preset qualifies
        (nothing reported) or the chosen one cannot be read (reported). Reads the files on the
        calling thread. */
    bool loadRiffFromPreset (uint8_t riff, std::optional<uint8_t> tag);

    /** The loader of a picked library riff: calling it loads the riff into the given sequencer
        (reporting a damaged file) and answers whether it did. */
    using RiffLoader = std::function<bool (ZLSequencer&)>;

    /** The pick of loadRiffFromPreset, with the files read on the calling thread before anything is
        loaded, so that no riff's lock is held while they are read; empty when no preset qualifies.
        Message thread. */
    RiffLoader pickRiffFromPreset (uint8_t riff, std::optional<uint8_t> tag);

    /** Receives the loader of a picked library riff on the message thread. */
    using LaterRiffHandler = std::function<void (const RiffLoader& load)>;

    /** The same pick for a riff generated off the message thread: the ids are copied on the message
        thread, the files are read on the pool, and the handler gets the loader on the message thread.
        One pick per riff at a time. Safe from any thread. */
    void loadRiffFromPresetLater (uint8_t riff, std::optional<uint8_t> tag, LaterRiffHandler onPicked);

    /** Reads one riff's steps and notes of a preset into the tables; false, with the tables
        unchanged, when it cannot be read. */
    bool readRiffTables (const juce::String& presetId, uint8_t riff,
                         std::array<ZLStep, ZLSequencerBase::numSteps>& steps,
                         ZLSequencerBase::NoteList& notes) const;

    /** The current preset's id. */
    const juce::String& getCurrentPresetId() const noexcept { return currentPresetId; }
    /** Where riff 0..5 came from. */
    const juce::String& getRiffLabel (uint8_t riff) const noexcept { return riffLabels[riff % 6]; }

    ZLManager& getManager() const noexcept { return manager; }

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    /** Called by the import job when it starts, on the pool thread; empty until the library browser
        sets it. */
    std::function<void()> onImportStarted;
    /** Called when an import ends with success or failure (not when cancelled), on the pool thread
        or the message thread. */
    std::function<void()> onImportFinished;

    /** "F" + name of the factory presets found on disk, and the zero state. */
    ZLPresetIdSet factoryPresets;
    /** "U" + name of the user presets found on disk. */
    ZLPresetIdSet userPresets;
    ZLPresetIdSet favorites;
    /** Filled from the library file only; kept up to date on rename and delete. */
    ZLPresetIdSet smartPresets;
    /** Every genre tag 1..254 that some preset carries, mapped to whether it is selected. */
    std::map<uint8_t, bool> smartTags;
    /** Whether the browser filters by the selected smart tags. */
    bool smartFilterActive = false;
    /** The packs in library order. */
    std::vector<std::unique_ptr<ZLPresetPack>> packs;

private:
    ZLManager& manager;

public:
    /** The presets folder's "Factory", "User" and "ImageCache" children. */
    juce::File factoryFolder, userFolder, imageCacheFolder;
    /** The presets folder's "library.zlx". */
    juce::File libraryFile;
    /** The edge length in pixels pack images are scaled to fit. */
    float packImageSize = 200.0f;
    juce::String currentPresetId = zeroStateId;
    /** Per riff, the text that names where the riff came from. */
    std::array<juce::String, 6> riffLabels;
    /** The preset being auditioned; empty when no preview runs. */
    juce::String previewPresetId;
    /** The preset whose header was read last, and that header. */
    juce::String infoPresetId;
    ZLPresetHeader info;
    /** The genre tags of the current preset. */
    std::array<uint8_t, 3> currentPresetTags{0, 0, 0};
    /** The live state kept while a preview runs. */
    juce::MemoryBlock liveState;
    /** 0 all presets, 1 factory, 2 user, 3 favourites, 4 smart presets, 5 the selected pack. */
    uint8_t filterCategory = 0;
    /** Index into packs, or -1. */
    int16_t selectedPack = -1;
    /** Progress of a running pack import, 0.0 to 1.0; the job posts its steps, so only the message
        thread writes it. */
    double importProgress = 0.0;
    juce::PNGImageFormat pngFormat;

    /** A call for the message thread that runs only while the manager lives. */
    using Deferred = std::function<void (ZLPresetManager&)>;
    /** Posts a Deferred; safe from any thread, also after the manager has gone. */
    using Poster = std::function<void (Deferred)>;

    /** What an import job hands back: the pack, the user presets whose files it replaced, and how
        many of the presets it tried could not be read. */
    struct ImportResult
    {
        std::unique_ptr<ZLPresetPack> pack;
        std::vector<juce::String> replacedIds;
        int refusedPresets = 0;
        int offeredPresets = 0;
    };

private:
    friend class ImportPackJob;
    friend class CreatePackImageJob;

    //==============================================================================
    enum class RiffLoadResult
    {
        loaded,
        noRiff,
        unreadable
    };
    struct LibraryWriter;

    void setUpLibrary();
    void startLibraryWriter();
    void finishLibraryWrites();
    void createFolders();
    void scanFactoryPresets();
    /** The id the sets hold for an id that may differ from it in letter case. */
    juce::String findStoredId (const juce::String& presetId) const;
    std::optional<juce::MemoryBlock> readPresetBytes (const juce::String& presetId) const;
    ZLPresetHeader makeHeader (const std::array<uint8_t, 3>& tags) const;
    /** The state as a preset body, after the header when one is given. Throws what the writer throws. */
    juce::MemoryBlock writeStateBlock (const ZLPresetHeader* header) const;
    /** Reads and applies the preset's file and returns its bytes; throws on any failure. */
    juce::MemoryBlock applyPresetFile (const juce::String& presetId);
    bool tryLoadPreset (const juce::String& presetId, bool asPreview);
    void backUpLiveState();
    bool restoreLiveState();
    bool readHeaderOf (const juce::String& presetId);
    std::unique_ptr<juce::XmlElement> makeLibraryDocument() const;
    void publishSmartTags() noexcept;
    std::vector<juce::String> libraryIdsForPick() const;
    static void addToLevels (LevelLists& levels, const juce::String& id, const ZLPresetHeader& header,
                             std::optional<uint8_t> tag);
    static RiffLoadResult loadRiffElement (const juce::MemoryBlock& presetFile, uint8_t riff, ZLSequencer& target);
    bool reportRiffLoad (RiffLoadResult result, const juce::String& presetId);

    Poster makePoster();
    void finishImport (ImportResult result);
    void finishPackImage (int16_t packIndex, std::pair<juce::String, juce::Image>* target,
                          const juce::String& name, const juce::Image& image);
    /** Packs first..end-1 are going: images still being made for them are dropped. */
    void forgetPackImageTargets (size_t first, size_t end);

    std::shared_ptr<LibraryWriter> libraryWriter;
    /** Cleared when the manager goes, so that posted calls and pool jobs still on their way do nothing. */
    std::shared_ptr<std::atomic<bool>> aliveFlag = std::make_shared<std::atomic<bool>> (true);
    std::array<std::atomic<bool>, 6> pendingRiffPicks{};
    /** The selected smart tags (bytes 0..2) and the smart filter (bit 31), for other threads. */
    std::atomic<uint32_t> smartTagSnapshot{0};

    /** The damaged preset files already reported. */
    ZLReportedFiles reportedFiles;

    /** Target pairs of setPackImage whose owners are still there: a pack removed, or a caller that
        forgot its pair, leaves this set, so a late image is never written into freed memory. */
    std::set<const std::pair<juce::String, juce::Image>*> imageTargets;

    ZLListenerList<Listener> listeners;
};
