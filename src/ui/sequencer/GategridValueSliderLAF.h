#pragma once

#include "app/ZLDefaultLAF.h"

/** Stand-in for the look of the gate-block division slider until the panel's remaining looks are built. */
class GategridValueSliderLAF : public ZLDefaultLAF
{
public:
    explicit GategridValueSliderLAF (const float* fontScale) : ZLDefaultLAF (fontScale) {}
};
