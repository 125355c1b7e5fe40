// The library: the user-preset scan, the library file, favourites, renaming, deleting, filters and packs.
#include "persistence/ZLPresetManager.h"

#include "app/platform/ZLStoredFile.h"
#include "engine/ZLConstants.h"
#include "engine/ZLManager.h"
#include "persistence/ZLImageReader.h"
#include "persistence/ZLLegacyXml.h"

#include <mutex>

namespace
{
juce::String nameOf (const juce::String& presetId)
{
    return presetId.substring (1);
}

// Every "*.zlp" directly in the folder; hidden files are half-written temporary files.
juce::Array<juce::File> presetFilesIn (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false, "*.zlp");
}

void fillIds (ZLPresetIdSet& ids, const juce::XmlElement* list)
{
    if (list == nullptr)
        return;
    for (auto* child : list->getChildIterator())
        if (!child->isTextElement())
            ids.insert (child->getAllSubText());
}

const juce::XmlElement* childIgnoringCase (const juce::XmlElement& parent, juce::StringRef tagName)
{
    for (auto* child : parent.getChildIterator())
        if (!child->isTextElement() && child->getTagName().equalsIgnoreCase (tagName))
            return child;
    return nullptr;
}

constexpr ZLStoredFile::Limits libraryLimits{8 * 1024 * 1024, 16};
// The image cache holds the program's own 200-pixel PNGs; far larger files are not ones it wrote.
constexpr size_t maxStoredImageBytes = 16 * 1024 * 1024;

const char* const libraryWriteFailedMessage = "The preset library could not be saved.";
} // namespace

//==============================================================================
// Library writes run one at a time on the pool: each job writes the newest document scheduled so
// far, so a slower earlier job can never put older content over newer.
struct ZLPresetManager::LibraryWriter
{
    std::mutex lock;
    std::unique_ptr<juce::XmlElement> pending;
    juce::File file;

    // Writes what is pending; false when a write failed. Any thread.
    bool flush()
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (pending == nullptr)
            return true;
        const auto document = std::move (pending);
        return ZLStoredFile::writeXml (file, *document);
    }
};

void ZLPresetManager::startLibraryWriter()
{
    libraryWriter = std::make_shared<LibraryWriter>();
    libraryWriter->file = libraryFile;
}

void ZLPresetManager::finishLibraryWrites()
{
    // A write the pool did not get to before it was emptied is made now.
    if (libraryWriter != nullptr)
        libraryWriter->flush();
}

std::unique_ptr<juce::XmlElement> ZLPresetManager::makeLibraryDocument() const
{
    auto root = std::make_unique<juce::XmlElement> (kPresetLibraryTag);

    auto* favoriteList = root->createNewChildElement ("Favorite");
    for (const auto& id : favorites)
        favoriteList->createNewChildElement ("F")->addTextElement (id);

    auto* smartList = root->createNewChildElement ("Smart");
    for (const auto& id : smartPresets)
        smartList->createNewChildElement ("S")->addTextElement (id);

    auto* packList = root->createNewChildElement ("Packs");
    for (const auto& pack : packs)
    {
        auto* p = packList->createNewChildElement ("Pack");
        p->setAttribute ("name", pack->name);
        p->setAttribute ("author", pack->author);
        p->setAttribute ("description", pack->description);
        p->setAttribute ("image", pack->image.first);
        for (const auto& id : pack->presetIds)
            p->createNewChildElement ("P")->addTextElement (id);
    }
    return root;
}

bool ZLPresetManager::writeLibrary()
{
    {
        const std::lock_guard<std::mutex> guard (libraryWriter->lock);
        libraryWriter->pending = makeLibraryDocument();
    }
    return libraryWriter->flush();
}

void ZLPresetManager::saveContent()
{
    // The content is copied here, on the message thread; the pool thread only writes the copy.
    {
        const std::lock_guard<std::mutex> guard (libraryWriter->lock);
        libraryWriter->pending = makeLibraryDocument();
    }

    std::weak_ptr<LibraryWriter> writer = libraryWriter;
    std::weak_ptr<std::atomic<bool>> alive = aliveFlag;
    auto* owner = &manager;
    manager.getThreadPool().addJob (
        [writer, alive, owner]
        {
            auto w = writer.lock();
            if (w == nullptr || w->flush())
                return;
            if (auto a = alive.lock(); a != nullptr && a->load())
                owner->postWarningMessage (libraryWriteFailedMessage);
        });
}

