/*
 * Reads a tagged little-endian binary document into a flat list of children, lets the bytes of one
 * child be replaced, and writes the element back. Parsing goes one level deep: the payload of a
 * nested child is kept as raw bytes. After setByteArray, computeSize has to run before writeTo,
 * because writeTo emits the stored payloadSize and checkByte as they stand. The document tag is
 * checked on reading but is not part of what writeTo emits.
 */
#include "vorn/ElementTree.h"

#include "vorn/SerializationElementNotFoundError.h"
#include "vorn/SerializationElementTypeError.h"
#include "vorn/SerializationFormatError.h"
#include "vorn/StreamIo.h"

#include <cstring>
#include <limits>

namespace vorn::SerializationV2Detail
{
namespace
{
// The lowest byte comes first, so 0x34 0x12 gives 0x1234. Each byte is widened to 64 bits before
// the shift, since shifts reach 56 for eight bytes.
uint64_t littleEndianAt (const uint8_t* bytes, size_t width)
{
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value |= static_cast<uint64_t> (bytes[i]) << (8 * i);
    return value;
}

void putLittleEndian (uint8_t* bytes, uint64_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        bytes[i] = static_cast<uint8_t> (value >> (8 * i));
}
} // namespace

ElementTree::ElementTree (juce::InputStream& input, juce::OutputStream& out)
    : output (out)
{
    char tag[tagSize];
    readExact (input, tag, tagSize);
    if (std::memcmp (tag, documentTag, tagSize) != 0)
        throw SerializationFormatError();

    // Layout: the id in bytes 0 to 3, the type in byte 4, the payload size in bytes 5 to 12 and
    // the check byte in byte 13. writeTo builds the same layout.
    uint8_t header[nestedHeaderSize];
    readExact (input, header, sizeof (header));
    if (header[4] != static_cast<uint8_t> (ElementType::nested))
        throw SerializationFormatError();

    id = static_cast<uint32_t> (littleEndianAt (header, 4));
    payloadSize = littleEndianAt (header + 5, 8);
    checkByte = header[13];
    if (computeCheckByte (id, header[4], payloadSize) != checkByte || payloadSize > remainingBytes (input))
        throw SerializationFormatError();

    // Counts the payload bytes not yet consumed. It is unsigned and would wrap below zero, so each
    // subtraction follows a comparison that rules this out. The loop ends only when the children
    // fill the declared size exactly.
    uint64_t left = payloadSize;
    while (left > 0)
    {
        if (left < 5)
            throw SerializationFormatError();

        uint8_t head[5];
        readExact (input, head, sizeof (head));
        if (!isValidElementType (head[4]))
            throw SerializationFormatError();

        Child child;
        child.id = static_cast<uint32_t> (littleEndianAt (head, 4));
        child.type = static_cast<ElementType> (head[4]);

        const auto restSize = headerRestSize (child.type);
        if (left - 5 < restSize)
            throw SerializationFormatError();

        // Nine bytes hold the longest rest, that of a nested child: eight for the size and one for
        // the check byte.
        uint8_t rest[9];
        readExact (input, rest, restSize);
        switch (child.type)
        {
            case ElementType::nested:
            {
                NestedHeaderRest nested{rest[8], littleEndianAt (rest, 8)};
                if (computeCheckByte (child.id, head[4], nested.size) != nested.checkByte)
                    throw SerializationFormatError();
                child.rest = nested;
                break;
            }
            case ElementType::shortProperty:
                // The length comes before the kind in the stream, but the struct takes the kind
                // first.
                child.rest = ShortPropertyHeaderRest{static_cast<ValueKind> (rest[1]), rest[0]};
                break;
            case ElementType::longProperty:
                child.rest = LongPropertyHeaderRest{static_cast<ValueKind> (rest[4]),
                                                    static_cast<uint32_t> (littleEndianAt (rest, 4))};
                break;
            case ElementType::recordArray:
            case ElementType::tupleArray:
            case ElementType::blob:
                child.rest = ArrayHeaderRest{littleEndianAt (rest, 8)};
                break;
        }

        left -= 5 + restSize;
        const auto size = payloadSizeOf (child.rest);
        if (size > left)
            throw SerializationFormatError();

        readIntoBuffer (input, child.payload, size);
        left -= size;

        // The first child with an id wins. A later one with the same id is still read and checked,
        // so the stream position stays right, but it is dropped and will not be written back. The
        // index is stored before the push, when size() is still the new child's position.
        if (childIndex.find (child.id) == childIndex.end())
        {
            childIndex.emplace (child.id, children.size());
            children.push_back (std::move (child));
        }
    }
}

void ElementTree::setByteArray (uint32_t childId, const uint8_t* bytes, size_t size)
{
    auto found = childIndex.find (childId);
    if (found == childIndex.end())
        throw SerializationElementNotFoundError();

    auto& child = children[found->second];
    auto* rest = std::get_if<LongPropertyHeaderRest> (&child.rest);
    // Checked before anything is changed, so a child of the wrong type or kind is left as it was
    // when this throws.
    if (child.type != ElementType::longProperty || rest == nullptr || rest->kind != ValueKind::byteArray)
        throw SerializationElementTypeError();

    // Payload and header length have to change together, because writeTo takes the length from the
    // rest and the bytes from the payload. The new array may be longer or shorter than the old
    // one.
    child.payload.assign (bytes, bytes + size);
    rest->length = static_cast<uint32_t> (size);
}

// Besides returning the total, this refreshes payloadSize and checkByte for writeTo. The stored
// size covers the children with their headers; the returned one adds the root's own header.
uint64_t ElementTree::computeSize()
{
    uint64_t size = 0;
    for (const auto& child : children)
        size += headerSize (child.type) + child.payload.size();

    payloadSize = size;
    checkByte = computeCheckByte (id, static_cast<uint8_t> (ElementType::nested), payloadSize);
    return payloadSize + nestedHeaderSize;
}

void ElementTree::writeTo (juce::OutputStream& out) const
{
    uint8_t header[nestedHeaderSize];
    putLittleEndian (header, id, 4);
    header[4] = static_cast<uint8_t> (ElementType::nested);
    putLittleEndian (header + 5, payloadSize, 8);
    header[13] = checkByte;
    out.write (header, sizeof (header));

    for (const auto& child : children)
    {
        // Large enough for a nested child's header, the longest kind. Shorter headers fill only
        // the front, and headerSize decides how many bytes are written.
        uint8_t bytes[nestedHeaderSize] = {};
        putLittleEndian (bytes, child.id, 4);
        bytes[4] = static_cast<uint8_t> (child.type);

        if (auto* nested = std::get_if<NestedHeaderRest> (&child.rest))
        {
            putLittleEndian (bytes + 5, nested->size, 8);
            bytes[13] = nested->checkByte;
        }
        else if (auto* shortRest = std::get_if<ShortPropertyHeaderRest> (&child.rest))
        {
            bytes[5] = shortRest->length;
            bytes[6] = static_cast<uint8_t> (shortRest->kind);
        }
        else if (auto* longRest = std::get_if<LongPropertyHeaderRest> (&child.rest))
        {
            putLittleEndian (bytes + 5, longRest->length, 4);
            bytes[9] = static_cast<uint8_t> (longRest->kind);
        }
        else
        {
            // Record arrays, tuple arrays and blobs share this rest, a single 8 byte length.
            putLittleEndian (bytes + 5, std::get<ArrayHeaderRest> (child.rest).length, 8);
        }

        out.write (bytes, headerSize (child.type));
        writeBytes (out, child.payload.data(), child.payload.size());
    }
}
} // namespace vorn::SerializationV2Detail
