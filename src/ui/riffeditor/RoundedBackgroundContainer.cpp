/*
 * Paints a rounded box and stretches one borrowed component over it. setContent calls resized
 * itself because adding a child does not lay out the parent.
 */
#include "ui/riffeditor/RoundedBackgroundContainer.h"

void RoundedBackgroundContainer::setContent (juce::Component* component)
{
    content = component;
    if (content != nullptr)
        addAndMakeVisible (*content);
    resized();
}

void RoundedBackgroundContainer::paint (juce::Graphics& g)
{
    g.setColour (backgroundColour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
}

void RoundedBackgroundContainer::resized()
{
    if (content != nullptr)
        content->setBounds (getLocalBounds());
}
