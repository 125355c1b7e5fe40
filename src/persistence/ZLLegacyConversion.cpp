/*
 * Turns a version-1 XML preset into a current document and puts it in the old file's place.
 * convertLegacyFileIfNeeded drives the work: it reads the file into memory, probes the version,
 * converts into a second memory block, opens that block again with the reader to check it, and
 * only then writes to disk. The conversion writes the root properties first, then six riffs
 * through writeRiff, each ending with its dice element from writeDice, then the performance
 * element. Probing and converting parse XML through the same bounded helper and both consume the
 * stream, so it has to be rewound between them.
 */
#include "persistence/ZLLegacyConversion.h"

#include "app/platform/ZLStoredFile.h"
#include "engine/ZLNoteLength.h"
#include "persistence/ZLLegacyXml.h"
#include "persistence/ZLStoredIds.h"
#include "sequencer/ZLInfinityMode.h"
#include "sequencer/ZLMode.h"
#include "sequencer/ZLMotion.h"
#include "vorn/Reader.h"
#include "persistence/StepNoteArrays.h"
#include "vorn/Writer.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t formatRevisionId = 0xF13D3383u;
constexpr int maxLegacyDepth = 16;

namespace state = ZLStoredIds::state;
namespace riffIds = ZLStoredIds::riff;
namespace diceIds = ZLStoredIds::dice;

// The clamp works on the int before the cast, so 300 limited to 0..255 becomes 255, where a bare
// cast would give 44. Both limits must themselves fit in a byte.
uint8_t byteOf (int value, int low, int high)
{
    return (uint8_t) std::clamp (value, low, high);
}

std::unique_ptr<juce::XmlElement> readLegacyXml (juce::InputStream& stream)
{
    // Reads from the stream's current position, so callers rewind first. Asking for one byte more
    // than the cap lets the next check tell an oversized stream from one that is exactly at the
    // cap.
    juce::MemoryBlock text;
    stream.readIntoMemoryBlock (text, (ssize_t) ZL::maxPresetFileBytes + 1);
    // The scan for inner processing instructions has to come before parsing, because the parser
    // does not return from one inside an element.
    if (text.getSize() > ZL::maxPresetFileBytes || !ZL::hasNoInnerProcessingInstruction (text.getData(), text.getSize()))
        return nullptr;
    return ZLStoredFile::parseXml (text.getData(), text.getSize(), maxLegacyDepth);
}

// The randomiser: locks and ranges from the legacy attributes, amounts scaled to the riff's steps.
void writeDice (vorn::Writer& riff, const juce::XmlElement* legacyRiff, const juce::XmlElement* dice)
{
    auto element = riff.element ({riffIds::dice});
    // A missing dice element and a missing attribute both end in the fallback, so every property
    // below is written in either case.
    const auto attribute = [dice] (const char* name, int fallback)
    { return dice != nullptr ? dice->getIntAttribute (name, fallback) : fallback; };
    const auto flag = [dice] (const char* name)
    { return dice != nullptr && dice->getBoolAttribute (name, false); };
    // An end below its start is raised to the start, which gives an empty range and never a
    // reversed one: "pitch-start" 90 with no "pitch-end" takes the default 84 and is stored as 90
    // to 90.
    const auto range = [&] (const char* start, int startDefault, const char* end, int endDefault)
    {
        const int s = attribute (start, startDefault);
        return juce::Range<int> (s, std::max (s, attribute (end, endDefault)));
    };

    element.writeProperty ({diceIds::lockPitch}, flag ("lock-pitch"));
    element.writeProperty ({diceIds::lockVolume}, flag ("lock-volume"));
    element.writeProperty ({diceIds::lockDensity}, flag ("lock-density"));
    element.writeProperty ({diceIds::pitchRange}, range ("pitch-start", 48, "pitch-end", 84));
    element.writeProperty ({diceIds::volumeRange}, range ("volume-start", 60, "volume-end", 127));
    element.writeProperty ({diceIds::densityRange}, range ("density-start", 1, "density-end", 4));

    // Divisor of the percentages below; getLegacyStepsCount returns at least 1, so it cannot be
    // zero. Four root notes give 12 in a riff of 32 steps (12.5 truncated) and 25 in one of 16,
    // while 32 active notes in 16 steps come to 200 and are held at 100.
    const float steps = legacyRiff != nullptr ? (float) ZL::getLegacyStepsCount (*legacyRiff) : 32.0f;
    // Clamped while still a float: a huge stored amount has no int.
    const auto percentOfSteps = [&] (const char* name, int fallback)
    { return (int) std::clamp (std::trunc ((float) attribute (name, fallback) * 100.0f / steps), 0.0f, 100.0f); };

    element.writeProperty ({diceIds::rootNotes}, byteOf (percentOfSteps ("root-notes", 4), 0, 100));
    element.writeProperty ({diceIds::complexity}, byteOf (percentOfSteps ("active-notes", 32), 0, 100));
    // The legacy attribute has the opposite sense, hence the negation: when it is missing the flag
    // is false and repeating is stored as on.
    element.writeProperty ({diceIds::repeatNotes}, !flag ("DontRepeatNotesActive"));
    element.writeProperty ({diceIds::densityNoteAmount}, byteOf (percentOfSteps ("density-steps", 2), 0, 100));

    // Empty stored tables: the randomiser's reader requires both arrays.
    element.writeRecordArray (diceIds::tablesA, 0, [] (vorn::RecordWriter&, size_t) {});
    element.writeRecordArray (diceIds::tablesB, 0, [] (vorn::RecordWriter&, size_t) {});
}

