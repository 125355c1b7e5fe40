#include "ui/panels/ZLGenrePanel.h"

ZLGenrePanel::ZLGenrePanel (ZLManager&)
{
    addAndMakeVisible (useThisButton);
    addAndMakeVisible (cancelButton);
}

void ZLGenrePanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF323647));
}

void ZLGenrePanel::resized()
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto bw = juce::roundToInt (0.12f * w);
    const auto bh = juce::roundToInt (0.05f * h);
    const auto y = getHeight() - 2 * bh;
    cancelButton.setBounds (getWidth() - 2 * bw - 2 * bh, y, bw, bh);
    useThisButton.setBounds (getWidth() - bw - bh, y, bw, bh);
}
