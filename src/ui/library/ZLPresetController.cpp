#include "ui/library/ZLPresetController.h"

#include "app/ZLImageCache.h"

ZLPresetController::ZLPresetController (ZLManager&, ZLPresetList*)
{
    presetNameButton = std::make_unique<juce::TextButton> ("presetName");
    presetNameButton->setButtonText ({});
    addAndMakeVisible (*presetNameButton);

    auto& cache = ZLImageCache::getInstance();
    saveButton = std::make_unique<juce::DrawableButton> ("save", juce::DrawableButton::ImageFitted);
    saveButton->setImages (cache.getDrawable ("downloadinactive"), cache.getDrawable ("downloadactive"));
    addAndMakeVisible (*saveButton);
}

ZLPresetController::~ZLPresetController()
{
    saveButton.reset();
    presetNameButton.reset();
}

void ZLPresetController::resized()
{
    auto area = getLocalBounds();
    saveButton->setBounds (area.removeFromRight (getHeight()));
    presetNameButton->setBounds (area);
}
