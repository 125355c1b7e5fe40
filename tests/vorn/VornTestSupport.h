#pragma once

#include "vorn/Vorn.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace vorntest
{
using Bytes = std::vector<uint8_t>;

/** Little-endian byte building for hand-made documents. */
struct ByteBuilder
{
    Bytes bytes;

    ByteBuilder& u8 (uint64_t v) { return put (v, 1); }
    ByteBuilder& u16 (uint64_t v) { return put (v, 2); }
    ByteBuilder& u32 (uint64_t v) { return put (v, 4); }
    ByteBuilder& u64 (uint64_t v) { return put (v, 8); }
    ByteBuilder& raw (const Bytes& more)
    {
        bytes.insert (bytes.end(), more.begin(), more.end());
        return *this;
    }
    ByteBuilder& text (const std::string& s)
    {
        bytes.insert (bytes.end(), s.begin(), s.end());
        return *this;
    }
    ByteBuilder& put (uint64_t v, size_t width)
    {
        for (size_t i = 0; i < width; ++i)
            bytes.push_back (static_cast<uint8_t> (v >> (8 * i)));
        return *this;
    }
    operator Bytes() const { return bytes; }
};

inline Bytes concat (std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& p : parts)
        all.insert (all.end(), p.begin(), p.end());
    return all;
}

inline Bytes nested (uint32_t id, const Bytes& payload)
{
    auto check = vorn::SerializationV2Detail::computeCheckByte (id, 0, payload.size());
    return ByteBuilder().u32 (id).u8 (0).u64 (payload.size()).u8 (check).raw (payload);
}

inline Bytes shortProperty (uint32_t id, uint8_t kind, const Bytes& payload)
{
    return ByteBuilder().u32 (id).u8 (16).u8 (payload.size()).u8 (kind).raw (payload);
}

inline Bytes longProperty (uint32_t id, uint8_t kind, const Bytes& payload)
{
    return ByteBuilder().u32 (id).u8 (17).u32 (payload.size()).u8 (kind).raw (payload);
}

inline Bytes arrayElement (uint32_t id, uint8_t type, const Bytes& payload)
{
    return ByteBuilder().u32 (id).u8 (type).u64 (payload.size()).raw (payload);
}

/** "zlst" and a root holding the payload. */
inline Bytes document (const Bytes& payload)
{
    return concat ({ByteBuilder().text ("zlst"), nested (0, payload)});
}

/** The bytes a root writer produces. */
inline Bytes writeDocument (const std::function<void (vorn::Writer&)>& fill)
{
    juce::MemoryOutputStream out;
    {
        vorn::Writer writer (out);
        fill (writer);
    }
    auto* data = static_cast<const uint8_t*> (out.getData());
    return Bytes (data, data + out.getDataSize());
}

/** The root payload of a written document. */
inline Bytes rootPayload (const Bytes& documentBytes)
{
    return Bytes (documentBytes.begin() + 18, documentBytes.end());
}

/** A stream and a root reader over bytes that the caller keeps alive. */
struct OpenDocument
{
    explicit OpenDocument (const Bytes& bytes)
        : stream (bytes.data(), bytes.size(), false)
        , reader (stream)
    {
    }

    juce::MemoryInputStream stream;
    vorn::Reader reader;
};

/** The same bytes behind a stream that is not a juce::MemoryInputStream, so that they are read
    through the stream and never in place. */
class StreamOnly : public juce::InputStream
{
public:
    explicit StreamOnly (const Bytes& bytes)
        : inner (bytes.data(), bytes.size(), false)
    {
    }
    juce::int64 getTotalLength() override { return inner.getTotalLength(); }
    bool isExhausted() override { return inner.isExhausted(); }
    int read (void* d, int n) override { return inner.read (d, n); }
    juce::int64 getPosition() override { return inner.getPosition(); }
    bool setPosition (juce::int64 p) override { return inner.setPosition (p); }

private:
    juce::MemoryInputStream inner;
};

/** Runs the call and returns the message of the SerializationError of type E it raises, or a note
    that it raised something else or nothing. */
template <typename E, typename Fn>
std::string errorOf (Fn&& call)
{
    try
    {
        call();
    }
    catch (const E& e)
    {
        return e.what();
    }
    catch (const std::exception& e)
    {
        return std::string ("other exception: ") + e.what();
    }
    return "no exception";
}
} // namespace vorntest
