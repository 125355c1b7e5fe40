#pragma once

#include "ui/look/ZLDefaultLAF.h"

/** The base of the panel's text-button looks, on the editor's shared font scale. */
class SequencerButtonBackgroundLAF : public ZLDefaultLAF
{
public:
    explicit SequencerButtonBackgroundLAF (const float* fontScale) : ZLDefaultLAF (fontScale) {}
};
