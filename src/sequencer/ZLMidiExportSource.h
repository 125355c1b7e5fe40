#pragma once

#include "sequencer/ZLNote.h"
#include "sequencer/ZLSequencerRange.h"
#include "sequencer/ZLStep.h"

#include <boost/container/static_vector.hpp>
#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

class ZLSequencer;

/** What a riff's MIDI export needs of the riff, copied under its lock so that the events are built
    after the lock is released. Plain storage of fixed size: a copy never allocates. */
struct ZLMidiExportSource
{
    std::array<ZLStep, 128> steps{};
    std::array<uint8_t, 128> generatedVolumes{};
    std::array<uint8_t, 128> manualVolumeOverrides{};
    boost::container::static_vector<ZLNote, 128> notes;
    std::array<uint8_t, 16> gategridBlocks{};
    /** The key each pitch is sent as (octave settings applied). */
    std::array<uint8_t, 256> outputKeys{};
    ZLSequencerRange range;
    uint8_t quantization = 0;
    uint8_t stepsCount = 0;
    int blockCount = 1;
    int channel = 1;
    bool bypassVolume = true;
    bool bypassDensity = false;
    bool staccatoAll = false;
    bool legatoAll = false;

    /** Copies what the riff's export needs, under the riff's lock. */
    void captureFrom (ZLSequencer& riff);

    /** Appends the notes as they sound over the playing range (time 0 = range start, 960 ticks per
        quarter), closed by controller 123 and end-of-track. Reads nothing but this record. */
    void buildTrack (juce::MidiMessageSequence& sequence) const;
};
