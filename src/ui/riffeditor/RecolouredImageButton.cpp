/*
 * Hides the current image after the base class has handled a state change, which may have shown
 * another one.
 */
#include "ui/riffeditor/RecolouredImageButton.h"

void RecolouredImageButton::buttonStateChanged()
{
    ZLDrawableButton::buttonStateChanged();
    if (auto* image = getCurrentImage())
        image->setVisible (false);
}
