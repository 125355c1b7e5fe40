/*
 * Rounds the box by cornerFor: a field 200 by 30 gets a radius of 6, and from a smaller side of 40
 * upwards it stays at 8.
 */
#include "ui/library/TextEditorLAF.h"

void TextEditorLAF::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height),
                            cornerFor (width, height));
}

float TextEditorLAF::cornerFor (int width, int height) noexcept
{
    return juce::jmin (8.0f, 0.2f * static_cast<float> (juce::jmax (0, juce::jmin (width, height))));
}
