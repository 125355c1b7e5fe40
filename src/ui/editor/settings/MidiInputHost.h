#pragma once

#include <juce_core/juce_core.h>

/** What the settings page's "MIDI Inputs" list asks of the program that hosts the processor: the
    stand-alone shell switches an input in its device manager and connects it to its player. The page
    holds the host without owning it. Message thread.
*/
class MidiInputHost
{
public:
    virtual ~MidiInputHost() = default;

    /** True while the input with this identifier is on. */
    virtual bool isMidiInputEnabled (const juce::String& identifier) = 0;

    /** Switches the input on (enable, then connect the player) or off (disable, then disconnect). */
    virtual void setMidiInputEnabled (const juce::String& identifier, bool enabled) = 0;
};
