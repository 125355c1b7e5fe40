/*
 * Places up to three lanes one above another; null slots are skipped but still keep their third of
 * the height.
 */
#include "ui/riffeditor/ZLUnitLanesContainer.h"

void ZLUnitLanesContainer::setLanes (juce::Component* top, juce::Component* middle, juce::Component* bottom)
{
    lanes = {top, middle, bottom};
    for (auto* lane : lanes)
        if (lane != nullptr)
            addAndMakeVisible (*lane);
    // Called directly because adding children does not change this component's size, which is what
    // would otherwise trigger the layout.
    resized();
}

void ZLUnitLanesContainer::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // The last lane takes the rounding remainder, so no gap is left at the bottom: a height of 100
    // splits into 33, 33 and 34.
    const auto first = h / 3;
    const auto second = (h - first) / 2;
    const std::array<juce::Rectangle<int>, 3> bounds{
        juce::Rectangle<int> (0, 0, w, first), juce::Rectangle<int> (0, first, w, second),
        juce::Rectangle<int> (0, first + second, w, h - first - second)};

    for (size_t i = 0; i < lanes.size(); ++i)
        if (lanes[i] != nullptr)
            lanes[i]->setBounds (bounds[i]);
}
