// The flat stored form of a riff snapshot, as the remix slots keep them.
#include "sequencer/ZLRiffSnapshot.h"

#include "engine/ZLNoteLength.h"
#include "persistence/ZLStoredIds.h"
#include "persistence/ZLStoredLimits.h"
#include "sequencer/ZLInfinityMode.h"
#include "sequencer/ZLMotion.h"
#include "vorn/Reader.h"
#include "persistence/StepNoteArrays.h"
#include "vorn/Writer.h"

#include <cmath>

namespace ids = ZLStoredIds::snapshot;
namespace limits = ZLStoredLimits;

namespace
{
// Writes a riff snapshot as a flat set of properties with three nested elements, for steps, notes
// and bends, and reads it back. Both directions use the same ids, so a field added to one needs
// its counterpart in the other. When reading, the current value is passed as the default for most
// properties, so a snapshot that lacks them keeps what it had. Several values are brought into
// range on the way in, because stored data may hold anything. The steps must be read before the
// velocity lane, whose fallback is built from them.
constexpr int numBlocks = 16;

// Writes one character per block, '1' for any nonzero flag: flags that begin 1, 0, 5 give text
// that begins "101".
juce::String blockFlagText (const std::array<uint8_t, numBlocks>& flags)
{
    // The extra character keeps a terminating zero after the sixteen flags.
    char text[numBlocks + 1] = {};
    for (size_t b = 0; b < flags.size(); ++b)
        text[b] = flags[b] != 0 ? '1' : '0';
    return juce::String (text, numBlocks);
}

/** Flag i is set exactly when character i exists and is '1'. */
void readBlockFlags (const juce::String& text, std::array<uint8_t, numBlocks>& flags)
{
    // Text of another length is accepted: "11" sets the first two flags and clears the other
    // fourteen, and characters after the sixteenth are ignored.
    for (int b = 0; b < numBlocks; ++b)
        flags[(size_t) b] = b < text.length() && text[b] == '1' ? 1 : 0;
}

std::pair<int, int> asPair (juce::Range<int> range)
{
    return {range.getStart(), range.getEnd()};
}

// An end below the start is raised to it, so a stored pair of 60 and 40 becomes an empty range at
// 60.
juce::Range<int> readRange (const vorn::Reader::Backend& element, uint32_t id, juce::Range<int> current)
{
    const auto stored = element.readProperty (id, asPair (current));
    return {stored.first, std::max (stored.first, stored.second)};
}
} // namespace

