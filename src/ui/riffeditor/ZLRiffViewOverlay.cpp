#include "ui/riffeditor/ZLRiffViewOverlay.h"

#include "app/ZLImageCache.h"

ZLRiffViewOverlay::ZLRiffViewOverlay (ZLManager&)
{
    auto& cache = ZLImageCache::getInstance();
    closeButton = std::make_unique<juce::DrawableButton> ("close", juce::DrawableButton::ImageFitted);
    closeButton->setImages (cache.getDrawable ("close"), nullptr, cache.getDrawable ("closedown"));
    closeButton->onClick = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (*closeButton);
}

ZLRiffViewOverlay::~ZLRiffViewOverlay()
{
    closeButton.reset();
}

void ZLRiffViewOverlay::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xFF323647));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 0.03f * static_cast<float> (getHeight()));
}

void ZLRiffViewOverlay::resized()
{
    const auto side = juce::roundToInt (0.04f * static_cast<float> (getHeight()));
    closeButton->setBounds (getWidth() - 2 * side, side, side, side);
}
