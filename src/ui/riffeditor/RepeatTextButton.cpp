/*
 * Drives repeats from a timer that mouseDown starts with the longer delay; the first tick shortens
 * the interval, and release stops it.
 */
#include "ui/riffeditor/RepeatTextButton.h"

void RepeatTextButton::mouseDown (const juce::MouseEvent& e)
{
    juce::TextButton::mouseDown (e);
    startTimer (firstRepeatMs);
}

void RepeatTextButton::mouseUp (const juce::MouseEvent& e)
{
    stopTimer();
    juce::TextButton::mouseUp (e);
}

void RepeatTextButton::mouseExit (const juce::MouseEvent& e)
{
    // Leaving while still pressed keeps the repeat going.
    if (!isMouseButtonDown())
        stopTimer();
    juce::TextButton::mouseExit (e);
}

void RepeatTextButton::timerCallback()
{
    const auto parent = getParentComponent();
    if (!isEnabled() || (parent != nullptr && !parent->isEnabled()) || !isMouseButtonDown())
    {
        stopTimer();
        return;
    }

    if (onRepeat)
        onRepeat();
    // Restarted only once, giving ticks at about 260, 305 and 350 ms.
    if (getTimerInterval() != repeatMs)
        startTimer (repeatMs);
}
