#pragma once

#include "app/ZLDefaultLAF.h"

/** Stand-in for the base of the panel's text-button looks until the panel's remaining looks are built. */
class SequencerButtonBackgroundLAF : public ZLDefaultLAF
{
public:
    explicit SequencerButtonBackgroundLAF (const float* fontScale) : ZLDefaultLAF (fontScale) {}
};
