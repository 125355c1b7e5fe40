#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/** The legacy preset files (XML documents with "v" = 1): recognising them and turning them into
    current "zlst" documents. Legacy files are outside input; every reader here bounds what it reads.
    Safe from any thread; only convertLegacyFileIfNeeded touches the disk. */
namespace ZL
{
/** The most bytes a stored preset, legacy or current, may hold. */
constexpr size_t maxPresetFileBytes = 32 * 1024 * 1024;

/** The format version of a document: a "zlst" document's root property 0xF13D3383 (absent, so 0,
    in everything this program writes), else an XML root's attribute "v" cut to a byte; 0 for
    anything else. Reads from the stream's start. */
uint8_t probeFileFormatVersion (juce::InputStream& stream);

/** Writes the "zlst" document of a legacy preset: the version elements, the preset header, the
    selection and the six riffs, each with every element a state reader requires. False when the
    input is not XML within the limits; nothing useful is written then. */
bool convertLegacyFileToV2 (juce::InputStream& legacy, juce::OutputStream& out);

/** Replaces a version-1 preset file by its converted document. The conversion is made in memory
    and checked before the file is replaced through a temporary file; a file that is not version 1,
    that fails to convert or that cannot be replaced stays as it was. True when it was replaced. */
bool convertLegacyFileIfNeeded (const juce::File& file);
} // namespace ZL
