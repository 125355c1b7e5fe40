/*
 * Holds the buttons in the aggregate's entries, which setButton and getButton reach by counting
 * through forEachEntry. resized then places whatever buttons are present, leaving empty slots as
 * gaps.
 */
#include "ui/riffeditor/SquareBendShapeSelector.h"

void SquareBendShapeSelector::setButton (int index, std::unique_ptr<BendShapeButton> button)
{
    int i = 0;
    forEachEntry (
        [&] (auto& entry)
        {
            // An index that matches no entry stores nothing, and the button is destroyed on
            // return.
            if (i++ != index)
                return;
            entry.child = std::move (button);
            entry.flex = 1.0f;
            if (entry.child != nullptr)
                addAndMakeVisible (*entry.child);
        });
    resized();
}

BendShapeButton* SquareBendShapeSelector::getButton (int index)
{
    BendShapeButton* found = nullptr;
    int i = 0;
    forEachEntry (
        [&] (auto& entry)
        {
            if (i++ == index)
                found = entry.child.get();
        });
    return found;
}

void SquareBendShapeSelector::resized()
{
    const auto side = getHeight();
    // Twelve gaps share the spare width. At 320 by 20 the gap is (320 - 260) / 12 = 5 and the last
    // button starts at 300; at width 200 it is -5, so neighbours overlap.
    const auto gap = (float) (getWidth() - numShapes * side) / (float) (numShapes - 1);
    for (int i = 0; i < numShapes; ++i)
        if (auto* button = getButton (i))
            button->setBounds (juce::roundToInt ((float) i * ((float) side + gap)), 0, side, side);
}

void SquareBendShapeSelector::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (getBackgroundColour());
    g.fillRoundedRectangle (bounds, getCornerSize().resolve (bounds));
}
