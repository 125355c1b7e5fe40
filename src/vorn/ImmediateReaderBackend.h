#pragma once

#include "vorn/FixedRecord.h"
#include "vorn/Format.h"
#include "vorn/PropertyCodec.h"
#include "vorn/RecordReader.h"
#include "vorn/StreamIo.h"
#include "vorn/SubregionStream.h"
#include "vorn/TupleCodec.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace vorn::SerializationV2Detail
{
/** One element on the reading side: a cheap view (stream, payload position, payload size). The
    first lookup reads the headers of the element's children once and keeps them with the view (and
    its copies); later lookups search that list and find what a scan from the start of the payload
    would find, raising what that scan would raise. Any number of views may share a stream, but they
    share its read position and are used one at a time. When the stream is a juce::MemoryInputStream
    its bytes are read in place.

    Sizes read from the stream are outside input: a child that runs past its element, or a document
    that runs past its stream, is a SerializationFormatError. */
class ImmediateReaderBackend
{
public:
    /** A view of an element whose payload has already been checked to lie within the stream. */
    ImmediateReaderBackend (juce::InputStream& stream, uint64_t payloadPosition,
                            uint64_t payloadSize) noexcept;

    /** Reads and checks the tag and the root header at the stream's current position and returns
        the root element; any mismatch is a SerializationFormatError. */
    static ImmediateReaderBackend openDocument (juce::InputStream& stream);

    /** Scans the children for the first with the id. A child with an unknown type met on the way
        raises SerializationElementTypeError. */
    ElementLookup findElement (uint32_t id) const;

    /** The nested child with the id; missing raises SerializationElementNotFoundError, another type
        SerializationElementTypeError. */
    ImmediateReaderBackend elementById (uint32_t id) const;

    /** The child with the id and the given type; missing or of another type raises as above. */
    ElementLookup requireElement (uint32_t id, ElementType type) const;

    /** Reads one property by id: the stored value, or the default when it is absent or stored with
        another type or kind. A size its reader does not accept raises "wrong property size". */
    template <typename T>
    T readProperty (uint32_t id, const T& defaultValue) const
    {
        using Codec = PropertyCodec<T>;
        auto found = findElement (id);
        if (!found.found || found.type != Codec::type)
            return defaultValue;

        ValueKind kind{};
        uint64_t length = 0;
        if (auto* shortRest = std::get_if<ShortPropertyHeaderRest> (&found.rest))
            kind = shortRest->kind, length = shortRest->length;
        else if (auto* longRest = std::get_if<LongPropertyHeaderRest> (&found.rest))
            kind = longRest->kind, length = longRest->length;

        if (kind != Codec::kind)
            return defaultValue;

        seekTo (*stream, found.payloadPosition);
        return Codec::read (*stream, length, defaultValue);
    }

    /** Reads a byte-array property of exactly N bytes into `bytes`; when it is absent or anything
        else, `bytes` keeps its content and false is returned. Never throws for what it finds. */
    template <size_t N>
    bool readByteArray (uint32_t id, std::array<uint8_t, N>& bytes) const
    {
        auto found = findElement (id);
        auto* rest = std::get_if<LongPropertyHeaderRest> (&found.rest);
        if (!found.found || found.type != ElementType::longProperty || rest == nullptr ||
            rest->kind != ValueKind::byteArray || rest->length != N)
            return false;

        seekTo (*stream, found.payloadPosition);
        readExact (*stream, bytes.data(), N);
        return true;
    }

    /** Calls the consumer with the running index and each tuple of a tuple array. Missing raises
        SerializationElementNotFoundError, another type SerializationElementTypeError; a tuple cut
        short by the end of the array is a SerializationFormatError. */
    template <typename... Ts>
    void readTupleArray (uint32_t id,
                         NonDeduced<std::function<void (size_t, std::tuple<Ts...>)>> consumer) const
    {
        static_assert (sizeof...(Ts) > 0, "a tuple has at least one member");
        auto found = requireElement (id, ElementType::tupleArray);
        SubregionStream window (*stream, static_cast<juce::int64> (found.payloadPosition),
                                static_cast<juce::int64> (found.payloadSize()));

        for (size_t index = 0; !window.isExhausted(); ++index)
        {
            auto tuple = readTuple<Ts...> (window);
            consumer (index, std::move (tuple));
        }
    }

    /** Calls the consumer once per record of a record array, with the record index and a reader of
        its fields. Missing and wrong-type arrays raise as readTupleArray does; a record or field
        that runs past its array or record is a SerializationFormatError. */
    void readRecordArray (uint32_t id,
                          const std::function<void (size_t, const RecordReader&)>& consumer) const;

    /** As above, except that a record whose bytes lie in memory and match `layout` goes to
        `fixedConsumer` with the record's bytes (length prefix included) instead. */
    void readRecordArray (uint32_t id, const FixedRecordView& layout,
                          const std::function<void (size_t, const uint8_t*)>& fixedConsumer,
                          const std::function<void (size_t, const RecordReader&)>& consumer) const;

    /** The bytes of a blob; missing or of another type raises as readTupleArray does. */
    juce::MemoryBlock readBlob (uint32_t id) const;

    /** The stream this element is read from. */
    juce::InputStream& getStream() const noexcept { return *stream; }

    /** Stream position of the element's payload. */
    uint64_t getPayloadPosition() const noexcept { return payloadPosition; }

    /** Number of payload bytes. */
    uint64_t getPayloadSize() const noexcept { return payloadSize; }

private:
    /** The children's headers in document order, as far as the first one a scan would refuse. */
    struct ChildList
    {
        std::vector<ElementLookup> children;
        std::exception_ptr failure;  // what a scan past the listed children raises
        uint64_t resumePosition = 0; // where a scan past a list cut at its limit goes on
    };

    ImmediateReaderBackend (juce::InputStream& stream, const uint8_t* memory, uint64_t memorySize,
                            uint64_t payloadPosition, uint64_t payloadSize) noexcept;

    ElementLookup readChildHeader (uint64_t position, uint64_t end) const;
    ElementLookup scanFrom (uint64_t position, uint32_t id) const;
    const ChildList& childList() const;

    juce::InputStream* stream;
    uint64_t payloadPosition;
    uint64_t payloadSize;
    const uint8_t* memory = nullptr; // the whole stream when it lies in memory
    uint64_t memorySize = 0;
    mutable std::shared_ptr<const ChildList> children;
};
} // namespace vorn::SerializationV2Detail
