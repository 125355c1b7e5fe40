/*
 * Reads a document by walking element headers and fetching payloads on demand. openDocument checks
 * the tag and root header and yields a view; a view's first lookup lists its children's headers,
 * and the typed readers then go from the header found to its payload. Bytes come either from a
 * memory stream's own buffer or through the shared stream, whose position moves with such reads.
 * Each size is compared with what is left of its enclosing range before it is used, by
 * subtraction, so that a huge stored size cannot wrap a sum.
 */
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
// Stream positions are passed to JUCE as signed 64-bit numbers, so a payload must end at or below
// this.
constexpr uint64_t maxStreamPosition = static_cast<uint64_t> (std::numeric_limits<int64_t>::max());
// A record with 8 or more fields has its index sorted by id; with 7 it stays in stored order.
constexpr size_t sortedIndexThreshold = 8;
// Bounds the memory one cached list can take; children after the limit are scanned again on each
// lookup that gets that far.
constexpr size_t maxListedChildren = 4096;

// The lowest byte comes first: 2C 01 gives 0x2C + (1 << 8) = 300. Width may be at most 8, or the
// shift would exceed the result type.
uint64_t littleEndianAt (const uint8_t* bytes, size_t width)
{
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value |= static_cast<uint64_t> (bytes[i]) << (8 * i);
    return value;
}

// The caller supplies headerRestSize(type) bytes. The size or length precedes the check byte or
// kind, so a nested rest has its check byte at offset 8 and a short property has its kind at
// offset 1.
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
    if (auto* inMemory = dynamic_cast<juce::MemoryInputStream*> (&source))
    {
        memory = static_cast<const uint8_t*> (inMemory->getData());
        memorySize = inMemory->getDataSize();
    }

    // a view that reaches past the bytes is read through the stream, which reports the shortfall
    if (memory != nullptr && (position > memorySize || size > memorySize - position))
    {
        // Clearing the pointer switches all later reads of this view to the stream path. The
        // position was tested first, so the subtraction in the condition could not wrap.
        memory = nullptr;
        memorySize = 0;
    }
}

// Makes a child view without repeating the range check: readChildHeader has already confined the
// child's payload to its parent's.
ImmediateReaderBackend::ImmediateReaderBackend (juce::InputStream& source, const uint8_t* bytes,
                                                uint64_t bytesSize, uint64_t position, uint64_t size) noexcept
    : stream (&source)
    , payloadPosition (position)
    , payloadSize (size)
    , memory (bytes)
    , memorySize (bytesSize)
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
    // Checked before the size is put to use, so a damaged id or size is normally caught here. Only
    // the root's check byte is compared; those of nested children are decoded but not tested.
    if (computeCheckByte (id, header[4], size) != header[13])
        throw SerializationFormatError();

    auto position = positionOf (in);
    if (size > remainingBytes (in) || position > maxStreamPosition || size > maxStreamPosition - position)
        throw SerializationFormatError();

    return {in, position, size};
}

// Needs position <= end, otherwise the subtraction wraps. With memory set, end must also lie
// within the buffer, as the copies below check only against end.
ElementLookup ImmediateReaderBackend::readChildHeader (uint64_t position, uint64_t end) const
{
    const auto remaining = end - position;
    if (remaining < 5)
        throw SerializationFormatError();

    // Room for the longest header, a nested one: 5 bytes of id and type plus 9 more.
    uint8_t head[5 + 9];
    if (memory != nullptr)
    {
        std::memcpy (head, memory + position, 5);
    }
    else
    {
        seekTo (*stream, position);
        readExact (*stream, head, 5);
    }
    // Must precede the cast: headerRestSize and decodeHeaderRest have a case only for these six
    // values.
    if (!isValidElementType (head[4]))
        throw SerializationElementTypeError();

    const auto type = static_cast<ElementType> (head[4]);
    const auto restSize = headerRestSize (type);
    if (remaining - 5 < restSize)
        throw SerializationFormatError();

    // The stream branch needs no second seek, since the first read left the stream right after the
    // type byte.
    if (memory != nullptr)
        std::memcpy (head + 5, memory + position + 5, restSize);
    else
        readExact (*stream, head + 5, restSize);

    ElementLookup child;
    child.id = static_cast<uint32_t> (littleEndianAt (head, 4));
    child.type = type;
    child.rest = decodeHeaderRest (type, head + 5);
    child.payloadPosition = position + 5 + restSize;

    // With 20 bytes left, a short property's header takes 7, so a length of 13 still fits and 14
    // is refused.
    if (child.payloadSize() > end - child.payloadPosition)
        throw SerializationFormatError();
    return child;
}

// Position must be the start of a child header. Every header is at least 7 bytes long, so even
// empty children move the scan forward and it ends.
ElementLookup ImmediateReaderBackend::scanFrom (uint64_t position, uint32_t id) const
{
    const auto end = payloadPosition + payloadSize;
    while (position < end)
    {
        auto child = readChildHeader (position, end);
        if (child.id == id)
        {
            child.found = true;
            return child;
        }
        position = child.payloadPosition + child.payloadSize();
    }
    return {};
}

