// Feeds arbitrary bytes to the pack archive reader the way an import reads a ".ktpack": the limit
// check, the description, every preset entry and the image entry, decoded, with the names it would
// write under. A damaged archive may only be refused; a crash, a name that leaves its folder, an
// entry larger than its cap or an image past the edge limit is a finding.

#include "persistence/ZLImageReader.h"
#include "persistence/ZLPackArchive.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// Takes an archive through the stages of an import in memory and aborts as soon as a result breaks
// a promise, while a refusal at an early stage just ends the run. The scratch folder serves there
// only as the base against which target names are resolved. It is filled with real files only
// while writeSeeds packs its two sample archives, and the time in its name keeps separate runs
// apart.
const juce::File& scratchFolder()
{
    static const juce::File folder =
        juce::File::getSpecialLocation (juce::File::tempDirectory)
            .getChildFile ("kestro-pack-fuzz-" + juce::String (juce::Time::currentTimeMillis()));
    return folder;
}

void writeSeeds (const juce::File& corpus)
{
    corpus.createDirectory();
    const auto source = scratchFolder().getChildFile ("seed");
    const auto presets = source.getChildFile ("User");
    const auto images = source.getChildFile ("ImageCache");
    const auto samples = source.getChildFile ("Documents");
    presets.createDirectory();
    images.createDirectory();
    samples.getChildFile ("Samples").createDirectory();

    presets.getChildFile ("Bass Line.zlp").replaceWithText ("binary preset body");
    samples.getChildFile ("Samples/kick.wav").replaceWithText ("RIFF");
    // Names its sample relative to the folder later given as sampleFolder, so the path matches the
    // kick.wav written above.
    presets.getChildFile ("Old Style.zlp")
        .replaceWithText ("<?xml version=\"1.0\"?>\n<zephlorvane.kestro4_Preset s0=\"Samples/kick.wav\"/>");
    {
        juce::Image cover (juce::Image::ARGB, 8, 8, true);
        cover.clear ({0, 0, 4, 8}, juce::Colours::orange);
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream (cover, png);
        images.getChildFile ("cover.png").replaceWithData (png.getData(), png.getDataSize());
    }

    // A pack that the writer refuses leaves no seed behind.
    auto save = [&] (int index, const ZLPackArchive::Contents& contents)
    {
        juce::MemoryOutputStream out;
        if (ZLPackArchive::write (contents, out))
            corpus.getChildFile ("pack-seed-" + juce::String (index))
                .replaceWithData (out.getData(), out.getDataSize());
    };

    ZLPackArchive::Contents full;
    full.name = "Seed Pack";
    full.author = "fuzz";
    full.description = "two presets, an image and a sample";
    full.imageFile = images.getChildFile ("cover.png");
    full.imageFolder = images;
    full.presetFiles = {presets.getChildFile ("Bass Line.zlp"), presets.getChildFile ("Old Style.zlp")};
    full.presetFolders = {presets};
    full.sampleFolder = samples;
    save (0, full);

    // The other extreme: a name and nothing else, with no presets, image or samples.
    ZLPackArchive::Contents empty;
    empty.name = "Empty";
    save (1, empty);
    // Only after both saves, because the contents hold paths to these files and not their bytes.
    scratchFolder().deleteRecursively();
}

void check (bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf (stderr, "pack_fuzz: %s\n", what);
        std::abort();
    }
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
    // Neither the stream nor the zip takes ownership: the stream borrows the fuzzer's bytes and
    // the zip borrows the stream, so they must be declared in this order.
    juce::MemoryInputStream in (data, size, false);
    juce::ZipFile zip (&in, false);

    // Comes before any entry is read, so an archive over the limits costs no decompression.
    if (!ZLPackArchive::isWithinLimits (zip))
        return 0;

    const auto description = ZLPackArchive::readDescription (zip);
    if (!description.has_value())
        return 0;

    const auto& folder = scratchFolder();
    check (description->presets.size() <= (size_t) ZLPackArchive::maxEntries,
           "more presets than the entry limit");

    // An empty File is the accepted answer for a refused name. Any other result must sit directly
    // in the folder; one in a subfolder fails as well.
    const auto image = ZLPackArchive::childInside (folder, description->imageName + ".png");
    check (image == juce::File() || image.getParentDirectory() == folder, "image name leaves its folder");

    // 65536 bytes, which bounds the memory and time a single entry can take.
    constexpr size_t cap = 1 << 16;
    const auto imageEntry = ZLPackArchive::findEntry (zip, description->imageName + ".png");
    if (ZLPackArchive::isPlainName (description->imageName) && imageEntry >= 0)
        if (const auto bytes = ZLPackArchive::readEntry (zip, imageEntry, cap))
        {
            const auto picture = ZLImageReader::decode (bytes->getData(), bytes->getSize());
            check (!picture.isValid() || (picture.getWidth() <= ZLImageReader::maxEdge &&
                                          picture.getHeight() <= ZLImageReader::maxEdge),
                   "a pack image past the edge limit");
        }

    for (const auto& preset : description->presets)
    {
        const auto target = ZLPackArchive::childInside (folder, preset.name + ".zlp");
        check (target == juce::File() || target.getParentDirectory() == folder,
               "preset name leaves its folder");

        // The entry is found by the preset's index while its target comes from its name, so index
        // 3 reads "_presets/p3.zlp" whatever the preset is called.
        const auto entry =
            ZLPackArchive::findEntry (zip, "_presets/p" + juce::String (preset.index) + ".zlp");
        // An entry may be refused, but one that is returned must be complete: with a declared size
        // of 100, both 99 and 101 bytes abort.
        if (const auto bytes = ZLPackArchive::readEntry (zip, entry, cap))
            check (bytes->getSize() <= cap &&
                       (int64_t) bytes->getSize() == zip.getEntry (entry)->uncompressedSize,
                   "an entry read past its cap or its declared size");
    }
    return 0;
}
