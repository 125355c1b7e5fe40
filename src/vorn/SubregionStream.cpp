/*
 * Presents part of a source stream as a stream with its own position. Seeking and skipping change
 * just that position; the source is moved when bytes are read. The source must outlive the window.
 */
#include "vorn/SubregionStream.h"

namespace vorn::SerializationV2Detail
{
SubregionStream::SubregionStream (juce::InputStream& sourceStream, juce::int64 windowStart,
                                  juce::int64 windowLength)
    : source (sourceStream)
    , start (windowStart)
    , length (windowLength < 0 ? 0 : windowLength)
{
}

juce::int64 SubregionStream::getTotalLength()
{
    return length;
}

bool SubregionStream::isExhausted()
{
    return position >= length;
}

int SubregionStream::read (void* destination, int maxBytes)
{
    // With length 10 and position 8, a request for 16 bytes is cut to 2. Past the end the
    // difference is negative, so nothing is read.
    auto count = std::min<juce::int64> (length - position, maxBytes);
    if (count < 1)
        return 0;

    if (!source.setPosition (start + position))
        return 0;

    auto got = source.read (destination, static_cast<int> (count));
    if (got > 0)
        position += got;
    return got < 0 ? 0 : got;
}

juce::int64 SubregionStream::getPosition()
{
    return position;
}

bool SubregionStream::setPosition (juce::int64 newPosition)
{
    position = std::max<juce::int64> (0, newPosition);
    return true;
}

void SubregionStream::skipNextBytes (juce::int64 count)
{
    // Comparing with the remaining length avoids overflow in `position + count`.
    if (count > 0)
        position = count >= length - position ? length : position + count;
}
} // namespace vorn::SerializationV2Detail
