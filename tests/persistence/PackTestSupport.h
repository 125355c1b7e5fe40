#pragma once

#include "engine/ZLManager.h"
#include "persistence/ZLPresetFileHeader.h"
#include "persistence/ZLPresetManager.h"
#include "support/MessagePump.h"
#include "vorn/Writer.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace kestro::test
{
/** One entry of a hand-made archive. */
struct ArchiveEntry
{
    ArchiveEntry (juce::String p, const juce::String& text)
        : path (std::move (p))
        , data (text.toRawUTF8(), text.getNumBytesAsUTF8())
    {
    }
    ArchiveEntry (juce::String p, juce::MemoryBlock bytes)
        : path (std::move (p))
        , data (std::move (bytes))
    {
    }

    juce::String path;
    juce::MemoryBlock data;
};

/** Writes the entries, stored, in this order, as a new archive file. */
inline juce::File writeArchive (const juce::File& file, const std::vector<ArchiveEntry>& entries)
{
    file.deleteFile();
    juce::ZipFile::Builder builder;
    for (const auto& e : entries)
        builder.addEntry (new juce::MemoryInputStream (e.data, true), 0, e.path,
                          juce::Time::getCurrentTime());
    juce::FileOutputStream out (file);
    builder.writeToStream (out, nullptr);
    return file;
}

/** A "pack.zlx" with the pack name, one "P" per preset name and the image name when given. */
inline juce::String packXml (const juce::String& name, const juce::StringArray& presetNames,
                             const juce::String& image = {})
{
    juce::XmlElement root ("zephlorvane.kestro4_Pack");
    root.setAttribute ("v", 1);
    root.setAttribute ("name", name);
    if (image.isNotEmpty())
        root.setAttribute ("image", image);
    auto* list = root.createNewChildElement ("Presets");
    for (const auto& n : presetNames)
        list->createNewChildElement ("P")->setAttribute ("name", n);
    root.createNewChildElement ("Samples");
    return root.toString();
}

/** A PNG of the size. */
inline juce::MemoryBlock pngBytes (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::orange);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

/** A small preset file that reads like one the program saved, told apart by its first genre tag. */
inline juce::MemoryBlock presetFileBytes (uint8_t mark)
{
    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream out (block, false);
        vorn::Writer writer (out);
        ZLPresetHeader header;
        header.tags = {mark, 0, 0};
        ZLPresetFileHeader::write (writer, header);
    }
    return block;
}

/** The file's whole content. */
inline juce::MemoryBlock fileContent (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

/** Writes a PNG into the image cache and returns its name without extension. */
inline juce::String writeCacheImage (ZLPresetManager& presets, const juce::String& name, int width,
                                     int height)
{
    presets.imageCacheFolder.createDirectory();
    presets.imageCacheFolder.getChildFile (name + ".png")
        .replaceWithData (pngBytes (width, height).getData(), pngBytes (width, height).getSize());
    return name;
}

/** Appends a pack with these ids and image name; returns its index. */
inline int16_t addTestPack (ZLPresetManager& presets, const juce::String& name, const juce::StringArray& ids,
                            const juce::String& imageName)
{
    auto pack = std::make_unique<ZLPresetPack>();
    pack->name = name;
    pack->image.first = imageName;
    for (const auto& id : ids)
        pack->presetIds.insert (id);
    presets.packs.push_back (std::move (pack));
    return (int16_t) (presets.packs.size() - 1);
}

/** Runs the message loop until the pool has nothing left, then delivers what the jobs posted. */
inline void waitForPool (ZLManager& manager)
{
    pumpUntil ([&] { return manager.getThreadPool().getNumJobs() == 0; }, 20000);
    pumpFor (30);
}

/** Exports and waits; true when the export called its completion. */
inline bool exportAndWait (ZLPresetManager& presets, int16_t index, const juce::File& target)
{
    auto done = std::make_shared<std::atomic<bool>> (false);
    presets.exportPack (index, target, [done] { *done = true; });
    waitForPool (presets.getManager());
    return done->load();
}

/** Imports and waits; true when the import reported its end. */
inline bool importAndWait (ZLPresetManager& presets, const juce::File& archive)
{
    auto finished = std::make_shared<std::atomic<bool>> (false);
    presets.onImportFinished = [finished] { *finished = true; };
    presets.importPack (juce::URL (archive));
    pumpUntil ([&] { return finished->load(); }, 20000);
    waitForPool (presets.getManager());
    presets.onImportFinished = nullptr;
    return finished->load();
}

/** The archive's entry names in their stored order. */
inline juce::StringArray entryNames (const juce::File& archive)
{
    juce::ZipFile zip (archive);
    juce::StringArray names;
    for (int i = 0; i < zip.getNumEntries(); ++i)
        names.add (zip.getEntry (i)->filename);
    return names;
}

/** One entry's content as text. */
inline juce::String entryText (const juce::File& archive, const juce::String& name)
{
    juce::ZipFile zip (archive);
    std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (zip.getIndexOfFileName (name)));
    return in == nullptr ? juce::String() : in->readEntireStreamAsString();
}

/** Sets the unpacked size the central directory declares for entry index. */
inline void setDeclaredSize (const juce::File& archive, int index, uint32_t size)
{
    juce::MemoryBlock data;
    archive.loadFileAsData (data);
    auto* bytes = static_cast<uint8_t*> (data.getData());
    int seen = 0;
    for (size_t i = 0; i + 46 <= data.getSize(); ++i)
        if (bytes[i] == 0x50 && bytes[i + 1] == 0x4b && bytes[i + 2] == 0x01 && bytes[i + 3] == 0x02 &&
            seen++ == index)
        {
            for (int b = 0; b < 4; ++b)
                bytes[i + 24 + (size_t) b] = (uint8_t) (size >> (8 * b));
            break;
        }
    archive.replaceWithData (data.getData(), data.getSize());
}

/** Debian's unzip on the archive with one option; nothing when unzip is not installed. */
inline std::optional<juce::String> runUnzip (const juce::String& option, const juce::File& archive)
{
    const juce::File unzip ("/usr/bin/unzip");
    if (!unzip.existsAsFile())
        return std::nullopt;
    juce::ChildProcess child;
    if (!child.start (juce::StringArray{unzip.getFullPathName(), option, archive.getFullPathName()}))
        return std::nullopt;
    return child.readAllProcessOutput();
}
} // namespace kestro::test
