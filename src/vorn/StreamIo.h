#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vorn::SerializationV2Detail
{
/** Writes the low `width` bytes of an unsigned value, little-endian. */
void writeLittleEndian (juce::OutputStream& out, uint64_t value, size_t width);

/** Writes raw bytes in one call. */
void writeBytes (juce::OutputStream& out, const void* data, size_t size);

/** Reads exactly `size` bytes or raises SerializationFormatError: the document ends early. */
void readExact (juce::InputStream& in, void* destination, size_t size);

/** Reads an unsigned little-endian value of 1 to 8 bytes, zero-extended; a short read is a
    SerializationFormatError. */
uint64_t readLittleEndian (juce::InputStream& in, size_t width);

/** Moves the stream to an absolute position; a position the stream cannot take is a
    SerializationFormatError. */
void seekTo (juce::InputStream& in, uint64_t position);

/** Moves an output stream to an absolute position; false when the stream refuses. */
bool seekTo (juce::OutputStream& out, uint64_t position);

/** Current position of a stream as an unsigned value (0 for a stream that reports none). */
uint64_t positionOf (juce::InputStream& in);

/** Current position of an output stream as an unsigned value. */
uint64_t positionOf (juce::OutputStream& out);

/** Bytes that remain in a stream of known length, or UINT64_MAX when the length is unknown. */
uint64_t remainingBytes (juce::InputStream& in);

/** Reads `size` bytes into a buffer that grows only as the bytes arrive, so a damaged size
    cannot make it allocate more than the stream holds. */
template <typename ByteVector>
void readIntoBuffer (juce::InputStream& in, ByteVector& buffer, uint64_t size)
{
    constexpr uint64_t chunk = 1u << 16;
    buffer.clear();
    uint64_t done = 0;
    while (done < size)
    {
        auto step = static_cast<size_t> (std::min (chunk, size - done));
        buffer.resize (static_cast<size_t> (done) + step);
        readExact (in, buffer.data() + done, step);
        done += step;
    }
}
} // namespace vorn::SerializationV2Detail
