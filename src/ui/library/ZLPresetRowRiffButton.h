#pragma once

#include "ui/library/ZLPresetRow.h"

/** One riff of an open preset row: its icon and "Riff n" (or "-" for an empty riff). A click does nothing;
    dragging it carries "pR" + riff number + " " + preset id to the library's riff lanes. Message thread. */
class ZLPresetList::PresetItem::PresetComponent::RiffButton : public juce::Button
{
public:
    RiffButton (PresetComponent& row, int riffIndex);

    /** The riff number and the preset id as the riff lanes read them. */
    juce::String dragDescription() const;
    /** The button as drawn on the riff's dark tint. */
    juce::Image createDragImage();

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    PresetComponent& row;
    const int riffIndex;
    juce::String label{"-"};

private:
    void paintOn (juce::Graphics& g, juce::Colour background);

    /** A drag already started by the current press. */
    bool dragStarted = false;

    JUCE_DECLARE_NON_COPYABLE (RiffButton)
};
