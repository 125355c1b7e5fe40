#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** Stacks its children top to bottom, each an equal share of the height at full width. */
class LayoutComponent : public juce::Component
{
public:
    /** Makes the child visible, adds it on top and appends it to the stack. */
    void add (std::unique_ptr<juce::Component> child);
    void resized() override;

    /** The children in the order they were added. */
    std::vector<std::unique_ptr<juce::Component>> children;
};
