#pragma once

#include "ui/sequencer/SequencerButtonBackgroundLAF.h"

/** Stand-in for the panel's text-button look until the panel's remaining looks are built: it keeps
    which corners are round and the font height, and draws as the default look. */
class SequencerTextButtonLAF : public SequencerButtonBackgroundLAF
{
public:
    SequencerTextButtonLAF (const float* fontScale, bool roundLeftCorners, bool roundRightCorners, float fontHeightPercent)
        : SequencerButtonBackgroundLAF (fontScale), roundLeft (roundLeftCorners), roundRight (roundRightCorners),
          fontPercent (fontHeightPercent)
    {
    }

    const bool roundLeft;
    const bool roundRight;
    const float fontPercent;
};
