#include "ui/riffeditor/InfinityButtonLAF.h"

void InfinityButtonLAF::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool, bool down)
{
    const auto* image = button.getCurrentImage();
    if (image == nullptr)
        return;

    // The button keeps its image fitted to its own image bounds; the copy is fitted afresh below.
    const auto copy = image->createCopy();
    copy->setTransform ({});
    const auto colour = button.getToggleState() || down ? activeColour : inactiveColour;
    for (const auto source : {0xFF62D9FFu, 0xFF59EDFDu, 0xFF9397B7u, 0xFF9398B7u, 0xFF8388A9u})
        copy->replaceColour (juce::Colour (source), colour);

    copy->drawWithin (g, button.getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}
