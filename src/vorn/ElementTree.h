#pragma once

#include "vorn/Format.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vorn::SerializationV2Detail
{
/** A document's root element held in memory, so that one of its values can be replaced and the
    document written back without rewriting its content by hand. Only the root level is parsed;
    nested children stay raw bytes. One child is kept per id (a later duplicate is dropped), and
    children are written back in the order they were parsed. */
class ElementTree
{
public:
    /** Parses a whole document from the input's current position and remembers the output it is to
        be written back to. Any problem is a SerializationFormatError. */
    ElementTree (juce::InputStream& input, juce::OutputStream& output);

    /** Replaces the payload of the root's byte-array child with the id. Missing raises
        SerializationElementNotFoundError; a child that is not a long property of the byte-array
        kind raises SerializationElementTypeError. */
    template <size_t N>
    void setProperty (uint32_t id, const std::array<uint8_t, N>& bytes)
    {
        setByteArray (id, bytes.data(), N);
    }

    /** Recomputes the payload size and check byte from the children and returns the element's
        whole encoded size (payload plus the 14 header bytes). */
    uint64_t computeSize();

    /** Writes the root header and every child; the caller has positioned the stream and written the
        tag. */
    void writeTo (juce::OutputStream& out) const;

    /** The output given at parse time. */
    juce::OutputStream& getOutput() const noexcept { return output; }

    /** Number of root children kept. */
    size_t getNumChildren() const noexcept { return children.size(); }

private:
    struct Child
    {
        uint32_t id = 0;
        ElementType type = ElementType::nested;
        HeaderRest rest;
        std::vector<uint8_t> payload;
    };

    void setByteArray (uint32_t id, const uint8_t* bytes, size_t size);

    juce::OutputStream& output;
    uint32_t id = 0;
    uint8_t checkByte = 0;
    uint64_t payloadSize = 0;
    std::vector<Child> children;
    std::unordered_map<uint32_t, size_t> childIndex;
};
} // namespace vorn::SerializationV2Detail
