/*
 * Drives the audio player by hand through device start, blocks and device stop, with a probe
 * processor that records each call and writes a constant 0.5. Output of 0.5 therefore means the
 * processor ran, and 0 means the player wrote silence itself. The first group of tests calls the
 * player directly; the second goes through the holder that sits in front of it and keeps device
 * inputs away. Processors are borrowed, so each one must leave the player before it is destroyed.
 */
#include "AllocationCounter.h"
#include "PlayerTestDevice.h"

#include "app/ZLStandaloneAudioProcessorPlayer.h"
#include "app/shell/ZLStandaloneHolder.h"
#include "engine/ZLProcessor.h"

#include <gtest/gtest.h>

#include <vector>

using kestro::test::PlayerTestBlock;
using kestro::test::PlayerTestDevice;

namespace
{
/** A processor with stereo in and out that records what the player hands it and writes 0.5 out. */
class ProbeProcessor : public juce::AudioProcessor
{
public:
    ProbeProcessor()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("In", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Out", juce::AudioChannelSet::stereo(), true))
    {
        // Makes room in advance so that recording a block size does not allocate inside
        // processBlock, where a later test counts allocations.
        blockSizes.reserve (4096);
    }

    const juce::String getName() const override { return "Probe"; }

    void prepareToPlay (double rate, int block) override
    {
        // Only the count and the latest values are kept, so tests can tell a repeated preparation
        // from a single one.
        ++prepares;
        preparedRate = rate;
        preparedBlock = block;
    }

    void releaseResources() override { ++releases; }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        blockSizes.push_back (buffer.getNumSamples());
        channelsSeen = buffer.getNumChannels();

        // Inputs share the buffer with the outputs, so their level must be measured before the
        // fill below overwrites them. The peak builds up over all blocks and is never reset.
        for (int ch = 0; ch < getTotalNumInputChannels() && ch < buffer.getNumChannels(); ++ch)
            inputPeak = juce::jmax (inputPeak, buffer.getMagnitude (ch, 0, buffer.getNumSamples()));

        for (const auto event : midi)
        {
            ++midiEvents;
            // Holds the position within the block of the last event seen.
            lastEventPosition = event.samplePosition;
        }

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, buffer.getNumSamples());
    }

    using juce::AudioProcessor::processBlock;

    bool isBusesLayoutSupported (const BusesLayout& layout) const override
    {
        // Accepts stereo on both sides only, so with a mono device or one without inputs the
        // player has to supply two input channels itself.
        return layout.getMainInputChannelSet() == juce::AudioChannelSet::stereo() &&
               layout.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
    }

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    int blocks() const { return (int) blockSizes.size(); }

    int prepares = 0;
    int releases = 0;
    double preparedRate = 0.0;
    int preparedBlock = 0;
    std::vector<int> blockSizes;
    int channelsSeen = 0;
    float inputPeak = 0.0f;
    int midiEvents = 0;
    // Stays at -1 until an event arrives, which is no valid position.
    int lastEventPosition = -1;
};

// Compares exactly, which works because 0.5 and 0 are represented exactly and are expected to
// arrive unscaled.
bool outputsAre (const PlayerTestBlock& block, float value)
{
    for (int ch = 0; ch < block.numOutputs; ++ch)
        for (int i = 0; i < block.samples; ++i)
            if (block.outputs.getSample (ch, i) != value)
                return false;
    return true;
}

class Player : public testing::Test
{
protected:
    // Runs while both members still exist, so the player lets go of the probe before either is
    // destroyed.
    ~Player() override { player.setProcessor (nullptr); }

    ProbeProcessor probe;
    ZLStandaloneAudioProcessorPlayer player;
};
} // namespace

TEST_F (Player, NoBlockRunsWhileNoDeviceRuns)
{
    player.setProcessor (&probe);
    EXPECT_EQ (probe.prepares, 0) << "nothing to prepare for before a device starts";

    PlayerTestBlock block (0, 2, 512);
    block.run (player);
    EXPECT_EQ (probe.blocks(), 0);
    EXPECT_TRUE (outputsAre (block, 0.0f));

    // The processor was set before the device started, so it is the start that prepares it, with
    // the device's own rate and block size.
    PlayerTestDevice device (48000.0, 256, 0, 2);
    player.audioDeviceAboutToStart (&device);
    EXPECT_EQ (probe.prepares, 1);
    EXPECT_EQ (probe.preparedRate, 48000.0);
    EXPECT_EQ (probe.preparedBlock, 256);

    PlayerTestBlock running (0, 2, 256);
    running.run (player);
    EXPECT_EQ (probe.blocks(), 1);
    EXPECT_TRUE (outputsAre (running, 0.5f));

    // The count is taken first because only the one release caused by the stop matters here.
    const auto releasesBeforeStop = probe.releases;
    player.audioDeviceStopped();
    EXPECT_EQ (probe.releases, releasesBeforeStop + 1);
    EXPECT_EQ (player.getSampleRate(), 0.0);

    // Leaves a value that is neither silence nor the probe's output, so zeros afterwards prove
    // that the player cleared the buffer.
    running.fillOutputs (7.0f);
    running.run (player);
    EXPECT_EQ (probe.blocks(), 1) << "no block after the device stopped";
    EXPECT_TRUE (outputsAre (running, 0.0f));

    // The processor is not set again: the player keeps it across a stop and resumes with the next
    // start.
    player.audioDeviceAboutToStart (&device);
    running.run (player);
    EXPECT_EQ (probe.blocks(), 2);
}

