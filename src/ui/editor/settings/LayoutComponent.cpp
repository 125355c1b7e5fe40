/*
 * Owns a stack of child components and shares its height equally among them with a one-column flex
 * box.
 */
#include "ui/editor/settings/LayoutComponent.h"

void LayoutComponent::add (std::unique_ptr<juce::Component> child)
{
    // Registered before the move, which leaves child null.
    addAndMakeVisible (*child);
    children.push_back (std::move (child));
}

void LayoutComponent::resized()
{
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::column;
    box.flexWrap = juce::FlexBox::Wrap::noWrap;
    box.alignContent = juce::FlexBox::AlignContent::stretch;
    box.alignItems = juce::FlexBox::AlignItems::stretch;
    box.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    // Equal flex factors: three children in 90 pixels get 30 each.
    for (auto& c : children)
        box.items.add (juce::FlexItem (*c).withFlex (1.0f));
    box.performLayout (getLocalBounds());
}
