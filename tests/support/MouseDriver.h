#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kestro::test
{
/** A plain window on the desktop that holds one component at (0, 0) or any bounds the test gives, so that
    the component is showing and mouse events can reach it through the window's peer. */
class TestWindow : public juce::Component
{
public:
    /** Opens an empty window of the given size. */
    explicit TestWindow (int width = 400, int height = 300);
    ~TestWindow() override;

    /** Adds the component as a child at the given bounds. */
    void show (juce::Component& child, juce::Rectangle<int> bounds);
    /** A mid grey, on which dark widgets and their shadows can be told apart in snapshots. */
    void paint (juce::Graphics& g) override;
};

/** Synthesised mouse events, delivered through the window's peer as the system's would be, so that the
    framework's mouse-over and drag tracking behave as they do for a real mouse. */
class MouseDriver
{
public:
    /** The window must be on the desktop. */
    explicit MouseDriver (juce::Component& window);

    /** Moves the mouse (no button) to a point in the target's coordinates. */
    void move (juce::Component& target, juce::Point<float> position);
    /** Presses a button (the left one unless given) at a point in the target's coordinates (moving there
        first). */
    void down (juce::Component& target, juce::Point<float> position,
               juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier);
    /** Moves the mouse with the button held to a point in the target's coordinates. */
    void drag (juce::Component& target, juce::Point<float> position,
               juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier);
    /** Releases the left button at a point in the target's coordinates. */
    void up (juce::Component& target, juce::Point<float> position);
    /** Press and release at one point. */
    void click (juce::Component& target, juce::Point<float> position);
    /** One wheel event with the given vertical and horizontal deltas. */
    void wheel (juce::Component& target, juce::Point<float> position, float deltaY, float deltaX = 0.0f);

private:
    void send (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods);
    juce::Point<float> toPeer (juce::Component& target, juce::Point<float> position) const;

    juce::Component& window;
    juce::int64 time;
};
} // namespace kestro::test
