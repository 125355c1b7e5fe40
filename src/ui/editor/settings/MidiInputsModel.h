#pragma once

#include "midi/ZLMidiManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ZLStandaloneHolder;

/** The "MIDI Inputs" list: one switch per input device of the MIDI manager, none until the host has
    set itself. A switch enables the input in the host's device manager and connects the host's player.
    Message thread. */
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

    /** Switches the input on (enable, then connect the player) or off (disable, then disconnect). */
    void setInputEnabled (const juce::String& identifier, bool enabled);

    ZLMidiManager* midiManager;
    /** The host; null until it sets itself. */
    ZLStandaloneHolder* standaloneHolder = nullptr;
};
