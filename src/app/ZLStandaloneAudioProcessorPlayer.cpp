/*
 * Feeds a processor with audio and MIDI from a device callback and has it write straight into the
 * device's output buffers where it can. A device start stores rate, block size and channel counts,
 * then prepares the processor through setProcessor; each callback collects the queued MIDI, lays
 * out the channel pointers and runs the processor, in pieces when the block is longer than
 * announced. One lock guards the settings, the processor pointer and the scratch buffers. A block
 * that cannot be processed becomes silence.
 */
#include "app/ZLStandaloneAudioProcessorPlayer.h"

#include <cstring>

namespace
{
// Room for a busy block of incoming MIDI, so that moving it around never allocates on the device thread.
constexpr int midiReserveBytes = 8192;

// A list of channel pointers with its length; it owns neither the list nor the samples.
template <typename Value>
struct ChannelInfo
{
    Value* const* data = nullptr;
    int numChannels = 0;
};

// Points `channels` at the buffers the processor works in: its inputs first (copied from the device
// inputs, repeating them when there are fewer, or zeroed when there are none), then zeroed outputs.
// Inputs beyond the outputs go into the temp buffer, never into the device's input data.
void initialiseIoBuffers (ChannelInfo<const float> ins, ChannelInfo<float> outs, int numSamples,
                          int processorIns, int processorOuts, juce::AudioBuffer<float>& tempBuffer,
                          std::vector<float*>& channels)
{
    const auto numBytes = (size_t) numSamples * sizeof (float);
    size_t total = 0;

    // Writes to channels[total], so that pointer must be set before the call. The modulo repeats
    // device inputs: with one input and two processor inputs, 0 % 1 and 1 % 1 both pick input 0.
    const auto fillFromInput = [&] (int index)
    {
        if (ins.numChannels == 0)
            std::memset (channels[total], 0, numBytes);
        else
            std::memcpy (channels[total], ins.data[index % ins.numChannels], numBytes);
    };

    // With 4 processor inputs and 2 outputs, channels 0 and 1 are the device outputs and channels
    // 2 and 3 are temp channels 0 and 1.
    if (processorIns > processorOuts)
    {
        for (int i = 0; i < processorOuts; ++i)
        {
            channels[total] = outs.data[i];
            fillFromInput (i);
            ++total;
        }

        for (int i = processorOuts; i < processorIns; ++i)
        {
            channels[total] = tempBuffer.getWritePointer (i - processorOuts);
            fillFromInput (i);
            ++total;
        }
    }
    else
    {
        for (int i = 0; i < processorIns; ++i)
        {
            channels[total] = outs.data[i];
            fillFromInput (i);
            ++total;
        }

        // Device buffers may arrive holding old samples, so outputs with no matching input are
        // cleared before the processor sees them.
        for (int i = processorIns; i < processorOuts; ++i)
        {
            channels[total] = outs.data[i];
            std::memset (channels[total], 0, numBytes);
            ++total;
        }
    }
}
} // namespace

//==============================================================================
ZLStandaloneAudioProcessorPlayer::NumChannels::NumChannels (const juce::AudioProcessor::BusesLayout& layout)
    : ins (layout.inputBuses.isEmpty() ? 0 : layout.inputBuses.getReference (0).size())
    , outs (layout.outputBuses.isEmpty() ? 0 : layout.outputBuses.getReference (0).size())
{
}

juce::AudioProcessor::BusesLayout ZLStandaloneAudioProcessorPlayer::NumChannels::toLayout() const
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (ins));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outs));
    return layout;
}

//==============================================================================
ZLStandaloneAudioProcessorPlayer::ZLStandaloneAudioProcessorPlayer()
{
    incomingMidi.ensureSize (midiReserveBytes);
    sliceMidi.ensureSize (midiReserveBytes);
}

ZLStandaloneAudioProcessorPlayer::~ZLStandaloneAudioProcessorPlayer()
{
    // Releases a processor that is still prepared; the processor itself is not deleted here.
    setProcessor (nullptr);
}

