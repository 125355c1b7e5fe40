#pragma once

#include "ui/editor/settings/MidiInputsModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The "MIDI Inputs" list: its model's rows, or one line saying there is no input device. Message thread. */
class MidiInputsList : public juce::ListBox
{
public:
    explicit MidiInputsList (MidiInputsModel& model);

    void paintOverChildren (juce::Graphics& g) override;

private:
    MidiInputsModel& inputs;
};
