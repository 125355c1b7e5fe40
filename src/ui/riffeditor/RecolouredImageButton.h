#pragma once

#include "ui/widgets/ZLDrawableButton.h"

/** A drawable button whose look draws its image itself, recoloured by the button's state; the framework's
    own image child, which would cover that drawing in the image's original colours, stays hidden. */
class RecolouredImageButton : public ZLDrawableButton
{
public:
    using ZLDrawableButton::ZLDrawableButton;

    void buttonStateChanged() override;
};