void ZLRiffSnapshot::serialize_V2 (vorn::Writer& writer) const
{
    // The field is a plain number but is written as its enum type, as are motion and infinityMode
    // below. deserialize_V2 reads them with the same types and casts them back.
    writer.writeProperty ({ids::quantization}, static_cast<ZLNoteLength> (quantization));
    writer.writeProperty ({ids::stepCount}, stepsCount);
    writer.writeProperty ({ids::range}, std::make_pair (range.start, range.end));
    writer.writeProperty ({ids::shuffle}, shuffle);
    writer.writeProperty ({ids::motion}, static_cast<ZLMotion> (motion));
    writer.writeProperty ({ids::infinityMode}, static_cast<ZLInfinityMode> (infinityMode));
    writer.writeProperty ({ids::infinityCounter}, infinitySteps);
    writer.writeProperty ({ids::infinityActive}, infinityActive);
    writer.writeProperty ({ids::scaleType}, scaleType);
    writer.writeProperty ({ids::scaleRoot}, scaleKey);
    writer.writeProperty ({ids::octave}, octave);
    writer.writeProperty ({ids::enabled}, enabled);
    writer.writeProperty ({ids::ownVelocities}, bypassVolume);
    writer.writeProperty ({ids::densityBypass}, bypassDensity);
    writer.writeProperty ({ids::bendBypass}, bypassBend);
    writer.writeProperty ({ids::foldActive}, foldActive);

    {
        // The braces end the life of element before the next property goes to the outer writer.
        // The notes and bends below are written the same way.
        auto element = writer.element ({ids::steps});
        vorn::writeStepsArray (element, ZLStoredIds::records::pattern, steps.data(), steps.size());
    }
    writer.writeProperty ({ids::ownVelocityLane}, generatedVolumes);
    writer.writeProperty ({ids::volumeEdited}, manualVolumeOverrides);
    {
        auto element = writer.element ({ids::notes});
        vorn::writeNotes (notes, element);
    }
    {
        auto element = writer.element ({ids::bends});
        vorn::writePitchShapeArray (element, ZLStoredIds::records::pattern, bends.data(), bends.size());
    }

    // The two block arrays are stored as text of '0' and '1', which readBlockFlags turns back into
    // flags.
    writer.writeProperty ({ids::blockActive}, blockFlagText (gategridBlocks));
    writer.writeProperty ({ids::blockManual}, blockFlagText (gategridLocks));
    writer.writeProperty ({ids::speed}, gategridPlaybackSpeed);

    writer.writeProperty ({ids::diceLockPitch}, lockPitch);
    writer.writeProperty ({ids::diceLockVolume}, lockVolume);
    writer.writeProperty ({ids::diceLockDensity}, lockDensity);
    writer.writeProperty ({ids::diceLockBend}, lockBend);
    writer.writeProperty ({ids::diceCustomPitchRange}, pitchRangeLocked);
    writer.writeProperty ({ids::dicePitchRange}, asPair (pitchRange));
    writer.writeProperty ({ids::diceVolumeRange}, asPair (volumeRange));
    writer.writeProperty ({ids::diceDensityRange}, asPair (densityRange));
    writer.writeProperty ({ids::diceBendRange}, asPair (bendRange));
    writer.writeProperty ({ids::diceVolumeFullRange}, volumeRangeUseFull);
    writer.writeProperty ({ids::diceRootNotes}, rootNotesPercent);
    writer.writeProperty ({ids::diceRootGhostFill}, rootGhostFillPercent);
    writer.writeProperty ({ids::diceComplexity}, complexity);
    writer.writeProperty ({ids::diceRepeatNotes}, repeatNotes);
    writer.writeProperty ({ids::diceStaccatoNotes}, staccatoStepsPercent);
    writer.writeProperty ({ids::diceLegatoNotes}, legatoStepsPercent);
    writer.writeProperty ({ids::diceDensityNoteAmount}, densityStepsPercent);
    writer.writeProperty ({ids::diceBendNoteAmount}, bendStepsPercent);
    // The set of shapes is stored as one number, with bit i standing for shape i.
    writer.writeProperty ({ids::diceBendShapes}, static_cast<uint64_t> (selectedBendShapes.to_ulong()));
}

