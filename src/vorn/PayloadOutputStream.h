#pragma once

#include <juce_core/juce_core.h>

#include <boost/container/small_vector.hpp>

#include <cstddef>

namespace vorn::SerializationV2Detail
{
/** An output stream that appends to a byte buffer it references, so that a property's payload
    can be built before its length is written; the inline capacity keeps scalars off the heap. */
template <typename Buffer>
class PayloadOutputStream : public juce::OutputStream
{
public:
    /** Appends to the given buffer, which must outlive the stream. */
    explicit PayloadOutputStream (Buffer& target)
        : buffer (target)
    {
    }

    void flush() override {}

    /** Payloads are built front to back; moving around is refused. */
    bool setPosition (juce::int64) override { return false; }

    juce::int64 getPosition() override { return static_cast<juce::int64> (buffer.size()); }

    bool write (const void* data, size_t size) override
    {
        auto* bytes = static_cast<const std::byte*> (data);
        buffer.insert (buffer.end(), bytes, bytes + size);
        return true;
    }

private:
    Buffer& buffer;
};

/** Payload buffer of short properties (at most a few bytes). */
using ShortPayloadBuffer = boost::container::small_vector<std::byte, 8>;

/** Payload buffer of long properties. */
using LongPayloadBuffer = boost::container::small_vector<std::byte, 64>;
} // namespace vorn::SerializationV2Detail
