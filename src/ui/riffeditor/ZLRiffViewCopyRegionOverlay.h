#pragma once

#include "ui/riffeditor/ZLRiffView.h"

/** Stand-in for the copy-region overlay over the step area; the view keeps it hidden. */
class ZLRiffView::CopyRegionOverlay : public juce::Component
{
public:
    CopyRegionOverlay() = default;

private:
    JUCE_DECLARE_NON_COPYABLE (CopyRegionOverlay)
};
