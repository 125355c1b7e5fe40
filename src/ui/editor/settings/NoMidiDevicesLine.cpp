/*
 * Paints one centred line of text. The static paintLine does the drawing for the component and for
 * callers without one, such as MidiInputsList.
 */
#include "ui/editor/settings/NoMidiDevicesLine.h"

#include "ui/look/ZLFonts.h"

NoMidiDevicesLine::NoMidiDevicesLine (const juce::String& t)
    : text (t)
{
    setInterceptsMouseClicks (false, false);
}

void NoMidiDevicesLine::paint (juce::Graphics& g)
{
    // As high as the riff titles of the rows below it.
    paintLine (g, getLocalBounds(), text, 0.4f * (float) getHeight());
}

void NoMidiDevicesLine::paintLine (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text,
                                   float fontHeight)
{
    g.setColour (juce::Colour (0xFFC9CCDB));
    g.setFont (ZLFonts::getMainFont (fontHeight, 0.1f));
    // A scale of 1 forbids squeezing, so text too wide for the area is cut with an ellipsis.
    g.drawFittedText (text, area, juce::Justification::centred, 1, 1.0f);
}
