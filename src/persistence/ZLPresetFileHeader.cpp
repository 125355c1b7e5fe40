/*
 * Moves the small preset header between its struct and the root element of a preset file, and can
 * swap the tags of a finished document without going through the preset's state. Property names
 * are shared between reading and writing, so both must use the same ids.
 */
#include "persistence/ZLPresetFileHeader.h"

#include "persistence/ZLStoredIds.h"
#include "vorn/ElementTree.h"
#include "vorn/Reader.h"
#include "vorn/Writer.h"

namespace ids = ZLStoredIds::presetHeader;

void ZLPresetFileHeader::write (vorn::Writer& root, const ZLPresetHeader& header)
{
    auto& backend = root.backend();
    backend.writeProperty (ids::tags, header.tags);
    backend.writeProperty (ids::riffEmpty, header.riffEmpty);
    backend.writeProperty (ids::kind, header.kind);
}

void ZLPresetFileHeader::read (const vorn::Reader& root, ZLPresetHeader& header)
{
    const auto& backend = root.backend();
    backend.readByteArray (ids::riffEmpty, header.riffEmpty);
    backend.readByteArray (ids::tags, header.tags);
    header.kind = backend.readProperty<uint8_t> (ids::kind, 0);
}

bool ZLPresetFileHeader::readTags (const vorn::Reader& root, std::array<uint8_t, 3>& tags)
{
    return root.backend().readByteArray (ids::tags, tags);
}

juce::MemoryBlock ZLPresetFileHeader::withTags (const juce::MemoryBlock& document,
                                                const std::array<uint8_t, 3>& tags)
{
    juce::MemoryInputStream input (document, false);
    juce::MemoryBlock result;
    juce::MemoryOutputStream output (result, false);

    vorn::SerializationV2Detail::ElementTree tree (input, output);
    tree.setProperty (ids::tags, tags);
    tree.computeSize();
    output.write ("zlst", 4);
    tree.writeTo (output);
    // The stream may have grown the block beyond what was written. Flushing trims result to the
    // exact length, so it must happen before the block is returned.
    output.flush();
    return result;
}
