#pragma once

#include "app/platform/ZLStoredFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The known-plug-in file ".zlvnkest.pgl": the framework's known-plug-in document ("KNOWNPLUGINS"
    with "PLUGIN" and "BLACKLISTED" entries), read and written through `ZLStoredFile`.

    The file is outside input and the list rebuilds its entries one by one, comparing each with all
    before it, so a read keeps only entries that make sense, each once, and only as many as a
    plug-in folder could hold; a list that loses entries this way is rebuilt by the next scan.
    Safe from any thread.
*/
class ZLKnownPluginFile
{
public:
    ZLKnownPluginFile() = delete;

    /** The most plug-ins, and the most blacklisted files, a read keeps. */
    static constexpr int maxPlugins = 4096;
    static constexpr int maxBlacklisted = 4096;

    /** Size and depth limits of the file (the root, its entries, nothing below). */
    static constexpr ZLStoredFile::Limits limits{8 * 1024 * 1024, 3};

    /** The document to rebuild the list from (see `sanitise`); null when the file is missing,
        damaged or beyond the limits, which it then leaves as it is. */
    static std::unique_ptr<juce::XmlElement> read (const juce::File& file,
                                                   const juce::StringArray& formatNames);

    /** A copy of a known-plug-in document with only the sensible entries, in their order: plug-ins
        that `isSensible` accepts and blacklisted files with a path, each once, at most maxPlugins
        and maxBlacklisted of them. Null when the root is no "KNOWNPLUGINS" element. */
    static std::unique_ptr<juce::XmlElement> sanitise (const juce::XmlElement& document,
                                                       const juce::StringArray& formatNames);

    /** True when a description could be one the scanner wrote: a name, one of the given formats, an
        absolute file path, texts of sane length and channel counts from 0 to 1024. */
    static bool isSensible (const juce::PluginDescription& description, const juce::StringArray& formatNames);

    /** Writes the document (no DTD, UTF-8); false when that failed, the old file then stays. */
    static bool write (const juce::File& file, const juce::XmlElement& document);
};
