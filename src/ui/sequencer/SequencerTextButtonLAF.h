#pragma once

#include "ui/sequencer/SequencerButtonBackgroundLAF.h"

/** The panel's text buttons: a fill with chosen round corners (two halves make one pill) and the text
    at a share of the button's height; the octave dice and reset buttons place their text by ID. */
class SequencerTextButtonLAF : public SequencerButtonBackgroundLAF
{
public:
    SequencerTextButtonLAF (const float* fontScale, bool roundLeftCorners, bool roundRightCorners, float fontHeightPercent)
        : SequencerButtonBackgroundLAF (fontScale), roundLeft (roundLeftCorners), roundRight (roundRightCorners),
          fontPercent (fontHeightPercent)
    {
    }

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override;

    const bool roundLeft;
    const bool roundRight;
    const float fontPercent;
};
