#include "ui/library/ZLLibraryPanel.h"

#include "app/ZLImageCache.h"

ZLLibraryPanel::ZLLibraryPanel (ZLManager&)
{
    auto& cache = ZLImageCache::getInstance();
    closeButton = std::make_unique<juce::DrawableButton> ("close", juce::DrawableButton::ImageFitted);
    closeButton->setImages (cache.getDrawable ("close"), nullptr, cache.getDrawable ("closedown"));
    addAndMakeVisible (*closeButton);

    savePresetPanel = std::make_unique<juce::Component>();
    addChildComponent (*savePresetPanel);
}

ZLLibraryPanel::~ZLLibraryPanel()
{
    savePresetPanel.reset();
    closeButton.reset();
}

void ZLLibraryPanel::showSavePresetPanel (bool show)
{
    savePresetPanel->setVisible (show);
}

void ZLLibraryPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF323647));
}

void ZLLibraryPanel::resized()
{
    const auto side = juce::roundToInt (0.04f * static_cast<float> (getHeight()));
    closeButton->setBounds (getWidth() - 2 * side, side, side, side);
    savePresetPanel->setBounds (getLocalBounds());
}
