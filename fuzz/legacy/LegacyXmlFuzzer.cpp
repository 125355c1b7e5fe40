// Feeds arbitrary bytes to the legacy XML readers: the format probe, the conversion of a legacy preset
// into a current document (which must then read back) and the step and block decoders. Nothing may
// crash, hang or allocate without bound.

#include "app/platform/ZLStoredFile.h"
#include "persistence/ZLLegacyConversion.h"
#include "persistence/ZLLegacyXml.h"
#include "vorn/Vorn.h"

#include <cstdlib>

namespace
{
juce::String stepsBlock (int records)
{
    juce::MemoryBlock block;
    for (int i = 0; i < records; ++i)
    {
        const uint8_t bytes[10] = {0, 0, 0, (uint8_t) (60 + i), (uint8_t) (1 + i % 4), 0, 0, 0, 1, 0};
        block.append (bytes, sizeof (bytes));
    }
    return block.toBase64Encoding();
}

void writeSeeds (const juce::File& folder)
{
    folder.createDirectory();
    const juce::String seeds[] = {
        "<KestroPreset v=\"1\" t0=\"38\" riffIsEmpty0=\"0\" selectedRiff=\"2\"/>",
        "<P v=\"1\"><Sequencer0 steps-count=\"16\" quantization=\"7\"><Scale key=\"3\" type=\"2\"/>"
        "<Range start=\"0\" end=\"15\"/><Steps>" + stepsBlock (12) + "</Steps>"
        "<Dice lock-pitch=\"1\" pitch-start=\"40\" pitch-end=\"70\" active-notes=\"8\"/></Sequencer0></P>",
        "<P v=\"1\"><Sequencer5><Steps><S volume=\"90\" density=\"3\"/><S lock-volume=\"1\"/></Steps>"
        "<Dice>" + stepsBlock (3) + "</Dice></Sequencer5></P>",
        // An amount far past any riff: its share of the steps once became an int it has no room in.
        "<P v=\"1\"><Sequencer0 steps-count=\"1\"><Dice active-notes=\"2222222222\"/></Sequencer0></P>",
    };
    int index = 0;
    for (const auto& seed : seeds)
        folder.getChildFile ("legacy-seed-" + juce::String (index++)).replaceWithText (seed);

    // A block whose text holds an overlong form: the framework's strings once copied it past their end.
    const char overlong[] = "<P v=\"1\"><Sequencer5><Steps>3.\xe0\x8c\x8b\xe0\x8c\x8b" "AAAA</Steps></Sequencer5></P>";
    folder.getChildFile ("legacy-seed-" + juce::String (index)).replaceWithData (overlong, sizeof (overlong) - 1);
}

void decodeEverything (const juce::XmlElement& element, int depth)
{
    if (depth > 8)
        return;

    std::array<ZLStep, ZL::legacyStepCount> steps{};
    ZL::loadLegacySteps (steps, &element);
    ZL::decodeLegacyBlock (element.getAllSubText(), ZL::legacyDiceBlockSize);

    for (auto* child : element.getChildIterator())
        if (!child->isTextElement())
            decodeEverything (*child, depth + 1);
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
    juce::MemoryInputStream probe (data, size, false);
    const auto version = ZL::probeFileFormatVersion (probe);

    juce::MemoryInputStream legacy (data, size, false);
    juce::MemoryOutputStream converted;
    bool ok = false;
    try
    {
        ok = ZL::convertLegacyFileToV2 (legacy, converted);
    }
    catch (const vorn::SerializationError&)
    {
        std::abort(); // the converter writes only well-formed documents
    }

    if (ok)
    {
        // What the converter wrote is a current document, whatever it was given.
        juce::MemoryInputStream again (converted.getData(), converted.getDataSize(), false);
        if (ZL::probeFileFormatVersion (again) != 0)
            std::abort();
    }

    if ((version == 1 || size < 4096) && ZL::hasNoInnerProcessingInstruction (data, size))
        if (const auto xml = ZLStoredFile::parseXml (data, size, 16))
            decodeEverything (*xml, 0);
    return 0;
}
