/*
 * Fills the editor's background one pixel inside its edges, with the size held at zero for tiny
 * editors.
 */
#include "ui/panels/genre/SearchLAF.h"

void genre::SearchLAF::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (juce::Colour (0xff3c4055));
    g.fillRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (0, width - 2), (float) juce::jmax (0, height - 2),
                            0.5f * (float) height);
}
