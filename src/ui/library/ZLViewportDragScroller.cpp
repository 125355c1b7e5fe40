// GCC 12 reports juce::ListenerList's on-stack iterator bookkeeping as a dangling pointer; it is not one.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

#include "ui/library/ZLViewportDragScroller.h"

ZLViewportDragScroller::ZLViewportDragScroller (juce::Viewport& v) : viewport (v)
{
    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);
    // Damping 0.92 per update; a glide stops below 60 pixels per second.
    position.behaviour.setFriction (0.08);
    position.behaviour.setMinimumVelocity (60.0);
    position.addListener (this);
}

ZLViewportDragScroller::~ZLViewportDragScroller()
{
    // The desktop must drop its pointer to this listener before the object goes away.
    disengage();
    position.removeListener (this);
}

void ZLViewportDragScroller::engage()
{
    // Setting the position to its present value stops the glide's timer without moving the
    // content. The caller has to set sourceIndex itself, as nothing here does.
    position.setPosition (position.getPosition());
    if (!registered)
        juce::Desktop::getInstance().addGlobalMouseListener (this);
    registered = true;
}

void ZLViewportDragScroller::disengage()
{
    if (registered)
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
    registered = false;
}

void ZLViewportDragScroller::mouseDrag (const juce::MouseEvent& e)
{
    if (e.source.getIndex() != sourceIndex)
        return;
    // Screen coordinates are used because the content moves under the pointer, which would distort
    // positions relative to a component.
    const auto offset = (e.getScreenPosition() - e.getMouseDownScreenPosition()).toFloat();
    if (!isDragging)
    {
        // The threshold counts both directions: an offset of (6, 6) is about 8.5 px and starts a
        // drag, although only y scrolls.
        if (offset.getDistanceFromOrigin() <= 8.0f)
            return;
        isDragging = true;
        // Must be stored before setPosition, which can call positionChanged at once; with the old
        // start the view would jump.
        startViewPosition = viewport.getViewPosition();
        position.setPosition (0.0);
        position.beginDrag();
    }
    position.drag (static_cast<double> (juce::roundToInt (offset.y)));
}

void ZLViewportDragScroller::mouseUp (const juce::MouseEvent& e)
{
    if (e.source.getIndex() != sourceIndex)
        return;
    if (isDragging)
    {
        // Starts the momentum phase. The glide keeps arriving through positionChanged after the
        // mouse listener is gone.
        position.endDrag();
        isDragging = false;
    }
    disengage();
}

void ZLViewportDragScroller::positionChanged (Position&, double newPosition)
{
    // Dragging down shows earlier content: from a start of y 100, a drag of 30 gives 70.
    viewport.setViewPosition (startViewPosition.x, startViewPosition.y - static_cast<int> (newPosition));
}
