#include "app/ZLSessionFile.h"

#include "app/platform/ZLStoredFile.h"
#include "engine/ZLPlayhead.h"
#include "engine/ZLProcessor.h"
#include "persistence/ZLPresetManager.h"
#include "vorn/Reader.h"
#include "vorn/Writer.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The session document's own children.
constexpr uint32_t stateId = 0x06BC10D8u; // the processor's state blob
constexpr uint32_t tempoId = 0x7667A0BAu; // the transport's tempo in BPM, a double

constexpr const char* setAsideSuffix = ".bad";
constexpr const char* markerSuffix = ".loading";

/** True when anything is at the path, a dangling link included. */
bool hasEntry (const juce::File& f)
{
    struct stat info
    {
    };
    return ::lstat (f.getFullPathName().toRawUTF8(), &info) == 0;
}

/** The state blob and the tempo of a session document; false for anything else. */
bool decode (const juce::MemoryBlock& bytes, juce::MemoryBlock& state, double& tempo)
{
    try
    {
        juce::MemoryInputStream stream (bytes, false);
        const vorn::Reader reader (stream);
        state = reader.readBlob (stateId);
        tempo = reader.readProperty ({tempoId}, 0.0);
        return true;
    }
    catch (...) // a damaged document is refused like a state the processor refuses
    {
        return false;
    }
}
} // namespace

ZLSessionFile::ZLSessionFile (const juce::File& folder)
    : file (folder == juce::File() ? juce::File() : folder.getChildFile (fileName))
{
}

juce::File ZLSessionFile::getSetAsideFile() const
{
    return file == juce::File() ? juce::File()
                                : file.getSiblingFile (juce::String (fileName) + setAsideSuffix);
}

juce::File ZLSessionFile::getMarkerFile() const
{
    return file == juce::File() ? juce::File() : file.getSiblingFile (juce::String (fileName) + markerSuffix);
}

bool ZLSessionFile::setAside() const
{
    const auto from = file.getFullPathName();
    if (std::rename (from.toRawUTF8(), getSetAsideFile().getFullPathName().toRawUTF8()) == 0)
        return true;

    // Something that cannot be replaced holds the other name: the session goes without a copy
    // rather than stop the next start.
    return ::unlink (from.toRawUTF8()) == 0 || !hasEntry (file);
}

ZLSessionFile::Restored ZLSessionFile::restore (ZLProcessor& processor)
{
    if (file == juce::File())
        return Restored::nothing;

    auto& manager = processor.getManager();
    const auto marker = getMarkerFile();
    const bool haveSession = hasEntry (file) && !file.isDirectory();

    if (hasEntry (marker))
    {
        // The last start ended while this session loaded: it is never read again. Should it stay
        // where it is, so does the marker, and it is not read the next time either.
        if (haveSession && !setAside())
            return Restored::nothing;

        marker.deleteFile();
        if (!haveSession)
            return Restored::nothing;
        manager.addPopupMessage (ZLPopupType::stateFromNewerVersion, {}, {});
        return Restored::setAside;
    }

    if (!haveSession)
        return Restored::nothing;

    ZLStoredFile::Refusal why{};
    const auto bytes = ZLStoredFile::readBytes (file, maxBytes, &why);
    if (!bytes.has_value() && why == ZLStoredFile::Refusal::missing)
        return Restored::nothing;

    // Without the marker a load that ends the program could do so at every start.
    const juce::String loading ("loading");
    if (!ZLStoredFile::writeBytes (marker, loading.toRawUTF8(), (size_t) loading.getNumBytesAsUTF8()))
        return Restored::nothing;

    juce::MemoryBlock state;
    double tempo = 0.0;
    const bool decoded = bytes.has_value() && decode (*bytes, state, tempo);
    // The processor queues its own popup for a state it refuses, and then keeps the model as it was.
    const bool loaded = decoded && processor.loadStateInformation (state.getData(), (int) state.getSize());

    if (!loaded)
    {
        // A session that cannot be moved keeps its marker, so that it is neither read nor reported
        // again at the next start.
        if (setAside())
            marker.deleteFile();
        if (!decoded)
            manager.addPopupMessage (ZLPopupType::stateFromNewerVersion, {}, {});
        return Restored::setAside;
    }

    marker.deleteFile();
    if (tempo >= minTempo && tempo <= maxTempo)
        processor.getPlayhead().setTempo (tempo);
    return Restored::restored;
}

bool ZLSessionFile::save (ZLProcessor& processor)
{
    if (file == juce::File())
        return false;

    processor.getManager().getPresetManager().setPreviewPreset ({});

    juce::MemoryBlock state;
    processor.getStateInformation (state);

    juce::MemoryBlock document;
    {
        juce::MemoryOutputStream stream (document, false);
        {
            vorn::Writer writer (stream);
            writer.writeBlob (stateId, state);
            writer.writeProperty ({tempoId}, processor.getPlayhead().getBpm());
        }
        stream.flush();
    }

    // A session too large to be read back would only be set aside at the next start.
    if (document.getSize() > maxBytes)
        return false;

    file.getParentDirectory().createDirectory();
    return ZLStoredFile::writeBytes (file, document.getData(), document.getSize());
}
