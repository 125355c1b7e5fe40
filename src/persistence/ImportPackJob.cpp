#include "persistence/ImportPackJob.h"

#include "app/platform/ZLStoredFile.h"
#include "engine/ZLManager.h"
#include "persistence/ZLImageReader.h"
#include "persistence/ZLLegacyConversion.h"
#include "persistence/ZLPackArchive.h"
#include "persistence/ZLPresetFileHeader.h"
#include "vorn/ElementTree.h"
#include "vorn/Reader.h"

namespace
{
// A pack image is a 200-pixel PNG; anything far larger is not one.
constexpr size_t maxImageBytes = 16 * 1024 * 1024;

/** Whether the bytes read as a preset: a legacy document that converts, or a current one whose
    header the library reads and whose top level is whole. */
bool isReadablePreset (const juce::MemoryBlock& bytes)
{
    try
    {
        juce::MemoryInputStream probe (bytes, false);
        if (ZL::probeFileFormatVersion (probe) == 1)
        {
            juce::MemoryInputStream legacy (bytes, false);
            juce::MemoryOutputStream converted;
            return ZL::convertLegacyFileToV2 (legacy, converted);
        }

        juce::MemoryInputStream stream (bytes, false);
        ZLPresetHeader header;
        ZLPresetFileHeader::read (vorn::Reader (stream), header);

        juce::MemoryInputStream whole (bytes, false);
        juce::MemoryOutputStream unused;
        const vorn::SerializationV2Detail::ElementTree tree (whole, unused);
        return true;
    }
    catch (const std::exception&) // damaged, cut off or no preset at all
    {
        return false;
    }
}
} // namespace

juce::String ImportPackJob::describeRefusedPresets (int refused, int offered)
{
    if (refused <= 0)
        return {};
    if (refused >= offered)
        return "None of its " + juce::String (offered) + (offered == 1 ? " preset" : " presets") +
               " could be read, so the pack was not added.";
    return juce::String (refused) + " of " + juce::String (offered) +
           " presets could not be read and were left out.";
}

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

    // The image is checked before anything is written: an archive whose image is damaged, or no
    // image at all, is refused whole.
    std::optional<juce::MemoryBlock> imageBytes;
    if (ZLPackArchive::isPlainName (description->imageName))
    {
        const auto imageEntry = ZLPackArchive::findEntry (zip, description->imageName + ".png");
        if (imageEntry >= 0)
        {
            imageBytes = ZLPackArchive::readEntry (zip, imageEntry, maxImageBytes);
            if (imageBytes.has_value())
                pack.image.second = ZLImageReader::decode (imageBytes->getData(), imageBytes->getSize());
            if (!pack.image.second.isValid())
            {
                fail (ZLPopupType::packImportFailed, {});
                return jobHasFinished;
            }
        }
    }

    setProgress (0.2);

    int offered = 0, refused = 0;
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
        if (target == juce::File())
            continue;

        // The old preset goes only when the new one was read whole, reads as a preset and has taken
        // its place.
        ++offered;
        const auto existed = target.existsAsFile();
        if (entry >= 0 &&
            extractZipEntryToFile (zip, entry, target, ZL::maxPresetFileBytes, isReadablePreset))
        {
            pack.presetIds.insert ("U" + preset.name);
            if (existed)
                result->replacedIds.push_back ("U" + preset.name);
        }
        else
        {
            ++refused;
        }
    }

    if (offered > 0 && refused == offered)
    {
        fail (ZLPopupType::packImportFailed, describeRefusedPresets (refused, offered));
        return jobHasFinished;
    }
    result->refusedPresets = refused;
    result->offeredPresets = offered;

    if (imageBytes.has_value())
    {
        const auto file =
            ZLPackArchive::reserveFreeFile (snapshot.imageCacheFolder, description->imageName + ".png");
        if (file != juce::File() &&
            ZLStoredFile::writeBytes (file, imageBytes->getData(), imageBytes->getSize()))
        {
            pack.image.first = file.getFileNameWithoutExtension();
        }
        else
        {
            // Without its file the image would not come back at the next start.
            if (file != juce::File())
                file.deleteFile();
            pack.image.second = {};
        }
    }

    setProgress (1.0);
    post ([result] (ZLPresetManager& m) { m.finishImport (std::move (*result)); });
    return jobHasFinished;
}
