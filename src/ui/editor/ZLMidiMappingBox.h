#pragma once

#include "midi/ZLMidiCommand.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ZLMidiMapping;

/** The MIDI-learn box laid over one learnable control: shows the command's assignment, outlines
    itself while its command is learnt (its toggle state, set by the owner), and removes the
    assignment on a double-click, a one-second hold or its remove button. Fires its click on
    mouse-down. Message thread.
*/
class ZLMidiMappingBox : public juce::Button, private juce::Timer
{
public:
    ZLMidiMappingBox (const ZLMidiCommand& command, juce::Component* target, ZLMidiMapping& mapping);
    ~ZLMidiMappingBox() override;

    /** Repaints and shows the remove button exactly when the command has an assignment. */
    void updateMappingState();
    /** The text the box shows: "CC74", "C3", or empty while unassigned. */
    juce::String getMappingText() const;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    /** Clears the assignment, and ends learning when this command was the learn target. */
    void removeMapping();
    /** The hold reached one second: the removal. */
    void timerCallback() override;
    /** Whether a press is being timed. */
    bool isHoldTimed() const noexcept { return isTimerRunning(); }
    /** The running hold timer's interval in ms, 0 when none runs. */
    int getHoldTimerMs() const noexcept { return getTimerInterval(); }

    /** How long a press is held before it removes the assignment. */
    static constexpr int holdMs = 1000;

    static constexpr juce::uint32 unmappedColour = 0x5459EDFD;
    static constexpr juce::uint32 mappedColour = 0x3300FFBE;
    static constexpr juce::uint32 stripColour = 0x541A1D24;
    static constexpr juce::uint32 textColour = 0xFF59EDFD;
    static constexpr juce::uint32 learningOutline = 0xFFFF5A50;
    static constexpr juce::uint32 idleOutline = 0xB24C4F58;

    const ZLMidiCommandId commandId;
    /** The control the box covers; not owned. */
    juce::Component* const target;
    ZLMidiMapping& mapping;
    std::unique_ptr<juce::DrawableButton> removeButton;

private:
    int parentHeight() const;

    JUCE_DECLARE_NON_COPYABLE (ZLMidiMappingBox)
};
