// Feeds arbitrary bytes to the preset file readers: the header and tag reads the library makes of
// every preset, the tag rewrite and the format probe. Damaged input may only end in the serialization
// library's own errors; anything else is a finding.

#include "persistence/ZLLegacyConversion.h"
#include "persistence/ZLPresetFileHeader.h"
#include "persistence/ZLStoredIds.h"
#include "vorn/Vorn.h"

#include <cstdlib>

namespace
{
template <typename Fn>
void guarded (Fn&& fn)
{
    try
    {
        fn();
    }
    catch (const vorn::SerializationError&)
    {
    }
}

void writeSeeds (const juce::File& folder)
{
    folder.createDirectory();
    auto save = [&] (int index, const std::function<void (vorn::Writer&)>& fill)
    {
        juce::MemoryOutputStream out;
        {
            vorn::Writer writer (out);
            fill (writer);
        }
        folder.getChildFile ("preset-seed-" + juce::String (index)).replaceWithData (out.getData(), out.getDataSize());
    };

    save (0, [] (vorn::Writer& w) { ZLPresetFileHeader::write (w, {}); });
    save (1,
          [] (vorn::Writer& w)
          {
              ZLPresetHeader header;
              header.tags = {38, 60, 0};
              header.riffEmpty = {0, 0, 1, 0, 1, 1};
              header.kind = 3;
              ZLPresetFileHeader::write (w, header);
              {
                  auto riff = w.element ({ZLStoredIds::state::sequencer[0]});
                  riff.writeProperty ({ZLStoredIds::riff::mode}, (uint8_t) 4);
              }
              w.writeProperty ({ZLStoredIds::state::plugin}, juce::String ("Kestro 4"));
          });
    save (2, [] (vorn::Writer& w) { w.writeProperty ({ZLStoredIds::presetHeader::kind}, (uint8_t) 2); });
    // An old text preset that ends inside a character reference: the text parser once read past its end.
    const char cutOff[] = "<zOlslN4>n<l>n<#:z&#xce";
    folder.getChildFile ("preset-seed-3").replaceWithData (cutOff, sizeof (cutOff) - 1);
    // One whose named reference the text parser expanded and parsed again, past the expansion's end.
    const char expanded[] = "<zOlslN4><z><zOll>'&<n<l>n<uuu:z&#xc;0<'4>e\x1d\x1d\x1d:zn&<<&;<";
    folder.getChildFile ("preset-seed-4").replaceWithData (expanded, sizeof (expanded) - 1);
    // A comment inside a tag hid the instruction after it from the check; the parser then never returned.
    const char hidden[] = "<zOlslN4 <!-- \" -->><?x?>c</zOlslN4>\">";
    folder.getChildFile ("preset-seed-5").replaceWithData (hidden, sizeof (hidden) - 1);
    // A byte order mark with nothing after it: the framework's reading of it looked one byte past.
    folder.getChildFile ("preset-seed-6").replaceWithData ("\xef\xbb\xbf", 3);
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
    const juce::MemoryBlock document (data, size);

    guarded (
        [&]
        {
            juce::MemoryInputStream in (document, false);
            const vorn::Reader reader (in);
            ZLPresetHeader header;
            ZLPresetFileHeader::read (reader, header);
            std::array<uint8_t, 3> tags{};
            ZLPresetFileHeader::readTags (reader, tags);
        });

    guarded (
        [&]
        {
            const auto rewritten = ZLPresetFileHeader::withTags (document, {1, 2, 3});

            // A document the rewrite accepted must read back with the new tags.
            juce::MemoryInputStream again (rewritten, false);
            std::array<uint8_t, 3> tags{};
            try
            {
                if (!ZLPresetFileHeader::readTags (vorn::Reader (again), tags) || tags != std::array<uint8_t, 3>{1, 2, 3})
                    std::abort();
            }
            catch (const vorn::SerializationError&)
            {
                std::abort();
            }
        });

    juce::MemoryInputStream probe (document, false);
    ZL::probeFileFormatVersion (probe);
    return 0;
}
