/*
 * Maps the window onto the target: bytes[0] belongs at base, and cursor can fall behind fill after
 * a seek back. Small writes and near seeks only move these fields, while spill empties the window
 * and rebases it at the logical position.
 */
#include "vorn/OutputBuffer.h"

namespace vorn::SerializationV2Detail
{
OutputBuffer::OutputBuffer (juce::OutputStream& out)
    : target (out)
    , bytes (new uint8_t[capacity])
{
    const auto position = out.getPosition();
    base = position < 0 ? 0 : static_cast<uint64_t> (position);
}

OutputBuffer::~OutputBuffer()
{
    try
    {
        spill();
    }
    catch (...)
    {
    }
}

void OutputBuffer::spill()
{
    // the stream stands at base while bytes are held
    const auto logical = base + cursor;
    if (fill > 0)
        target.write (bytes.get(), fill);
    // Writing fill bytes left the target at base + fill, past a cursor that was moved back.
    if (cursor != fill)
        target.setPosition (static_cast<juce::int64> (logical));
    base = logical;
    fill = cursor = 0;
}

void OutputBuffer::flush()
{
    spill();
}

bool OutputBuffer::setPosition (juce::int64 newPosition)
{
    if (newPosition < 0)
        return false;

    const auto wanted = static_cast<uint64_t> (newPosition);
    // The end counts as inside: with base 1000 and fill 200, position 1200 only moves the cursor,
    // while 1201 spills.
    if (wanted >= base && wanted - base <= fill)
    {
        cursor = static_cast<size_t> (wanted - base);
        return true;
    }

    spill();
    if (!target.setPosition (newPosition))
        return false;
    base = wanted;
    return true;
}

bool OutputBuffer::writeLarge (const void* data, size_t size)
{
    spill();
    if (size < capacity)
    {
        std::memcpy (bytes.get(), data, size);
        cursor = fill = size;
        return true;
    }

    const bool written = target.write (data, size);
    base += size;
    return written;
}
} // namespace vorn::SerializationV2Detail
