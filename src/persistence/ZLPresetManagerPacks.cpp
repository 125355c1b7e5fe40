// Pack archives and pack images: the message-thread side of the pack jobs.
#include "persistence/ZLPresetManager.h"

#include "app/ZLAppFolders.h"
#include "engine/ZLManager.h"
#include "engine/ZLThreadPool.h"
#include "persistence/CreatePackImageJob.h"
#include "persistence/ExportPackJob.h"
#include "persistence/ImportPackJob.h"
#include "persistence/ZLPackArchive.h"

#include <juce_events/juce_events.h>

// Hands pack exports, imports and image making to the thread pool and applies their results to the
// manager. A job gets copies of the names, ids and folders it needs, plus a poster that queues a
// call on the message thread and drops it if the manager has gone by then. finishImport and
// finishPackImage take the results: they change the packs, save and tell the listeners.
// imageTargets holds the addresses that may still receive an image, so a target must be forgotten
// before its memory goes.
ZLPresetManager::Poster ZLPresetManager::makePoster()
{
    // The manager goes on the message thread, so a check there cannot race with its destruction.
    std::weak_ptr<std::atomic<bool>> alive = aliveFlag;
    auto* self = this;
    return [alive, self] (Deferred call)
    {
        juce::MessageManager::callAsync (
            [alive, self, call = std::move (call)]
            {
                if (auto a = alive.lock(); a != nullptr && a->load())
                    call (*self);
            });
    };
}

void ZLPresetManager::exportPack (int16_t packIndex, const juce::File& target, std::function<void()> onDone)
{
    if (packIndex < 0 || (size_t) packIndex >= packs.size())
        return;

    // The target may be a new or an existing file, but its folder must already exist. A bad target
    // is reported here, before a job is queued.
    if (target == juce::File() || target.isDirectory() || !target.getParentDirectory().isDirectory())
    {
        manager.addPopupMessage (ZLPopupType::packExportFailed, {}, nullptr);
        return;
    }

    const auto& pack = *packs[(size_t) packIndex];
    ZLPackArchive::Contents contents;
    contents.name = pack.name;
    contents.author = pack.author;
    contents.description = pack.description;
    contents.imageFolder = imageCacheFolder;
    contents.imageFile = ZLPackArchive::childInside (imageCacheFolder, pack.image.first + ".png");
    // Without an image name the path above would end in a bare ".png", so the empty File stands
    // for "no image".
    if (pack.image.first.isEmpty())
        contents.imageFile = juce::File();
    // An id for which getPresetFile gives no file is left out, and the export goes on with the
    // others.
    for (const auto& id : pack.presetIds)
        if (const auto file = getPresetFile (id); file != juce::File())
            contents.presetFiles.push_back (file);
    contents.presetFolders = {factoryFolder, userFolder};
    contents.sampleFolder = getAppFolders().documentsFolder;

    manager.getThreadPool().addJob (
        new ExportPackJob (makePoster(), std::move (contents), target, std::move (onDone)), true);
}

void ZLPresetManager::importPack (const juce::URL& source)
{
    // The ids, pack names and folders are copied here so that the job does not read the manager's
    // own containers while the message thread changes them.
    ImportPackJob::Snapshot snapshot;
    snapshot.factoryIds = factoryPresets;
    for (const auto& pack : packs)
        snapshot.packNames.add (pack->name);
    snapshot.userFolder = userFolder;
    snapshot.imageCacheFolder = imageCacheFolder;
    snapshot.onStarted = onImportStarted;
    snapshot.onFinished = onImportFinished;

    manager.getThreadPool().addJob (new ImportPackJob (makePoster(), source, std::move (snapshot)), true);
}

void ZLPresetManager::finishImport (ImportResult result)
{
    // The replaced presets are new files now: what was recorded about the old ones goes.
    for (const auto& id : result.replacedIds)
    {
        if (previewPresetId.isNotEmpty() && previewPresetId == id)
            setPreviewPreset ({});
        favorites.erase (id);
        smartPresets.erase (id);
        // This runs before addPack, so a replaced id leaves the older packs but stays in the pack
        // that was just imported.
        for (auto& pack : packs)
            pack->presetIds.erase (id);
    }

    if (!addPack (result.pack))
    {
        if (onImportFinished)
            onImportFinished();
        manager.addPopupMessage (ZLPopupType::packImportFailed, {}, nullptr);
        return;
    }

    rescanUserPresets();
    saveContent();
    filterCategory = 5;
    listeners.call (&Listener::packsChanged);
    // The view moved to the new pack: whoever shows the selected pack must show this one now.
    listeners.call (&Listener::filterChanged);
    if (result.refusedPresets > 0)
        manager.addPopupMessage (
            ZLPopupType::packImportFailed,
            ImportPackJob::describeRefusedPresets (result.refusedPresets, result.offeredPresets), nullptr);
    if (onImportFinished)
        onImportFinished();
}

void ZLPresetManager::setPackImage (int16_t packIndex, const juce::File& imageFile, const juce::Image& image,
                                    std::pair<juce::String, juce::Image>* target)
{
    if (imageFile.existsAsFile() || image.isValid())
    {
        // The address is registered before the job is queued, because finishPackImage accepts only
        // addresses found in this set.
        if (target != nullptr)
            imageTargets.insert (target);
        manager.getThreadPool().addJob (new CreatePackImageJob (makePoster(), packIndex, imageFile, image,
                                                                target, imageCacheFolder, packImageSize),
                                        true);
        return;
    }

    // With neither a file nor a valid image the call clears the image at once, without a job. A
    // negative packIndex still notifies the listeners but saves nothing.
    if (target != nullptr)
        *target = {};
    listeners.call (&Listener::packImageChanged, packIndex);
    if (packIndex >= 0)
        saveContent();
}

void ZLPresetManager::forgetPackImageTarget (const std::pair<juce::String, juce::Image>* target)
{
    imageTargets.erase (target);
}

// Covers the half-open range from first to end, cut off at the number of packs: with 5 packs, 2 to
// 10 forgets packs 2, 3 and 4. Call it while those packs are still in the list, since their
// addresses are taken from it.
void ZLPresetManager::forgetPackImageTargets (size_t first, size_t end)
{
    for (auto i = first; i < end && i < packs.size(); ++i)
        imageTargets.erase (&packs[i]->image);
}

void ZLPresetManager::finishPackImage (int16_t packIndex, std::pair<juce::String, juce::Image>* target,
                                       const juce::String& name, const juce::Image& image)
{
    // A pack deleted, or a caller gone, while the image was being made takes nothing.
    if (imageTargets.count (target) == 0)
        return;

    *target = {name, image};
    listeners.call (&Listener::packImageChanged, packIndex);
    // The index may be out of date by now, so the content is saved only if the pack at that index
    // still owns the target.
    if (packIndex >= 0 && (size_t) packIndex < packs.size() && &packs[(size_t) packIndex]->image == target)
        saveContent();
}
