/*
 * Encodes integers in as few little-endian bytes as their value needs and decodes them by the
 * stored length alone, since no width is recorded in the payload. The codecs in the header call in
 * here with their type's limits, and payloads of unusable size end in one shared exception.
 */
#include "vorn/PropertyCodec.h"

#include "vorn/SerializationElementTypeError.h"

namespace vorn::SerializationV2Detail
{
void throwWrongPropertySize()
{
    throw SerializationElementTypeError (SerializationElementTypeError::wrongPropertySizeMessage);
}

void writeCompactUnsigned (juce::OutputStream& out, uint64_t value, size_t maxWidth)
{
    size_t width = 8;
    if (value <= 0xFFu)
        width = 1;
    else if (value <= 0xFFFFu)
        width = 2;
    else if (value <= 0xFFFFFFFFu)
        width = 4;
    // The cap wins over the chosen width: 300 takes 2 bytes under a cap of 8, but under a cap of 1
    // just its low byte is written.
    writeLittleEndian (out, value, std::min (width, maxWidth));
}

void writeCompactSigned (juce::OutputStream& out, int32_t value)
{
    size_t width = 4;
    if (value >= -128 && value <= 127)
        width = 1;
    else if (value >= -32768 && value <= 32767)
        width = 2;
    // Dropping high bytes is lossless because the reader sign-extends: -200 becomes 0xFFFFFF38, is
    // stored as 38 FF and returns through int16_t as -200.
    writeLittleEndian (out, static_cast<uint32_t> (value), width);
}

uint64_t readCompactUnsigned (juce::InputStream& in, uint64_t length, size_t maxWidth, uint64_t defaultValue)
{
    if (length > maxWidth)
        throwWrongPropertySize();

    uint64_t value = 0;
    if (!readUnsignedPayload (in, value, {length, true}))
        return defaultValue;
    return value;
}

int32_t readCompactSigned (juce::InputStream& in, uint64_t length, int32_t defaultValue)
{
    if (length > 4)
        throwWrongPropertySize();

    switch (length)
    {
        case 1:
            return static_cast<int8_t> (readLittleEndian (in, 1));
        case 2:
            return static_cast<int16_t> (readLittleEndian (in, 2));
        case 4:
            return static_cast<int32_t> (static_cast<uint32_t> (readLittleEndian (in, 4)));
        // Lengths 0 and 3 land here, with nothing consumed from the stream.
        default:
            return defaultValue;
    }
}

void requireAtLeast (uint64_t length, uint64_t needed)
{
    if (length < needed)
        throwWrongPropertySize();
}
} // namespace vorn::SerializationV2Detail
