#include "engine/ZLMidiMerge.h"

#include "sequencer/ZLMidiAppend.h"

#include <array>
#include <limits>

namespace
{
struct Event
{
    const juce::uint8* data;
    int numBytes;
    int time;
};

constexpr int maxSources = 16;
} // namespace

void ZLMidiMerge::addInTimeOrder (juce::MidiBuffer& destination, const juce::MidiBuffer* sources, int numSources,
                                  int startSample, int numSamples, int sampleDelta, Room* room)
{
    const auto fallBack = [&]
    {
        for (int s = 0; s < numSources; ++s)
            destination.addEvents (sources[s], startSample, numSamples, sampleDelta);
    };

    if (sources == nullptr || numSources <= 0)
        return;
    if (numSources > maxSources || numSamples < 0)
    {
        fallBack();
        return;
    }

    // Each source's events of the range, in the source's order.
    std::array<juce::MidiBufferIterator, maxSources> next;
    std::array<juce::MidiBufferIterator, maxSources> end;
    int total = 0;
    for (int s = 0; s < numSources; ++s)
    {
        next[(size_t) s] = sources[s].findNextSamplePosition (startSample);
        end[(size_t) s] = sources[s].findNextSamplePosition (startSample + numSamples);
        total += (int) std::distance (next[(size_t) s], end[(size_t) s]);
    }
    if (total == 0)
        return;
    if (total > maxEvents)
    {
        fallBack();
        return;
    }

    // The time of each source's next event, read once per event rather than at every comparison;
    // a finished source waits at a time no event has.
    constexpr int finished = std::numeric_limits<int>::max();
    std::array<int, maxSources> nextTime{};
    const auto readNextTime = [&] (int s)
    {
        const auto i = (size_t) s;
        nextTime[i] = next[i] != end[i] ? (*next[i]).samplePosition : finished;
    };
    for (int s = 0; s < numSources; ++s)
        readNextTime (s);

    // Merged in time order; at equal times the earlier source first.
    std::array<Event, maxEvents> events;
    int count = 0;
    for (;;)
    {
        int chosen = 0;
        for (int s = 1; s < numSources; ++s)
            if (nextTime[(size_t) s] < nextTime[(size_t) chosen])
                chosen = s;
        if (nextTime[(size_t) chosen] == finished)
            break;

        const auto event = *next[(size_t) chosen];
        events[(size_t) count++] = {event.data, event.numBytes, event.samplePosition + sampleDelta};
        ++next[(size_t) chosen];
        readNextTime (chosen);
    }

    // When the destination's events all come first (it is mostly empty), the merged events go at
    // its end in order, as adding them one by one would put them.
    int destinationEnd = std::numeric_limits<int>::min();
    for (const auto event : destination)
        destinationEnd = event.samplePosition;
    if (destinationEnd <= events[0].time)
    {
        for (int i = 0; i < count; ++i)
            ZLMidiAppend::appendEvent (destination, events[(size_t) i].data, events[(size_t) i].numBytes,
                                       events[(size_t) i].time);
        return;
    }

    if (room != nullptr)
    {
        constexpr int headerSize = (int) (sizeof (int32_t) + sizeof (uint16_t));
        int needed = destination.data.size();
        for (int i = 0; i < count; ++i)
            needed += headerSize + events[(size_t) i].numBytes;

        if (needed <= room->reservedBytes)
        {
            // At equal times the destination's own events first, as inserting gives.
            auto& merged = room->buffer;
            merged.clear();
            int i = 0;
            for (const auto event : destination)
            {
                for (; i < count && events[(size_t) i].time < event.samplePosition; ++i)
                    ZLMidiAppend::appendEvent (merged, events[(size_t) i].data, events[(size_t) i].numBytes,
                                               events[(size_t) i].time);
                ZLMidiAppend::appendEvent (merged, event.data, event.numBytes, event.samplePosition);
            }
            for (; i < count; ++i)
                ZLMidiAppend::appendEvent (merged, events[(size_t) i].data, events[(size_t) i].numBytes,
                                           events[(size_t) i].time);

            destination.data.clearQuick();
            destination.data.addArray (merged.data.begin(), merged.data.size());
            return;
        }
    }

    // From the latest time back: each event's place is then behind the events of its own time
    // already there, and the search for it passes only the events of earlier times the buffer had.
    int groupEnd = count;
    while (groupEnd > 0)
    {
        const int time = events[(size_t) groupEnd - 1].time;
        int groupStart = groupEnd - 1;
        while (groupStart > 0 && events[(size_t) groupStart - 1].time == time)
            --groupStart;

        for (int i = groupStart; i < groupEnd; ++i)
            destination.addEvent (events[(size_t) i].data, events[(size_t) i].numBytes, time);
        groupEnd = groupStart;
    }
}
