#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Stand-in for the look of the "RANDOM LINK" toggle until the panel's remaining looks are built. */
class LinkRandomizersButtonLAF : public juce::LookAndFeel_V4
{
};