// With a null legacy element the riff's own properties are left out, but its steps, notes, bends
// and dice are still written, with default steps and dice fallbacks. The index must be a valid
// position in state::sequencer.
void writeRiff (vorn::Writer& root, int index, const juce::XmlElement* legacy)
{
    auto element = root.element ({state::sequencer[index]});

    if (legacy != nullptr)
    {
        const double shuffle = legacy->getDoubleAttribute ("shuffle", 0.0);
        // The riff's reader takes these four as enumerations, which are stored as a kind of their
        // own: written as plain bytes they would read as the defaults.
        element.writeProperty ({riffIds::mode}, static_cast<ZLMode> (byteOf (legacy->getIntAttribute ("mode", 0), 0, 4)));
        element.writeProperty ({riffIds::stepCount}, byteOf (ZL::getLegacyStepsCount (*legacy), 0, 255));
        // Legacy values run from -2 to 11 and the stored enumeration starts at 0, so the value is
        // clamped first and then moved up by 2: -2 becomes 0, the default 9 becomes 11 and 11
        // becomes 13.
        element.writeProperty ({riffIds::quantization},
                               static_cast<ZLNoteLength> (std::clamp (legacy->getIntAttribute ("quantization", 9), -2, 11) + 2));
        // The finite test comes first because clamp passes a NaN through, and casting a NaN to an
        // integer is undefined.
        element.writeProperty ({riffIds::shuffle},
                               (uint8_t) (std::isfinite (shuffle) ? std::clamp (shuffle, 0.0, 100.0) : 0.0));
        element.writeProperty ({riffIds::motion}, static_cast<ZLMotion> (byteOf (legacy->getIntAttribute ("motion", 0), 0, 2)));
        element.writeProperty ({riffIds::infinityMode}, ZLInfinityMode::infinity);
        element.writeProperty ({riffIds::infinityCounter},
                               byteOf (legacy->getIntAttribute ("infinity-times", 1), 1, 16));
        element.writeProperty ({riffIds::infinityActive}, legacy->getBoolAttribute ("infinity", false));
        element.writeProperty ({riffIds::riffOctave}, byteOf (legacy->getIntAttribute ("octave-state", 2), 0, 255));
        element.writeProperty ({riffIds::active}, legacy->getBoolAttribute ("sequencer-Active", true));
        element.writeProperty ({riffIds::foldActive}, legacy->getBoolAttribute ("fold-active", false));
        element.writeProperty ({riffIds::mute}, legacy->getBoolAttribute ("mute", false));
        element.writeProperty ({riffIds::solo}, legacy->getBoolAttribute ("solo", false));

        // Without a "Range" child the property is left out altogether; the 0 and 127 fallbacks
        // apply only when the child exists but lacks an attribute. "Scale" below works the same
        // way.
        if (auto* range = ZL::findLegacyChild (legacy, "Range"))
            element.writeProperty ({riffIds::range},
                                   std::pair<uint8_t, uint8_t> (byteOf (range->getIntAttribute ("start", 0), 0, 255),
                                                                byteOf (range->getIntAttribute ("end", 127), 0, 255)));

        if (auto* scale = ZL::findLegacyChild (legacy, "Scale"))
        {
            element.writeProperty ({riffIds::key}, byteOf (scale->getIntAttribute ("key", 0), 0, 11));
            // Stored scale types sit one above the legacy ones: the fallback 3 is stored as 4, and
            // a legacy -1 as 0.
            element.writeProperty ({riffIds::scaleType},
                                   (uint16_t) std::clamp (scale->getIntAttribute ("type", 3) + 1, 0, 0xFFFF));
        }
    }

    // The legacy steps over default records; the steps, notes, bends and dice elements are always
    // written, because the state reader requires them.
    std::array<ZLStep, ZL::legacyStepCount> steps{};
    // A null riff needs no special case: findLegacyChild then returns null, and loadLegacySteps
    // leaves the default records alone.
    ZL::loadLegacySteps (steps, ZL::findLegacyChild (legacy, "Steps"));
    {
        auto stepsElement = element.element ({riffIds::steps});
        vorn::writeStepsArray (stepsElement, ZLStoredIds::records::pattern, steps.data(), steps.size());
    }
    {
        auto notesElement = element.element ({riffIds::notes});
        vorn::writeNotes ({}, notesElement);
    }
    {
        auto bendsElement = element.element ({riffIds::bends});
        bendsElement.writeRecordArray (ZLStoredIds::records::pattern, 0, [] (vorn::RecordWriter&, size_t) {});
    }
    writeDice (element, legacy, ZL::findLegacyChild (legacy, "Dice"));
}