// Built on first use and then shared by copies made afterwards; a copy taken earlier builds its
// own. A failure is stored instead of thrown, so that children ahead of the bad one can still be
// found.
const ImmediateReaderBackend::ChildList& ImmediateReaderBackend::childList() const
{
    if (children != nullptr)
        return *children;

    auto list = std::make_shared<ChildList>();
    const auto end = payloadPosition + payloadSize;
    auto position = payloadPosition;
    try
    {
        // Inside the try so that a failing seek is kept too. For an empty payload this is the only
        // seek, as no header is read.
        if (memory == nullptr)
            seekTo (*stream, position);

        while (position < end)
        {
            // an element of countless tiny children is listed in part and scanned beyond
            if (list->children.size() == maxListedChildren)
            {
                // Cannot be 0 here, because 4096 headers have been passed, which lets 0 mean that
                // the list is complete.
                list->resumePosition = position;
                break;
            }
            auto child = readChildHeader (position, end);
            position = child.payloadPosition + child.payloadSize();
            list->children.push_back (child);
        }
    }
    catch (...)
    {
        list->failure = std::current_exception();
    }

    children = std::move (list);
    return *children;
}

ElementLookup ImmediateReaderBackend::findElement (uint32_t id) const
{
    const auto& list = childList();
    for (const auto& child : list.children)
    {
        if (child.id == id)
        {
            // Marked on a copy, as the list is shared and const and its entries keep found as
            // false.
            auto found = child;
            found.found = true;
            return found;
        }
    }

    // Comes after the search: an id listed before the bad child is returned normally, while any
    // other id raises, since it might have followed.
    if (list.failure != nullptr)
        std::rethrow_exception (list.failure);
    if (list.resumePosition != 0)
        return scanFrom (list.resumePosition, id);
    return {};
}

// Judges the first child with the id only; a later duplicate of the wanted type is not considered.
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
    // Memory still points at the start of the whole stream, because payload positions are
    // absolute.
    return {*stream, memory, memorySize, found.payloadPosition, found.payloadSize()};
}

void ImmediateReaderBackend::readRecordArray (
    uint32_t id, const std::function<void (size_t, const RecordReader&)>& consumer) const
{
    // A layout of size 0 switches off the whole-record match, so the empty fixed consumer is never
    // called.
    readRecordArray (id, FixedRecordView{}, {}, consumer);
}

void ImmediateReaderBackend::readRecordArray (uint32_t id, const FixedRecordView& layout,
                                              const std::function<void (size_t, const uint8_t*)>& fixedConsumer,
                                              const std::function<void (size_t, const RecordReader&)>& consumer) const
{
    auto found = requireElement (id, ElementType::recordArray);
    const auto length = found.payloadSize();
    SubregionStream window (*stream, static_cast<juce::int64> (found.payloadPosition),
                            static_cast<juce::int64> (length));
    // Moved to the array's start so that the same offsets, counted from 0, serve both this pointer
    // and the window.
    const uint8_t* bytes = memory != nullptr ? memory + found.payloadPosition : nullptr;

    // the array's payload lies within the element, so in memory it is read in place
    const auto fetch = [&window, bytes] (uint64_t position, uint8_t* destination, size_t size)
    {
        if (bytes != nullptr)
        {
            std::memcpy (destination, bytes + position, size);
            return;
        }
        window.setPosition (static_cast<juce::int64> (position));
        readExact (window, destination, size);
    };

    // One index and one reader serve all records; the index is refilled before each consumer call.
    FieldIndex index;
    RecordReader record (index, window, bytes);
    uint64_t position = 0;

    // The index counts matched and parsed records alike, so both consumers share one numbering.
    for (size_t recordIndex = 0; position < length; ++recordIndex)
    {
        if (length - position < 8)
            throw SerializationFormatError();

        // the layout's length prefix is among its fixed bytes, so a match is a whole record
        if (bytes != nullptr && layout.size > 0 && length - position >= layout.size
            && layout.matches (bytes + position))
        {
            // The pointer leads into the stream's own buffer, not to a copy.
            fixedConsumer (recordIndex, bytes + position);
            position += layout.size;
            continue;
        }

        uint8_t lengthBytes[8];
        fetch (position, lengthBytes, sizeof (lengthBytes));
        const auto recordLength = littleEndianAt (lengthBytes, 8);
        const auto fieldsStart = position + 8;
        // The stored length leaves out its own 8 bytes. In a 30-byte array a first record may name
        // 22, ending at 30, but not 23.
        if (recordLength > length - fieldsStart)
            throw SerializationFormatError();
        const auto recordEnd = fieldsStart + recordLength;

        index.clear();
        // A record length of 0 skips this loop, and the consumer still gets the record, with no
        // fields.
        for (auto fieldPosition = fieldsStart; fieldPosition < recordEnd;)
        {
            if (recordEnd - fieldPosition < fieldHeaderSize)
                throw SerializationFormatError();

            uint8_t head[fieldHeaderSize];
            fetch (fieldPosition, head, sizeof (head));

            FieldEntry entry;
            entry.id = static_cast<uint32_t> (littleEndianAt (head, 4));
            entry.length = static_cast<uint32_t> (littleEndianAt (head + 4, 4));
            entry.kind = head[8];
            // Counted from the start of the array, not of the record, to match the window and the
            // pointer given to the reader.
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
        // Moves on by the record's stored length, whatever the consumer read from the window
        // meanwhile.
        position = recordEnd;
    }
}

juce::MemoryBlock ImmediateReaderBackend::readBlob (uint32_t id) const
{
    auto found = requireElement (id, ElementType::blob);
    seekTo (*stream, found.payloadPosition);

    std::vector<uint8_t> bytes;
    readIntoBuffer (*stream, bytes, found.payloadSize());
    // The block takes its own copy, so the result outlives both the local buffer and the stream.
    return juce::MemoryBlock (bytes.data(), bytes.size());
}
} // namespace vorn::SerializationV2Detail
