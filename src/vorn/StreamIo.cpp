/*
 * Moves little-endian integers and raw bytes through JUCE streams and turns short input into
 * SerializationFormatError. Integer reads go through readExact, which loops until all bytes have
 * arrived. Positions are unsigned here but signed in JUCE, so the seek and position helpers
 * convert between the two and guard the range.
 */
#include "vorn/StreamIo.h"

#include "vorn/SerializationFormatError.h"

#include <limits>

namespace vorn::SerializationV2Detail
{
namespace
{
// A larger value would turn negative when cast to the int64 that setPosition takes.
constexpr uint64_t maxStreamPosition = static_cast<uint64_t> (std::numeric_limits<int64_t>::max());
// InputStream::read takes an int count, so longer reads are split into pieces that fit.
constexpr size_t maxReadChunk = 1u << 30;
} // namespace

void writeLittleEndian (juce::OutputStream& out, uint64_t value, size_t width)
{
    // `width` must not exceed 8. Higher bytes of the value are dropped: 0x0102 with width 2 is
    // written as 02 01.
    uint8_t bytes[8];
    for (size_t i = 0; i < width; ++i)
        bytes[i] = static_cast<uint8_t> (value >> (8 * i));
    out.write (bytes, width);
}

void writeBytes (juce::OutputStream& out, const void* data, size_t size)
{
    if (size > 0)
        out.write (data, size);
}

void readExact (juce::InputStream& in, void* destination, size_t size)
{
    auto* dest = static_cast<char*> (destination);
    while (size > 0)
    {
        auto wanted = static_cast<int> (std::min (size, maxReadChunk));
        auto got = in.read (dest, wanted);
        // Zero means the data ended early. Bytes copied before that stay in the destination.
        if (got <= 0)
            throw SerializationFormatError();
        dest += got;
        size -= static_cast<size_t> (got);
    }
}

uint64_t readLittleEndian (juce::InputStream& in, size_t width)
{
    uint8_t bytes[8] = {};
    readExact (in, bytes, width);
    uint64_t value = 0;
    // Each byte is widened before the shift, since shifting an int by 32 or more is undefined. The
    // bytes 34 12 give 0x1234.
    for (size_t i = 0; i < width; ++i)
        value |= static_cast<uint64_t> (bytes[i]) << (8 * i);
    return value;
}

void seekTo (juce::InputStream& in, uint64_t position)
{
    if (position > maxStreamPosition || !in.setPosition (static_cast<int64_t> (position)))
        throw SerializationFormatError();
}

bool seekTo (juce::OutputStream& out, uint64_t position)
{
    return position <= maxStreamPosition && out.setPosition (static_cast<int64_t> (position));
}

uint64_t positionOf (juce::InputStream& in)
{
    auto position = in.getPosition();
    return position < 0 ? 0 : static_cast<uint64_t> (position);
}

uint64_t positionOf (juce::OutputStream& out)
{
    auto position = out.getPosition();
    return position < 0 ? 0 : static_cast<uint64_t> (position);
}

uint64_t remainingBytes (juce::InputStream& in)
{
    auto total = in.getTotalLength();
    if (total < 0)
        return std::numeric_limits<uint64_t>::max();
    auto position = positionOf (in);
    auto length = static_cast<uint64_t> (total);
    // Avoids unsigned wraparound: position 12 in a stream of 10 bytes leaves 0.
    return position >= length ? 0 : length - position;
}
} // namespace vorn::SerializationV2Detail