// Whether a converted document has everything a preset load needs.
bool isLoadableDocument (const juce::MemoryBlock& document)
{
    try
    {
        // The stream refers to the block without copying it, so the document must stay alive and
        // unchanged while the reader is in use.
        juce::MemoryInputStream stream (document, false);
        const vorn::Reader reader (stream);
        const auto performance = reader.elementById (state::performanceManager);
        // These two are checked for their array type as well as their presence; the riff children
        // below are checked for presence only.
        performance.backend().requireElement (ZLStoredIds::performance::remixes, vorn::ElementType::recordArray);
        performance.backend().requireElement (ZLStoredIds::performance::featureRootNotes, vorn::ElementType::tupleArray);
        for (auto id : state::sequencer)
        {
            const auto riff = reader.elementById (id);
            for (auto child : {riffIds::steps, riffIds::notes, riffIds::bends, riffIds::dice})
                if (!riff.hasElement ({child}))
                    return false;
        }
        return true;
    }
    catch (const std::exception&) // a document the reader refuses is no conversion
    {
        return false;
    }
}
} // namespace

namespace ZL
{
uint8_t probeFileFormatVersion (juce::InputStream& stream)
{
    stream.setPosition (0);
    try
    {
        const vorn::Reader reader (stream);
        // Once the reader accepts the stream the answer is final, and the XML path is tried only
        // after it has thrown.
        return reader.readProperty<uint8_t> ({formatRevisionId}, 0);
    }
    catch (const std::exception&) // not a "zlst" document: maybe a legacy one
    {
    }

    // The attempt above may have moved the stream, and the XML has to be read from its first byte.
    if (!stream.setPosition (0))
        return 0;
    const auto root = readLegacyXml (stream);
    // The cast keeps the low eight bits, so a "v" of 257 also reports 1. XML without the attribute
    // reports 0.
    return root != nullptr ? (uint8_t) root->getIntAttribute ("v", 0) : (uint8_t) 0;
}

// Reads from the current position and does not look at "v"; the caller probes and rewinds
// beforehand. Exceptions from the writer are not caught here, so a caller must be ready for them
// as well as for false.
bool convertLegacyFileToV2 (juce::InputStream& legacy, juce::OutputStream& out)
{
    const auto root = readLegacyXml (legacy);
    if (root == nullptr)
        return false;

    vorn::Writer writer (out);
    writer.writeProperty ({state::plugin}, juce::String ("Kestro 4"));
    writer.writeProperty ({state::stateVersion}, (uint8_t) 2);
    writer.writeProperty ({state::pluginVersion}, (int32_t) 0x00040000);

    const std::array<uint8_t, 3> tags{byteOf (root->getIntAttribute ("t0", 0), 0, 255),
                                      byteOf (root->getIntAttribute ("t1", 0), 0, 255),
                                      byteOf (root->getIntAttribute ("t2", 0), 0, 255)};
    // Only riffs 0 to 3 have a legacy attribute to read; the last two entries keep their 1, and so
    // does any of the first four whose attribute is missing.
    std::array<uint8_t, 6> riffEmpty{1, 1, 1, 1, 1, 1};
    for (int i = 0; i < 4; ++i)
        riffEmpty[(size_t) i] = root->getBoolAttribute ("riffIsEmpty" + juce::String (i), true) ? 1 : 0;
    writer.writeProperty ({ZLStoredIds::presetHeader::tags}, tags);
    writer.writeProperty ({ZLStoredIds::presetHeader::riffEmpty}, riffEmpty);

    writer.writeProperty ({state::allMode}, root->getBoolAttribute ("allMode", false));
    writer.writeProperty ({state::selectedRiff}, byteOf (root->getIntAttribute ("selectedRiff", 0), 0, 255));

    // All six riffs are written even when the legacy file lacks some, because isLoadableDocument
    // refuses a document in which one is absent.
    for (int i = 0; i < 6; ++i)
        writeRiff (writer, i, findLegacyChild (root.get(), "Sequencer" + juce::String (i)));

    // The performance element with no remix records and no key zones: a legacy preset carried
    // neither, so the slots and zones stay as they are when it loads.
    {
        auto performance = writer.element ({state::performanceManager});
        // Empty arrays still have to be written, with these element types, or isLoadableDocument
        // turns the result down.
        performance.writeRecordArray (ZLStoredIds::performance::remixes, 0, [] (vorn::RecordWriter&, size_t) {});
        performance.writeTupleList<uint8_t, uint8_t, uint8_t> (
            ZLStoredIds::performance::featureRootNotes, 0,
            [] (size_t) { return std::make_tuple (uint8_t (0), uint8_t (0), uint8_t (0)); });
    }
    return true;
}

bool convertLegacyFileIfNeeded (const juce::File& file)
{
    const auto bytes = ZLStoredFile::readBytes (file, maxPresetFileBytes);
    if (!bytes.has_value())
        return false;

    juce::MemoryInputStream legacy (*bytes, false);
    // A converted file no longer probes as 1, so calling this again on it returns false and writes
    // nothing.
    if (probeFileFormatVersion (legacy) != 1)
        return false;

    juce::MemoryBlock converted;
    {
        legacy.setPosition (0);
        // The inner scope matters: the output stream may grow the block beyond what was written
        // and trims it to the true size when destroyed, so converted must not be read before the
        // scope closes.
        juce::MemoryOutputStream out (converted, false);
        try
        {
            if (!convertLegacyFileToV2 (legacy, out))
                return false;
        }
        catch (const std::exception&) // a conversion that fails leaves the file as it was
        {
            return false;
        }
    }

    // Last check before the original is overwritten; every return above this point leaves the file
    // untouched.
    if (!isLoadableDocument (converted))
        return false;

    return ZLStoredFile::writeBytes (file, converted.getData(), converted.getSize());
}
} // namespace ZL
