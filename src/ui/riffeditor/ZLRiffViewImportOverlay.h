#pragma once

#include "ui/riffeditor/ZLRiffView.h"

/** The cover shown while a MIDI file is dragged over the view: "Drop your MIDI file here" over the drop
    picture. It lets every click through. */
class ZLRiffView::ImportOverlay : public juce::Component
{
public:
    ImportOverlay() { setInterceptsMouseClicks (false, false); }

    void paint (juce::Graphics& g) override;

    static constexpr juce::uint32 backgroundColour = 0xFF252835;
    static constexpr juce::uint32 textColour = 0xFF9398B7;

private:
    JUCE_DECLARE_NON_COPYABLE (ImportOverlay)
};
