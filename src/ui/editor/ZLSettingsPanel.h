#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

class ZLStandaloneHolder;

/** The settings panel. In the stand-alone application it lists the MIDI inputs, each with a switch;
    the host hands it what it needs right after creating the editor. Message thread.
*/
class ZLSettingsPanel : public juce::Component
{
public:
    /** The "MIDI Inputs" list: one row with a switch per MIDI input, none while no host is set. */
    class MidiInputsModel : public juce::ListBoxModel
    {
    public:
        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
        juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override;

        /** Switches the input on or off in the host's device manager and connects the host's player to
            it or disconnects it. */
        void setInputEnabled (const juce::String& identifier, bool enabled);

        /** The host; null until the host sets it. */
        ZLStandaloneHolder* standaloneHolder = nullptr;

    private:
        juce::Array<juce::MidiDeviceInfo> inputs;
    };

    ZLSettingsPanel();
    ~ZLSettingsPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The host and its device manager; null until the host sets them. */
    ZLStandaloneHolder* standaloneHolder = nullptr;
    juce::AudioDeviceManager* deviceManager = nullptr;

    MidiInputsModel midiInputsModel;
    /** Shown only in the stand-alone application. */
    juce::ListBox midiInputsList{"MIDI Inputs", &midiInputsModel};

private:
    JUCE_DECLARE_NON_COPYABLE (ZLSettingsPanel)
};
