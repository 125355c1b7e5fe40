#include "ui/editor/ZLMidiMappingPanel.h"

ZLMidiMappingPanel::ZLMidiMappingPanel (ZLMidiMapping&)
    : juce::Button (juce::String())
{
}

void ZLMidiMappingPanel::paintButton (juce::Graphics& g, bool, bool)
{
    g.setColour (juce::Colour (0x80000000));
    g.fillRect (shadedArea);
}
