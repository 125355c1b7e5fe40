#include "ui/editor/settings/MidiInputsList.h"

#include "ui/editor/settings/NoMidiDevicesLine.h"

MidiInputsList::MidiInputsList (MidiInputsModel& model)
    : juce::ListBox ({}, &model)
    , inputs (model)
{
}

void MidiInputsList::paintOverChildren (juce::Graphics& g)
{
    juce::ListBox::paintOverChildren (g);
    // In the first row, as high as a device's name there.
    if (inputs.midiManager->getMidiInputs().isEmpty())
        NoMidiDevicesLine::paintLine (g, {0, 0, getWidth(), getRowHeight()}, NoMidiDevicesLine::noInputs,
                                      0.28f * (float) getRowHeight());
}
