#pragma once

#include "ui/widgets/ZLScaleComboLAF.h"

/** Stand-in for the look of the root-note box, the "SCALE" button and the SWING and OCT sliders until
    the panel's remaining looks are built: the scale combo look as it is. */
class RootScaleLAF : public ZLScaleComboLAF
{
public:
    explicit RootScaleLAF (const float* fontScale) : ZLScaleComboLAF (fontScale) {}
};
