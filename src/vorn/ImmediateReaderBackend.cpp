#include "vorn/ImmediateReaderBackend.h"

#include "vorn/SerializationElementNotFoundError.h"
#include "vorn/SerializationElementTypeError.h"
#include "vorn/SerializationFormatError.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace vorn::SerializationV2Detail
{
namespace
{
constexpr uint64_t maxStreamPosition = static_cast<uint64_t> (std::numeric_limits<int64_t>::max());
constexpr size_t sortedIndexThreshold = 8;

uint64_t littleEndianAt (const uint8_t* bytes, size_t width)
{
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value |= static_cast<uint64_t> (bytes[i]) << (8 * i);
    return value;
}

HeaderRest decodeHeaderRest (ElementType type, const uint8_t* bytes)
{
    switch (type)
    {
        case ElementType::nested:
            return NestedHeaderRest{bytes[8], littleEndianAt (bytes, 8)};
        case ElementType::shortProperty:
            return ShortPropertyHeaderRest{static_cast<ValueKind> (bytes[1]), bytes[0]};
        case ElementType::longProperty:
            return LongPropertyHeaderRest{static_cast<ValueKind> (bytes[4]),
                                          static_cast<uint32_t> (littleEndianAt (bytes, 4))};
        case ElementType::recordArray:
        case ElementType::tupleArray:
        case ElementType::blob:
            return ArrayHeaderRest{littleEndianAt (bytes, 8)};
    }
    return ArrayHeaderRest{};
}
} // namespace

ImmediateReaderBackend::ImmediateReaderBackend (juce::InputStream& source, uint64_t position,
                                                uint64_t size) noexcept
    : stream (&source)
    , payloadPosition (position)
    , payloadSize (size)
{
}

ImmediateReaderBackend ImmediateReaderBackend::openDocument (juce::InputStream& in)
{
    char tag[tagSize];
    readExact (in, tag, tagSize);
    if (std::memcmp (tag, documentTag, tagSize) != 0)
        throw SerializationFormatError();

    uint8_t header[nestedHeaderSize];
    readExact (in, header, sizeof (header));
    if (header[4] != static_cast<uint8_t> (ElementType::nested))
        throw SerializationFormatError();

    auto id = static_cast<uint32_t> (littleEndianAt (header, 4));
    auto size = littleEndianAt (header + 5, 8);
    if (computeCheckByte (id, header[4], size) != header[13])
        throw SerializationFormatError();

    auto position = positionOf (in);
    if (size > remainingBytes (in) || position > maxStreamPosition || size > maxStreamPosition - position)
        throw SerializationFormatError();

    return {in, position, size};
}

ElementLookup ImmediateReaderBackend::findElement (uint32_t id) const
{
    const auto end = payloadPosition + payloadSize;
    auto position = payloadPosition;
    seekTo (*stream, position);

    while (position < end)
    {
        const auto remaining = end - position;
        if (remaining < 5)
            throw SerializationFormatError();

        uint8_t head[5];
        readExact (*stream, head, sizeof (head));
        if (!isValidElementType (head[4]))
            throw SerializationElementTypeError();

        const auto type = static_cast<ElementType> (head[4]);
        const auto restSize = headerRestSize (type);
        if (remaining - 5 < restSize)
            throw SerializationFormatError();

        uint8_t restBytes[9];
        readExact (*stream, restBytes, restSize);

        ElementLookup child;
        child.id = static_cast<uint32_t> (littleEndianAt (head, 4));
        child.type = type;
        child.rest = decodeHeaderRest (type, restBytes);
        child.payloadPosition = position + 5 + restSize;

        const auto childSize = child.payloadSize();
        if (childSize > end - child.payloadPosition)
            throw SerializationFormatError();

        if (child.id == id)
        {
            child.found = true;
            return child;
        }

        position = child.payloadPosition + childSize;
        if (position < end)
            seekTo (*stream, position);
    }

    return {};
}

ElementLookup ImmediateReaderBackend::requireElement (uint32_t id, ElementType type) const
{
    auto found = findElement (id);
    if (!found.found)
        throw SerializationElementNotFoundError();
    if (found.type != type)
        throw SerializationElementTypeError();
    return found;
}

ImmediateReaderBackend ImmediateReaderBackend::elementById (uint32_t id) const
{
    auto found = requireElement (id, ElementType::nested);
    return {*stream, found.payloadPosition, found.payloadSize()};
}

void ImmediateReaderBackend::readRecordArray (
    uint32_t id, const std::function<void (size_t, const RecordReader&)>& consumer) const
{
    auto found = requireElement (id, ElementType::recordArray);
    const auto length = found.payloadSize();
    SubregionStream window (*stream, static_cast<juce::int64> (found.payloadPosition),
                            static_cast<juce::int64> (length));

    FieldIndex index;
    RecordReader record (index, window);
    uint64_t position = 0;

    for (size_t recordIndex = 0; position < length; ++recordIndex)
    {
        if (length - position < 8)
            throw SerializationFormatError();

        window.setPosition (static_cast<juce::int64> (position));
        const auto recordLength = readLittleEndian (window, 8);
        const auto fieldsStart = position + 8;
        if (recordLength > length - fieldsStart)
            throw SerializationFormatError();
        const auto recordEnd = fieldsStart + recordLength;

        index.clear();
        for (auto fieldPosition = fieldsStart; fieldPosition < recordEnd;)
        {
            if (recordEnd - fieldPosition < fieldHeaderSize)
                throw SerializationFormatError();

            uint8_t head[fieldHeaderSize];
            window.setPosition (static_cast<juce::int64> (fieldPosition));
            readExact (window, head, sizeof (head));

            FieldEntry entry;
            entry.id = static_cast<uint32_t> (littleEndianAt (head, 4));
            entry.length = static_cast<uint32_t> (littleEndianAt (head + 4, 4));
            entry.kind = head[8];
            entry.position = fieldPosition + fieldHeaderSize;
            if (entry.length > recordEnd - entry.position)
                throw SerializationFormatError();

            index.push_back (entry);
            fieldPosition = entry.position + entry.length;
        }

        if (index.size() >= sortedIndexThreshold)
            std::sort (index.begin(), index.end(),
                       [] (const FieldEntry& a, const FieldEntry& b) { return a.id < b.id; });

        consumer (recordIndex, record);
        position = recordEnd;
    }
}

juce::MemoryBlock ImmediateReaderBackend::readBlob (uint32_t id) const
{
    auto found = requireElement (id, ElementType::blob);
    seekTo (*stream, found.payloadPosition);

    std::vector<uint8_t> bytes;
    readIntoBuffer (*stream, bytes, found.payloadSize());
    return juce::MemoryBlock (bytes.data(), bytes.size());
}
} // namespace vorn::SerializationV2Detail
