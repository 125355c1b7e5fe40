#include "ui/widgets/ZLFade.h"

namespace ZL
{
void fadeIn (juce::Component* component, int milliseconds, bool useProxyComponent)
{
    if (component == nullptr)
        return;

    // A component already on screen at full alpha keeps its state, so a repeated call does not flicker.
    if (component->isVisible() && component->getAlpha() == 1.0f)
        return;

    component->setAlpha (0.0f);
    component->setVisible (true);
    juce::Desktop::getInstance().getAnimator().animateComponent (component, component->getBounds(), 1.0f,
                                                                 milliseconds, useProxyComponent, 1.0, 1.0);
}

void fadeOut (juce::Component* component, int milliseconds, bool useProxyComponent)
{
    if (component == nullptr)
        return;

    if (component->isShowing() && milliseconds >= 1)
        juce::Desktop::getInstance().getAnimator().animateComponent (
            component, component->getBounds(), 0.0f, milliseconds, useProxyComponent, 1.0, 1.0);

    component->setVisible (false);
}
} // namespace ZL
