#include "ui/editor/ZLMidiMappingBox.h"

#include "app/ZLFonts.h"
#include "midi/ZLMidiMapping.h"

ZLMidiMappingBox::ZLMidiMappingBox (const ZLMidiCommand& command, juce::Component* targetComponent,
                                    ZLMidiMapping& midiMapping)
    : juce::Button (juce::String()), commandId (command.id), target (targetComponent), mapping (midiMapping)
{
    setTooltip (command.displayName);
    setTriggeredOnMouseDown (true);
    setVisible (false);
    updateMappingState();
}

void ZLMidiMappingBox::updateMappingState()
{
    repaint();
}

juce::String ZLMidiMappingBox::getMappingText() const
{
    static const char* const names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    const auto entry = mapping.getMapping (commandId);
    if (!entry.isMapped())
        return {};
    if (!entry.isNote)
        return "CC" + juce::String (entry.number);
    return juce::String (names[entry.number % 12]) + juce::String (entry.number / 12 - 2);
}

void ZLMidiMappingBox::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto parentHeight = getParentComponent() != nullptr ? getParentComponent()->getHeight() : h;
    const auto text = getMappingText();

    if (text.isEmpty())
    {
        g.fillAll (juce::Colour (unmappedColour));
    }
    else
    {
        g.fillAll (juce::Colour (mappedColour));
        const auto s = std::min ((int) (0.33f * (float) std::min (w, h)), (int) (0.02f * (float) parentHeight));
        const juce::Rectangle<int> strip (0, h - std::min (s, h), w, std::min (s, h));
        g.setColour (juce::Colour (stripColour));
        g.fillRect (strip);
        g.setColour (juce::Colour (textColour));
        g.setFont (ZLFonts::getDisplayFontExtraBold ((float) s, 0.1f));
        g.drawText (text, strip, juce::Justification::centredBottom, true);
    }

    const auto thickness = (int) (0.002f * (float) parentHeight);
    if (thickness > 0)
    {
        g.setColour (juce::Colour (getToggleState() ? learningOutline : idleOutline));
        g.drawRect (getLocalBounds(), thickness);
    }
}
