#pragma once

#include "ui/widgets/ZLScaleComboLAF.h"

/** Stand-in for the look of the RATE box until the panel's remaining looks are built. */
class GategridRateComboLAF : public ZLScaleComboLAF
{
public:
    explicit GategridRateComboLAF (const float* fontScale) : ZLScaleComboLAF (fontScale) {}
};