void ZLRiffSnapshot::deserialize_V2 (const vorn::Reader& reader)
{
    const auto& element = reader.backend();

    // The limit comes after the cast back to a number, so a stored value outside the known note
    // lengths ends at the nearest bound.
    quantization = limits::limit (
        static_cast<uint8_t> (element.readProperty (ids::quantization, static_cast<ZLNoteLength> (quantization))),
        0, limits::maxNoteLength);
    stepsCount = element.readProperty (ids::stepCount, stepsCount);
    {
        const auto stored = element.readProperty (ids::range, std::make_pair (range.start, range.end));
        // The end is limited first because the start is then capped by it: a stored pair of 100
        // and 90 becomes 90 and 90, so the start never lies above the end.
        range.end = limits::limit (stored.second, 0, 127);
        range.start = std::min (stored.first, range.end);
    }
    shuffle = limits::limit (element.readProperty (ids::shuffle, shuffle), 0, limits::maxShuffle);
    motion = limits::limit (
        static_cast<uint8_t> (element.readProperty (ids::motion, static_cast<ZLMotion> (motion))), 0,
        limits::maxMotion);
    infinityMode = limits::limit (static_cast<uint8_t> (element.readProperty (
                                      ids::infinityMode, static_cast<ZLInfinityMode> (infinityMode))),
                                  0, limits::maxInfinityMode);
    infinitySteps = element.readProperty (ids::infinityCounter, infinitySteps);
    infinityActive = element.readProperty (ids::infinityActive, infinityActive);
    scaleType = element.readProperty (ids::scaleType, scaleType);
    scaleKey = limits::limit (element.readProperty (ids::scaleRoot, scaleKey), 0, limits::maxScaleRoot);
    octave = element.readProperty (ids::octave, octave);
    enabled = element.readProperty (ids::enabled, enabled);
    bypassVolume = element.readProperty (ids::ownVelocities, bypassVolume);
    bypassDensity = element.readProperty (ids::densityBypass, bypassDensity);
    bypassBend = element.readProperty (ids::bendBypass, bypassBend);
    foldActive = element.readProperty (ids::foldActive, foldActive);

    // If the element is absent the present steps stay. Steps that were read are limited one by one
    // before other code uses them.
    if (reader.hasElement ({ids::steps}))
    {
        vorn::readStepsArray (reader.elementById (ids::steps), ZLStoredIds::records::pattern, steps);
        for (auto& step : steps)
            limits::limitStep (step);
    }

    // Without a stored lane the velocities are derived from the steps just read. A step volume of
    // 0 becomes 80, others are copied: volumes 0 and 100 give 80 and 100.
    if (!element.readByteArray (ids::ownVelocityLane, generatedVolumes))
        for (size_t s = 0; s < steps.size(); ++s)
            generatedVolumes[s] = steps[s].volume == 0 ? uint8_t{80} : steps[s].volume;
    // Without stored edit marks no step counts as edited by hand; marks from the snapshot's
    // earlier content must not carry over.
    if (!element.readByteArray (ids::volumeEdited, manualVolumeOverrides))
        manualVolumeOverrides.fill (0);

    if (reader.hasElement ({ids::notes}))
    {
        vorn::readNotes (notes, reader.elementById (ids::notes));
        for (auto& note : notes)
            limits::limitNote (note);
    }

    if (reader.hasElement ({ids::bends}))
    {
        // Emptied only once stored bends are known to exist, so that old shapes do not mix with
        // the new ones, while a snapshot without the element keeps its bends.
        bends.clear();
        vorn::readPitchShapeArray (reader.elementById (ids::bends), ZLStoredIds::records::pattern, bends);
        for (auto& bend : bends)
            limits::limitBend (bend);
    }

    // The default here is an empty text and not the current flags, so a missing property clears
    // all sixteen blocks, unlike most properties in this method.
    readBlockFlags (element.readProperty (ids::blockActive, juce::String()), gategridBlocks);
    readBlockFlags (element.readProperty (ids::blockManual, juce::String()), gategridLocks);

    // A NaN or an infinity is refused and the present speed stays, since such a value would spread
    // through any arithmetic done with it.
    if (const auto speed = element.readProperty (ids::speed, gategridPlaybackSpeed); std::isfinite (speed))
        gategridPlaybackSpeed = speed;
    lockPitch = element.readProperty (ids::diceLockPitch, lockPitch);
    lockVolume = element.readProperty (ids::diceLockVolume, lockVolume);
    lockDensity = element.readProperty (ids::diceLockDensity, lockDensity);
    lockBend = element.readProperty (ids::diceLockBend, lockBend);
    pitchRangeLocked = element.readProperty (ids::diceCustomPitchRange, pitchRangeLocked);
    // The four dice ranges go through readRange, which falls back to the current range and puts a
    // reversed pair in order by raising its end.
    pitchRange = readRange (element, ids::dicePitchRange, pitchRange);
    volumeRange = readRange (element, ids::diceVolumeRange, volumeRange);
    densityRange = readRange (element, ids::diceDensityRange, densityRange);
    bendRange = readRange (element, ids::diceBendRange, bendRange);

    volumeRangeUseFull = element.readProperty (ids::diceVolumeFullRange, volumeRangeUseFull);
    rootNotesPercent = element.readProperty (ids::diceRootNotes, rootNotesPercent);
    rootGhostFillPercent = element.readProperty (ids::diceRootGhostFill, rootGhostFillPercent);
    complexity = element.readProperty (ids::diceComplexity, complexity);
    repeatNotes = element.readProperty (ids::diceRepeatNotes, repeatNotes);
    staccatoStepsPercent = element.readProperty (ids::diceStaccatoNotes, staccatoStepsPercent);
    legatoStepsPercent = element.readProperty (ids::diceLegatoNotes, legatoStepsPercent);
    densityStepsPercent = element.readProperty (ids::diceDensityNoteAmount, densityStepsPercent);
    bendStepsPercent = element.readProperty (ids::diceBendNoteAmount, bendStepsPercent);

    // The mask keeps the value within 32 bits, the width of unsigned long on some platforms, so
    // the cast gives the same result everywhere. The bitset then keeps the low 13 bits: 0x2001 has
    // bits 0 and 13 set, and only bit 0 remains.
    const auto shapes = element.readProperty (ids::diceBendShapes, static_cast<uint64_t> (selectedBendShapes.to_ulong()));
    selectedBendShapes = std::bitset<13> (static_cast<unsigned long> (shapes & 0xFFFFFFFFu));
}
