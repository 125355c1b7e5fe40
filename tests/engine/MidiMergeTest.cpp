/*
 * Compares ZLMidiMerge::addInTimeOrder with a simple reference, JUCE's addEvents called for one
 * source after another. Both start from a copy of the same destination, and the results must match
 * event by event in position and bytes. That makes the order of events with equal times part of
 * the check. The room a merge may work in must not affect the result, whether it is ample, too
 * small or not given.
 */
#include "engine/ZLMidiMerge.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Event
{
    int time;
    std::vector<juce::uint8> bytes;
    bool operator== (const Event& o) const { return time == o.time && bytes == o.bytes; }
};

std::vector<Event> eventsOf (const juce::MidiBuffer& buffer)
{
    std::vector<Event> out;
    // The iterator's data points into the buffer, so the bytes are copied to outlive it.
    for (const auto m : buffer)
        out.push_back ({m.samplePosition, {m.data, m.data + m.numBytes}});
    return out;
}

// Sources in time order with many equal times between and within them, told apart by their bytes.
std::vector<juce::MidiBuffer> makeSources (juce::Random& random, int count, int eventsEach, int span)
{
    std::vector<juce::MidiBuffer> sources ((size_t) count);
    for (int s = 0; s < count; ++s)
        for (int e = 0; e < eventsEach; ++e)
            sources[(size_t) s].addEvent (juce::MidiMessage::noteOn (s + 1, e % 128, (juce::uint8) (1 + e % 126)),
                                          random.nextInt (span));
    return sources;
}
} // namespace

TEST (MidiMerge, GivesWhatAddingBufferAfterBufferGives)
{
    struct Case
    {
        const char* what;
        int sources, eventsEach, span, start, length, delta, alreadyThere;
    };
    // A small span forces equal times: 60 events on 16 positions must collide. The moved range
    // takes positions 100..299 and, with a delta of -100, puts them at 0..199.
    const Case cases[] = {
        {"no events", 6, 0, 512, 0, 512, 0, 0},
        {"one source", 1, 40, 512, 0, 512, 0, 0},
        {"six sources, many equal times", 6, 60, 16, 0, 512, 0, 0},
        {"events already in the destination", 6, 30, 64, 0, 512, 0, 40},
        {"a range of the sources, moved back", 6, 50, 512, 100, 200, -100, 10},
        {"a sysex-sized mix of sources", 3, 200, 512, 0, 512, 0, 0},
        {"more events than fit in one go", 6, 400, 512, 0, 512, 0, 5},
    };

    // The fixed seed makes runs repeatable, but the cases draw from one generator, so adding or
    // moving a case changes the data of those after it.
    juce::Random random (42);
    for (const auto& c : cases)
    {
        const auto sources = makeSources (random, c.sources, c.eventsEach, c.span);
        juce::MidiBuffer existing;
        // Channel 16 is used by no source, so these events can be told from merged ones.
        for (int e = 0; e < c.alreadyThere; ++e)
            existing.addEvent (juce::MidiMessage::controllerEvent (16, 7, e % 128), random.nextInt (c.span));

        auto expected = existing;
        for (const auto& source : sources)
            expected.addEvents (source, c.start, c.length, c.delta);

        // Inserted in place, merged in room (left with stale events), and with too little room.
        ZLMidiMerge::Room ample, tooSmall;
        ample.prepare (65536);
        // Nothing else uses channel 9, so this leftover would show up in the comparison if it
        // reached the result.
        ample.buffer.addEvent (juce::MidiMessage::noteOn (9, 1, (juce::uint8) 1), 3);
        tooSmall.prepare (32);
        for (auto* room : {(ZLMidiMerge::Room*) nullptr, &ample, &tooSmall})
        {
            auto merged = existing;
            ZLMidiMerge::addInTimeOrder (merged, sources.data(), (int) sources.size(), c.start, c.length, c.delta,
                                         room);
            EXPECT_EQ (eventsOf (merged), eventsOf (expected))
                << c.what << (room == nullptr ? "" : room == &ample ? ", in room" : ", room too small");
        }
    }
}

TEST (MidiMerge, KeepsLongEventsOfTheDestinationWholeAndInPlace)
{
    juce::MidiBuffer sources[2];
    // Both sources have an event at each multiple of 4, so every one of their times is shared.
    for (int t = 0; t < 64; t += 4)
    {
        sources[0].addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), t);
        sources[1].addEvent (juce::MidiMessage::pitchWheel (2, 8192 + t), t);
    }
    const juce::uint8 sysex[] = {0xF0, 0x7D, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xF7};
    juce::MidiBuffer existing;
    for (int t = 2; t < 64; t += 8)
    {
        // The 13-byte sysex events fall between the source times, at 2, 10, 18 and so on, among
        // messages of three bytes. A merge that assumed one event size would break them up.
        existing.addEvent (sysex, (int) sizeof (sysex), t);
        // At time 4 the order must be this controller, then the note-on, then the pitch wheel:
        // what is already there comes first, then the sources in turn.
        existing.addEvent (juce::MidiMessage::controllerEvent (3, 1, t), t + 2); // equal to a source's time
    }

    auto expected = existing;
    for (const auto& source : sources)
        expected.addEvents (source, 0, 64, 0);

    ZLMidiMerge::Room room;
    room.prepare (4096);
    auto merged = existing;
    ZLMidiMerge::addInTimeOrder (merged, sources, 2, 0, 64, 0, &room);
    EXPECT_EQ (eventsOf (merged), eventsOf (expected));
}
