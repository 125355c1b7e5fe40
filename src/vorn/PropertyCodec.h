#pragma once

#include "vorn/Format.h"
#include "vorn/PayloadCodec.h"
#include "vorn/PayloadOutputStream.h"
#include "vorn/StreamIo.h"

#include <juce_core/juce_core.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace vorn::SerializationV2Detail
{
/** Raises SerializationElementTypeError "wrong property size". */
[[noreturn]] void throwWrongPropertySize();

/** Writes an unsigned value in the fewest of 1, 2, 4 or 8 bytes, at most `maxWidth`. */
void writeCompactUnsigned (juce::OutputStream& out, uint64_t value, size_t maxWidth);

/** Writes a signed 32-bit value in the fewest of 1, 2 or 4 bytes. */
void writeCompactSigned (juce::OutputStream& out, int32_t value);

/** Reads an unsigned value stored in 1, 2, 4 or 8 bytes but at most `maxWidth`; a longer payload
    raises "wrong property size", an empty or odd-width one gives the default. */
uint64_t readCompactUnsigned (juce::InputStream& in, uint64_t length, size_t maxWidth, uint64_t defaultValue);

/** Reads a signed value stored in 1, 2 or 4 bytes, sign-extended; the same rules as above. */
int32_t readCompactSigned (juce::InputStream& in, uint64_t length, int32_t defaultValue);

/** Raises "wrong property size" when a fixed-size payload is shorter than its value. */
void requireAtLeast (uint64_t length, uint64_t needed);

/** How one value type is stored as a property: its element type, its value kind, and the payload
    writer and reader. The reader is given the stream at the payload and the stored length, which
    lies within the enclosing element; it returns the value or the default. */
template <typename T, typename Enable = void>
struct PropertyCodec;

template <>
struct PropertyCodec<bool>
{
    static constexpr ElementType type = ElementType::shortProperty;
    static constexpr ValueKind kind = ValueKind::boolean;

    static void write (juce::OutputStream& out, bool value) { writeLittleEndian (out, value ? 1u : 0u, 1); }

    static bool read (juce::InputStream& in, uint64_t length, bool defaultValue)
    {
        // any length is accepted: the first byte decides, and an empty payload has none
        return length == 0 ? defaultValue : readLittleEndian (in, 1) != 0;
    }
};

template <>
struct PropertyCodec<uint8_t>
{
    static constexpr ElementType type = ElementType::shortProperty;
    static constexpr ValueKind kind = ValueKind::unsignedInteger;

    static void write (juce::OutputStream& out, uint8_t value) { writeLittleEndian (out, value, 1); }

    static uint8_t read (juce::InputStream& in, uint64_t length, uint8_t defaultValue)
    {
        return static_cast<uint8_t> (readCompactUnsigned (in, length, 1, defaultValue));
    }
};

template <>
struct PropertyCodec<uint16_t>
{
    static constexpr ElementType type = ElementType::shortProperty;
    static constexpr ValueKind kind = ValueKind::unsignedInteger;

    static void write (juce::OutputStream& out, uint16_t value) { writeCompactUnsigned (out, value, 2); }

    static uint16_t read (juce::InputStream& in, uint64_t length, uint16_t defaultValue)
    {
        return static_cast<uint16_t> (readCompactUnsigned (in, length, 2, defaultValue));
    }
};

template <>
struct PropertyCodec<uint64_t>
{
    static constexpr ElementType type = ElementType::shortProperty;
    static constexpr ValueKind kind = ValueKind::unsignedInteger;

    static void write (juce::OutputStream& out, uint64_t value) { writeCompactUnsigned (out, value, 8); }

    static uint64_t read (juce::InputStream& in, uint64_t length, uint64_t defaultValue)
    {
        return readCompactUnsigned (in, length, 8, defaultValue);
    }
};

template <>
struct PropertyCodec<int32_t>
{
    static constexpr ElementType type = ElementType::shortProperty;
    static constexpr ValueKind kind = ValueKind::signedInteger;

    static void write (juce::OutputStream& out, int32_t value) { writeCompactSigned (out, value); }

    static int32_t read (juce::InputStream& in, uint64_t length, int32_t defaultValue)
    {
        return readCompactSigned (in, length, defaultValue);
    }
};

template <>
struct PropertyCodec<int8_t>
{
    static constexpr ElementType type = ElementType::shortProperty;
    static constexpr ValueKind kind = ValueKind::signedInteger;

    static void write (juce::OutputStream& out, int8_t value)
    {
        writeLittleEndian (out, static_cast<uint8_t> (value), 1);
    }

    static int8_t read (juce::InputStream& in, uint64_t length, int8_t defaultValue)
    {
        if (length > 1)
            throwWrongPropertySize();
        return length == 1 ? static_cast<int8_t> (readLittleEndian (in, 1)) : defaultValue;
    }
};

/** Enumerations of one byte are stored with the enumeration kind; wider ones as signed integers. */
template <typename E>
struct PropertyCodec<E, std::enable_if_t<std::is_enum_v<E>>>
{
    using Underlying = std::underlying_type_t<E>;
    static constexpr bool oneByte = sizeof (Underlying) == 1;
    static_assert (sizeof (Underlying) <= 4, "enumerations are stored in at most 32 bits");

    static constexpr ElementType type = ElementType::shortProperty;
    static constexpr ValueKind kind = oneByte ? ValueKind::enumeration : ValueKind::signedInteger;

    static void write (juce::OutputStream& out, E value)
    {
        if constexpr (oneByte)
            writeLittleEndian (out, static_cast<uint8_t> (value), 1);
        else
            writeCompactSigned (out, static_cast<int32_t> (value));
    }

    static E read (juce::InputStream& in, uint64_t length, E defaultValue)
    {
        if constexpr (oneByte)
            return static_cast<E> (readCompactUnsigned (in, length, 1, static_cast<uint8_t> (defaultValue)));
        else
            return static_cast<E> (readCompactSigned (in, length, static_cast<int32_t> (defaultValue)));
    }
};

template <>
struct PropertyCodec<double>
{
    static constexpr ElementType type = ElementType::longProperty;
    static constexpr ValueKind kind = ValueKind::floatingPoint;

    static void write (juce::OutputStream& out, double value)
    {
        uint64_t bits = 0;
        std::memcpy (&bits, &value, sizeof (bits));
        writeLittleEndian (out, bits, 8);
    }

    static double read (juce::InputStream& in, uint64_t length, double)
    {
        if (length != 8)
            throwWrongPropertySize();
        auto bits = readLittleEndian (in, 8);
        double value = 0;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }
};

/** A single-precision float: the same kind as a double, in 4 bytes. */
template <>
struct PropertyCodec<float>
{
    static constexpr ElementType type = ElementType::longProperty;
    static constexpr ValueKind kind = ValueKind::floatingPoint;

    static void write (juce::OutputStream& out, float value)
    {
        uint32_t bits = 0;
        std::memcpy (&bits, &value, sizeof (bits));
        writeLittleEndian (out, bits, 4);
    }

    static float read (juce::InputStream& in, uint64_t length, float)
    {
        if (length != 4)
            throwWrongPropertySize();
        auto bits = static_cast<uint32_t> (readLittleEndian (in, 4));
        float value = 0;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }
};

template <>
struct PropertyCodec<juce::String>
{
    static constexpr ElementType type = ElementType::longProperty;
    static constexpr ValueKind kind = ValueKind::string;

    static void write (juce::OutputStream& out, const juce::String& value)
    {
        writeStringPayload (out, value);
    }

    static juce::String read (juce::InputStream& in, uint64_t length, const juce::String&)
    {
        return readStringPayload (in, length);
    }
};

/** Write-only: a C string, taken as UTF-8. */
template <>
struct PropertyCodec<const char*>
{
    static constexpr ElementType type = ElementType::longProperty;
    static constexpr ValueKind kind = ValueKind::string;

    static void write (juce::OutputStream& out, const char* value) { writeStringPayload (out, value); }
};

/** A pair of integers, each member at its own fixed width. */
template <typename A, typename B>
struct PropertyCodec<std::pair<A, B>, std::enable_if_t<std::is_integral_v<A> && std::is_integral_v<B>>>
{
    static constexpr ElementType type = ElementType::longProperty;
    static constexpr ValueKind kind = ValueKind::pair;

    static void write (juce::OutputStream& out, const std::pair<A, B>& value)
    {
        writeLittleEndian (out, static_cast<uint64_t> (value.first), sizeof (A));
        writeLittleEndian (out, static_cast<uint64_t> (value.second), sizeof (B));
    }

    static std::pair<A, B> read (juce::InputStream& in, uint64_t length, const std::pair<A, B>&)
    {
        // the members are read from the payload start; a payload too short to hold them is refused
        requireAtLeast (length, sizeof (A) + sizeof (B));
        auto first = static_cast<A> (readLittleEndian (in, sizeof (A)));
        auto second = static_cast<B> (readLittleEndian (in, sizeof (B)));
        return {first, second};
    }
};

template <size_t N>
struct PropertyCodec<std::array<uint8_t, N>>
{
    static constexpr ElementType type = ElementType::longProperty;
    static constexpr ValueKind kind = ValueKind::byteArray;

    static void write (juce::OutputStream& out, const std::array<uint8_t, N>& value)
    {
        writeBytes (out, value.data(), N);
    }

    static std::array<uint8_t, N> read (juce::InputStream& in, uint64_t length, const std::array<uint8_t, N>&)
    {
        requireAtLeast (length, N);
        std::array<uint8_t, N> value{};
        readExact (in, value.data(), N);
        return value;
    }
};

/** A set of up to 16 members: member i is bit i of a little-endian 16-bit word. */
template <size_t N>
struct PropertyCodec<std::bitset<N>>
{
    static_assert (N <= 16, "bit sets are stored in 16 bits");

    static constexpr ElementType type = ElementType::longProperty;
    static constexpr ValueKind kind = ValueKind::bitSet;

    static void write (juce::OutputStream& out, const std::bitset<N>& value)
    {
        writeLittleEndian (out, value.to_ulong(), 2);
    }

    static std::bitset<N> read (juce::InputStream& in, uint64_t length, const std::bitset<N>&)
    {
        requireAtLeast (length, 2);
        return std::bitset<N> (static_cast<unsigned long> (readLittleEndian (in, 2)));
    }
};

template <>
struct PropertyCodec<juce::Range<int>>
{
    static constexpr ElementType type = ElementType::longProperty;
    static constexpr ValueKind kind = ValueKind::integerRange;

    static void write (juce::OutputStream& out, const juce::Range<int>& value)
    {
        writeLittleEndian (out, static_cast<uint32_t> (value.getStart()), 4);
        writeLittleEndian (out, static_cast<uint32_t> (value.getEnd()), 4);
    }

    static juce::Range<int> read (juce::InputStream& in, uint64_t length, const juce::Range<int>&)
    {
        if (length != 8)
            throwWrongPropertySize();
        auto start = static_cast<int32_t> (static_cast<uint32_t> (readLittleEndian (in, 4)));
        auto end = static_cast<int32_t> (static_cast<uint32_t> (readLittleEndian (in, 4)));
        return {start, std::max (start, end)};
    }
};

/** The payload buffer a property of the given element type is built in. */
template <ElementType type>
using PayloadBufferFor =
    std::conditional_t<type == ElementType::shortProperty, ShortPayloadBuffer, LongPayloadBuffer>;
} // namespace vorn::SerializationV2Detail
