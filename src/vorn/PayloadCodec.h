#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace vorn::SerializationV2Detail
{
/** Describes a payload to the payload readers: its length in bytes and whether lengths in it are
    stored compacted (width byte first). Every caller in the system sets the flag. */
struct PayloadDescriptor
{
    uint64_t length = 0;
    bool compressed = true;
};

/** Options of the string payload writer. */
struct StringPayloadOptions
{
    bool compressed = true;
};

/** Reads an unsigned integer of 1, 2, 4 or 8 bytes (the descriptor's length), zero-extended.
    Returns false, reading nothing, for any other length. */
bool readUnsignedPayload (juce::InputStream& in, uint64_t& value, const PayloadDescriptor& descriptor);

/** Reads a width byte (1, 2, 4 or 8) and then a length of that width. The descriptor's length is
    the number of bytes available; a width that is not one of the four, or a length field that does
    not fit, is a SerializationFormatError. Returns the number of bytes consumed. */
size_t readCompressedLength (juce::InputStream& in, uint64_t& length, const PayloadDescriptor& descriptor);

/** Width byte used for a count: 1 below 256, 2 below 65536, 8 above 32 bits, 4 otherwise. */
uint8_t compressedWidthFor (uint64_t count) noexcept;

/** Writes a count in the width-prefixed form; without compaction it is always 8 bytes. */
void writeCompressedLength (juce::OutputStream& out, uint64_t count, bool compressed);

/** Number of bytes of the UTF-8 form of a text. */
uint64_t utf8Length (const juce::String& text);

/** Writes a text as width-prefixed UTF-8; without compaction the UTF-8 bytes alone. */
void writeStringPayload (juce::OutputStream& out, const juce::String& text,
                         StringPayloadOptions options = {});

/** Writes a C string (taken as UTF-8) as width-prefixed bytes; without compaction the bytes alone. */
void writeStringPayload (juce::OutputStream& out, const char* text, StringPayloadOptions options = {});

/** Writes raw bytes in the width-prefixed form. */
void writeByteBlockPayload (juce::OutputStream& out, const void* data, size_t size);

/** Reads a width-prefixed text from a payload of `available` bytes. The count may not run past
    the payload (SerializationFormatError); decoding stops at a 0 byte, and malformed UTF-8
    sequences become U+FFFD. */
juce::String readStringPayload (juce::InputStream& in, uint64_t available);

/** Reads width-prefixed bytes from a payload of `available` bytes into a block sized to the count;
    a count that runs past the payload is a SerializationFormatError. */
void readByteBlockPayload (juce::InputStream& in, uint64_t available, juce::MemoryBlock& block);

/** The same as above for a payload that lies in memory. */
void readByteBlockPayload (const uint8_t* payload, uint64_t available, juce::MemoryBlock& block);

/** Where the bytes of such an in-memory payload lie and how many there are, with the same checks. */
std::pair<const uint8_t*, size_t> byteBlockPayloadView (const uint8_t* payload, uint64_t available);

/** Decodes UTF-8 up to `size` bytes or the first 0 byte, replacing malformed sequences by U+FFFD. */
juce::String decodeUtf8 (const uint8_t* data, size_t size);
} // namespace vorn::SerializationV2Detail
