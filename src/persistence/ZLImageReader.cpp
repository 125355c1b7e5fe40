#include "persistence/ZLImageReader.h"

#include "app/platform/ZLStoredFile.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C"
{
#include <jpeglib.h>
#include <png.h>
}

namespace
{
using Refusal = ZLImageReader::Refusal;
using Header = ZLImageReader::Header;

// A real progressive JPEG has about ten scans; thousands of them would keep a decoder busy for minutes.
constexpr int maxJpegScans = 256;
// More than a progressive JPEG of the largest accepted size needs.
constexpr long maxJpegMemory = 256L * 1024 * 1024;

void setReason (Refusal* why, Refusal reason)
{
    if (why != nullptr)
        *why = reason;
}

uint32_t bigEndian32 (const uint8_t* p) noexcept
{
    return (uint32_t) p[0] << 24 | (uint32_t) p[1] << 16 | (uint32_t) p[2] << 8 | (uint32_t) p[3];
}

int bigEndian16 (const uint8_t* p) noexcept
{
    return p[0] << 8 | p[1];
}

std::optional<Header> readPngHeader (const uint8_t* p, size_t size) noexcept
{
    // The signature, then the first chunk, which must be a 13-byte IHDR.
    static const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    constexpr size_t headerEnd = 8 + 8 + 13 + 4;
    if (size < headerEnd || std::memcmp (p, signature, sizeof (signature)) != 0)
        return std::nullopt;
    if (bigEndian32 (p + 8) != 13 || std::memcmp (p + 12, "IHDR", 4) != 0)
        return std::nullopt;

    const auto width = bigEndian32 (p + 16);
    const auto height = bigEndian32 (p + 20);
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
        return std::nullopt;
    return Header{ZLImageReader::Format::png, (int) width, (int) height};
}

bool isStartOfFrame (uint8_t marker) noexcept
{
    // SOF0 to SOF15, without DHT (C4), JPG (C8) and DAC (CC), which share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<Header> readJpegHeader (const uint8_t* p, size_t size) noexcept
{
    if (size < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return std::nullopt;

    // Marker segments up to the frame header, which holds the size.
    size_t pos = 2;
    while (pos < size)
    {
        if (p[pos] != 0xFF)
            return std::nullopt;
        while (pos < size && p[pos] == 0xFF) // fill bytes
            ++pos;
        if (pos >= size)
            return std::nullopt;

        const auto marker = p[pos++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // no length follows
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA || pos + 2 > size)
            return std::nullopt; // a second start, the end or the scan before any frame

        const auto length = (size_t) bigEndian16 (p + pos);
        if (length < 2 || pos + length > size)
            return std::nullopt;

        if (isStartOfFrame (marker))
        {
            if (length < 8)
                return std::nullopt;
            const auto height = bigEndian16 (p + pos + 3);
            const auto width = bigEndian16 (p + pos + 5);
            if (width == 0 || height == 0) // a height given later, in a DNL marker, is not read
                return std::nullopt;
            return Header{ZLImageReader::Format::jpeg, width, height};
        }
        pos += length;
    }
    return std::nullopt;
}

//==============================================================================
/** The pixels of a PNG as 8-bit BGRA rows, without gaps, into a buffer of width × height × 4 bytes.
    libpng's simplified reader catches its own errors. */
bool decodePngPixels (const uint8_t* data, size_t size, const Header& header, std::vector<uint8_t>& bgra,
                      bool& hasAlpha)
{
    png_image image;
    std::memset (&image, 0, sizeof (image));
    image.version = PNG_IMAGE_VERSION;

    if (png_image_begin_read_from_memory (&image, data, size) == 0)
    {
        png_image_free (&image);
        return false;
    }
    if ((int) image.width != header.width || (int) image.height != header.height)
    {
        png_image_free (&image);
        return false;
    }

    hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_BGRA;
    bgra.resize ((size_t) header.width * (size_t) header.height * 4);
    const bool read = png_image_finish_read (&image, nullptr, bgra.data(), 0, nullptr) != 0;
    png_image_free (&image);
    return read;
}

/** libjpeg's error handling: a fatal error jumps back to the decoder's start, every warning (a
    corrupt or cut-off stream) is counted, nothing is printed. */
struct JpegErrors
{
    jpeg_error_mgr manager; // first, so that the library's pointer to it is a pointer to this
    std::jmp_buf jump;
    int warnings;
};

[[noreturn]] void jumpOutOfJpeg (j_common_ptr info)
{
    std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->jump, 1);
}

void countJpegWarning (j_common_ptr info, int level)
{
    if (level < 0)
        ++reinterpret_cast<JpegErrors*> (info->err)->warnings;
}

void keepJpegQuiet (j_common_ptr) {}

void limitJpegScans (j_common_ptr info)
{
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr> (info)->input_scan_number > maxJpegScans)
        jumpOutOfJpeg (info);
}

/** The pixels of a JPEG as RGB rows, without gaps, into rgb (width × height × 3 bytes). Between
    setjmp and a jump back only plain data lives in this frame. */
bool decodeJpegPixels (const uint8_t* data, size_t size, const Header& header, uint8_t* rgb)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    jpeg_progress_mgr progress;
    std::memset (&info, 0, sizeof (info));
    std::memset (&errors, 0, sizeof (errors));
    std::memset (&progress, 0, sizeof (progress));

