#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Adds the events of several time-ordered MIDI buffers to another buffer in time order: the
    result is what adding them buffer after buffer with juce::MidiBuffer::addEvents gives (at equal
    times the destination's own events first, then the sources in their order), without its cost.
    addEvents looks for each event's place from the start of the buffer, so a busy block's merge
    costs a scan of the whole buffer per event; here the new events go at the end when the
    destination's own all come first, are merged with them in one pass given room, and otherwise
    are put in place from the back, where their place is.

    Audio thread; allocates nothing while the destination has room.
*/
struct ZLMidiMerge
{
    /** Storage for merging in one pass (see addInTimeOrder), prepared off the audio thread. */
    struct Room
    {
        juce::MidiBuffer buffer;
        int reservedBytes = 0;

        void prepare (int bytes)
        {
            buffer.ensureSize ((size_t) bytes);
            reservedBytes = bytes;
        }
    };

    /** Events handled in one go; more fall back to addEvents. */
    static constexpr int maxEvents = 2048;

    /** Adds every event of the sources with a sample position from startSample to
        startSample + numSamples - 1, moved by sampleDelta.

        Where the destination has events among the new ones, each new event is inserted at its place,
        which costs a search from the buffer's start; given room for a copy of the destination, the
        two are merged in one pass. */
    static void addInTimeOrder (juce::MidiBuffer& destination, const juce::MidiBuffer* sources, int numSources,
                                int startSample, int numSamples, int sampleDelta, Room* room = nullptr);
};
