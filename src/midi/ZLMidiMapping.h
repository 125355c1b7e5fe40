#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class ZLMidiManager;

/** MIDI learn and the learnt commands. Until bindings exist it claims no message. */
class ZLMidiMapping
{
public:
    explicit ZLMidiMapping (ZLMidiManager& owner);

    ZLMidiMapping (const ZLMidiMapping&) = delete;
    ZLMidiMapping& operator= (const ZLMidiMapping&) = delete;

    /** True when MIDI learn or a learnt command used the message, which then goes no further.
        Audio thread, inside the processor's callback lock. */
    bool processMidiMessage (const juce::MidiMessage& message);

private:
    [[maybe_unused]] ZLMidiManager& midiManager; // the owner whose outputs the commands will reach
};
