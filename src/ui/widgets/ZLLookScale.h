#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The text-height pointer of the program's look in effect for a component (its own look, else its
    nearest ancestor's, else the default look), or null when that look is not one of the program's. */
const float* findLookScale (juce::Component& component);

/** The shared text height of the program's look in effect for the component, else the fallback. */
float lookTextHeightOr (juce::Component& component, float fallback);
