#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace kestro::test
{
/** A PNG the framework's writer makes: orange, opaque or half transparent. */
juce::MemoryBlock writtenPng (int width, int height, bool withAlpha = false);

/** A JPEG the framework's writer makes, orange. */
juce::MemoryBlock writtenJpeg (int width, int height);

/** A one-bit grey PNG of any size, all black, put together chunk by chunk with zlib: a valid image
    of millions of pixels in a few kilobytes. */
juce::MemoryBlock grayPng (uint32_t width, uint32_t height);

/** The PNG with the size in its header replaced; the header's check sum is made to match. */
juce::MemoryBlock withPngSize (const juce::MemoryBlock& png, uint32_t width, uint32_t height);

/** The PNG with the length field of its first chunk of this type set, nothing else changed. */
juce::MemoryBlock withChunkLength (const juce::MemoryBlock& png, const char* type, uint32_t length);

/** The JPEG with the size in its frame header replaced. */
juce::MemoryBlock withJpegSize (const juce::MemoryBlock& jpeg, int width, int height);

/** Where the scan of a JPEG starts (its SOS marker), or the size when there is none. */
size_t jpegScanOffset (const juce::MemoryBlock& jpeg);

/** The first bytes of the block. */
juce::MemoryBlock firstBytes (const juce::MemoryBlock& bytes, size_t count);

/** The block with bit (0..7) of the byte at index inverted. */
juce::MemoryBlock withBitFlipped (const juce::MemoryBlock& bytes, size_t index, int bit);

/** Where the first chunk of this type starts in a PNG (its length field), or the size when absent. */
size_t pngChunkOffset (const juce::MemoryBlock& png, const char* type);

/** An image file from outside that must be refused without harm. */
struct DamagedImage
{
    const char* what;
    juce::MemoryBlock bytes;
};

/** One of each kind of damage: cut off, bits flipped, a huge chunk length, a header claiming a
    million pixels on a side, a valid 12,000-pixel image of a few kilobytes, a JPEG cut off in its scan, text.
 */
std::vector<DamagedImage> damagedImages();
} // namespace kestro::test
