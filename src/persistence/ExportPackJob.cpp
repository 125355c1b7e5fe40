/*
 * Checks the pack image, builds the archive and writes it to the target, all on the pool thread. A
 * failure in building or writing posts one popup and skips onDone.
 */
#include "persistence/ExportPackJob.h"

#include "app/platform/ZLStoredFile.h"
#include "engine/ZLManager.h"
#include "persistence/ZLImageReader.h"

ExportPackJob::ExportPackJob (ZLPresetManager::Poster poster, ZLPackArchive::Contents packContents,
                              juce::File targetFile, std::function<void()> done)
    : juce::ThreadPoolJob ("export-pack")
    , post (std::move (poster))
    , contents (std::move (packContents))
    , target (std::move (targetFile))
    , onDone (std::move (done))
{
}

juce::ThreadPoolJob::JobStatus ExportPackJob::runJob()
{
    // An image an import would refuse is left out, so that the archive still imports.
    if (contents.imageFile != juce::File() && !ZLImageReader::readFile (contents.imageFile).isValid())
        contents.imageFile = juce::File();

    juce::MemoryOutputStream archive;
    // The order matters: when the archive cannot be built, the write is not tried and the target
    // is left alone.
    if (!ZLPackArchive::write (contents, archive) ||
        !ZLStoredFile::writeBytes (target, archive.getData(), archive.getDataSize()))
    {
        post ([] (ZLPresetManager& m)
              { m.getManager().addPopupMessage (ZLPopupType::packExportFailed, {}, nullptr); });
        return jobHasFinished;
    }

    // Runs on the pool thread, not the message thread, and may be empty.
    if (onDone)
        onDone();
    return jobHasFinished;
}
