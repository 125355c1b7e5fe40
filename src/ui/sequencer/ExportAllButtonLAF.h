#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Stand-in for the look of the export-all button until the panel's remaining looks are built. */
class ExportAllButtonLAF : public juce::LookAndFeel_V4
{
};
