#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The export-all button: the button draws its images, the look adds the "EXPORT" caption below. */
class ExportAllButtonLAF : public juce::LookAndFeel_V4
{
public:
    void drawDrawableButton (juce::Graphics&, juce::DrawableButton&, bool, bool) override;
};
