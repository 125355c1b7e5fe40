#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Stand-in for the look of the pitch-range lock toggle "L" until the panel's remaining looks are built. */
class PitchRangeLockButtonLAF : public juce::LookAndFeel_V4
{
};
