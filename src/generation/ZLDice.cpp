#include "generation/ZLDice.h"

#include "engine/ZLManager.h"
#include "sequencer/ZLSequencer.h"
#include "vorn/Fnv1a.h"

namespace
{
constexpr uint32_t complexityId = vorn::fnv1a ("mode-pitch-complexity");
constexpr uint32_t rootNotesId = vorn::fnv1a ("root-notes");
constexpr uint32_t noteLengthId = vorn::fnv1a ("note-length");
constexpr uint32_t repeatNotesId = vorn::fnv1a ("mode-pitch-repeat-notes");
constexpr uint32_t staccatoNotesId = vorn::fnv1a ("mode-duration-staccato-notes");
constexpr uint32_t legatoNotesId = vorn::fnv1a ("mode-duration-legato-notes");
constexpr uint32_t densityNoteAmountId = vorn::fnv1a ("mode-density-note-amount");
constexpr uint32_t bendNoteAmountId = vorn::fnv1a ("mode-bend-note-amount");
constexpr uint32_t noParameter = 0xFFFFFFFFu;
} // namespace

ZLDice::ZLDice (ZLSequencer& r, ZLManager& m)
    : riff (r)
    , manager (m)
    , riffIndex (r.riffIndex)
    , foldMap (&r)
{
    random.setSeedRandomly();
}

template <typename T>
void ZLDice::setAmount (T& field, T value, void (Listener::*method) (uint8_t, T), uint32_t parameterId)
{
    const juce::ScopedLock sl (lock);
    if (field == value)
        return;
    field = value;
    listeners.call (method, riffIndex, value);
    if (parameterId != noParameter)
        manager.notifyRiffParameterChanged (parameterId, riffIndex);
}

void ZLDice::setComplexity (uint8_t v)
{
    setAmount (complexity, v, &Listener::complexityChanged, complexityId);
}
void ZLDice::setRootNotes (uint8_t v)
{
    setAmount (rootNotesPercent, v, &Listener::rootNotesChanged, rootNotesId);
}
void ZLDice::setRootGhostFill (uint8_t v)
{
    setAmount (rootGhostFillPercent, v, &Listener::rootGhostFillChanged, noParameter);
}
void ZLDice::setNoteLength (uint8_t v)
{
    setAmount (noteLengthPercent, v, &Listener::noteLengthChanged, noteLengthId);
}
void ZLDice::setRepeatNotes (bool v)
{
    setAmount (repeatNotes, v, &Listener::repeatNotesChanged, repeatNotesId);
}
void ZLDice::setStaccatoNotes (uint8_t v)
{
    setAmount (staccatoStepsPercent, v, &Listener::staccatoNotesChanged, staccatoNotesId);
}
void ZLDice::setLegatoNotes (uint8_t v)
{
    setAmount (legatoStepsPercent, v, &Listener::legatoNotesChanged, legatoNotesId);
}
void ZLDice::setDensityNoteAmount (uint8_t v)
{
    setAmount (densityStepsPercent, v, &Listener::densityNoteAmountChanged, densityNoteAmountId);
}
void ZLDice::setBendNoteAmount (uint8_t v)
{
    setAmount (bendStepsPercent, v, &Listener::bendNoteAmountChanged, bendNoteAmountId);
}

void ZLDice::setPitchRange (int start, int end)
{
    const int a = juce::jlimit (0, 127, start);
    const int b = juce::jlimit (0, 127, end);
    const juce::Range<int> window (std::min (a, b), std::max (a, b));

    bool windowChanged = false;
    {
        const juce::ScopedLock sl (lock);
        windowChanged = pitchRange != window;
        pitchRange = window;
    }
    {
        const juce::ScopedLock sl (lock);
        if (pitchInfinityRange != window)
        {
            pitchInfinityRange = window;
            listeners.call (&Listener::pitchInfinityRangeChanged, riffIndex, window);
        }
    }
    if (windowChanged)
        listeners.call (&Listener::pitchRangeChanged, riffIndex, window);
}

void ZLDice::setPitchInfinityRange (juce::Range<int> range)
{
    const juce::ScopedLock sl (lock);
    if (pitchInfinityRange == range)
        return;
    pitchInfinityRange = range;
    listeners.call (&Listener::pitchInfinityRangeChanged, riffIndex, range);
}
