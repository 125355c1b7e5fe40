/*
 * Builds image files in memory, whole and damaged, for tests of image loading. The framework's
 * writers or grayPng() make a valid file; small editing functions then find a place in its bytes,
 * by a fixed offset or a search, and return a changed copy, leaving the input as it was.
 * damagedImages() combines these into one list, each entry with a description.
 */
#include "support/DamagedImages.h"

#include <zlib.h>

namespace kestro::test
{
namespace
{
void putBigEndian (uint8_t* p, uint32_t value)
{
    p[0] = (uint8_t) (value >> 24);
    p[1] = (uint8_t) (value >> 16);
    p[2] = (uint8_t) (value >> 8);
    p[3] = (uint8_t) value;
}

uint32_t bigEndianAt (const uint8_t* p)
{
    // The casts keep the shifts unsigned: a byte of 0x80 or more shifted by 24 as an int would
    // reach the sign bit.
    return (uint32_t) p[0] << 24 | (uint32_t) p[1] << 16 | (uint32_t) p[2] << 8 | p[3];
}

void appendChunk (juce::MemoryOutputStream& out, const char* type, const void* data, size_t size)
{
    uint8_t length[4];
    putBigEndian (length, (uint32_t) size);
    out.write (length, 4);
    out.write (type, 4);
    if (size > 0)
        out.write (data, size);

    // The check sum covers type and data, not the length. For an empty chunk the second call is
    // skipped, since crc32() with a null buffer returns its start value and would lose the sum
    // over the type.
    auto crc = crc32 (0L, reinterpret_cast<const Bytef*> (type), 4);
    if (size > 0)
        crc = crc32 (crc, static_cast<const Bytef*> (data), (uInt) size);
    uint8_t sum[4];
    putBigEndian (sum, (uint32_t) crc);
    out.write (sum, 4);
}

juce::MemoryBlock written (juce::ImageFileFormat& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    format.writeImageToStream (image, out);
    return out.getMemoryBlock();
}
} // namespace

juce::MemoryBlock writtenPng (int width, int height, bool withAlpha)
{
    juce::Image image (withAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::orange.withAlpha (withAlpha ? 0.5f : 1.0f));
    juce::PNGImageFormat png;
    return written (png, image);
}

juce::MemoryBlock writtenJpeg (int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::orange);
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.9f);
    return written (jpeg, image);
}

