// Images from outside: sizes read from the header, damaged streams refused, files read safely.
#include "persistence/ZLImageReader.h"
#include "support/DamagedImages.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace kestro::test;
using Refusal = ZLImageReader::Refusal;

namespace
{
// Checks how image bytes and files from outside are handled: readHeader must report format and
// size, decode must give an image or a reason for refusing it, and readFile must add limits of its
// own before any decoding. Cases sit in tables whose text is printed on failure. The verdicts
// build on each other: the tests of damaged and altered images take the expected reason or size
// from readHeader, so a failure in the header test should be looked at first. Pixels are compared
// with the framework's decoder, and just for whole images.
juce::Image decode (const juce::MemoryBlock& bytes, Refusal* why = nullptr)
{
    return ZLImageReader::decode (bytes.getData(), bytes.getSize(), why);
}

/** The framework's own decoder, trusted only with images known to be whole. */
juce::Image frameworkDecode (const juce::MemoryBlock& bytes)
{
    return juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
}

// Bounds are compared before the loops so that each coordinate lies inside both images. The format
// counts too: an RGB and an ARGB image with equal colours are not the same here, which catches an
// alpha channel gained or lost.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

TEST (ImageReader, TheHeaderGivesFormatAndSizeWithoutDecoding)
{
    using Format = ZLImageReader::Format;
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        std::optional<ZLImageReader::Header> expected;
    };
    const auto png = writtenPng (64, 48);
    // Sizes far over the edge limit are still expected back, because that limit belongs to decode
    // and not to the header. A zero width or height gives no header at all. The cut at 24 bytes is
    // a close one: signature 8, chunk length 4, chunk type 4, width 4 and height 4 make 24, so
    // both sizes are there but the rest of the header chunk is not.
    const std::vector<Case> cases{
        {"PNG", png, ZLImageReader::Header{Format::png, 64, 48}},
        {"JPEG", writtenJpeg (30, 20), ZLImageReader::Header{Format::jpeg, 30, 20}},
        {"huge PNG", grayPng (12000, 12000), ZLImageReader::Header{Format::png, 12000, 12000}},
        {"PNG header claiming a million pixels", withPngSize (png, 1000000, 1000000),
         ZLImageReader::Header{Format::png, 1000000, 1000000}},
        {"PNG header of width 0", withPngSize (png, 0, 10), std::nullopt},
        {"PNG cut inside its header", firstBytes (png, 24), std::nullopt},
        {"PNG whose first chunk is no header", withChunkLength (png, "IHDR", 12), std::nullopt},
        {"JPEG cut before its frame", firstBytes (writtenJpeg (30, 20), 20), std::nullopt},
        {"JPEG frame of height 0", withJpegSize (writtenJpeg (30, 20), 30, 0), std::nullopt},
        {"GIF", juce::MemoryBlock ("GIF89a\x10\x00\x10\x00\x00\x00\x00", 13), std::nullopt},
        {"text", juce::MemoryBlock ("hello", 5), std::nullopt},
        {"nothing", {}, std::nullopt},
    };

    for (const auto& c : cases)
    {
        const auto header = ZLImageReader::readHeader (c.bytes.getData(), c.bytes.getSize());
        // Both sides must agree on whether there is a header before either is dereferenced; the
        // continue below then covers the cases where both are empty.
        ASSERT_EQ (header.has_value(), c.expected.has_value()) << c.what;
        if (!header.has_value())
            continue;
        EXPECT_EQ (header->format, c.expected->format) << c.what;
        EXPECT_EQ (header->width, c.expected->width) << c.what;
        EXPECT_EQ (header->height, c.expected->height) << c.what;
    }
}

TEST (ImageReader, WholeImagesDecodeAsTheFrameworkDecodesThem)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        juce::Image::PixelFormat format;
    };
    // The format is stated separately from the pixel comparison, so a change that affected both
    // decoders alike would still show. Grey images are expected as RGB.
    const std::vector<Case> cases{
        {"opaque PNG", writtenPng (64, 48), juce::Image::RGB},
        {"PNG with alpha", writtenPng (33, 17, true), juce::Image::ARGB},
        {"JPEG", writtenJpeg (40, 24), juce::Image::RGB},
        {"one-bit grey PNG", grayPng (300, 7), juce::Image::RGB},
        {"PNG exactly at the edge limit", grayPng (ZLImageReader::maxEdge, 2), juce::Image::RGB},
    };

    for (const auto& c : cases)
    {
        // Starts at a value that no case here expects, so the later check for none proves that
        // decode writes the reason on success as well.
        Refusal why = Refusal::damaged;
        const auto image = decode (c.bytes, &why);
        ASSERT_TRUE (image.isValid()) << c.what;
        EXPECT_EQ (why, Refusal::none) << c.what;
        EXPECT_EQ (image.getFormat(), c.format) << c.what;
        EXPECT_TRUE (samePixels (image, frameworkDecode (c.bytes))) << c.what;
    }
}

