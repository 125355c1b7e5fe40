#pragma once

#include "vorn/Format.h"
#include "vorn/OutputBuffer.h"
#include "vorn/PropertyCodec.h"
#include "vorn/RecordWriter.h"
#include "vorn/TupleCodec.h"

#include <juce_core/juce_core.h>

#include <boost/container/static_vector.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>

namespace vorn::SerializationV2Detail
{
/** One open nested element on the writing side. Only the innermost open element of a chain holds
    the stream and writes; its parent is inert until it is closed. Closing patches the element's
    size and check byte and hands the stream back to the parent.

    A backend that has an open child must not be moved or destroyed before that child is closed. */
class ImmediateWriterBackend
{
public:
    /** The id and the type byte of an element header. */
    struct ElementHeader
    {
        uint32_t id = 0;
        uint8_t type = 0;
    };

    /** A recently closed element that may still be continued. */
    struct ReopenEntry
    {
        ElementHeader header;
        uint64_t sizeFieldPosition = 0;
        uint64_t payloadPosition = 0;
    };

    /** The most recently closed child, the most recently closed element inside it, and so on. */
    using ReopenChain = boost::container::static_vector<ReopenEntry, 16>;

    /** Starts a document at the stream's current position: the tag and an open root element. The
        stream must be able to seek back (sizes are patched when elements close). */
    explicit ImmediateWriterBackend (juce::OutputStream& stream);

    /** Takes over another backend's element; the other one is left holding nothing. */
    ImmediateWriterBackend (ImmediateWriterBackend&& other) noexcept;

    ImmediateWriterBackend& operator= (ImmediateWriterBackend&&) = delete;

    /** Closes the element if it is still open. */
    ~ImmediateWriterBackend();

    /** Opens a nested child of `parent`, or continues the child that was closed last when it has
        the same id and nothing was written in between. */
    static ImmediateWriterBackend openElement (ImmediateWriterBackend& parent, uint32_t id);

    /** Finishes an element: patches its size and check byte and gives the stream back to the
        parent. Does nothing for an element that holds no stream; never throws. */
    static void close (ImmediateWriterBackend& element) noexcept;

    /** Writes one property with the id into this element. */
    template <typename T>
    void writeProperty (uint32_t id, const T& value)
    {
        using Codec = PropertyCodec<T>;
        PayloadBufferFor<Codec::type> buffer;
        PayloadOutputStream<decltype (buffer)> payload (buffer);
        Codec::write (payload, value);
        writePropertyBytes (id, Codec::type, Codec::kind, buffer.data(), buffer.size());
    }

    /** Writes a C string (UTF-8) property with the id. */
    void writeProperty (uint32_t id, const char* text);

    /** Writes a tuple array: the generator fills the tuple and answers (emit, more); it is called
        at least once, and the tuple is written whenever it says emit. */
    template <typename... Ts>
    void writeTupleArray (uint32_t id,
                          NonDeduced<std::function<std::tuple<bool, bool> (std::tuple<Ts...>&)>> generator)
    {
        auto payloadStart = beginArray (ElementType::tupleArray, id);
        try
        {
            std::tuple<Ts...> tuple{};
            for (bool more = true; more;)
            {
                auto [emit, goOn] = generator (tuple);
                if (emit)
                    writeTuple (*stream, tuple);
                more = goOn;
            }
        }
        catch (...)
        {
            endArray (payloadStart);
            throw;
        }
        endArray (payloadStart);
    }

    /** Writes a tuple array of `count` tuples made by the producer for the indices 0 to count - 1. */
    template <typename... Ts>
    void writeTupleArray (uint32_t id, size_t count,
                          NonDeduced<std::function<std::tuple<Ts...> (size_t)>> producer)
    {
        auto payloadStart = beginArray (ElementType::tupleArray, id);
        try
        {
            for (size_t i = 0; i < count; ++i)
                writeTuple (*stream, producer (i));
        }
        catch (...)
        {
            endArray (payloadStart);
            throw;
        }
        endArray (payloadStart);
    }

    /** Writes a record array of `count` records; the callback writes the fields of record i. */
    void writeRecordArray (uint32_t id, size_t count,
                           const std::function<void (RecordWriter&, size_t)>& writeRecord);

    /** Writes a record array of `count` records of `recordSize` bytes each (length prefix
        included, at most 2048 bytes), which `encode` makes whole for the indices 0 to count - 1:
        for records of fixed fields, one copy instead of a call per field. */
    void writeEncodedRecordArray (uint32_t id, size_t count, size_t recordSize,
                                  const std::function<void (size_t, uint8_t*)>& encode);

    /** Writes a blob: the raw bytes behind a header with their length. */
    void writeBlob (uint32_t id, const void* data, size_t size);

    /** True while this element is the innermost open one. */
    bool holdsStream() const noexcept { return stream != nullptr; }

    /** The element's id (0 for the root). */
    uint32_t getId() const noexcept { return header.id; }

    /** The elements that can still be continued. */
    const ReopenChain& getReopenChain() const noexcept { return reopenChain; }

    /** Forgets what could be continued, so the next child with a known id is a new sibling. */
    void clearReopenChain() noexcept { reopenChain.clear(); }

private:
    ImmediateWriterBackend (ImmediateWriterBackend& parent, uint32_t id);

    OutputBuffer& beginWrite();
    OutputBuffer& beginWriteKeepingChain();
    uint64_t beginArray (ElementType type, uint32_t id);
    void endArray (uint64_t payloadStart) noexcept;
    void writePropertyBytes (uint32_t id, ElementType type, ValueKind kind, const std::byte* payload,
                             size_t size);

    // the root owns the window every element of the document writes through
    std::unique_ptr<OutputBuffer> ownBuffer;
    OutputBuffer* stream = nullptr;
    ImmediateWriterBackend* parent = nullptr;
    ElementHeader header;
    uint64_t sizeFieldPosition = 0;
    uint64_t payloadPosition = 0;
    ReopenChain reopenChain;
};
} // namespace vorn::SerializationV2Detail
