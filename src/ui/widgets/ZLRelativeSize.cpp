/*
 * Turns a percentage of one side of a rectangle into a length: 5 percent of the height of a 200 by
 * 40 area gives 2.
 */
#include "ui/widgets/ZLRelativeSize.h"

float ZLRelativeSize::resolve (juce::Rectangle<float> area) const noexcept
{
    float side = 0.0f;

    switch (basis)
    {
        case width:
            side = area.getWidth();
            break;
        case height:
            side = area.getHeight();
            break;
        case smallerSide:
            side = juce::jmin (area.getWidth(), area.getHeight());
            break;
        case largerSide:
            side = juce::jmax (area.getWidth(), area.getHeight());
            break;
        // Reachable because basis is a plain int, not the enum.
        default:
            return 0.0f;
    }

    return side * percent / 100.0f;
}
