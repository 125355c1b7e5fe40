#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** Drives one audio processor from an audio device, block by block, with the MIDI of the enabled MIDI
    inputs. It has no MIDI output: what the processor leaves in the MIDI buffer is dropped.

    The device callbacks run on the device's thread (the device manager may also call the start and
    stop callbacks on the message thread); `handleIncomingMidiMessage` runs on the MIDI input threads;
    `setProcessor` runs on the message thread. The player's lock is always taken before the
    processor's callback lock.
*/
class ZLStandaloneAudioProcessorPlayer : public juce::AudioIODeviceCallback, public juce::MidiInputCallback
{
public:
    /** Input and output channel counts. */
    struct NumChannels
    {
        NumChannels() = default;
        NumChannels (int numIns, int numOuts) noexcept
            : ins (numIns)
            , outs (numOuts)
        {
        }

        /** The channels of the layout's first input bus and first output bus (0 where there is none). */
        explicit NumChannels (const juce::AudioProcessor::BusesLayout& layout);

        /** A layout of exactly one input bus and one output bus with these counts. */
        juce::AudioProcessor::BusesLayout toLayout() const;

        int ins = 0;
        int outs = 0;
    };

    ZLStandaloneAudioProcessorPlayer();
    ~ZLStandaloneAudioProcessorPlayer() override;

    /** Plays this processor from now on (null for none). With a running device the processor is
        prepared for its rate, block size and channels; a previously prepared one is released.
        Message thread. */
    void setProcessor (juce::AudioProcessor* processorToPlay);

    /** The processor being played, or null. */
    juce::AudioProcessor* getCurrentProcessor() const noexcept { return processor; }

    /** The device's rate while it runs, 0 otherwise. */
    double getSampleRate() const noexcept { return sampleRate; }

    /** The device's buffer size while it runs, 0 otherwise. */
    int getBlockSize() const noexcept { return blockSize; }

    /** The channel counts the processor runs with. */
    NumChannels getActualProcessorChannels() const noexcept { return actualProcessorChannels; }

    /** One block: collected MIDI in, the processor's audio out. Allocates nothing below 32 channels. */
    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels,
                                           int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;

    /** Takes the device's rate, block size and channels and prepares the processor for them. */
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;

    /** Releases the processor; no block arrives until the device starts again. */
    void audioDeviceStopped() override;

    /** Queues the message for the next block, placed by its time stamp. Any thread. */
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;

private:
    NumChannels findMostSuitableLayout (const juce::AudioProcessor& p) const;
    void resizeChannels();
    void processSlice (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                       int numSamples, juce::MidiBuffer& midi);
    void clearOutputs (float* const* outputs, int numOutputs, int numSamples) const noexcept;

    juce::AudioProcessor* processor = nullptr;
    juce::CriticalSection lock;
    double sampleRate = 0.0;
    int blockSize = 0;
    bool isPrepared = false;
    NumChannels deviceChannels;
    NumChannels defaultProcessorChannels;
    NumChannels actualProcessorChannels;
    std::vector<float*> channels;
    juce::AudioBuffer<float> tempBuffer;
    juce::MidiBuffer incomingMidi;
    juce::MidiMessageCollector messageCollector;

    // Only for a device that hands over more samples than it announced: the pieces of that block.
    std::vector<const float*> sliceInputs;
    std::vector<float*> sliceOutputs;
    juce::MidiBuffer sliceMidi;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLStandaloneAudioProcessorPlayer)
};
