#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <optional>

/** Reads images that come from outside the program: pack images kept in the image cache, images
    inside pack archives and images the user picks. Such a file may be truncated, damaged, claim a
    huge size, or not be a regular file at all.

    A file is read whole through ZLStoredFile (regular files only, a size cap). Its width and height
    are taken from the header before anything is decoded, and a header that does not parse or
    states more than maxEdge pixels on a side is refused at once. Decoding goes through libpng and
    libjpeg with their errors caught, into a buffer sized from the checked header, so that a damaged
    stream gives no image rather than a crash. The framework's own decoders are not used: they go on
    after a decoder error. PNG and JPEG only.

    Stateless; safe from any thread.
*/
class ZLImageReader
{
public:
    ZLImageReader() = delete;

    /** The widest and tallest image that is decoded. */
    static constexpr int maxEdge = 4096;
    /** The most bytes an image file may hold unless the caller gives another cap. */
    static constexpr size_t maxFileBytes = 64 * 1024 * 1024;

    enum class Format
    {
        png,
        jpeg
    };

    /** What the header states. */
    struct Header
    {
        Format format;
        int width;
        int height;
    };

    /** Why no image came back. */
    enum class Refusal
    {
        none,
        unreadable, // missing, not a regular file, larger than the cap, or the system refused it
        notImage,   // neither a PNG nor a JPEG header that parses
        tooLarge,   // the header states more than maxEdge pixels on a side
        damaged     // the decoder found the stream broken, cut off or not matching its header
    };

    /** The format and size stated by the header, when the bytes start with a PNG or JPEG header that
        parses and states a size of at least one pixel; nothing otherwise. Looks only at the bytes
        given, and decodes nothing. */
    static std::optional<Header> readHeader (const void* data, size_t size) noexcept;

    /** The image held in the bytes; a null image, with the reason in why when given, when it is
        refused. */
    static juce::Image decode (const void* data, size_t size, Refusal* why = nullptr);

    /** The image held in a regular file of at most maxBytes bytes; a null image, with the reason in
        why when given, otherwise. */
    static juce::Image readFile (const juce::File& file, size_t maxBytes = maxFileBytes,
                                 Refusal* why = nullptr);
};
