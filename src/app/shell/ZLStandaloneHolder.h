#pragma once

#include "app/ZLSessionFile.h"
#include "app/ZLStandaloneAudioProcessorPlayer.h"
#include "ui/editor/settings/MidiInputHost.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

class ZLProcessor;
class ZLEditor;
class ZLManager;

/** The stand-alone host: creates the processor as a stand-alone instance, opens the system's default
    audio output, drives the processor from it through the player with silent inputs, and creates the
    processor's editor, which the main window shows without owning it.

    There is no device chooser and no saved device state: every start opens the default output with
    all MIDI inputs off. The processor's state and the tempo are kept across a close in the session
    file, which the holder reads before the editor exists; without one a start begins with freshly
    generated riffs. The settings page switches
    MIDI inputs through it. Built and destroyed on the message thread.
*/
class ZLStandaloneHolder : public MidiInputHost, private juce::AudioIODeviceCallback
{
public:
    /** Builds the processor, puts back the kept session, opens the default output and creates the
        editor. Without a usable output the program runs without audio. */
    ZLStandaloneHolder();

    /** Disables every MIDI input, deletes the editor, stops the audio and deletes the processor. */
    ~ZLStandaloneHolder() override;

    /** The one processor of the application. */
    ZLProcessor& getProcessor() const noexcept { return *processor; }

    /** The processor's editor, which the main window shows. */
    ZLEditor* getEditor() const noexcept { return editor.get(); }

    /** The model embedded in the processor. */
    ZLManager* getManager() const noexcept { return manager; }

    /** The audio device and the MIDI inputs. */
    juce::AudioDeviceManager& getDeviceManager() noexcept { return deviceManager; }

    /** The player, which is the callback of every enabled MIDI input. */
    ZLStandaloneAudioProcessorPlayer& getPlayer() noexcept { return player; }

    /** True while the input is enabled in the device manager. */
    bool isMidiInputEnabled (const juce::String& identifier) override;

    /** Enables the input and makes the player its callback, or disables it and disconnects the player. */
    void setMidiInputEnabled (const juce::String& identifier, bool enabled) override;

    /** True while an audio device is open. */
    bool hasAudioDevice() const { return deviceManager.getCurrentAudioDevice() != nullptr; }

    /** "state.zlx" in the application-data base folder; the application removes it at shut-down. */
    const juce::File& getStateFile() const noexcept { return stateFile; }

    /** The session kept across a close, in the application-data base folder. */
    ZLSessionFile& getSession() noexcept { return session; }

    /** What the start found of the kept session. */
    ZLSessionFile::Restored getSessionRestored() const noexcept { return sessionRestored; }

    /** Keeps the processor's state for the next start; false when it could not be written. */
    bool saveSession() { return session.save (*processor); }

    /** The device side of the holder, as the device manager calls it (tests drive it by hand). */
    juce::AudioIODeviceCallback& getAudioCallback() noexcept { return *this; }

    /** Sample rate and block size the processor reports until a device runs. */
    static constexpr double provisionalSampleRate = 44100.0;
    static constexpr int provisionalBlockSize = 512;

private:
    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels,
                                           int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

    void connectSettingsPanel();

    std::unique_ptr<ZLProcessor> processor;
    std::unique_ptr<ZLEditor> editor;
    ZLManager* manager = nullptr;
    juce::AudioDeviceManager deviceManager;
    ZLStandaloneAudioProcessorPlayer player;
    juce::AudioBuffer<float> silentInputs;
    juce::File stateFile;
    ZLSessionFile session;
    ZLSessionFile::Restored sessionRestored = ZLSessionFile::Restored::nothing;

    JUCE_DECLARE_NON_COPYABLE (ZLStandaloneHolder)
};