void ZLPresetManager::readLibrary()
{
    rescanUserPresets();

    const auto bytes = ZLStoredFile::readBytes (libraryFile, libraryLimits.maxBytes);
    const auto root = bytes.has_value() && ZL::hasNoInnerProcessingInstruction (bytes->getData(), bytes->getSize())
                          ? ZLStoredFile::parseXml (bytes->getData(), bytes->getSize(), libraryLimits.maxDepth)
                          : nullptr;
    if (root == nullptr || !root->getTagName().equalsIgnoreCase (kPresetLibraryTag))
        return;

    favorites.clear();
    fillIds (favorites, childIgnoringCase (*root, "Favorite"));

    smartPresets.clear();
    fillIds (smartPresets, childIgnoringCase (*root, "Smart"));

    forgetPackImageTargets (0, packs.size());
    packs.clear();
    if (auto* packList = childIgnoringCase (*root, "Packs"))
    {
        for (auto* element : packList->getChildIterator())
        {
            if (element->isTextElement())
                continue;

            auto pack = std::make_unique<ZLPresetPack>();
            pack->name = element->getStringAttribute ("name");
            pack->author = element->getStringAttribute ("author");
            pack->description = element->getStringAttribute ("description");
            pack->image.first = element->getStringAttribute ("image");

            const auto imageFile = isPlainPresetName (pack->image.first)
                                       ? imageCacheFolder.getChildFile (pack->image.first + ".png")
                                       : juce::File();
            // A damaged file, or one that is no image, leaves the pack its default look; the name stays.
            if (imageFile != juce::File() && imageFile.existsAsFile())
                pack->image.second = ZLImageReader::readFile (imageFile, maxStoredImageBytes);
            else
                pack->image.first = {};

            for (auto* child : element->getChildIterator())
            {
                if (child->isTextElement())
                    continue;
                const auto id = child->getAllSubText();
                const auto file = getPresetFile (id);
                if (file != juce::File() && file.existsAsFile())
                    pack->presetIds.insert (id);
            }
            packs.push_back (std::move (pack));
        }
    }
}

//==============================================================================
void ZLPresetManager::rescanUserPresets()
{
    userPresets.clear();
    const auto oldTags = std::move (smartTags);
    smartTags.clear();

    const auto collectTags = [this, &oldTags] (const juce::String& id)
    {
        if (!readHeaderOf (id))
            return;
        for (auto tag : info.tags)
        {
            if (tag == 0 || tag == 255 || smartTags.count (tag) > 0)
                continue;
            const auto old = oldTags.find (tag);
            smartTags[tag] = old != oldTags.end() && old->second;
        }
    };

    for (const auto& file : presetFilesIn (userFolder))
    {
        const auto id = "U" + file.getFileNameWithoutExtension();
        if (userPresets.insert (id).second)
            collectTags (id);
    }

    for (const auto& id : ZLPresetIdSet (factoryPresets))
        collectTags (id);

    if (smartFilterActive && !hasSelectedSmartTags())
    {
        smartFilterActive = false;
        listeners.call (&Listener::smartFilterChanged, false);
    }
    publishSmartTags();

    if (smartTags != oldTags)
        listeners.call (&Listener::smartTagsChanged);
}

void ZLPresetManager::publishSmartTags() noexcept
{
    uint32_t packed = smartFilterActive ? 0x80000000u : 0u;
    int count = 0;
    for (const auto& [tag, selected] : smartTags)
        if (selected && count < 3)
            packed |= (uint32_t) tag << (8 * count++);
    smartTagSnapshot = packed;
}

ZLPresetManager::SmartTagSelection ZLPresetManager::getSmartTagSelection() const noexcept
{
    const auto packed = smartTagSnapshot.load();
    SmartTagSelection selection;
    if ((packed & 0x80000000u) == 0)
        return selection;
    for (int i = 0; i < 3; ++i)
        if (const auto tag = (uint8_t) (packed >> (8 * i)); tag != 0)
            selection.tags[selection.count++] = tag;
    return selection;
}