// Tries the device's own counts first. With at most one device input it then tries the processor's
// own input count, and then as many inputs as outputs: a 1-in, 2-out device with a 2-in processor
// tries 1/2, then 2/2. It reads defaultProcessorChannels, so setProcessor fills that in
// beforehand.
ZLStandaloneAudioProcessorPlayer::NumChannels
ZLStandaloneAudioProcessorPlayer::findMostSuitableLayout (const juce::AudioProcessor& p) const
{
    if (p.isMidiEffect())
        return {};

    std::vector<NumChannels> candidates{deviceChannels};

    if (deviceChannels.ins == 0 || deviceChannels.ins == 1)
    {
        candidates.emplace_back (defaultProcessorChannels.ins, deviceChannels.outs);
        candidates.emplace_back (deviceChannels.outs, deviceChannels.outs);
    }

    for (const auto& candidate : candidates)
        if (p.checkBusesLayoutSupported (candidate.toLayout()))
            return candidate;

    // When the processor supports none of them, the device's own counts are used all the same.
    return candidates.front();
}

// Sizes the pointer list and the temp buffer for the largest count on either side, so the callback
// can fill them without allocating. Call it with the lock held, after any change to the counts or
// the block size.
void ZLStandaloneAudioProcessorPlayer::resizeChannels()
{
    const auto n = juce::jmax (deviceChannels.ins, deviceChannels.outs, actualProcessorChannels.ins,
                               actualProcessorChannels.outs);
    channels.resize ((size_t) n);
    tempBuffer.setSize (n, blockSize);
}

void ZLStandaloneAudioProcessorPlayer::setProcessor (juce::AudioProcessor* processorToPlay)
{
    // Held through the whole preparation, so a device callback waits and never runs a
    // half-prepared processor.
    const juce::ScopedLock sl (lock);

    if (processor == processorToPlay)
        return;

    // Without a running device only the pointer is stored; audioDeviceAboutToStart comes back here
    // to prepare it once the rate and size are known.
    if (processorToPlay != nullptr && sampleRate > 0.0 && blockSize > 0)
    {
        defaultProcessorChannels = NumChannels (processorToPlay->getBusesLayout());
        actualProcessorChannels = findMostSuitableLayout (*processorToPlay);

        if (processorToPlay->isMidiEffect())
            processorToPlay->setRateAndBufferSizeDetails (sampleRate, blockSize);
        else
            processorToPlay->setPlayConfigDetails (actualProcessorChannels.ins, actualProcessorChannels.outs,
                                                   sampleRate, blockSize);

        processorToPlay->setProcessingPrecision (juce::AudioProcessor::singlePrecision);
        processorToPlay->prepareToPlay (sampleRate, blockSize);
    }

    // After audioDeviceStopped the flag is false, so a processor already released there is not
    // released again here.
    auto* oldProcessor = isPrepared ? processor : nullptr;
    processor = processorToPlay;
    isPrepared = true;
    resizeChannels();

    if (oldProcessor != nullptr)
        oldProcessor->releaseResources();
}

void ZLStandaloneAudioProcessorPlayer::clearOutputs (float* const* outputs, int numOutputs,
                                                     int numSamples) const noexcept
{
    for (int i = 0; i < numOutputs; ++i)
        if (outputs[i] != nullptr)
            juce::FloatVectorOperations::clear (outputs[i], numSamples);
}

void ZLStandaloneAudioProcessorPlayer::audioDeviceIOCallbackWithContext (
    const float* const* inputChannelData, int numInputChannels, float* const* outputChannelData,
    int numOutputChannels, int numSamples, const juce::AudioIODeviceCallbackContext&)
{
    const juce::ScopedLock sl (lock);

    if (numSamples <= 0)
        return;

    // Nothing was prepared for a device that has not started, or that hands over fewer outputs than
    // it announced: such a block is silence rather than a write past the channel list.
    const auto neededChannels =
        (size_t) juce::jmax (actualProcessorChannels.ins, actualProcessorChannels.outs);
    if (sampleRate <= 0.0 || blockSize <= 0 || channels.size() < neededChannels ||
        numOutputChannels < actualProcessorChannels.outs)
    {
        clearOutputs (outputChannelData, numOutputChannels, numSamples);
        return;
    }

    // The collector is emptied once for the whole block, before any slicing, so that event
    // positions count from the start of the device's block.
    incomingMidi.clear();
    messageCollector.removeNextBlockOfMessages (incomingMidi, numSamples);

    if (numSamples <= blockSize)
    {
        processSlice (inputChannelData, numInputChannels, outputChannelData, numOutputChannels, numSamples,
                      incomingMidi);
        return;
    }

    // More samples than the device announced: the processor was prepared for blockSize, so it gets
    // the block in pieces of that size.
    if ((int) sliceInputs.size() < numInputChannels || (int) sliceOutputs.size() < numOutputChannels)
    {
        // These lists get their size in audioDeviceAboutToStart. Growing them here would allocate
        // on the device thread, so a block with more channels than announced is silenced.
        clearOutputs (outputChannelData, numOutputChannels, numSamples);
        return;
    }

    // With a blockSize of 512 and 1200 samples the pieces are 512, 512 and 176 long.
    for (int start = 0; start < numSamples; start += blockSize)
    {
        const auto length = juce::jmin (blockSize, numSamples - start);

        for (int i = 0; i < numInputChannels; ++i)
            sliceInputs[(size_t) i] = inputChannelData[i] + start;
        for (int i = 0; i < numOutputChannels; ++i)
            sliceOutputs[(size_t) i] = outputChannelData[i] + start;

        sliceMidi.clear();
        // Shifts positions so that they count from the start of the piece: an event at sample 600
        // falls in the piece starting at 512 and lands at 88.
        sliceMidi.addEvents (incomingMidi, start, length, -start);

        processSlice (sliceInputs.data(), numInputChannels, sliceOutputs.data(), numOutputChannels, length,
                      sliceMidi);
    }
}

