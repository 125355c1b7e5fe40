#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A constrainer that applies another constrainer to the bounds less a border (a window frame around
    a plug-in's editor), keeping the edge that is not being dragged in place. */
class ZLBorderedBoundsConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    /** The constrainer of the inner area; null applies the base class's own limits. */
    virtual juce::ComponentBoundsConstrainer* getWrappedConstrainer() const = 0;
    /** The border between the outer bounds and the inner area. */
    virtual juce::BorderSize<int> getAdditionalBorder() const = 0;

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;
};
