// Feeds arbitrary bytes to the image reader the way pack images, archive images and picked images are
// read. A damaged image may only be refused; a crash, a hang, an image larger than the edge limit or
// one of another size than its header states is a finding.

#include "persistence/ZLImageReader.h"

#include <cstdio>
#include <cstdlib>

namespace
{
void check (bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf (stderr, "image_fuzz: %s\n", what);
        std::abort();
    }
}

void save (const juce::File& corpus, const juce::String& name, juce::ImageFileFormat& format,
           const juce::Image& image)
{
    juce::MemoryOutputStream out;
    if (format.writeImageToStream (image, out))
        corpus.getChildFile (name).replaceWithData (out.getData(), out.getDataSize());
}

void writeSeeds (const juce::File& corpus)
{
    corpus.createDirectory();
    juce::Image opaque (juce::Image::RGB, 9, 7, true);
    opaque.clear ({0, 0, 5, 7}, juce::Colours::orange);
    juce::Image clear (juce::Image::ARGB, 6, 5, true);
    clear.clear ({0, 0, 3, 5}, juce::Colours::teal.withAlpha (0.4f));

    juce::PNGImageFormat png;
    save (corpus, "opaque.png", png, opaque);
    save (corpus, "alpha.png", png, clear);
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.5f);
    save (corpus, "opaque.jpg", jpeg, opaque);
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    if (auto* folder = std::getenv ("KESTRO_FUZZ_SEED_DIR"))
        writeSeeds (juce::File (juce::String (folder)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    ZLImageReader::Refusal why = ZLImageReader::Refusal::none;
    const auto image = ZLImageReader::decode (data, size, &why);
    const auto header = ZLImageReader::readHeader (data, size);

    if (!image.isValid())
    {
        check (why != ZLImageReader::Refusal::none, "no image, but no reason either");
        return 0;
    }

    check (why == ZLImageReader::Refusal::none, "an image with a reason to refuse it");
    check (header.has_value(), "an image without a header");
    check (image.getWidth() == header->width && image.getHeight() == header->height,
           "an image of another size than its header states");
    check (image.getWidth() <= ZLImageReader::maxEdge && image.getHeight() <= ZLImageReader::maxEdge,
           "an image past the edge limit");
    return 0;
}