// Runs the processor on at most blockSize samples, the length tempBuffer was sized for. The caller
// holds the player's lock.
void ZLStandaloneAudioProcessorPlayer::processSlice (const float* const* inputs, int numInputs,
                                                     float* const* outputs, int numOutputs, int numSamples,
                                                     juce::MidiBuffer& midi)
{
    initialiseIoBuffers ({inputs, numInputs}, {outputs, numOutputs}, numSamples, actualProcessorChannels.ins,
                         actualProcessorChannels.outs, tempBuffer, channels);

    const auto numChannels = juce::jmax (actualProcessorChannels.ins, actualProcessorChannels.outs);
    // The buffer only refers to the pointers in channels, so what the processor writes to its
    // output channels is already in the device's buffers and needs no copy back.
    juce::AudioBuffer<float> buffer (channels.data(), numChannels, numSamples);

    if (processor != nullptr)
    {
        const juce::ScopedLock callbackLock (processor->getCallbackLock());

        if (!processor->isSuspended())
        {
            processor->processBlock (buffer, midi);
            return;
        }
    }

    // Reached without a processor or while it is suspended. The outputs may already hold copied
    // input by now, which would be heard if it were not cleared.
    clearOutputs (outputs, numOutputs, numSamples);
}

void ZLStandaloneAudioProcessorPlayer::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    const auto newSampleRate = device->getCurrentSampleRate();
    const auto newBlockSize = device->getCurrentBufferSizeSamples();
    const auto numIns = device->getActiveInputChannels().countNumberOfSetBits();
    const auto numOuts = device->getActiveOutputChannels().countNumberOfSetBits();

    // The device is queried before the lock is taken; from here on the new settings change
    // together as far as a callback can see.
    const juce::ScopedLock sl (lock);

    sampleRate = newSampleRate;
    blockSize = newBlockSize;
    deviceChannels = {numIns, numOuts};
    sliceInputs.assign ((size_t) numIns, nullptr);
    sliceOutputs.assign ((size_t) numOuts, nullptr);

    resizeChannels();

    // The collector needs the rate to turn time stamps into sample positions; the reset also drops
    // messages queued before the start.
    if (sampleRate > 0.0)
        messageCollector.reset (sampleRate);

    if (processor != nullptr)
    {
        if (isPrepared)
            processor->releaseResources();

        // setProcessor returns early for the processor it already has, so the detour through null
        // forces a new preparation with the new settings. The lock is re-entrant, so these nested
        // calls can take it again.
        auto* current = processor;
        setProcessor (nullptr);
        setProcessor (current);
    }
}

void ZLStandaloneAudioProcessorPlayer::audioDeviceStopped()
{
    const juce::ScopedLock sl (lock);

    if (processor != nullptr && isPrepared)
        processor->releaseResources();

    // A zero rate and block size make the callback output silence and make setProcessor store a
    // processor without preparing it.
    sampleRate = 0.0;
    blockSize = 0;
    isPrepared = false;
    tempBuffer.setSize (1, 1);
}

void ZLStandaloneAudioProcessorPlayer::handleIncomingMidiMessage (juce::MidiInput*,
                                                                  const juce::MidiMessage& message)
{
    // Does not take the player's lock, so a MIDI thread never waits for a block to finish; the
    // collector does its own locking.
    messageCollector.addMessageToQueue (message);
}
