#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <cstring>

/** Adding events to a MIDI buffer that are known to come at or after every event in it.

    juce::MidiBuffer::addEvent looks for an event's place from the start of the buffer; a riff
    adds its events in time order, so their place is the end. The layout written is addEvent's
    own (time, size, bytes), so the buffer reads the same either way.
*/
namespace ZLMidiAppend
{
/** Each event is its 32-bit time, its 16-bit length, then its bytes. */
constexpr int headerSize = (int) (sizeof (int32_t) + sizeof (uint16_t));

/** The time and the length of the event whose header starts at the pointer. */
inline int timeOf (const uint8_t* event) noexcept { return juce::readUnaligned<int32_t> (event); }
inline int lengthOf (const uint8_t* event) noexcept
{
    return (int) juce::readUnaligned<uint16_t> (event + sizeof (int32_t));
}

/** Writes an event at the pointer, in room the caller made; returns the byte after it. */
inline uint8_t* writeEvent (uint8_t* out, const uint8_t* data, int length, int time) noexcept
{
    juce::writeUnaligned<int32_t> (out, time);
    juce::writeUnaligned<uint16_t> (out + sizeof (int32_t), static_cast<uint16_t> (length));
    std::memcpy (out + headerSize, data, (size_t) length);
    return out + headerSize + length;
}

/** The length addEvent would store for a channel message (status 0x80 to 0xEF), or 0 for any
    other message, which is left to addEvent. */
inline int channelMessageLength (const uint8_t* data, int numBytes) noexcept
{
    if (numBytes <= 0 || data[0] < 0x80 || data[0] >= 0xF0)
        return 0;
    return juce::jmin (numBytes, juce::MidiMessage::getMessageLengthFromFirstByte (data[0]));
}

/** Puts an event of the given length (as addEvent would store it) at the end of the buffer.
    Allocates only when the buffer has no room left, as addEvent would. Returns the offset the
    event starts at. */
inline int appendEvent (juce::MidiBuffer& buffer, const uint8_t* data, int length, int time)
{
    const int offset = buffer.data.size();
    if (length <= 3)
    {
        uint8_t bytes[headerSize + 3];
        juce::writeUnaligned<int32_t> (bytes, time);
        juce::writeUnaligned<uint16_t> (bytes + sizeof (int32_t), static_cast<uint16_t> (length));
        std::memcpy (bytes + headerSize, data, (size_t) length);
        buffer.data.addArray (static_cast<const uint8_t*> (bytes), headerSize + length);
        return offset;
    }

    uint8_t header[headerSize];
    juce::writeUnaligned<int32_t> (header, time);
    juce::writeUnaligned<uint16_t> (header + sizeof (int32_t), static_cast<uint16_t> (length));
    buffer.data.ensureStorageAllocated (offset + headerSize + length);
    buffer.data.addArray (static_cast<const uint8_t*> (header), headerSize);
    buffer.data.addArray (data, length);
    return offset;
}

/** The time of the event that starts at the offset. */
inline int timeAt (const juce::MidiBuffer& buffer, int offset) noexcept
{
    return timeOf (buffer.data.begin() + offset);
}
} // namespace ZLMidiAppend
