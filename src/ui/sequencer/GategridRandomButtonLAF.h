#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Stand-in for the look of the round gate-block random button until the panel's remaining looks are built. */
class GategridRandomButtonLAF : public juce::LookAndFeel_V4
{
};
