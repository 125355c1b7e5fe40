/*
 * Takes a serialized state apart into its top-level elements and joins them again, so that tests
 * can build and edit states. A blob, a nested element or a writer callback all end in
 * parseChildren, which keeps each element as its complete raw bytes. Edits find elements in that
 * list by id, and toBlob and toNested put the bytes under a fresh header. Deeper elements are not
 * parsed: to change one, open its parent with fromNested and put the result of toNested back.
 */
#include "StateDocument.h"

#include "vorn/Format.h"

#include <stdexcept>

namespace kestro::test
{
namespace
{
// The cast comes before the shift because an int is too narrow for shifts of 32 bits or more. The
// bytes 2C 01 give 44 + 256 = 300.
uint64_t littleEndian (const uint8_t* bytes, size_t width)
{
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value |= (uint64_t) bytes[i] << (8 * i);
    return value;
}

void appendLittleEndian (juce::MemoryOutputStream& out, uint64_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        out.writeByte ((char) (uint8_t) (value >> (8 * i)));
}

// Byte 4 is the type, which fixes the header size and the width of the length that starts at byte
// 5. For type 16 a length of 4 makes 7 + 4 = 11 bytes in all.
std::vector<StateDocument::Child> parseChildren (const uint8_t* data, size_t size)
{
    std::vector<StateDocument::Child> children;
    size_t position = 0;
    while (position < size)
    {
        const auto* head = data + position;
        const auto type = head[4];
        uint64_t headerSize = 0, payload = 0;
        switch (type)
        {
            case 0: headerSize = 14, payload = littleEndian (head + 5, 8); break;
            case 16: headerSize = 7, payload = head[5]; break;
            case 17: headerSize = 10, payload = littleEndian (head + 5, 4); break;
            case 24:
            case 32:
            case 48: headerSize = 13, payload = littleEndian (head + 5, 8); break;
            default: throw std::runtime_error ("unknown element type");
        }
        const auto whole = (size_t) (headerSize + payload);
        if (whole > size - position)
            throw std::runtime_error ("element runs past its parent");
        children.push_back ({(uint32_t) littleEndian (head, 4), type, juce::MemoryBlock (head, whole)});
        position += whole;
    }
    return children;
}

// The size covers the children with their headers but not this element's own 14 bytes: children of
// 11 and 20 bytes give a size of 31 and 45 bytes in all. The check byte depends on the size, so
// both are worked out anew.
juce::MemoryBlock nestedBytes (uint32_t id, const std::vector<StateDocument::Child>& children)
{
    uint64_t size = 0;
    for (const auto& child : children)
        size += child.bytes.getSize();

    juce::MemoryOutputStream out;
    appendLittleEndian (out, id, 4);
    out.writeByte (0);
    appendLittleEndian (out, size, 8);
    out.writeByte ((char) vorn::SerializationV2Detail::computeCheckByte (id, 0, size));
    for (const auto& child : children)
        out.write (child.bytes.getData(), child.bytes.getSize());
    return out.getMemoryBlock();
}
} // namespace

StateDocument StateDocument::fromBlob (const juce::MemoryBlock& blob)
{
    // 18 is the 4-byte signature plus the root's 14-byte header; a blob of just that length has no
    // children.
    if (blob.getSize() < 18)
        throw std::runtime_error ("not a document");
    StateDocument document;
    document.children = parseChildren ((const uint8_t*) blob.getData() + 18, blob.getSize() - 18);
    return document;
}

StateDocument StateDocument::fromNested (const Child& nested)
{
    StateDocument document;
    document.children = parseChildren ((const uint8_t*) nested.bytes.getData() + 14, nested.bytes.getSize() - 14);
    return document;
}

StateDocument StateDocument::written (const std::function<void (vorn::Writer&)>& write)
{
    juce::MemoryBlock blob;
    {
        juce::MemoryOutputStream stream (blob, false);
        {
            vorn::Writer writer (stream);
            write (writer);
        }
        // The writer has ended by now, so its output is complete. The flush trims the block to the
        // bytes written; spare room at its end would be parsed as elements.
        stream.flush();
    }
    return fromBlob (blob);
}

juce::MemoryBlock StateDocument::toBlob() const
{
    juce::MemoryOutputStream out;
    out.write ("zlst", 4);
    const auto root = nestedBytes (0, children);
    out.write (root.getData(), root.getSize());
    return out.getMemoryBlock();
}

StateDocument::Child StateDocument::toNested (uint32_t id) const
{
    return {id, 0, nestedBytes (id, children)};
}

std::vector<uint32_t> StateDocument::ids() const
{
    std::vector<uint32_t> result;
    for (const auto& child : children)
        result.push_back (child.id);
    return result;
}

bool StateDocument::has (uint32_t id) const
{
    for (const auto& child : children)
        if (child.id == id)
            return true;
    return false;
}

const StateDocument::Child& StateDocument::get (uint32_t id) const
{
    for (const auto& child : children)
        if (child.id == id)
            return child;
    throw std::runtime_error ("no such child");
}

void StateDocument::remove (uint32_t id)
{
    children.erase (std::remove_if (children.begin(), children.end(), [id] (const Child& c) { return c.id == id; }),
                    children.end());
}

// Overwrites the first match in place, which keeps the order, or appends when there is none. The
// replacement keeps its own id, even if that differs from the one searched for.
void StateDocument::replace (uint32_t id, const Child& replacement)
{
    for (auto& child : children)
    {
        if (child.id == id)
        {
            child = replacement;
            return;
        }
    }
    children.push_back (replacement);
}

void StateDocument::replaceWith (const std::function<void (vorn::Writer&)>& write)
{
    // The loop names a member of the temporary document directly, which keeps that document alive
    // until the loop ends.
    for (const auto& child : written (write).children)
        replace (child.id, child);
}
} // namespace kestro::test
