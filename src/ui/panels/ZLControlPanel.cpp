#include "ui/panels/ZLControlPanel.h"

ZLControlPanel::ZLControlPanel (ZLManager&)
{
    diceButton = std::make_unique<juce::DrawableButton> ("dice", juce::DrawableButton::ImageFitted);
    addChildComponent (*diceButton);
}

ZLControlPanel::~ZLControlPanel()
{
    diceButton.reset();
}
