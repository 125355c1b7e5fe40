/*
 * Lets a test play the part of the sound card. The device reports one fixed rate, buffer size and
 * channel layout, all taken from its constructor, and the block owns the sample buffers that are
 * handed to a callback. Neither starts a thread, so a callback runs on the test's own thread, once
 * per call of run(). The two are not tied together, so a test has to build both with matching
 * channel counts and block size.
 */
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace kestro::test
{
/** An audio device that is never opened: it only answers what a callback asks of it (rate, buffer size,
    active channels), so tests can drive the device callbacks by hand, without a sound card. */
class PlayerTestDevice : public juce::AudioIODevice
{
public:
    PlayerTestDevice (double rate, int bufferSize, int numIns, int numOuts)
        : juce::AudioIODevice ("Test device", "Test")
        , sampleRate (rate)
        , blockSize (bufferSize)
    {
        // Sets bits 0 to numIns - 1, so 2 gives binary 11 and 0 leaves the set empty. The active
        // channels are therefore contiguous from bit 0, which names() relies on.
        ins.setRange (0, numIns, true);
        outs.setRange (0, numOuts, true);
    }

    juce::StringArray getOutputChannelNames() override { return names (outs); }
    juce::StringArray getInputChannelNames() override { return names (ins); }
    juce::Array<double> getAvailableSampleRates() override { return {sampleRate}; }
    juce::Array<int> getAvailableBufferSizes() override { return {blockSize}; }
    int getDefaultBufferSize() override { return blockSize; }
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override {}
    // Answers true from construction on, whatever open(), start(), stop() or close() were called
    // with, so a callback that looks at its device sees one that is running.
    bool isOpen() override { return true; }
    void start (juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return true; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return outs; }
    juce::BigInteger getActiveInputChannels() const override { return ins; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    int numIns() const { return ins.countNumberOfSetBits(); }
    int numOuts() const { return outs.countNumberOfSetBits(); }

private:
    static juce::StringArray names (const juce::BigInteger& channels)
    {
        juce::StringArray result;
        // Numbers the names from 1: bits 0 and 1 give "Channel 1" and "Channel 2". Counting bits
        // is enough because no gaps can occur.
        for (int i = 0; i < channels.countNumberOfSetBits(); ++i)
            result.add ("Channel " + juce::String (i + 1));
        return result;
    }

    double sampleRate;
    int blockSize;
    juce::BigInteger ins, outs;
};

/** The device's buffers for one callback: inputs filled with a constant, outputs with garbage. */
class PlayerTestBlock
{
public:
    // A side with zero channels still gets one channel of memory, so there is a real buffer behind
    // the pointer array, while numInputs and numOutputs keep the zero that the callback is told.
    PlayerTestBlock (int numIns, int numOuts, int numSamples, float inputValue = 1.0f)
        : inputs (juce::jmax (1, numIns), numSamples)
        , outputs (juce::jmax (1, numOuts), numSamples)
        , numInputs (numIns)
        , numOutputs (numOuts)
        , samples (numSamples)
    {
        for (int ch = 0; ch < inputs.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (inputs.getWritePointer (ch), inputValue, numSamples);
        // A value that is neither silence nor the default input, so a callback that leaves an
        // output channel untouched shows up as 7 in the result.
        fillOutputs (7.0f);
    }

    void fillOutputs (float value)
    {
        for (int ch = 0; ch < outputs.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (outputs.getWritePointer (ch), value, samples);
    }

    /** One call of the callback with these buffers. */
    void run (juce::AudioIODeviceCallback& callback)
    {
        // The buffers are not refilled between calls: a second run() starts with what the first
        // one left in the outputs unless fillOutputs() comes in between. The context is empty, so
        // no host time reaches the callback.
        callback.audioDeviceIOCallbackWithContext (inputs.getArrayOfReadPointers(), numInputs,
                                                   outputs.getArrayOfWritePointers(), numOutputs, samples,
                                                   {});
    }

    juce::AudioBuffer<float> inputs;
    juce::AudioBuffer<float> outputs;
    int numInputs;
    int numOutputs;
    int samples;
};
} // namespace kestro::test
