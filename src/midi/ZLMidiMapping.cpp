#include "midi/ZLMidiMapping.h"

ZLMidiMapping::ZLMidiMapping (ZLMidiManager& owner)
    : midiManager (owner)
{
}

bool ZLMidiMapping::processMidiMessage (const juce::MidiMessage&)
{
    // No binding is learnt yet, so every message passes on.
    return false;
}