TEST (ImageReader, DamagedOrOversizedImagesAreRefusedWithTheirReason)
{
    for (const auto& damaged : damagedImages())
    {
        Refusal why = Refusal::none;
        EXPECT_FALSE (decode (damaged.bytes, &why).isValid()) << damaged.what;

        const auto header = ZLImageReader::readHeader (damaged.bytes.getData(), damaged.bytes.getSize());
        // The order matters: without a header there is no size to test, and a size over the limit
        // outranks damage further on. Damage is the answer that remains when the header is
        // readable and both edges fit.
        const auto expected =
            !header.has_value() ? Refusal::notImage
            : header->width > ZLImageReader::maxEdge || header->height > ZLImageReader::maxEdge
                ? Refusal::tooLarge
                : Refusal::damaged;
        EXPECT_EQ (why, expected) << damaged.what;
    }

    // One pixel past the limit on either side is refused from the header alone.
    for (const auto& [width, height] : {std::pair<uint32_t, uint32_t>{4097, 1}, {1, 4097}})
    {
        Refusal why = Refusal::none;
        // Both images have just 4097 pixels, so it is the length of an edge that is limited and
        // not the area.
        EXPECT_FALSE (decode (grayPng (width, height), &why).isValid());
        EXPECT_EQ (why, Refusal::tooLarge) << width << " x " << height;
    }
}

TEST (ImageReader, EveryCutAndEveryFlippedBitIsHarmless)
{
    // Each variant either decodes to the size its header states or is refused; none may crash.
    for (const auto& original : {writtenPng (12, 9, true), writtenJpeg (16, 8)})
    {
        // A refusal passes. An image passes if its size matches the header of the altered bytes,
        // not of the original, since a flipped bit may have changed the stated size itself.
        const auto check = [] (const juce::MemoryBlock& bytes)
        {
            const auto image = decode (bytes);
            if (!image.isValid())
                return true;
            const auto header = ZLImageReader::readHeader (bytes.getData(), bytes.getSize());
            return header.has_value() && image.getWidth() == header->width &&
                   image.getHeight() == header->height;
        };

        // Runs from the empty block up to one byte short of the whole image, so the intact
        // original is never among the cuts.
        for (size_t length = 0; length < original.getSize(); ++length)
            ASSERT_TRUE (check (firstBytes (original, length))) << "cut at " << length;
        // One bit is changed at a time, always from the original, so a failure names a single byte
        // index and bit.
        for (size_t index = 0; index < original.getSize(); ++index)
            for (int bit = 0; bit < 8; ++bit)
                ASSERT_TRUE (check (withBitFlipped (original, index, bit))) << index << ":" << bit;
    }
}

TEST (ImageReader, FilesAreReadOnlyWhenRegularAndWithinTheCap)
{
    const auto folder = juce::File::createTempFile ("image-files");
    ASSERT_TRUE (folder.createDirectory());
    const auto png = writtenPng (20, 10);
    const auto good = folder.getChildFile ("good.png");
    ASSERT_TRUE (good.replaceWithData (png.getData(), png.getSize()));
    const auto fifo = folder.getChildFile ("pipe.png");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    struct Case
    {
        const char* what;
        juce::File file;
        size_t cap;
        Refusal expected;
    };
    // The cap counts file bytes, not pixels. With a cap of the size minus one the good file is one
    // byte over, and the answer is unreadable, as for a missing file; tooLarge is kept for the
    // edges.
    const std::vector<Case> cases{
        {"a PNG file", good, ZLImageReader::maxFileBytes, Refusal::none},
        {"a PNG file one byte over the cap", good, png.getSize() - 1, Refusal::unreadable},
        {"a missing file", folder.getChildFile ("none.png"), ZLImageReader::maxFileBytes,
         Refusal::unreadable},
        {"a folder", folder, ZLImageReader::maxFileBytes, Refusal::unreadable},
        {"a FIFO", fifo, ZLImageReader::maxFileBytes, Refusal::unreadable},
    };

    for (const auto& c : cases)
    {
        // Opening a FIFO to read can block until a writer appears, so the call runs on a thread of
        // its own. The explicit async policy matters: a deferred task would never report ready.
        // Capturing c by reference is fine because the future finishes before the loop moves on.
        auto reading = std::async (std::launch::async,
                                   [&c]
                                   {
                                       Refusal why = Refusal::damaged;
                                       const auto valid =
                                           ZLImageReader::readFile (c.file, c.cap, &why).isValid();
                                       return std::make_pair (valid, why);
                                   });
        if (reading.wait_for (std::chrono::seconds (20)) != std::future_status::ready)
        {
            // A reader stuck in open() on the FIFO returns once a writer comes and goes.
            const int fd = open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
            // With O_NONBLOCK, opening for writing returns -1 when nobody is reading, so this
            // rescue cannot block in its turn.
            if (fd >= 0)
                close (fd);
            // FAIL returns from the test, and the destructor of a future from std::async waits for
            // its thread. The FIFO therefore has to be released first, or the failing test would
            // hang here.
            FAIL() << c.what << " blocked the reader";
        }
        const auto [valid, why] = reading.get();
        EXPECT_EQ (valid, c.expected == Refusal::none) << c.what;
        EXPECT_EQ (why, c.expected) << c.what;
    }
    folder.deleteRecursively();
}
