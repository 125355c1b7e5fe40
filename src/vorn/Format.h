#pragma once

#include <cstddef>
#include <cstdint>
#include <variant>

namespace vorn
{
/** The type byte of an element header. */
enum class ElementType : uint8_t
{
    nested = 0,
    shortProperty = 16,
    longProperty = 17,
    recordArray = 24,
    tupleArray = 32,
    blob = 48
};

/** The value kind byte of a property or a record field. */
enum class ValueKind : uint8_t
{
    boolean = 0,
    signedInteger = 1,
    unsignedInteger = 2,
    floatingPoint = 3,
    enumeration = 4,
    string = 16,
    pair = 17,
    byteArray = 19,
    bitSet = 20,
    integerRange = 128,
    byteBlock = 129
};

namespace SerializationV2Detail
{
/** The four bytes every document starts with. */
constexpr char documentTag[4] = {'z', 'l', 's', 't'};

constexpr size_t tagSize = 4;
constexpr size_t nestedHeaderSize = 14;
constexpr size_t shortPropertyHeaderSize = 7;
constexpr size_t longPropertyHeaderSize = 10;
constexpr size_t arrayHeaderSize = 13;
constexpr size_t fieldHeaderSize = 9;
constexpr size_t documentHeaderSize = tagSize + nestedHeaderSize;

/** Header rest of a nested element: the check byte and the payload size. */
struct NestedHeaderRest
{
    uint8_t checkByte = 0;
    uint64_t size = 0;
};

/** Header rest of a short property. */
struct ShortPropertyHeaderRest
{
    ValueKind kind = ValueKind::boolean;
    uint8_t length = 0;
};

/** Header rest of a long property. */
struct LongPropertyHeaderRest
{
    ValueKind kind = ValueKind::boolean;
    uint32_t length = 0;
};

/** Header rest of a record array, a tuple array or a blob. */
struct ArrayHeaderRest
{
    uint64_t length = 0;
};

/** Whatever follows the id and the type byte of a header. */
using HeaderRest =
    std::variant<NestedHeaderRest, ShortPropertyHeaderRest, LongPropertyHeaderRest, ArrayHeaderRest>;

/** What a scan of an element's children returns for one child. */
struct ElementLookup
{
    bool found = false;
    uint32_t id = 0;
    ElementType type = ElementType::nested;
    HeaderRest rest;
    uint64_t payloadPosition = 0;

    /** Number of payload bytes that follow the child's header. */
    uint64_t payloadSize() const noexcept;
};

/** True for the six type bytes a header may carry. */
constexpr bool isValidElementType (uint8_t type) noexcept
{
    return type == 0 || type == 16 || type == 17 || type == 24 || type == 32 || type == 48;
}

/** Bytes of a header of the given type that follow the id and type byte. */
constexpr size_t headerRestSize (ElementType type) noexcept
{
    switch (type)
    {
        case ElementType::nested:
            return 9;
        case ElementType::shortProperty:
            return 2;
        case ElementType::longProperty:
            return 5;
        case ElementType::recordArray:
        case ElementType::tupleArray:
        case ElementType::blob:
            return 8;
    }
    return 0;
}

/** Whole header size of an element of the given type. */
constexpr size_t headerSize (ElementType type) noexcept
{
    return 5 + headerRestSize (type);
}

/** Payload size named by a header rest. */
uint64_t payloadSizeOf (const HeaderRest& rest) noexcept;

/** The one-byte Pearson hash stored after a nested element's size: over the 4 id bytes, the type
    byte and the 8 size bytes, little-endian, exactly as stored. */
uint8_t computeCheckByte (uint32_t id, uint8_t type, uint64_t size) noexcept;
} // namespace SerializationV2Detail
} // namespace vorn
