#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

/** What "pack.zlx" of an archive says: the pack's texts, its image name and, per "P" child, the
    child's position and its preset name (possibly empty). */
struct ZLPackDescription
{
    struct Preset
    {
        int index = 0;
        juce::String name;
    };

    juce::String name, author, description, imageName;
    std::vector<Preset> presets;
};

/** The ".ktpack" archive: a ZIP file of stored entries made and read with juce::ZipFile. Needs
    nothing but juce_core, so the fuzz target reads archives exactly as an import does.
    Every function is safe from any thread; none touches the preset manager. */
class ZLPackArchive
{
public:
    ZLPackArchive() = delete;

    /** The extension of pack archives, without the dot. */
    static const char* const extension;
    /** The root tag of "pack.zlx". */
    static const char* const rootTag;
    /** The description entry's name. */
    static const char* const descriptionEntry;

    /** An archive whose entries unpack to more than this is refused before anything is written. */
    static constexpr int64_t maxUnpackedBytes = 200LL * 1024 * 1024;
    /** An archive with more entries than this is refused before anything is written. */
    static constexpr int maxEntries = 10000;
    /** The most "pack.zlx" may hold. */
    static constexpr size_t maxDescriptionBytes = 4 * 1024 * 1024;

    /** What an export puts into the archive; files outside their own folders are left out. */
    struct Contents
    {
        juce::String name, author, description;
        /** The pack image's PNG, inside imageFolder; a missing file adds no image. */
        juce::File imageFile, imageFolder;
        /** The preset files in pack order, each inside one of presetFolders; missing ones are skipped. */
        std::vector<juce::File> presetFiles;
        std::vector<juce::File> presetFolders;
        /** The folder legacy presets name their samples relative to; samples outside it are skipped. */
        juce::File sampleFolder;
    };

    /** Writes the archive; false when a file could not be read whole or the stream failed. */
    static bool write (const Contents& contents, juce::OutputStream& target);

    /** Whether the archive's entry count and declared unpacked sizes stay within the limits. */
    static bool isWithinLimits (const juce::ZipFile& zip);

    /** The entry's content when it can be read whole and holds at most maxBytes; nothing when the
        entry is missing, damaged, larger than it says or larger than maxBytes. */
    static std::optional<juce::MemoryBlock> readEntry (juce::ZipFile& zip, int index, size_t maxBytes);

    /** The archive's "pack.zlx" when it exists and is a pack document. */
    static std::optional<ZLPackDescription> readDescription (juce::ZipFile& zip);

    /** The index of the entry of exactly this name, or -1. */
    static int findEntry (const juce::ZipFile& zip, const juce::String& name);

    /** A name taken from an archive as a file name of its own: not empty, no separators, not "." or
        "..", no control characters. */
    static bool isPlainName (const juce::String& name);

    /** folder's child of the name when the name is plain and the child lies inside the folder;
        an empty juce::File otherwise. */
    static juce::File childInside (const juce::File& folder, const juce::String& fileName);

    /** Whether the file, and the file a link points to, lie inside the folder. */
    static bool isInside (const juce::File& file, const juce::File& folder);

    /** Claims a free name for fileName in the folder (the name itself, or the first numbered sibling)
        by creating it empty, so two jobs never pick the same one. An empty juce::File when the name
        is not plain or nothing could be created. */
    static juce::File reserveFreeFile (const juce::File& folder, const juce::String& fileName);
};

/** Unpacks one entry into target: the entry is read whole first, then written beside the target
    and moved over it, so an existing file is replaced only by a complete entry. When accept is
    given it sees the entry's bytes before anything is written, and false from it writes nothing.
    The target's times become the entry's. False, with the target untouched, on any failure. Any
    thread. */
bool extractZipEntryToFile (juce::ZipFile& zip, int index, const juce::File& target,
                            size_t maxBytes = (size_t) ZLPackArchive::maxUnpackedBytes,
                            const std::function<bool (const juce::MemoryBlock&)>& accept = {});
