#pragma once

#include "persistence/ZLPresetHeader.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace vorn
{
class Reader;
class Writer;
} // namespace vorn

/** The three header properties at the start of a preset file's root element (genre tags, empty-riff
    flags, complexity level), which the library reads without loading the preset.
    Stateless; safe from any thread. Errors of the serialization library pass through as its
    exceptions. */
class ZLPresetFileHeader
{
public:
    ZLPresetFileHeader() = delete;

    /** Writes the tags, the empty-riff flags and the kind into the open root element. */
    static void write (vorn::Writer& root, const ZLPresetHeader& header);

    /** Reads the empty-riff flags and the tags (each left as it was when absent or not of its exact
        size) and the kind (0 when absent). */
    static void read (const vorn::Reader& root, ZLPresetHeader& header);

    /** Reads the tags; false, with the tags unchanged, when the file has none. */
    static bool readTags (const vorn::Reader& root, std::array<uint8_t, 3>& tags);

    /** The whole document with its tag property replaced; the document must already carry one.
        Throws the serialization library's errors: element not found for a document without tags,
        element type error when the property has another form. */
    static juce::MemoryBlock withTags (const juce::MemoryBlock& document, const std::array<uint8_t, 3>& tags);
};
