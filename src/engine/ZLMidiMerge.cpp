#include "engine/ZLMidiMerge.h"

#include "sequencer/ZLMidiAppend.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

// The buffers' bytes are read and written directly (ZLMidiAppend's layout, which is addEvent's): that
// spares a call per event and the searches for a time from a buffer's start.
namespace
{
using ZLMidiAppend::headerSize;
using ZLMidiAppend::lengthOf;
using ZLMidiAppend::timeOf;
using ZLMidiAppend::writeEvent;

struct Event
{
    const juce::uint8* data;
    int numBytes;
    int time;
};

constexpr int maxSources = 16;
constexpr int finished = std::numeric_limits<int>::max(); // a time no event has

/** One source's events from a time on, up to an end time. */
struct Cursor
{
    const juce::uint8* at = nullptr;
    const juce::uint8* end = nullptr;
    int endTime = 0;
    int time = finished; // of the event at `at`, or finished

    int numBytes() const noexcept { return lengthOf (at); }

    void readTime() noexcept
    {
        time = at < end ? timeOf (at) : finished;
        if (time >= endTime)
            time = finished;
    }

    void next() noexcept
    {
        at += headerSize + numBytes();
        readTime();
    }
};

Cursor cursorOver (const juce::MidiBuffer& buffer, int startTime, int endTime) noexcept
{
    Cursor c;
    c.at = buffer.data.begin();
    c.end = buffer.data.end();
    c.endTime = endTime;
    while (c.at < c.end && timeOf (c.at) < startTime)
        c.at += headerSize + c.numBytes();
    c.readTime();
    return c;
}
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

    std::array<Cursor, maxSources> cursors;
    const auto endSample =
        (int) std::min<int64_t> ((int64_t) startSample + numSamples, std::numeric_limits<int>::max());
    for (int s = 0; s < numSources; ++s)
        cursors[(size_t) s] = cursorOver (sources[s], startSample, endSample);

    // Merged in time order; at equal times the earlier source first.
    std::array<Event, maxEvents> events;
    int count = 0;
    int bytes = 0;
    for (;;)
    {
        // Without branches: which source is next is different at nearly every event.
        int chosen = 0;
        int earliest = cursors[0].time;
        for (int s = 1; s < numSources; ++s)
        {
            const int time = cursors[(size_t) s].time;
            const bool earlier = time < earliest;
            chosen = earlier ? s : chosen;
            earliest = earlier ? time : earliest;
        }
        auto& c = cursors[(size_t) chosen];
        if (c.time == finished)
            break;
        if (count == maxEvents)
        {
            fallBack();
            return;
        }

        const int n = c.numBytes();
        events[(size_t) count++] = {c.at + headerSize, n, c.time + sampleDelta};
        bytes += headerSize + n;
        c.next();
    }
    if (count == 0)
        return;

    // When the destination's events all come first (it is mostly empty), the merged events go at
    // its end in order, as adding them one by one would put them.
    int destinationEnd = std::numeric_limits<int>::min();
    for (const auto* at = destination.data.begin(); at < destination.data.end(); at += headerSize + lengthOf (at))
        destinationEnd = timeOf (at);
    if (destinationEnd <= events[0].time)
    {
        const int oldSize = destination.data.size();
        destination.data.resize (oldSize + bytes);
        auto* out = destination.data.getRawDataPointer() + oldSize;
        for (int i = 0; i < count; ++i)
            out = writeEvent (out, events[(size_t) i].data, events[(size_t) i].numBytes, events[(size_t) i].time);
        return;
    }

    const int oldSize = destination.data.size();
    if (room != nullptr && oldSize <= room->reservedBytes)
    {
        // The destination's own events are read from a copy in the room while the merge is written
        // over them; at equal times they come first, as inserting gives.
        auto& copy = room->buffer.data;
        copy.clearQuick();
        copy.addArray (destination.data.begin(), oldSize);

        destination.data.resize (oldSize + bytes);
        auto* out = destination.data.getRawDataPointer();
        const auto* own = copy.begin();
        const auto* ownEnd = copy.end();
        int i = 0;
        while (own < ownEnd)
        {
            const int time = timeOf (own);
            const int n = lengthOf (own);
            for (; i < count && events[(size_t) i].time < time; ++i)
                out = writeEvent (out, events[(size_t) i].data, events[(size_t) i].numBytes, events[(size_t) i].time);
            out = writeEvent (out, own + headerSize, n, time);
            own += headerSize + n;
        }
        for (; i < count; ++i)
            out = writeEvent (out, events[(size_t) i].data, events[(size_t) i].numBytes, events[(size_t) i].time);
        return;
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
