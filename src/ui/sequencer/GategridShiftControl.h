#pragma once

#include "ui/widgets/ZLDualButtonControl.h"

/** The "SHIFT" pair of arrows that moves the gate blocks: a distinct type with the behaviour of its
    base. */
class GategridShiftControl : public ZLDualButtonControl
{
public:
    using ZLDualButtonControl::ZLDualButtonControl;
};
