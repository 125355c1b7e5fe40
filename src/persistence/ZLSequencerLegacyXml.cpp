// One riff of a legacy XML state.
#include "sequencer/ZLSequencer.h"

#include "persistence/ZLLegacyXml.h"

#include <algorithm>
#include <cmath>

// Missing attributes take the defaults given here. The quantization attribute is stored two below
// the note length: -2..11 maps to 0..13, and a missing one reads 9 and becomes 11. A null element
// returns before the lock is taken, so the riff keeps its state and no listener is called.
void ZLSequencer::loadLegacyXml (const juce::XmlElement* element)
{
    if (element == nullptr)
        return;

    // Held until the function returns, so the listener calls at the end run under it too.
    const ZLRiffLock::ScopedLockType sl (lock);

    // Values that name a table entry stay inside their table.
    setMode ((ZLMode) std::clamp (element->getIntAttribute ("mode", 0), 0, (int) ZLMode::bend));
    setSteps (32);
    // Clamped before the 2 is added, so that the largest stored value cannot overflow.
    setNoteLength ((ZLNoteLength) (std::clamp (element->getIntAttribute ("quantization", 9), -2, 11) + 2));
    // Casting a NaN or an out-of-range double to uint8_t is undefined, so non-finite values become
    // 0 and the rest is clamped before the cast.
    const double shuffleAmount = element->getDoubleAttribute ("shuffle", 0.0);
    setShuffle ((uint8_t) (std::isfinite (shuffleAmount) ? std::clamp (shuffleAmount, 0.0, 100.0) : 0.0));
    setMotion ((ZLMotion) std::clamp (element->getIntAttribute ("motion", 0), 0, (int) ZLMotion::pingPong));
    setInfinityMode ((ZLInfinityMode) 0);
    setInfinityCounter ((uint8_t) std::clamp (element->getIntAttribute ("infinity-times", 1), 1, 16));
    setInfinityActive (element->getBoolAttribute ("infinity", false));
    setOctave ((uint8_t) std::clamp (element->getIntAttribute ("octave-state", 2), 0, 255), false);
    setLocked (false);
    setEnabled (element->getBoolAttribute ("sequencer-Active", true));

    setDensityBypass (false);
    setUseOwnVelocities (true);
    setBendBypass (false);
    setShowScale (false);

    setFold (element->getBoolAttribute ("fold-active", false));
    setRiffMute (element->getBoolAttribute ("mute", false));
    setRiffSolo (element->getBoolAttribute ("solo", false));

    resetSpeedHistory();
    setStepRange ({0, 31});

    // Without a Scale child the riff keeps the root and type it already has.
    if (auto* scaleElement = ZL::findLegacyChild (element, "Scale"))
    {
        setScaleRoot ((uint8_t) std::clamp (scaleElement->getIntAttribute ("key", 0), 0, 11));
        // The attribute is one below the type id: a missing one reads 3 and gives 4, the default
        // that deserialize_V2 also uses.
        setScaleType ((uint16_t) std::clamp (scaleElement->getIntAttribute ("type", 3) + 1, 0, 0xFFFF));
    }

    ZL::loadLegacySteps (steps, ZL::findLegacyChild (element, "Steps"));
    manualVolumeOverrides.fill (0);
    storeStepVolumes();

    dice.loadLegacyXml (ZL::findLegacyChild (element, "Dice"));

    listeners.call (&Listener::stepsChanged);
    listeners.call (&Listener::notesChanged);
    listeners.call (&Listener::pitchShapesChanged);
}
