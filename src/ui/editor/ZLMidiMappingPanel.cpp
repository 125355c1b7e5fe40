#include "ui/editor/ZLMidiMappingPanel.h"

#include "midi/ZLMidiMapping.h"

ZLMidiMappingPanel::ZLMidiMappingPanel (ZLMidiMapping& m)
    : juce::Button (juce::String())
    , mapping (m)
{
}

void ZLMidiMappingPanel::clicked()
{
    mapping.setLearnTarget (ZLMidiCommandId::none);
}

void ZLMidiMappingPanel::paintButton (juce::Graphics& g, bool, bool)
{
    g.setColour (juce::Colour (0x80000000));
    g.fillRect (shadedArea);
}