juce::MemoryBlock grayPng (uint32_t width, uint32_t height)
{
    juce::MemoryOutputStream out;
    const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.write (signature, sizeof (signature));

    uint8_t header[13] = {};
    putBigEndian (header, width);
    putBigEndian (header + 4, height);
    header[8] = 1; // bit depth; colour type 0 (grey), no interlace
    appendChunk (out, "IHDR", header, sizeof (header));

    // Every row: filter byte 0, then width bits of black.
    const std::vector<uint8_t> row (1 + (width + 7) / 8, 0);
    z_stream z{};
    deflateInit (&z, Z_BEST_COMPRESSION);
    std::vector<uint8_t> packed (64 * 1024);
    juce::MemoryOutputStream idat;
    // One buffer serves for each row: at a width of 12000 it holds 1 + 1500 bytes. The extra turn
    // at y == height passes no input and asks zlib to finish the stream.
    for (uint32_t y = 0; y <= height; ++y)
    {
        const bool last = y == height;
        z.next_in = const_cast<Bytef*> (row.data());
        z.avail_in = last ? 0 : (uInt) row.size();
        // A full output buffer may mean that more is waiting, so deflate() runs again until it
        // leaves room to spare.
        do
        {
            z.next_out = packed.data();
            z.avail_out = (uInt) packed.size();
            deflate (&z, last ? Z_FINISH : Z_NO_FLUSH);
            idat.write (packed.data(), packed.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd (&z);

    appendChunk (out, "IDAT", idat.getData(), idat.getDataSize());
    appendChunk (out, "IEND", nullptr, 0);
    return out.getMemoryBlock();
}

size_t pngChunkOffset (const juce::MemoryBlock& png, const char* type)
{
    const auto* bytes = static_cast<const uint8_t*> (png.getData());
    size_t pos = 8;
    while (pos + 8 <= png.getSize())
    {
        if (std::memcmp (bytes + pos + 4, type, 4) == 0)
            return pos;
        // 12 is the length, type and check sum, 4 bytes each. From the IHDR chunk at 8, with 13
        // bytes of data, the next chunk starts at 33. A length that leads past the end stops the
        // loop.
        pos += 12 + bigEndianAt (bytes + pos);
    }
    return png.getSize();
}

// The header chunk comes first in a PNG, so its places are fixed: width at 16, height at 20, and
// at 29 the sum over the 17 bytes of type and data that start at 12.
juce::MemoryBlock withPngSize (const juce::MemoryBlock& png, uint32_t width, uint32_t height)
{
    auto result = png;
    auto* bytes = static_cast<uint8_t*> (result.getData());
    putBigEndian (bytes + 16, width);
    putBigEndian (bytes + 20, height);
    putBigEndian (bytes + 29, (uint32_t) crc32 (0L, bytes + 12, 17));
    return result;
}

juce::MemoryBlock withChunkLength (const juce::MemoryBlock& png, const char* type, uint32_t length)
{
    auto result = png;
    const auto at = pngChunkOffset (png, type);
    // An absent chunk gives the size as its offset, and then the copy stays unchanged.
    if (at + 4 <= result.getSize())
        putBigEndian (static_cast<uint8_t*> (result.getData()) + at, length);
    return result;
}

juce::MemoryBlock withJpegSize (const juce::MemoryBlock& jpeg, int width, int height)
{
    auto result = jpeg;
    auto* bytes = static_cast<uint8_t*> (result.getData());
    // Marker and length take 4 bytes and the precision 1, so the height comes at 5 and the width
    // at 7, in 16 bits each: 60000 is stored as EA 60. 0xC0 marks a baseline frame, 0xC2 a
    // progressive one.
    for (size_t i = 2; i + 9 < result.getSize(); ++i)
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2))
        {
            bytes[i + 5] = (uint8_t) (height >> 8);
            bytes[i + 6] = (uint8_t) height;
            bytes[i + 7] = (uint8_t) (width >> 8);
            bytes[i + 8] = (uint8_t) width;
            break;
        }
    return result;
}

size_t jpegScanOffset (const juce::MemoryBlock& jpeg)
{
    const auto* bytes = static_cast<const uint8_t*> (jpeg.getData());
    for (size_t i = 2; i + 1 < jpeg.getSize(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA)
            return i;
    return jpeg.getSize();
}

juce::MemoryBlock firstBytes (const juce::MemoryBlock& bytes, size_t count)
{
    return juce::MemoryBlock (bytes.getData(), std::min (count, bytes.getSize()));
}

juce::MemoryBlock withBitFlipped (const juce::MemoryBlock& bytes, size_t index, int bit)
{
    auto result = bytes;
    if (index < result.getSize())
        static_cast<uint8_t*> (result.getData())[index] ^= (uint8_t) (1u << bit);
    return result;
}

std::vector<DamagedImage> damagedImages()
{
    const auto png = writtenPng (64, 48, true);
    const auto idat = pngChunkOffset (png, "IDAT");
    const auto jpeg = writtenJpeg (64, 48);

    // Cutting at 20 keeps the width but not the height; byte 30 lies in the header's check sum at
    // 29..32. The JPEG is cut midway between the start of its scan and its end, so the headers
    // stay whole.
    return {
        {"a PNG cut off in its pixel data", firstBytes (png, idat + 20)},
        {"a PNG cut off in its header", firstBytes (png, 20)},
        {"a PNG with a bit flipped in its pixel data", withBitFlipped (png, idat + 30, 3)},
        {"a PNG with a bit flipped in its header's check sum", withBitFlipped (png, 30, 0)},
        {"a PNG whose pixel chunk claims 2 GB", withChunkLength (png, "IDAT", 0x7FFFFFF0u)},
        {"a PNG claiming 1,000,000 x 1,000,000 pixels", withPngSize (png, 1000000, 1000000)},
        {"a valid 12,000 x 12,000 PNG", grayPng (12000, 12000)},
        {"a JPEG cut off in its scan", firstBytes (jpeg, (jpegScanOffset (jpeg) + jpeg.getSize()) / 2)},
        {"a JPEG claiming 60,000 x 60,000 pixels", withJpegSize (jpeg, 60000, 60000)},
        {"text", juce::MemoryBlock ("not an image at all", 19)},
    };
}
} // namespace kestro::test
