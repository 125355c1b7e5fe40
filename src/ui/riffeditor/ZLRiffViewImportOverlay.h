#pragma once

#include "ui/riffeditor/ZLRiffView.h"

/** Stand-in for the cover shown while a MIDI file is dragged over the view: hidden, and it lets every click
    through. */
class ZLRiffView::ImportOverlay : public juce::Component
{
public:
    ImportOverlay() { setInterceptsMouseClicks (false, false); }

private:
    JUCE_DECLARE_NON_COPYABLE (ImportOverlay)
};
