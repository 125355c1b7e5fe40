#pragma once

#include "engine/ZLManager.h"
#include "midi/ZLMidiCommandId.h"
#include "vorn/Fnv1a.h"

namespace kestro::test
{
/** The command with the key. */
inline ZLMidiCommandId command (const char* key)
{
    return static_cast<ZLMidiCommandId> (vorn::fnv1a (key));
}

/** Hands one message to the mapping the way the block processing does: inside the callback lock. */
inline bool sendToMapping (ZLManager& manager, const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (manager.getCallbackLock());
    return manager.getMidiManager().getMapping().processMidiMessage (message);
}

inline bool sendController (ZLManager& manager, int controller, int value, int channel = 1)
{
    return sendToMapping (manager, juce::MidiMessage::controllerEvent (channel, controller, value));
}

inline bool sendNoteOn (ZLManager& manager, int note, int velocity = 100, int channel = 1)
{
    return sendToMapping (manager,
                          juce::MidiMessage::noteOn (channel, note, static_cast<uint8_t> (velocity)));
}

inline bool sendNoteOff (ZLManager& manager, int note, int channel = 1)
{
    return sendToMapping (manager, juce::MidiMessage::noteOff (channel, note));
}
} // namespace kestro::test