TEST_F (Player, ChannelLayoutFollowsTheDevice)
{
    struct Case
    {
        int deviceIns, deviceOuts;
        int expectedIns, expectedOuts;
        float expectedInputPeak;
    };

    // Device inputs are copied in (repeated when there are fewer); without device inputs the
    // processor's inputs are zero.
    const Case cases[] = {
        {2, 2, 2, 2, 1.0f},
        {1, 2, 2, 2, 1.0f},
        {0, 2, 2, 2, 0.0f},
    };

    for (const auto& c : cases)
    {
        // A new probe and player for each case, as the recorded input peak would otherwise carry
        // over from the case before.
        ProbeProcessor p;
        ZLStandaloneAudioProcessorPlayer pl;
        PlayerTestDevice device (44100.0, 128, c.deviceIns, c.deviceOuts);
        pl.audioDeviceAboutToStart (&device);
        // Here the device is already running when the processor arrives, the reverse of the order
        // in the test above.
        pl.setProcessor (&p);

        PlayerTestBlock block (c.deviceIns, c.deviceOuts, 128);
        block.run (pl);

        SCOPED_TRACE (testing::Message() << c.deviceIns << " in, " << c.deviceOuts << " out");
        EXPECT_EQ (pl.getActualProcessorChannels().ins, c.expectedIns);
        EXPECT_EQ (pl.getActualProcessorChannels().outs, c.expectedOuts);
        EXPECT_EQ (p.inputPeak, c.expectedInputPeak);
        EXPECT_TRUE (outputsAre (block, 0.5f));
        pl.setProcessor (nullptr);
    }
}

TEST_F (Player, TheStandaloneProcessorRunsWithTheDeviceChannels)
{
    // It has no input bus, so no layout with one is accepted and the device's own counts win.
    ZLProcessor processor;
    PlayerTestDevice device (44100.0, 512, 2, 2);
    player.audioDeviceAboutToStart (&device);
    player.setProcessor (&processor);

    // The counts are those of the device, two inputs included, although the processor has no input
    // bus.
    EXPECT_EQ (player.getActualProcessorChannels().ins, 2);
    EXPECT_EQ (player.getActualProcessorChannels().outs, 2);
    EXPECT_EQ (processor.getSampleRate(), 44100.0);
    EXPECT_EQ (processor.getBlockSize(), 512);

    PlayerTestBlock block (2, 2, 512);
    block.run (player);
    // The processor is local and dies before the fixture's player, so it must be taken out here.
    player.setProcessor (nullptr);
}

TEST_F (Player, SuspendedProcessorGivesSilence)
{
    PlayerTestDevice device (44100.0, 256, 0, 2);
    player.audioDeviceAboutToStart (&device);
    player.setProcessor (&probe);
    // The processor stays prepared and attached; the player has to notice the suspension and write
    // the silence itself.
    probe.suspendProcessing (true);

    PlayerTestBlock block (0, 2, 256);
    block.run (player);
    EXPECT_EQ (probe.blocks(), 0);
    EXPECT_TRUE (outputsAre (block, 0.0f));
}

TEST_F (Player, ReplacingTheProcessorReleasesTheOldOne)
{
    PlayerTestDevice device (44100.0, 256, 0, 2);
    player.audioDeviceAboutToStart (&device);
    player.setProcessor (&probe);

    ProbeProcessor second;
    player.setProcessor (&second);
    // The swap happens while the device runs, so the old processor is released and the new one
    // prepared at once, without a device restart.
    EXPECT_EQ (probe.releases, 1);
    EXPECT_EQ (second.prepares, 1);

    player.setProcessor (&second);
    EXPECT_EQ (second.prepares, 1) << "setting the same processor again changes nothing";

    // Also detaches the local processor before it goes out of scope.
    player.setProcessor (nullptr);
    EXPECT_EQ (second.releases, 1);
}

