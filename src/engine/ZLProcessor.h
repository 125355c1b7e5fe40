#pragma once

#include "engine/ZLManager.h"
#include "engine/ZLMidiMerge.h"
#include "engine/ZLPlayhead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <limits>
#include <set>

/** The audio processor: owns the transport and the model, runs the riffs block
    by block on the audio thread, keeps the state blob and creates the editor. */
class ZLProcessor : public juce::AudioProcessor
{
public:
    ZLProcessor();
    ~ZLProcessor() override;

    const juce::String getName() const override;

    /** While no block is processed. */
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    /** Audio thread only, with the callback lock held. Allocates nothing once the
        MIDI buffers have grown to the traffic they carry. */
    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }

    /** Makes the processor's editor; the interface installs one, so the engine needs no window. */
    using EditorFactory = juce::AudioProcessorEditor* (*) (ZLProcessor&);

    /** Sets the factory every processor's editor comes from (null for none). Message thread, before
        an editor is asked for. */
    static void setEditorFactory (EditorFactory factory) noexcept;

    /** A new editor from the installed factory, null without one; the caller owns it. Message thread. */
    juce::AudioProcessorEditor* createEditor() override;
    /** True once a factory is installed. */
    bool hasEditor() const override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override {}

    /** Writes the whole state as one blob. Message thread. */
    void getStateInformation (juce::MemoryBlock& destination) override;

    /** Restores a blob; an unreadable one queues the "newer version" popup.
        Never throws to the host. Message thread. */
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** setStateInformation, saying whether the blob was applied (false: it was refused and the
        popup queued). Message thread. */
    bool loadStateInformation (const void* data, int sizeInBytes);

    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    ZLPlayhead& getPlayhead() noexcept { return playhead; }
    ZLManager& getManager() noexcept { return manager; }

    /** The global trigger mode; safe from any thread. */
    ZLSequencerMode getTriggerMode() const noexcept { return manager.getTriggerMode(); }

    /** Follows the host's play head, once per block on the audio thread. */
    void updatePlayhead();

    /** How often the riffs were realigned to a host start or jump; audio thread. */
    uint32_t getHostResyncCount() const noexcept { return hostResyncCount; }

    /** What the riffs reported at the end of the last block: a loop end, and the largest
        half-point and quarter-point counts of the sounding riffs. Audio thread. */
    struct Boundaries
    {
        bool cycleEnded = false;
        uint8_t halfwayCount = 0;
        uint8_t quarterCount = 0;
    };
    Boundaries getLastBoundaries() const noexcept { return lastBoundaries; }

    /** The longest time the audio thread waited inside a block for a riff's lock or the MIDI
        manager's lock since the last reset (the benches watch it). Safe from any thread. */
    double getLongestLockWaitSeconds() const noexcept;
    /** Forgets the longest wait. Safe from any thread. */
    void resetLockWaitStatistics() noexcept { longestLockWaitTicks = 0; }

    /** The note moved into the scale: kept when in it, else the nearest in-scale note, the
        higher one first at equal distance; kept when nothing is found or there is no scale. */
    static int moveIntoScale (int note, int root, const std::set<uint8_t>* degrees) noexcept;

private:
    /** Whether the event, once handled, can change what the riffs play. */
    bool canChangeRiffs (const juce::MidiMessage& message) noexcept;
    /** Runs the event on the learnt commands and the performance keys, or passes it on, at its
        time stamp (a sample of the block). */
    void handleIncomingEvent (const juce::MidiMessage& message);
    /** Adds an incoming event to passThroughMidi: at its end while the events come in time order. */
    void passOn (const uint8_t* data, int numBytes, int time);
    void realignRiffsOnTransportChange (bool hostJumped);
    void updateRiffSoundingFlags();
    void collectBoundaries();

    ZLPlayhead playhead;
    ZLManager manager;
    std::array<juce::MidiBuffer, ZLManager::numRiffs> riffMidi;
    juce::MidiBuffer passThroughMidi;
    int passThroughEnd = std::numeric_limits<int>::min(); // time of passThroughMidi's last event
    ZLMidiMerge::Room mergeRoom; // a copy of what goes out, while the riffs' events are merged into it
    bool isAudioUnit = false;
    uint32_t hostResyncCount = 0;
    bool lastEffectivePlayState = false;
    Boundaries lastBoundaries;
    std::atomic<int64_t> longestLockWaitTicks{0};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLProcessor)
};