void ZLPresetManager::setFavorite (const juce::String& presetId, bool favorite)
{
    if ((favorites.count (presetId) > 0) == favorite)
        return;

    if (favorite)
        favorites.insert (presetId);
    else
        favorites.erase (presetId);

    listeners.call (&Listener::favoritesChanged);
    saveContent();
}

bool ZLPresetManager::renamePreset (const juce::String& requestedOldId, const juce::String& newId)
{
    const auto oldId = findStoredId (requestedOldId);
    const auto newName = nameOf (newId);
    if (oldId.startsWithChar ('F'))
        return false; // factory presets keep their names

    if (factoryPresets.count ("F" + newName) > 0 || userPresets.count (newId) > 0)
    {
        manager.addPopupMessage (ZLPopupType::presetExists, newName, nullptr);
        return false;
    }

    const auto source = getPresetFile (oldId);
    const auto target = isPlainPresetName (newName) ? userFolder.getChildFile (newName + ".zlp") : juce::File();
    if (source == juce::File() || target == juce::File() || !source.moveFileTo (target))
    {
        manager.addPopupMessage (ZLPopupType::presetSaveFailed, newName, nullptr);
        return false;
    }

    userPresets.erase (oldId);
    userPresets.insert (newId);

    if (currentPresetId == oldId)
    {
        currentPresetId = newId;
        listeners.call (&Listener::currentPresetChanged, currentPresetId);
    }
    else if (previewPresetId == oldId)
    {
        previewPresetId = newId;
    }
    if (infoPresetId == oldId)
        infoPresetId = newId;

    bool changed = false;
    for (auto* ids : {&favorites, &smartPresets})
        if (ids->erase (oldId) > 0)
        {
            ids->insert (newId);
            changed = true;
        }

    for (auto& pack : packs)
        if (pack->presetIds.erase (oldId) > 0)
        {
            pack->presetIds.insert (newId);
            changed = true;
            break;
        }

    if (changed)
        saveContent();
    return true;
}

void ZLPresetManager::deletePreset (const juce::String& requestedId, bool keepPacks)
{
    const auto presetId = findStoredId (requestedId);

    // A factory preset's file comes back at every start and is never deleted here; it only leaves
    // the lists below (a pack deleted with its presets takes its factory presets along).
    if (!presetId.startsWithChar ('F'))
    {
        const auto file = getPresetFile (presetId);
        if (file == juce::File() || (file.existsAsFile() && !file.deleteFile()))
            return;

        userPresets.erase (presetId);
        if (previewPresetId.isNotEmpty() && previewPresetId == presetId)
            setPreviewPreset ({});
    }

    bool changed = favorites.erase (presetId) > 0;
    changed = smartPresets.erase (presetId) > 0 || changed;

    if (keepPacks)
        return;

    for (auto& pack : packs)
        if (pack->presetIds.erase (presetId) > 0)
        {
            changed = true;
            break;
        }

    if (changed)
        saveContent();
}

void ZLPresetManager::setFilter (uint8_t category, int16_t packIndex)
{
    filterCategory = category == 4 ? 0 : category;
    selectedPack = packIndex < 0 || (size_t) packIndex >= packs.size() ? (int16_t) -1 : packIndex;
    listeners.call (&Listener::filterChanged);
}

bool ZLPresetManager::addPack (std::unique_ptr<ZLPresetPack>& pack)
{
    if (pack == nullptr)
        return false;
    for (const auto& existing : packs)
        if (existing->name == pack->name)
            return false;

    packs.push_back (std::move (pack));
    selectedPack = (int16_t) (packs.size() - 1);
    saveContent();
    return true;
}

void ZLPresetManager::deletePack (int16_t packIndex, bool deletePresets)
{
    if (packIndex < 0 || (size_t) packIndex >= packs.size())
        return;

    if (deletePresets)
        for (const auto& id : ZLPresetIdSet (packs[(size_t) packIndex]->presetIds))
            deletePreset (id, true);

    forgetPackImageTargets ((size_t) packIndex, (size_t) packIndex + 1);
    packs.erase (packs.begin() + packIndex);
    if (selectedPack >= (int16_t) packs.size())
        selectedPack = -1;

    listeners.call (&Listener::filterChanged);
    saveContent();
}
