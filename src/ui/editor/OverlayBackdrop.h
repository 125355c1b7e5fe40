#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The transparent layer under the riff editor's overlay: it swallows clicks meant for the panels below
    and draws the overlay's shadow. Only its bottom-right corner square lets clicks through, to the
    editor's resizer corner. Message thread.
*/
struct OverlayBackdrop : public juce::Component
{
    OverlayBackdrop();

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    /** Swallowed too: the framework would hand them on to the panels below. */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    void mouseMagnify (const juce::MouseEvent&, float) override {}

    /** The side of the square at the bottom-right corner that clicks pass through. */
    int passThroughSize() const noexcept;

    /** The riff-view overlay's bounds in the editor's coordinates. */
    juce::Rectangle<int> overlayBounds;
};
