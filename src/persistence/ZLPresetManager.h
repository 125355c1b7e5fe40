#pragma once

#include "engine/ZLListenerList.h"
#include "persistence/ZLPresetHeader.h"
#include "persistence/ZLPresetIdSet.h"
#include "persistence/ZLPresetPack.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class ZLManager;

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

    /** Stores where a riff came from and tells the listeners; riffs past 5 are ignored. */
    void notifyRiffPresetChanged (uint8_t riff, const juce::String& label);

    /** Selects a tag of the map; at most three are selected and none is ever deselected here. */
    void selectSmartTag (uint8_t tag);

    /** True when any smart tag is selected. */
    bool hasSelectedSmartTags() const;

    /** Stores the flag; tells the listeners when it changed. */
    void setSmartFilterActive (bool active);

    /** The current preset's id. */
    const juce::String& getCurrentPresetId() const noexcept { return currentPresetId; }
    /** Where riff 0..5 came from. */
    const juce::String& getRiffLabel (uint8_t riff) const noexcept { return riffLabels[riff % 6]; }

    ZLManager& getManager() const noexcept { return manager; }

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    /** Called by the import job when it starts; empty until the library browser sets it. */
    std::function<void()> onImportStarted;
    /** Called by the import job when it ends with success or failure (not when cancelled). */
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
    /** Progress of a running pack import, 0.0 to 1.0. */
    double importProgress = 0.0;
    juce::PNGImageFormat pngFormat;

private:
    ZLListenerList<Listener> listeners;
};
