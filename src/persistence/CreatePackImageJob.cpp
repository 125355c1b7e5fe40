/*
 * Scales a picture on the pool thread, stores it as a PNG under a free name, puts it in JUCE's
 * image cache and posts the result to the preset manager. Any failure posts a popup instead and
 * ends the job.
 */
#include "persistence/CreatePackImageJob.h"

#include "app/platform/ZLStoredFile.h"
#include "engine/ZLManager.h"
#include "persistence/ZLImageReader.h"
#include "persistence/ZLPackArchive.h"

CreatePackImageJob::CreatePackImageJob (ZLPresetManager::Poster poster, int16_t index, juce::File file,
                                        juce::Image picture, std::pair<juce::String, juce::Image>* pair,
                                        juce::File cacheFolder, float edge)
    : juce::ThreadPoolJob ("create-pack-image")
    , post (std::move (poster))
    , packIndex (index)
    , imageFile (std::move (file))
    , image (std::move (picture))
    , target (pair)
    , imageCacheFolder (std::move (cacheFolder))
    , size (edge)
{
}

juce::ThreadPoolJob::JobStatus CreatePackImageJob::runJob()
{
    const auto failed = [this]
    {
        post ([] (ZLPresetManager& m)
              { m.getManager().addPopupMessage (ZLPopupType::imageLoadFailed, {}, nullptr); });
        return jobHasFinished;
    };

    // The file is read only when no picture was passed in, but its name is used below in both
    // cases.
    if (!image.isValid())
        image = ZLImageReader::readFile (imageFile);
    if (!image.isValid())
        return failed();

    // The smaller ratio makes both sides fit: 400 x 100 with size 200 gives min (0.5, 2) = 0.5, so
    // 200 x 50. Smaller pictures are enlarged.
    const auto scale = std::min (size / (float) image.getWidth(), size / (float) image.getHeight());
    // A very thin image still keeps one pixel across.
    const auto width = std::max (1, juce::roundToInt ((float) image.getWidth() * scale));
    const auto height = std::max (1, juce::roundToInt ((float) image.getHeight() * scale));

    auto name = imageFile.getFileNameWithoutExtension();
    if (name.isEmpty())
        name = "img";

    const auto output = ZLPackArchive::reserveFreeFile (imageCacheFolder, name + ".png");
    if (output == juce::File())
        return failed();

    const auto scaled = image.rescaled (width, height);
    juce::MemoryOutputStream png;
    juce::PNGImageFormat format;
    if (!format.writeImageToStream (scaled, png) ||
        !ZLStoredFile::writeBytes (output, png.getData(), png.getDataSize()))
    {
        // Leaves no partial file behind under the reserved name.
        output.deleteFile();
        return failed();
    }

    const auto storedName = output.getFileNameWithoutExtension();
    // Lookups must hash the same name, without its extension.
    juce::ImageCache::addImageToCache (scaled, storedName.hashCode64());

    // The pointer is only passed on here, so the pair must outlive the posted call.
    if (target != nullptr)
        post ([index = packIndex, pair = target, storedName, scaled] (ZLPresetManager& m)
              { m.finishPackImage (index, pair, storedName, scaled); });
    return jobHasFinished;
}
