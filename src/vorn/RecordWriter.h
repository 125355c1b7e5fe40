#pragma once

#include "vorn/Key.h"
#include "vorn/OutputBuffer.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace vorn
{
/** Writes the fields of one record of a record array: each field is its id (the key's last id),
    its u32 payload length, its value kind and the payload. */
class RecordWriter
{
public:
    /** Writes to the stream of the array being written. */
    explicit RecordWriter (SerializationV2Detail::OutputBuffer& stream);

    /** Writes one field. Instances: uint8_t (1 byte), uint16_t (always 2 bytes), bool (1 byte) and
        juce::MemoryBlock (width-prefixed bytes) and std::array<uint8_t, 128> (a byte array of exactly
        128 bytes). An empty key raises SerializationElementIdError. */
    template <typename T>
    void writeField (const Key& key, const T& value);

    /** Writes a field of width-prefixed bytes (as the juce::MemoryBlock field) from raw memory. */
    void writeByteBlock (const Key& key, const void* data, size_t size);

private:
    void writeFieldHeader (uint32_t id, uint64_t length, uint8_t kind);

    SerializationV2Detail::OutputBuffer& stream;
};

template <>
void RecordWriter::writeField<uint8_t> (const Key& key, const uint8_t& value);
template <>
void RecordWriter::writeField<uint16_t> (const Key& key, const uint16_t& value);
template <>
void RecordWriter::writeField<bool> (const Key& key, const bool& value);
template <>
void RecordWriter::writeField<juce::MemoryBlock> (const Key& key, const juce::MemoryBlock& value);
template <>
void RecordWriter::writeField<std::array<uint8_t, 128>> (const Key& key, const std::array<uint8_t, 128>& value);
} // namespace vorn
