/*
 * Reads and writes property payloads whose variable-length content is preceded by a width byte and
 * a little-endian count of that width. Writers pick the narrowest width through
 * compressedWidthFor; readers check the width, then the count, against the bytes available before
 * touching the content. Texts then pass through decodeUtf8, which replaces malformed input instead
 * of failing. The stream readers and byteBlockPayloadView apply the same limits, so a change to
 * one must be made in the other.
 */
#include "vorn/PayloadCodec.h"

#include "vorn/SerializationElementTypeError.h"
#include "vorn/SerializationFormatError.h"
#include "vorn/StreamIo.h"

#include <cstring>
#include <vector>

namespace vorn::SerializationV2Detail
{
namespace
{
// The plain form can be written but not read back here: its readers would have no width byte to go
// by.
void refuseUncompressed (const PayloadDescriptor& descriptor)
{
    if (!descriptor.compressed)
        throw SerializationElementTypeError (SerializationElementTypeError::compressedAsUncompressedMessage);
}

bool isValidWidth (uint64_t width) noexcept
{
    return width == 1 || width == 2 || width == 4 || width == 8;
}

// Reads the width-prefixed count and checks that the bytes it announces are in the payload.
uint64_t readCountWithin (juce::InputStream& in, uint64_t available)
{
    uint64_t count = 0;
    auto consumed = readCompressedLength (in, count, {available, true});
    // The subtraction cannot wrap, since readCompressedLength has already made sure that the
    // prefix fits. With 10 bytes available and a one-byte count, 2 are consumed and the count may
    // be at most 8.
    if (count > available - consumed)
        throw SerializationFormatError();
    return count;
}

constexpr juce::juce_wchar replacementCharacter = 0xFFFD;
} // namespace

bool readUnsignedPayload (juce::InputStream& in, uint64_t& value, const PayloadDescriptor& descriptor)
{
    refuseUncompressed (descriptor);
    if (!isValidWidth (descriptor.length))
        return false;
    value = readLittleEndian (in, static_cast<size_t> (descriptor.length));
    return true;
}

size_t readCompressedLength (juce::InputStream& in, uint64_t& length, const PayloadDescriptor& descriptor)
{
    refuseUncompressed (descriptor);
    // Must come before the width test, where length - 1 would wrap around for 0.
    if (descriptor.length < 1)
        throw SerializationFormatError();

    auto width = readLittleEndian (in, 1);
    // The width byte itself uses one of the available bytes: with 5 available a width of 4 fits,
    // while 8 is refused.
    if (!isValidWidth (width) || width > descriptor.length - 1)
        throw SerializationFormatError();

    length = readLittleEndian (in, static_cast<size_t> (width));
    return static_cast<size_t> (1 + width);
}

uint8_t compressedWidthFor (uint64_t count) noexcept
{
    if (count < 0x100u)
        return 1;
    if (count < 0x10000u)
        return 2;
    // Tested before the fallback to 4, so 65536 and 0xFFFFFFFF both take 4 bytes and 0x100000000
    // takes 8.
    if (count > 0xFFFFFFFFu)
        return 8;
    return 4;
}

void writeCompressedLength (juce::OutputStream& out, uint64_t count, bool compressed)
{
    if (!compressed)
    {
        writeLittleEndian (out, count, 8);
        return;
    }

    auto width = compressedWidthFor (count);
    // A count of 300 becomes 02 2C 01, sent in a single write.
    uint8_t bytes[9] = {width};
    for (size_t i = 0; i < width; ++i)
        bytes[1 + i] = static_cast<uint8_t> (count >> (8 * i));
    out.write (bytes, 1u + width);
}

uint64_t utf8Length (const juce::String& text)
{
    return text.getNumBytesAsUTF8();
}

void writeStringPayload (juce::OutputStream& out, const juce::String& text, StringPayloadOptions options)
{
    auto utf8 = text.toRawUTF8();
    auto size = text.getNumBytesAsUTF8();
    if (options.compressed)
        writeCompressedLength (out, size, true);
    writeBytes (out, utf8, size);
}

void writeStringPayload (juce::OutputStream& out, const char* text, StringPayloadOptions options)
{
    // A null pointer is written as an empty text, in the compressed form the bytes 01 00.
    auto size = text == nullptr ? size_t{} : std::strlen (text);
    if (options.compressed)
        writeCompressedLength (out, size, true);
    writeBytes (out, text, size);
}

void writeByteBlockPayload (juce::OutputStream& out, const void* data, size_t size)
{
    writeCompressedLength (out, size, true);
    writeBytes (out, data, size);
}

juce::String readStringPayload (juce::InputStream& in, uint64_t available)
{
    // The count is checked before the buffer is filled, so a damaged count cannot ask for more
    // than the payload holds.
    auto count = readCountWithin (in, available);
    std::vector<uint8_t> bytes;
    readIntoBuffer (in, bytes, count);
    return decodeUtf8 (bytes.data(), bytes.size());
}

void readByteBlockPayload (juce::InputStream& in, uint64_t available, juce::MemoryBlock& block)
{
    auto count = readCountWithin (in, available);
    std::vector<uint8_t> bytes;
    readIntoBuffer (in, bytes, count);
    block.replaceAll (bytes.data(), bytes.size());
}

void readByteBlockPayload (const uint8_t* payload, uint64_t available, juce::MemoryBlock& block)
{
    const auto [bytes, count] = byteBlockPayloadView (payload, available);
    block.replaceAll (bytes, count);
}

// The result points into the payload and copies nothing, so it is valid only as long as the
// payload is. For 02 03 00 and three more bytes, it is payload + 3 and a count of 3.
std::pair<const uint8_t*, size_t> byteBlockPayloadView (const uint8_t* payload, uint64_t available)
{
    // the checks of readCompressedLength and readCountWithin, on bytes in place
    if (available < 1)
        throw SerializationFormatError();
    const uint64_t width = payload[0];
    if (!isValidWidth (width) || width > available - 1)
        throw SerializationFormatError();

    uint64_t count = 0;
    for (uint64_t i = 0; i < width; ++i)
        count |= static_cast<uint64_t> (payload[1 + i]) << (8 * i);
    if (count > available - 1 - width)
        throw SerializationFormatError();

    return {payload + 1 + width, static_cast<size_t> (count)};
}

juce::String decodeUtf8 (const uint8_t* data, size_t size)
{
    std::vector<juce::juce_wchar> text;
    // Each pass consumes at least one byte and adds one code point, so this holds the text and its
    // terminator without growing.
    text.reserve (size + 1);

    size_t i = 0;
    while (i < size && data[i] != 0)
    {
        auto lead = data[i];
        if (lead < 0x80)
        {
            text.push_back (static_cast<juce::juce_wchar> (lead));
            ++i;
            continue;
        }

        // lead byte: number of continuation bytes, its own value bits, and the smallest code point
        // that needs this length (anything below is an overlong form)
        struct Form
        {
            uint8_t mask, pattern;
            size_t extra;
            uint32_t minimum;
        };
        static constexpr Form forms[] = {
            {0xE0, 0xC0, 1, 0x80}, {0xF0, 0xE0, 2, 0x800}, {0xF8, 0xF0, 3, 0x10000}};

        size_t extra = 0;
        uint32_t codePoint = 0;
        uint32_t minimum = 0;
        for (const auto& form : forms)
        {
            if ((lead & form.mask) == form.pattern)
            {
                extra = form.extra;
                // Clearing the mask bits leaves the value bits of the lead: C3 gives 3, and a
                // following A9 makes (3 << 6) | 0x29, which is E9.
                codePoint = lead & static_cast<uint8_t> (~form.mask);
                minimum = form.minimum;
                break;
            }
        }

        // No form matches a stray continuation byte or a lead of F8 and above, so extra stays 0
        // and the byte is replaced.
        bool valid = extra > 0;
        for (size_t k = 1; valid && k <= extra; ++k)
        {
            // The bound is tested before the byte is read, which makes a sequence cut off at the
            // end malformed.
            if (i + k >= size || (data[i + k] & 0xC0) != 0x80)
                valid = false;
            else
                codePoint = (codePoint << 6) | (data[i + k] & 0x3Fu);
        }

        // C0 80 decodes to 0, below the minimum of 0x80, so it is refused as overlong. Surrogates
        // and values above 0x10FFFF are refused too.
        valid = valid && codePoint >= minimum && codePoint <= 0x10FFFF &&
                !(codePoint >= 0xD800 && codePoint <= 0xDFFF);

        if (valid)
        {
            text.push_back (static_cast<juce::juce_wchar> (codePoint));
            i += 1 + extra;
        }
        else
        {
            // one byte at a time, so the bytes after a broken sequence are still decoded
            text.push_back (replacementCharacter);
            ++i;
        }
    }

    // The UTF-32 pointer carries no length, so the string ends at this zero; the loop stops at a 0
    // byte, so none comes earlier.
    text.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (text.data()));
}
} // namespace vorn::SerializationV2Detail
