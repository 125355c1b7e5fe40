#include "persistence/ImportPackJob.h"

#include "app/platform/ZLStoredFile.h"
#include "engine/ZLManager.h"
#include "persistence/ZLLegacyConversion.h"
#include "persistence/ZLPackArchive.h"

namespace
{
// A pack image is a 200-pixel PNG; anything far larger is not one.
constexpr size_t maxImageBytes = 16 * 1024 * 1024;
} // namespace

ImportPackJob::ImportPackJob (ZLPresetManager::Poster poster, juce::URL sourceUrl, Snapshot copied)
    : juce::ThreadPoolJob ("import-pack")
    , post (std::move (poster))
    , source (std::move (sourceUrl))
    , snapshot (std::move (copied))
{
}

void ImportPackJob::setProgress (double progress)
{
    post ([progress] (ZLPresetManager& m) { m.importProgress = progress; });
}

void ImportPackJob::fail (ZLPopupType popup, const juce::String& text)
{
    post ([popup, text] (ZLPresetManager& m) { m.getManager().addPopupMessage (popup, text, nullptr); });
    if (snapshot.onFinished)
        snapshot.onFinished();
}

juce::ThreadPoolJob::JobStatus ImportPackJob::runJob()
{
    setProgress (0.1);
    if (snapshot.onStarted)
        snapshot.onStarted();

    // A FIFO or a device picked in the chooser would block this thread when opened.
    if (source.isLocalFile() && !ZLStoredFile::isRegularFile (source.getLocalFile()))
    {
        fail (ZLPopupType::packImportFailed, {});
        return jobHasFinished;
    }

    const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                             .withConnectionTimeoutMs (1000);
    std::unique_ptr<juce::InputStream> stream (source.createInputStream (options));
    if (stream == nullptr)
    {
        fail (ZLPopupType::packImportFailed, {});
        return jobHasFinished;
    }

    juce::ZipFile zip (stream.get(), false);

    // Refused before a single file is written, however the entries would unpack.
    if (!ZLPackArchive::isWithinLimits (zip))
    {
        fail (ZLPopupType::packImportFailed, {});
        return jobHasFinished;
    }

    const auto description = ZLPackArchive::readDescription (zip);
    if (!description.has_value())
    {
        fail (ZLPopupType::packImportFailed, {});
        return jobHasFinished;
    }

    if (snapshot.packNames.contains (description->name))
    {
        fail (ZLPopupType::packExists, description->name);
        return jobHasFinished;
    }

    auto result = std::make_shared<ZLPresetManager::ImportResult>();
    result->pack = std::make_unique<ZLPresetPack>();
    auto& pack = *result->pack;
    pack.name = description->name;
    pack.author = description->author;
    pack.description = description->description;

    if (ZLPackArchive::isPlainName (description->imageName))
    {
        const auto imageEntry = ZLPackArchive::findEntry (zip, description->imageName + ".png");
        if (imageEntry >= 0)
        {
            const auto file =
                ZLPackArchive::reserveFreeFile (snapshot.imageCacheFolder, description->imageName + ".png");
            if (file != juce::File() && extractZipEntryToFile (zip, imageEntry, file, maxImageBytes))
            {
                pack.image.first = file.getFileNameWithoutExtension();
                pack.image.second = juce::ImageCache::getFromFile (file);
            }
            else if (file != juce::File())
            {
                file.deleteFile();
            }
        }
    }

    setProgress (0.2);

    const auto count = description->presets.size();
    for (size_t k = 0; k < count; ++k)
    {
        if (shouldExit())
            return jobHasFinished;

        const auto& preset = description->presets[k];
        setProgress (0.2 + 0.8 * (double) k / (double) count);

        if (!ZLPackArchive::isPlainName (preset.name) || snapshot.factoryIds.count ("F" + preset.name) > 0)
            continue;

        const auto entry =
            ZLPackArchive::findEntry (zip, "_presets/p" + juce::String (preset.index) + ".zlp");
        const auto target = ZLPackArchive::childInside (snapshot.userFolder, preset.name + ".zlp");
        if (entry < 0 || target == juce::File())
            continue;

        // The old preset goes only when the new one was read whole and has taken its place.
        const auto existed = target.existsAsFile();
        if (extractZipEntryToFile (zip, entry, target, ZL::maxPresetFileBytes))
        {
            pack.presetIds.insert ("U" + preset.name);
            if (existed)
                result->replacedIds.push_back ("U" + preset.name);
        }
    }

    setProgress (1.0);
    post ([result] (ZLPresetManager& m) { m.finishImport (std::move (*result)); });
    return jobHasFinished;
}
