#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ZL
{
/** Draws the shadow of a rounded rectangle whose corner is cornerPercent of the area's height. While a
    window of the program is active the shadow's offset (also in the caller's object) follows that
    window's size. */
void drawRoundedShadow (juce::Graphics& g, juce::DropShadow& shadow, const juce::Rectangle<float>& area,
                        float cornerPercent);
} // namespace ZL
