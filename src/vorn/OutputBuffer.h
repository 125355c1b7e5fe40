#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace vorn::SerializationV2Detail
{
/** A write-back window in front of the stream a document is written to. Writes and the size
    patches that land inside the window stay in memory; the window goes to the stream when it is
    full, when a seek leaves it, and on flush. The stream sees the same bytes at the same positions
    as if it had been written directly, in fewer and larger calls. */
class OutputBuffer final : public juce::OutputStream
{
public:
    /** Writes through to `target`, starting at its current position. */
    explicit OutputBuffer (juce::OutputStream& target);

    /** Hands what is still held to the stream; a stream that throws loses it. */
    ~OutputBuffer() override;

    /** Writes what is held to the stream (the stream itself is not flushed). */
    void flush() override;

    bool setPosition (juce::int64 newPosition) override;

    juce::int64 getPosition() override { return static_cast<juce::int64> (base + cursor); }

    bool write (const void* data, size_t size) override
    {
        if (size <= capacity - cursor)
        {
            std::memcpy (bytes.get() + cursor, data, size);
            cursor += size;
            if (cursor > fill)
                fill = cursor;
            return true;
        }
        return writeLarge (data, size);
    }

    /** Number of bytes the window holds. */
    static constexpr size_t capacity = 1u << 15;

private:
    bool writeLarge (const void* data, size_t size);
    void spill();

    juce::OutputStream& target;
    std::unique_ptr<uint8_t[]> bytes;
    uint64_t base = 0;  // stream position of bytes[0]
    size_t fill = 0;    // bytes held
    size_t cursor = 0;  // write position within the window

    JUCE_DECLARE_NON_COPYABLE (OutputBuffer)
};
} // namespace vorn::SerializationV2Detail
