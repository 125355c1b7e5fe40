#pragma once

#include "midi/ZLMidiManager.h"
#include "midi/ZLMidiMapping.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ZLManager;
class MidiInputHost;
class ZLFontSizeSelector;
class SettingsPanelLAF;
class MidiInputsModel;
class MidiMappingsModel;
class LayoutComponent;

/** The page of MIDI and program settings the header's settings button opens: controller channel,
    plug-in output riff, keyboard zones, MIDI inputs and outputs, the mapping list with RESET, PANIC,
    hints, preview-note shape and font size. Every control writes straight into the model or the
    settings; the page owns no model object. Message thread.
*/
class ZLSettingsPanel : public juce::Component, public ZLMidiManager::Listener, public ZLMidiMapping::Listener
{
public:
    explicit ZLSettingsPanel (ZLManager& manager);
    ~ZLSettingsPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Refreshes the inputs list; from another thread the call is posted. */
    void midiInputsUpdated() override;
    /** Refreshes the mapping list; from another thread the call is posted. */
    void midiMapUpdated() override;
    void mappingChanged (ZLMidiCommandId) override {}

    ZLManager& manager;
    /** Set by the host after the editor exists; not read here. */
    MidiInputHost* midiInputHost = nullptr;
    ZLMidiManager& midiManager;
    ZLMidiMapping& midiMapping;
    std::unique_ptr<SettingsPanelLAF> lookAndFeel;
    /** Only in the stand-alone application. */
    std::unique_ptr<MidiInputsModel> midiInputsModel;
    std::unique_ptr<MidiMappingsModel> midiMappingsModel;
    std::unique_ptr<juce::ComboBox> ccChannelBox;
    std::unique_ptr<juce::ComboBox> pluginOutputBox;
    std::unique_ptr<LayoutComponent> keyboardMappings;
    std::unique_ptr<juce::TabbedComponent> deviceTabs;
    std::unique_ptr<juce::ToggleButton> hintsToggle;
    std::unique_ptr<juce::ToggleButton> previewShapeToggle;
    std::unique_ptr<ZLFontSizeSelector> fontSizeSelector;
    std::unique_ptr<juce::ListBox> mappingList;
    std::unique_ptr<juce::TextButton> resetButton;
    std::unique_ptr<juce::TextButton> panicButton;
    /** Owned by deviceTabs; null without the stand-alone application. */
    juce::ListBox* midiInputsList = nullptr;
    /** Set by the host; not read here. */
    juce::AudioDeviceManager* deviceManager = nullptr;

private:
    void updatePreviewShapeText();

    JUCE_DECLARE_WEAK_REFERENCEABLE (ZLSettingsPanel)
    JUCE_DECLARE_NON_COPYABLE (ZLSettingsPanel)
};
