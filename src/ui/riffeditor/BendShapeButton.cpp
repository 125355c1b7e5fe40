/*
 * Lets one button act as both toggle and drag source: a plain click goes to the base class, while
 * a drag hands a snapshot to the nearest drag container.
 */
#include "ui/riffeditor/BendShapeButton.h"

BendShapeButton::BendShapeButton() : juce::TextButton (juce::String())
{
    setClickingTogglesState (true);
}

void BendShapeButton::mouseDrag (const juce::MouseEvent& e)
{
    juce::TextButton::mouseDrag (e);

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr)
        return;

    // The state is switched off for the picture only and restored silently, so listeners notice
    // nothing.
    const auto wasOn = getToggleState();
    setToggleState (false, juce::dontSendNotification);
    const auto snapshot = createComponentSnapshot (getLocalBounds(), true, 1.0f);
    setToggleState (wasOn, juce::dontSendNotification);

    container->startDragging (juce::var (getDragDescription()), this, juce::ScaledImage (snapshot, 1.0), false);
}

void BendShapeButton::mouseUp (const juce::MouseEvent& e)
{
    if (!e.mouseWasDraggedSinceMouseDown())
    {
        juce::TextButton::mouseUp (e);
        return;
    }

    // Skipping the base class avoids the click, so the pressed look must be cleared here.
    setState (juce::Button::buttonNormal);
}