TEST_F (Player, CollectedMidiArrivesInTheNextBlock)
{
    PlayerTestDevice device (44100.0, 512, 0, 2);
    player.audioDeviceAboutToStart (&device);
    player.setProcessor (&probe);

    auto note = juce::MidiMessage::noteOn (1, 60, 1.0f);
    // MIDI time stamps are in seconds on the millisecond counter's clock, hence the factor 0.001.
    // A stamp from another clock could not be placed in a block.
    note.setTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001);
    player.handleIncomingMidiMessage (nullptr, note);

    PlayerTestBlock block (0, 2, 512);
    block.run (player);
    EXPECT_EQ (probe.midiEvents, 1);
    // The exact position depends on the time that passes before the block runs, so only its range
    // is checked.
    EXPECT_GE (probe.lastEventPosition, 0);
    EXPECT_LT (probe.lastEventPosition, 512);

    block.run (player);
    EXPECT_EQ (probe.midiEvents, 1) << "an event is delivered once";
}

TEST_F (Player, OversizedBlockIsProcessedInPiecesOfThePreparedSize)
{
    PlayerTestDevice device (44100.0, 256, 0, 2);
    player.audioDeviceAboutToStart (&device);
    player.setProcessor (&probe);

    PlayerTestBlock block (0, 2, 600);
    block.run (player);
    // 600 samples at a prepared size of 256 make two full pieces and a rest of 88. The processor
    // never sees more than it was prepared for.
    EXPECT_EQ (probe.blockSizes, (std::vector<int>{256, 256, 88}));
    EXPECT_TRUE (outputsAre (block, 0.5f));
}

TEST_F (Player, FewerOutputsThanAnnouncedGiveSilenceNotAnOverrun)
{
    PlayerTestDevice device (44100.0, 256, 0, 2);
    player.audioDeviceAboutToStart (&device);
    player.setProcessor (&probe);

    // The device announced two outputs, but this block brings one.
    PlayerTestBlock block (0, 1, 256);
    block.run (player);
    // The processor is not called at all; the one channel present is cleared.
    EXPECT_EQ (probe.blocks(), 0);
    EXPECT_TRUE (outputsAre (block, 0.0f));
}

//==============================================================================
// The holder between the device and the player.

namespace
{
class Holder : public testing::Test
{
protected:
    // Replaces the holder's own processor with the probe. The body runs after both members are
    // built, so the probe is ready to be used.
    Holder() { holder.getPlayer().setProcessor (&probe); }

    ~Holder() override
    {
        // The holder's own processor goes back in, so it tears down as it was built.
        holder.getPlayer().setProcessor (&holder.getProcessor());
    }

    ZLStandaloneHolder holder;
    // Declared after the holder and so destroyed before it, which is why the destructor has to
    // take it out of the player first.
    ProbeProcessor probe;
};
} // namespace

TEST_F (Holder, DeviceInputsNeverReachTheProcessor)
{
    PlayerTestDevice device (44100.0, 256, 2, 2);
    auto& callback = holder.getAudioCallback();
    callback.audioDeviceAboutToStart (&device);

    // The last argument fills the inputs with 1.0, so any leak would show as a peak above 0.
    PlayerTestBlock block (2, 2, 256, 1.0f);
    block.run (callback);
    // Without a processed block the peak would be 0 anyway, so the test stops here if none ran.
    ASSERT_EQ (probe.blocks(), 1);
    EXPECT_EQ (probe.inputPeak, 0.0f);
    callback.audioDeviceStopped();
}

TEST_F (Holder, BufferSizeChangeResizesBeforeTheNextBlockWithoutAllocating)
{
    auto& callback = holder.getAudioCallback();

    PlayerTestDevice small (44100.0, 128, 2, 2);
    // Starting small forces the buffers to grow when the larger device follows.
    callback.audioDeviceAboutToStart (&small);
    PlayerTestBlock smallBlock (2, 2, 128);
    smallBlock.run (callback);
    callback.audioDeviceStopped();

    PlayerTestDevice large (48000.0, 1024, 2, 2);
    callback.audioDeviceAboutToStart (&large);
    EXPECT_EQ (probe.preparedBlock, 1024);
    EXPECT_EQ (probe.preparedRate, 48000.0);

    PlayerTestBlock largeBlock (2, 2, 1024, 1.0f);
    largeBlock.run (callback); // the probe's record of block sizes has room already

    size_t allocations = 0;
    {
        kestro::test::AllocationCounter counter;
        for (int i = 0; i < 8; ++i)
            largeBlock.run (callback);
        // Read before any expectation runs, since a failing one may allocate for its message.
        allocations = counter.count();
    }

    EXPECT_EQ (allocations, 0u);
    // One block of 1024 shows that the larger size took effect; with the old size it would arrive
    // in pieces of 128.
    EXPECT_EQ (probe.blockSizes.back(), 1024);
    EXPECT_EQ (probe.inputPeak, 0.0f);
    EXPECT_TRUE (outputsAre (largeBlock, 0.5f));
    callback.audioDeviceStopped();
}
