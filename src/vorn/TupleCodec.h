#pragma once

#include "vorn/PayloadCodec.h"
#include "vorn/StreamIo.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <tuple>
#include <type_traits>

namespace vorn::SerializationV2Detail
{
/** How one member of a packed tuple is stored: bytes and bools in 1 byte, 32-bit identifiers in 4
    bytes little-endian, texts in the width-prefixed UTF-8 form; enumerations by their underlying
    type. */
template <typename T, typename Enable = void>
struct TupleMember;

template <>
struct TupleMember<uint8_t>
{
    static void write (juce::OutputStream& out, uint8_t value) { writeLittleEndian (out, value, 1); }
    static void read (juce::InputStream& in, uint8_t& value)
    {
        value = static_cast<uint8_t> (readLittleEndian (in, 1));
    }
};

template <>
struct TupleMember<bool>
{
    static void write (juce::OutputStream& out, bool value) { writeLittleEndian (out, value ? 1u : 0u, 1); }
    static void read (juce::InputStream& in, bool& value) { value = readLittleEndian (in, 1) != 0; }
};

template <>
struct TupleMember<uint32_t>
{
    static void write (juce::OutputStream& out, uint32_t value) { writeLittleEndian (out, value, 4); }
    static void read (juce::InputStream& in, uint32_t& value)
    {
        value = static_cast<uint32_t> (readLittleEndian (in, 4));
    }
};

template <>
struct TupleMember<juce::String>
{
    static void write (juce::OutputStream& out, const juce::String& value)
    {
        writeStringPayload (out, value);
    }
    static void read (juce::InputStream& in, juce::String& value)
    {
        value = readStringPayload (in, remainingBytes (in));
    }
};

template <typename E>
struct TupleMember<E, std::enable_if_t<std::is_enum_v<E>>>
{
    using Underlying = std::make_unsigned_t<std::underlying_type_t<E>>;
    static_assert (sizeof (Underlying) == 1 || sizeof (Underlying) == 4,
                   "tuple enumerations are 8 or 32 bits");

    static void write (juce::OutputStream& out, E value)
    {
        writeLittleEndian (out, static_cast<Underlying> (value), sizeof (Underlying));
    }

    static void read (juce::InputStream& in, E& value)
    {
        value = static_cast<E> (static_cast<Underlying> (readLittleEndian (in, sizeof (Underlying))));
    }
};

/** Writes a tuple's members back to back in declaration order. */
template <typename... Ts>
void writeTuple (juce::OutputStream& out, const std::tuple<Ts...>& tuple)
{
    std::apply ([&out] (const auto&... member)
                { (TupleMember<std::decay_t<decltype (member)>>::write (out, member), ...); },
                tuple);
}

/** Reads a tuple's members in declaration order; a tuple cut short is a SerializationFormatError. */
template <typename... Ts>
std::tuple<Ts...> readTuple (juce::InputStream& in)
{
    std::tuple<Ts...> tuple{};
    std::apply ([&in] (auto&... member)
                { (TupleMember<std::decay_t<decltype (member)>>::read (in, member), ...); },
                tuple);
    return tuple;
}

/** Makes a parameter a non-deduced context, so callers name the tuple types and pass lambdas. */
template <typename T>
struct NonDeducedType
{
    using type = T;
};

template <typename T>
using NonDeduced = typename NonDeducedType<T>::type;
} // namespace vorn::SerializationV2Detail
