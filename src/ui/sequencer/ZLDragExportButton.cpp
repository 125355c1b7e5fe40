/*
 * Tells a click from a drag on one button: a press clears the flag, the first move past the
 * threshold sets it, and the release calls the click callback only if it is still clear.
 */
#include "ui/sequencer/ZLDragExportButton.h"

ZLDragExportButton::ZLDragExportButton (const juce::String& name, juce::DrawableButton::ButtonStyle style,
                                        std::function<void (juce::Component&)> dragCallback,
                                        std::function<void()> clickCallback)
    : ZLDrawableButton (name, style), onDragStart (std::move (dragCallback)), onClickWithoutDrag (std::move (clickCallback))
{
}

ZLDragExportButton::~ZLDragExportButton() = default;

void ZLDragExportButton::mouseDown (const juce::MouseEvent& e)
{
    dragStarted = false;
    // The plain button press, without the drawable button's mouse-down report.
    juce::Button::mouseDown (e);
}

void ZLDragExportButton::mouseDrag (const juce::MouseEvent& e)
{
    if (dragStarted)
        return;

    const int distance = juce::roundToInt (e.getMouseDownPosition().toFloat().getDistanceFrom (e.position));
    // At 48 pixels high the threshold is 4 after integer division.
    if (distance < getHeight() * 10 / 100)
        return;

    // Set before the callback, so later moves of this press start no second drag.
    dragStarted = true;
    if (onDragStart != nullptr)
        onDragStart (*this);
}

void ZLDragExportButton::mouseUp (const juce::MouseEvent& e)
{
    // The callback must leave this button alive, as the flag and the base class are used after it.
    if (!dragStarted && onClickWithoutDrag != nullptr)
        onClickWithoutDrag();
    dragStarted = false;
    juce::Button::mouseUp (e);
}
