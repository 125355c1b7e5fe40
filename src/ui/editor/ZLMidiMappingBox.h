#pragma once

#include "midi/ZLMidiCommand.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ZLMidiMapping;

/** The MIDI-learn box laid over one learnable control while learn mode is on: tinted cyan while its command
    has no assignment, green with the assignment ("CC74", "C#3") at its bottom once it has one, outlined red
    while its command is the learn target (its toggle state, set by its owner). A press fires its click at once.
    This is the part of the box that the riff editor's overlay uses; removing an assignment from the box comes
    with the MIDI-learn bar. Message thread.
*/
class ZLMidiMappingBox : public juce::Button
{
public:
    /** A hidden box for the command over the target control. */
    ZLMidiMappingBox (const ZLMidiCommand& command, juce::Component* target, ZLMidiMapping& mapping);

    /** Looks the command's assignment up again and repaints. */
    void updateMappingState();

    /** The assignment as the box shows it: "CC" and the controller, or the note's name; empty when none. */
    juce::String getMappingText() const;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    const ZLMidiCommandId commandId;
    juce::Component* const target;

    static constexpr juce::uint32 unmappedColour = 0x5459EDFD;
    static constexpr juce::uint32 mappedColour = 0x3300FFBE;
    static constexpr juce::uint32 stripColour = 0x541A1D24;
    static constexpr juce::uint32 textColour = 0xFF59EDFD;
    static constexpr juce::uint32 learningOutline = 0xFFFF5A50;
    static constexpr juce::uint32 idleOutline = 0xB24C4F58;

private:
    ZLMidiMapping& mapping;

    JUCE_DECLARE_NON_COPYABLE (ZLMidiMappingBox)
};
