#pragma once

#include "app/ZLGlobalSettingsManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class ZLProcessor;
class ZLSettingsPanel;

/** The main window's content: created by the processor, owned by whoever asked for it. */
class ZLEditor : public juce::AudioProcessorEditor, private ZLGlobalSettingsManager::Listener
{
public:
    /** Opens at the size the model stores. Message thread. */
    explicit ZLEditor (ZLProcessor& processor);
    ~ZLEditor() override;

    void paint (juce::Graphics& g) override;

    /** The settings panel, which lives as long as the editor. */
    ZLSettingsPanel& getSettingsPanel() noexcept { return *settingsPanel; }

    /** Tooltip delays with hints on and off. */
    static constexpr int hintsDelayMs = 800;
    static constexpr int noHintsDelayMs = 0x7FFFFFFF;

    /** The delay before a tooltip shows. */
    int getTooltipDelay() const noexcept { return tooltipDelay; }

private:
    void displayHintsChanged (bool displayHints) override;

    ZLProcessor& processor;
    int tooltipDelay = hintsDelayMs;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    std::unique_ptr<ZLSettingsPanel> settingsPanel;
};
