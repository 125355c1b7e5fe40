#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** Stacks the three articulation lanes (not owned) from top to bottom in three near-equal thirds. */
class ZLUnitLanesContainer : public juce::Component
{
public:
    ZLUnitLanesContainer() = default;

    /** Adds and shows the lanes, top to bottom. */
    void setLanes (juce::Component* top, juce::Component* middle, juce::Component* bottom);

    void resized() override;

private:
    std::array<juce::Component*, 3> lanes{};

    JUCE_DECLARE_NON_COPYABLE (ZLUnitLanesContainer)
};
