#pragma once

#include "sequencer/ZLSequencerBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kestro::test
{
/** A riff on its own clock: 120 BPM at 44.1 kHz with "1/16" steps (5512.5 samples), every block
    open, and every emitted message recorded with its absolute sample. */
struct ClockedRiff : ZLSequencerBase
{
    struct Event
    {
        int64_t sample = 0;
        juce::MidiMessage message;
    };

    static constexpr double stepSamples = 5512.5;

    ClockedRiff()
        : ZLSequencerBase (0)
    {
        gategridBlocks.fill (1);
    }

    double samplePositionOf (int offset) override { return static_cast<double> (clock + offset); }
    double getStepPairDuration() override { return pairSamples; }
    void addMidiEvent (const juce::MidiMessage& m, int offset, int blockStart) override
    {
        events.push_back ({clock + offset, m});
        EXPECT_EQ (blockStart, currentBlockStart);
    }
    void onProcessMessagesNewStep() override
    {
        stepsTaken.push_back (currentStep);
        passEnds.push_back (passEnded);
    }

    /** Runs the riff for total samples in calls of at most chunk samples. */
    void run (int64_t total, int chunk = 512)
    {
        while (total > 0)
        {
            const int n = static_cast<int> (std::min<int64_t> (chunk, total));
            process (n, currentBlockStart);
            clock += n;
            total -= n;
        }
    }

    /** The events whose status byte, masked with 0xF0, is the given kind, in [from, to). */
    std::vector<Event> eventsOf (int kind, int64_t from = 0, int64_t to = INT64_MAX) const
    {
        std::vector<Event> found;
        for (const auto& e : events)
            if ((e.message.getRawData()[0] & 0xF0) == kind && e.sample >= from && e.sample < to)
                found.push_back (e);
        return found;
    }

    int64_t clock = 0;
    int currentBlockStart = 0;
    double pairSamples = 2.0 * stepSamples;
    std::vector<Event> events;
    std::vector<int> stepsTaken;
    std::vector<bool> passEnds;
};

/** The bytes of a short message as "90 3C 50". */
inline std::string bytesOf (const juce::MidiMessage& m)
{
    return juce::String::toHexString (m.getRawData(), m.getRawDataSize()).toUpperCase().toStdString();
}
} // namespace kestro::test
