#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Short alpha fades for showing and hiding overlays, through the desktop's component animator.
    Message thread only.
*/
namespace ZL
{
/** Makes the component visible and fades it in from alpha 0; does nothing for null or for a component
    that is already visible at full alpha. */
void fadeIn (juce::Component* component, int milliseconds, bool useProxyComponent);

/** Hides the component at once; when it was showing and the time is at least 1 ms, its alpha is also
    animated to 0 (seen only with a proxy). Does nothing for null. */
void fadeOut (juce::Component* component, int milliseconds, bool useProxyComponent);
} // namespace ZL
