#pragma once

#include "midi/ZLMidiManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MidiInputHost;

/** The "MIDI Inputs" list: one switch per input device of the MIDI manager, none until the host has
    set itself. A switch turns the input on or off through the host. Message thread. */
class MidiInputsModel : public juce::ListBoxModel, public ZLMidiManager::Listener
{
public:
    /** A row: the device's name beside an indicator of its state. */
    class MidiInputButton : public juce::TextButton
    {
    public:
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    };

    explicit MidiInputsModel (ZLMidiManager& manager);

    int getNumRows() override;
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override;

    /** Switches the input on or off through the host; nothing without one. */
    void setInputEnabled (const juce::String& identifier, bool enabled);

    ZLMidiManager* midiManager;
    /** The host; null until it sets itself. */
    MidiInputHost* host = nullptr;
};
