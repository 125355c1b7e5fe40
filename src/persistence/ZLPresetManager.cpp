/*
 * Keeps the current preset, the riff labels and the smart tag selection, and maps preset ids to
 * files. Changes follow one pattern: the fields are updated first, then the snapshot for other
 * threads where there is one, and the listeners are called last, so a listener that asks the
 * manager sees the new state.
 */
#include "persistence/ZLPresetManager.h"

#include "app/ZLAppFolders.h"
#include "persistence/ZLStoredIds.h"
#include "vorn/Reader.h"

const juce::String ZLPresetManager::zeroStateId{"FZero State"};

ZLPresetManager::ZLPresetManager (ZLManager& owner)
    : manager (owner)
{
    const auto presets = getAppFolders().presetsFolder;
    factoryFolder = presets.getChildFile ("Factory");
    userFolder = presets.getChildFile ("User");
    imageCacheFolder = presets.getChildFile ("ImageCache");
    libraryFile = presets.getChildFile ("library.zlx");
    factoryPresets.insert (zeroStateId);

    setUpLibrary();
}

ZLPresetManager::~ZLPresetManager()
{
    aliveFlag->store (false);
    finishLibraryWrites();
}

juce::File ZLPresetManager::getPresetFile (const juce::String& presetId) const
{
    // The kind is one whole code point; anything but 'F' lives with the user presets.
    const auto kind = presetId.isEmpty() ? juce::juce_wchar (0) : presetId[0];
    // An empty id gives an empty name here, which the plain-name test then turns into an empty
    // file.
    const auto name = presetId.substring (1);
    const auto& folder = kind == 'F' ? factoryFolder : userFolder;

    // Ids come from stored states and archives: a name never reaches outside its folder.
    if (!isPlainPresetName (name))
        return {};

    return folder.getChildFile (name + ".zlp");
}

void ZLPresetManager::restoreCurrentPreset (const juce::String& presetId)
{
    // Reading goes into a copy, so an exception halfway through leaves the current tags as they
    // were.
    auto tags = currentPresetTags;

    try
    {
        juce::FileInputStream stream (getPresetFile (presetId));
        if (!stream.openedOk())
            return;

        const vorn::Reader reader (stream);
        reader.backend().readByteArray (ZLStoredIds::presetHeader::tags, tags);
    }
    catch (...) // an unreadable preset file only means the tags are unknown; nothing is reported
    {
        return;
    }

    currentPresetTags = tags;
    currentPresetId = presetId;
    previewPresetId = {};
    listeners.call (&Listener::currentPresetChanged, presetId);
    listeners.call (&Listener::previewPresetChanged, previewPresetId);
}

void ZLPresetManager::putBackCurrentPreset (const juce::String& presetId, const juce::String& previewId,
                                            std::array<uint8_t, 3> tags)
{
    currentPresetTags = tags;
    currentPresetId = presetId;
    previewPresetId = previewId;
    listeners.call (&Listener::currentPresetChanged, presetId);
    listeners.call (&Listener::previewPresetChanged, previewId);
}

void ZLPresetManager::notifyRiffPresetChanged (uint8_t riff, const juce::String& label)
{
    if (riff >= riffLabels.size())
        return;

    riffLabels[riff] = label;
    listeners.call (&Listener::riffPresetChanged, riff, label);
}

void ZLPresetManager::selectSmartTag (uint8_t tag)
{
    const auto selected = std::count_if (smartTags.begin(), smartTags.end(),
                                         [] (const auto& entry) { return entry.second; });
    // With tags 3, 7 and 9 selected, choosing 12 changes nothing, yet the listeners are still
    // told. A tag missing from the map, by contrast, returns below without any call.
    if (selected >= 3)
    {
        listeners.call (&Listener::smartTagSelectionChanged);
        return;
    }

    auto it = smartTags.find (tag);
    if (it == smartTags.end())
        return;

    it->second = true;
    setSmartFilterActive (hasSelectedSmartTags());
    // setSmartFilterActive publishes only when the flag changes. If the filter was already on,
    // this call is what makes the newly selected tag visible to other threads.
    publishSmartTags();
    listeners.call (&Listener::smartTagSelectionChanged);
}

bool ZLPresetManager::hasSelectedSmartTags() const
{
    return std::any_of (smartTags.begin(), smartTags.end(), [] (const auto& entry) { return entry.second; });
}

void ZLPresetManager::setSmartFilterActive (bool active)
{
    // An unchanged flag stops here, so listeners hear only of real changes.
    if (smartFilterActive == active)
        return;

    smartFilterActive = active;
    publishSmartTags();
    listeners.call (&Listener::smartFilterChanged, active);
}
