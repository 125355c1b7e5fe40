#pragma once

#include "midi/ZLPerformanceManager.h"
#include "ui/editor/settings/MappingComboLAF.h"

/** One key zone's row of "Performance Keyboard": the MIDI channel the zone listens on and the octave
    where it starts. Follows every zone change, so a swap made from another row shows here too.
    Message thread. */
class PerformanceKeyboardMappingComponent : public juce::Component, private ZLPerformanceManager::Listener
{
public:
    PerformanceKeyboardMappingComponent (ZLPerformanceManager& manager,
                                         ZLPerformanceManager::PerformanceFeature feature,
                                         const juce::String& title);
    ~PerformanceKeyboardMappingComponent() override;

    void resized() override;
    void paint (juce::Graphics& g) override;

    ZLPerformanceManager& performanceManager;
    const ZLPerformanceManager::PerformanceFeature feature;
    const juce::String title;
    MappingComboLAF comboLookAndFeel;
    juce::ComboBox channelBox;
    juce::ComboBox rootNoteBox;

private:
    void keyZonesChanged() override;
};
