/*
 * Gives tests a real desktop window and feeds mouse events into its peer. Each event converts the
 * target's point to window coordinates, advances a private clock and moves the system pointer
 * before the peer handles it. Presses, clicks and wheel turns are built from these steps,
 * beginning with a plain move.
 */
#include "support/MouseDriver.h"

namespace kestro::test
{
TestWindow::TestWindow (int width, int height)
{
    setOpaque (true);
    setSize (width, height);
    addToDesktop (juce::ComponentPeer::windowIsTemporary);
    setVisible (true);
}

TestWindow::~TestWindow()
{
    // Children are detached, not deleted: they belong to the test, which may destroy them later.
    removeAllChildren();
    removeFromDesktop();
}

void TestWindow::show (juce::Component& child, juce::Rectangle<int> bounds)
{
    addAndMakeVisible (child);
    child.setBounds (bounds);
}

void TestWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF5A5E72));
}

MouseDriver::MouseDriver (juce::Component& w)
    : window (w)
    , time (juce::Time::currentTimeMillis())
{
    // Events are sent through the peer, which exists only while the window is on the desktop.
    jassert (window.getPeer() != nullptr);
}

void MouseDriver::move (juce::Component& target, juce::Point<float> position)
{
    send (target, position, juce::ModifierKeys());
}

void MouseDriver::down (juce::Component& target, juce::Point<float> position, juce::ModifierKeys button)
{
    // Moving first lets the framework see the pointer enter the target before the button goes
    // down.
    move (target, position);
    send (target, position, button);
}

void MouseDriver::drag (juce::Component& target, juce::Point<float> position, juce::ModifierKeys button)
{
    // Sending the same button again at a new place is what makes the framework see a drag instead
    // of a new press.
    send (target, position, button);
}

void MouseDriver::up (juce::Component& target, juce::Point<float> position)
{
    send (target, position, juce::ModifierKeys());
}

void MouseDriver::click (juce::Component& target, juce::Point<float> position)
{
    down (target, position);
    up (target, position);
}

void MouseDriver::wheel (juce::Component& target, juce::Point<float> position, float deltaY, float deltaX)
{
    move (target, position);
    juce::MouseWheelDetails details;
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    // The wheel path does not go through send(), so it advances the clock itself to keep event
    // times rising.
    time += 20;
    juce::Desktop::setMousePosition (window.localPointToGlobal (toPeer (target, position)).roundToInt());
    window.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                                        toPeer (target, position), time, details);
}

void MouseDriver::send (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods)
{
    // Far apart in time, so that two presses never count as a double-click.
    time += 1000;
    // Code that reads the global modifier state during the event must see the same buttons as the
    // event carries.
    juce::ModifierKeys::currentModifiers = mods;
    // The framework asks the system where the pointer is when it decides whether the mouse is over a
    // component, so the pointer goes there too.
    juce::Desktop::setMousePosition (window.localPointToGlobal (toPeer (target, position)).roundToInt());
    window.getPeer()->handleMouseEvent (
        juce::MouseInputSource::InputSourceType::mouse, toPeer (target, position), mods,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
}

juce::Point<float> MouseDriver::toPeer (juce::Component& target, juce::Point<float> position) const
{
    // For a target placed at (30, 40) in the window, the point (5, 5) becomes (35, 45).
    return window.getLocalPoint (&target, position);
}
} // namespace kestro::test
