/*
 * Appends record fields to an output buffer, each as a fixed header followed directly by its
 * payload. The header carries the payload length, so that length has to be known before the first
 * payload byte is written. Fields land in call order, and the value kind is chosen by the overload
 * for the type.
 */
#include "vorn/RecordWriter.h"

#include "vorn/Format.h"
#include "vorn/PayloadCodec.h"
#include "vorn/SerializationElementIdError.h"
#include "vorn/StreamIo.h"

namespace vorn
{
using namespace SerializationV2Detail;

namespace
{
uint32_t fieldId (const Key& key)
{
    // Runs before the header is written, so an empty key leaves the buffer unchanged.
    if (key.empty())
        throw SerializationElementIdError();
    return key.last();
}
} // namespace

RecordWriter::RecordWriter (OutputBuffer& out)
    : stream (out)
{
}

void RecordWriter::writeFieldHeader (uint32_t id, uint64_t length, uint8_t kind)
{
    uint8_t header[fieldHeaderSize];
    // Id and length are each stored as 4 little-endian bytes, so id 0x0102 becomes 02 01 00 00; a
    // length must therefore fit in 32 bits.
    for (int i = 0; i < 4; ++i)
    {
        header[i] = static_cast<uint8_t> (id >> (8 * i));
        header[4 + i] = static_cast<uint8_t> (length >> (8 * i));
    }
    header[8] = kind;
    stream.write (header, sizeof (header));
}

template <>
void RecordWriter::writeField<uint8_t> (const Key& key, const uint8_t& value)
{
    writeFieldHeader (fieldId (key), 1, static_cast<uint8_t> (ValueKind::unsignedInteger));
    stream.write (&value, 1);
}

template <>
void RecordWriter::writeField<uint16_t> (const Key& key, const uint16_t& value)
{
    writeFieldHeader (fieldId (key), 2, static_cast<uint8_t> (ValueKind::unsignedInteger));
    const uint8_t bytes[2] = {static_cast<uint8_t> (value), static_cast<uint8_t> (value >> 8)};
    stream.write (bytes, sizeof (bytes));
}

template <>
void RecordWriter::writeField<bool> (const Key& key, const bool& value)
{
    writeFieldHeader (fieldId (key), 1, static_cast<uint8_t> (ValueKind::boolean));
    const uint8_t byte = value ? 1 : 0;
    stream.write (&byte, 1);
}

template <>
void RecordWriter::writeField<juce::MemoryBlock> (const Key& key, const juce::MemoryBlock& value)
{
    writeByteBlock (key, value.getData(), value.getSize());
}

void RecordWriter::writeByteBlock (const Key& key, const void* data, size_t size)
{
    auto id = fieldId (key);
    // Must equal what writeByteBlockPayload emits: one byte, the count, then the data. With a
    // 2-byte count, 300 bytes of data give 1 + 2 + 300 = 303.
    auto length = 1u + compressedWidthFor (size) + size;
    writeFieldHeader (id, length, static_cast<uint8_t> (ValueKind::byteBlock));
    writeByteBlockPayload (stream, data, size);
}

template <>
void RecordWriter::writeField<std::array<uint8_t, 128>> (const Key& key, const std::array<uint8_t, 128>& value)
{
    // No count precedes the bytes, as the size is fixed; the record reader accepts exactly 128.
    writeFieldHeader (fieldId (key), value.size(), static_cast<uint8_t> (ValueKind::byteArray));
    stream.write (value.data(), value.size());
}
} // namespace vorn
