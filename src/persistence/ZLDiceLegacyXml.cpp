// The randomiser's part of a legacy XML riff.
#include "generation/ZLDice.h"

#include "persistence/ZLLegacyXml.h"

#include <algorithm>

namespace
{
// Start to max (start, end), each end kept inside the values the randomiser can use.
juce::Range<int> legacyRange (int start, int end, int low, int high)
{
    // Both ends are clamped before they are compared, so the result cannot leave low to high. A
    // reversed pair collapses at its start: 100 and 60 give 100 to 100. Density ends of 0 and 12
    // give 1 to 8.
    start = std::clamp (start, low, high);
    end = std::clamp (end, low, high);
    return {start, std::max (start, end)};
}

// Reads the low byte first. The bytes are widened to uint32_t before shifting because a byte of
// 0x80 or more, shifted by 24, does not fit a signed int. FF FF FF FF gives -1, which legacyRange
// then lifts to its low limit.
int32_t readInt32 (const uint8_t* p) noexcept
{
    return (int32_t) ((uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24));
}
} // namespace

// Accepts two forms: separate attributes, or a packed block in the element's text. A null element
// changes nothing and calls no listener.
void ZLDice::loadLegacyXml (const juce::XmlElement* element)
{
    if (element == nullptr)
        return;

    {
        const juce::ScopedLock sl (lock);

        // One attribute of whatever name is enough to choose this form; the text is then ignored,
        // and each missing attribute takes the default given here.
        if (element->getNumAttributes() > 0)
        {
            lockPitch = element->getBoolAttribute ("lock-pitch", false);
            lockVolume = element->getBoolAttribute ("lock-volume", false);
            lockDensity = element->getBoolAttribute ("lock-density", false);
            pitchRange = legacyRange (element->getIntAttribute ("pitch-start", 48),
                                      element->getIntAttribute ("pitch-end", 84), 0, 127);
            volumeRange = legacyRange (element->getIntAttribute ("volume-start", 60),
                                       element->getIntAttribute ("volume-end", 127), 0, 127);
            densityRange = legacyRange (element->getIntAttribute ("density-start", 1),
                                        element->getIntAttribute ("density-end", 4), 1, 8);
        }
        else if (const auto block = ZL::decodeLegacyBlock (element->getAllSubText(), ZL::legacyDiceBlockSize);
                 block.has_value() && block->getSize() == ZL::legacyDiceBlockSize)
        {
            // A block shorter than the whole record is damaged and changes nothing.
            const auto* b = static_cast<const uint8_t*> (block->getData());
            // Bytes 1 and 12 to 19 are passed over. The last number starts at 32 and ends with
            // byte 35, so legacyDiceBlockSize must be at least 36.
            lockPitch = b[0] != 0;
            lockVolume = b[2] != 0;
            lockDensity = b[3] != 0;
            pitchRange = legacyRange (readInt32 (b + 4), readInt32 (b + 8), 0, 127);
            volumeRange = legacyRange (readInt32 (b + 20), readInt32 (b + 24), 0, 127);
            densityRange = legacyRange (readInt32 (b + 28), readInt32 (b + 32), 1, 8);
        }

        // This part runs after either form, and also when the text held no usable block; the three
        // locks and ranges above then keep their earlier values while the fields below are reset.
        // The constants match the fallbacks in deserialize_V2, so change them together.
        pitchInfinityRange = pitchRange;
        lockBend = false;
        pitchRangeLocked = false;
        bendRange = {1, 3};
        volumeRangeUseFull = false;
        complexity = 40;
        rootNotesPercent = 35;
        rootGhostFillPercent = 0;
        noteLengthPercent = 50;
        repeatNotes = true;
        staccatoStepsPercent = 50;
        legatoStepsPercent = 50;
        densityStepsPercent = 0;
        bendStepsPercent = 0;
        byteListsA.fill (std::nullopt);
        byteListsB.fill (std::nullopt);
        // The value 1 sets bit 0 alone, which selects just the first shape.
        selectedBendShapes = std::bitset<13> (1);
    }

    // The lock was released with the block above, so listeners run without it held. They are
    // called even for values that did not change.
    listeners.call (&Listener::pitchLockChanged, riffIndex, lockPitch);
    listeners.call (&Listener::volumeLockChanged, riffIndex, lockVolume);
    listeners.call (&Listener::densityLockChanged, riffIndex, lockDensity);
    listeners.call (&Listener::bendLockChanged, riffIndex, lockBend);
    listeners.call (&Listener::customPitchRangeChanged, riffIndex, pitchRangeLocked);
    listeners.call (&Listener::pitchRangeChanged, riffIndex, pitchRange);
    listeners.call (&Listener::volumeRangeChanged, riffIndex, volumeRange);
    listeners.call (&Listener::densityRangeChanged, riffIndex, densityRange);
    listeners.call (&Listener::bendRangeChanged, riffIndex, bendRange);
    listeners.call (&Listener::volumeFullRangeChanged, riffIndex, volumeRangeUseFull);
    listeners.call (&Listener::rootNotesChanged, riffIndex, rootNotesPercent);
    listeners.call (&Listener::rootGhostFillChanged, riffIndex, rootGhostFillPercent);
    listeners.call (&Listener::complexityChanged, riffIndex, complexity);
    listeners.call (&Listener::repeatNotesChanged, riffIndex, repeatNotes);
    listeners.call (&Listener::staccatoNotesChanged, riffIndex, staccatoStepsPercent);
    listeners.call (&Listener::legatoNotesChanged, riffIndex, legatoStepsPercent);
    listeners.call (&Listener::densityNoteAmountChanged, riffIndex, densityStepsPercent);
    listeners.call (&Listener::bendNoteAmountChanged, riffIndex, bendStepsPercent);
    listeners.call (&Listener::bendShapesChanged, riffIndex, selectedBendShapes);
}
