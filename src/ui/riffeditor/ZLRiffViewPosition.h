#pragma once

#include "ui/riffeditor/ZLRiffView.h"

#include <functional>

/** Stand-in for the playhead marker over the step area: it takes no clicks and draws nothing yet. The
    view gives it the manager, the shown riff and the width of one step, which the marker moves by. */
class ZLRiffView::Position : public juce::Component
{
public:
    Position (ZLManager& manager, uint8_t riff, std::function<float()> pixelsPerStep);

    /** The width of one step in pixels, as the view reports it now. */
    float getPixelsPerStep() const { return pixelsPerStep ? pixelsPerStep() : 0.0f; }

private:
    std::function<float()> pixelsPerStep;

    JUCE_DECLARE_NON_COPYABLE (Position)
};
