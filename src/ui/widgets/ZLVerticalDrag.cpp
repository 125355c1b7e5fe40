/*
 * Rebuilds a mouse event with its vertical travel turned into horizontal travel and its other
 * details kept.
 */
#include "ui/widgets/ZLVerticalDrag.h"

juce::MouseEvent verticalDragAsHorizontal (const juce::MouseEvent& e)
{
    const auto down = e.mouseDownPosition;
    // Pressed at (50, 80) and dragged to (57, 70), y has changed by -10, so the result is (60,
    // 80).
    const juce::Point<float> position (
        (float) (juce::roundToInt (down.x) - juce::roundToInt (e.position.y - down.y)),
        (float) juce::roundToInt (down.y));

    return {e.source,
            position,
            e.mods,
            e.pressure,
            e.orientation,
            e.rotation,
            e.tiltX,
            e.tiltY,
            e.eventComponent,
            e.originalComponent,
            e.eventTime,
            e.mouseDownPosition,
            e.mouseDownTime,
            e.getNumberOfClicks(),
            e.mouseWasDraggedSinceMouseDown()};
}