    info.err = jpeg_std_error (&errors.manager);
    errors.manager.error_exit = jumpOutOfJpeg;
    errors.manager.emit_message = countJpegWarning;
    errors.manager.output_message = keepJpegQuiet;
    progress.progress_monitor = limitJpegScans;

    if (setjmp (errors.jump) != 0)
    {
        jpeg_destroy_decompress (&info);
        return false;
    }

    jpeg_create_decompress (&info);
    info.mem->max_memory_to_use = maxJpegMemory;
    info.progress = &progress;
    jpeg_mem_src (&info, data, (unsigned long) size);

    if (jpeg_read_header (&info, TRUE) != JPEG_HEADER_OK || (int) info.image_width != header.width ||
        (int) info.image_height != header.height)
    {
        jpeg_destroy_decompress (&info);
        return false;
    }

    info.out_color_space = JCS_RGB;
    jpeg_start_decompress (&info);
    if ((int) info.output_width != header.width || (int) info.output_height != header.height ||
        info.output_components != 3)
    {
        jpeg_destroy_decompress (&info);
        return false;
    }

    const auto stride = (size_t) header.width * 3;
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = rgb + stride * info.output_scanline;
        if (jpeg_read_scanlines (&info, &row, 1) != 1)
        {
            jpeg_destroy_decompress (&info);
            return false;
        }
    }

    jpeg_finish_decompress (&info);
    const bool whole = errors.warnings == 0;
    jpeg_destroy_decompress (&info);
    return whole;
}

juce::Image imageFromBgra (const std::vector<uint8_t>& bgra, int width, int height, bool hasAlpha)
{
    juce::Image image (hasAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, false);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    const auto* src = bgra.data();
    for (int y = 0; y < height; ++y)
    {
        auto* dest = pixels.getLinePointer (y);
        for (int x = 0; x < width; ++x, src += 4, dest += pixels.pixelStride)
        {
            if (hasAlpha)
            {
                auto* pixel = reinterpret_cast<juce::PixelARGB*> (dest);
                pixel->setARGB (src[3], src[2], src[1], src[0]);
                pixel->premultiply();
            }
            else
            {
                reinterpret_cast<juce::PixelRGB*> (dest)->setARGB (0xFF, src[2], src[1], src[0]);
            }
        }
    }
    return image;
}

juce::Image imageFromRgb (const std::vector<uint8_t>& rgb, int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, false);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    const auto* src = rgb.data();
    for (int y = 0; y < height; ++y)
    {
        auto* dest = pixels.getLinePointer (y);
        for (int x = 0; x < width; ++x, src += 3, dest += pixels.pixelStride)
            reinterpret_cast<juce::PixelRGB*> (dest)->setARGB (0xFF, src[0], src[1], src[2]);
    }
    return image;
}
} // namespace

std::optional<ZLImageReader::Header> ZLImageReader::readHeader (const void* data, size_t size) noexcept
{
    if (data == nullptr)
        return std::nullopt;
    const auto* bytes = static_cast<const uint8_t*> (data);
    if (auto png = readPngHeader (bytes, size))
        return png;
    return readJpegHeader (bytes, size);
}

juce::Image ZLImageReader::decode (const void* data, size_t size, Refusal* why)
{
    const auto header = readHeader (data, size);
    if (!header.has_value())
    {
        setReason (why, Refusal::notImage);
        return {};
    }
    if (header->width > maxEdge || header->height > maxEdge)
    {
        setReason (why, Refusal::tooLarge);
        return {};
    }

    const auto* bytes = static_cast<const uint8_t*> (data);
    juce::Image image;
    if (header->format == Format::png)
    {
        std::vector<uint8_t> bgra;
        bool hasAlpha = false;
        if (decodePngPixels (bytes, size, *header, bgra, hasAlpha))
            image = imageFromBgra (bgra, header->width, header->height, hasAlpha);
    }
    else
    {
        std::vector<uint8_t> rgb ((size_t) header->width * (size_t) header->height * 3);
        if (decodeJpegPixels (bytes, size, *header, rgb.data()))
            image = imageFromRgb (rgb, header->width, header->height);
    }

    setReason (why, image.isValid() ? Refusal::none : Refusal::damaged);
    return image;
}

juce::Image ZLImageReader::readFile (const juce::File& file, size_t maxBytes, Refusal* why)
{
    const auto bytes = ZLStoredFile::readBytes (file, maxBytes);
    if (!bytes.has_value())
    {
        setReason (why, Refusal::unreadable);
        return {};
    }
    return decode (bytes->getData(), bytes->getSize(), why);
}
