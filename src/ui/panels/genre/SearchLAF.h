#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace genre
{
/** The Styles tab's search box: a pill without an outline. */
class SearchLAF : public juce::LookAndFeel_V4
{
public:
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}
};
} // namespace genre
