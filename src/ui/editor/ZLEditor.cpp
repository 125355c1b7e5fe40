#include "ui/editor/ZLEditor.h"

#include "app/ZLImageCache.h"
#include "engine/ZLProcessor.h"
#include "ui/editor/ZLSettingsPanel.h"

ZLEditor::ZLEditor (ZLProcessor& p)
    : juce::AudioProcessorEditor (p)
    , processor (p)
{
    // Every panel draws from the image cache; it stays for the editor's whole life.
    ZLImageCache::acquire();

    auto& settings = ZLGlobalSettingsManager::getInstance();
    settings.addListener (this);

    tooltipWindow = std::make_unique<juce::TooltipWindow> (this);
    displayHintsChanged (settings.displayHints.load());

    settingsPanel = std::make_unique<ZLSettingsPanel>();
    addChildComponent (*settingsPanel);

    auto& manager = processor.getManager();
    setSize (manager.getEditorWidth(), manager.getEditorHeight());
}

ZLEditor::~ZLEditor()
{
    ZLGlobalSettingsManager::getInstance().removeListener (this);

    settingsPanel.reset();
    tooltipWindow.reset();
    ZLImageCache::release();
}

void ZLEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF323E44));
}

void ZLEditor::displayHintsChanged (bool displayHints)
{
    tooltipDelay = displayHints ? hintsDelayMs : noHintsDelayMs;
    tooltipWindow->setMillisecondsBeforeTipAppears (tooltipDelay);
}
