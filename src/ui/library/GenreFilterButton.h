#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The library's "Genre/Style" button: the chosen genres' text and a down arrow. The panel sets its
    toggle state; a click does not toggle it. */
class GenreFilterButton : public juce::Button
{
public:
    GenreFilterButton();
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    juce::String label{"Genre/Style"};
    bool active = false;
};
