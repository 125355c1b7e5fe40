#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Scrolls a viewport by dragging its content with momentum. Engaged on request (a second pointer on a
    list row), it follows one pointer through the desktop until that pointer is released, then lets the
    content run on and slow down. Message thread only. */
class ZLViewportDragScroller
    : private juce::AnimatedPosition<juce::AnimatedPositionBehaviours::ContinuousWithMomentum>::Listener,
      public juce::MouseListener
{
public:
    using Position = juce::AnimatedPosition<juce::AnimatedPositionBehaviours::ContinuousWithMomentum>;

    /** Switches the viewport's own scroll-on-drag off. */
    explicit ZLViewportDragScroller (juce::Viewport& viewport);
    ~ZLViewportDragScroller() override;

    /** Stops a running glide where it is and follows the pointer of sourceIndex until its release. */
    void engage();
    /** Whether it follows a pointer now. */
    bool isEngaged() const noexcept { return registered; }

    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    juce::Viewport& viewport;
    Position position;
    juce::Point<int> startViewPosition;
    /** The pointer it follows. */
    int sourceIndex = 0;
    bool isDragging = false;

private:
    void positionChanged (Position&, double newPosition) override;
    void disengage();

    bool registered = false;

    JUCE_DECLARE_NON_COPYABLE (ZLViewportDragScroller)
};
