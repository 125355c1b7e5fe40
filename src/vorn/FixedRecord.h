#pragma once

#include "vorn/Format.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vorn
{
/** One field of a record whose fields never change: its id, value length and value kind. */
struct FixedField
{
    uint32_t id = 0;
    uint8_t length = 0;
    ValueKind kind = ValueKind::boolean;
};

/** What the array readers need of a fixed record layout. */
struct FixedRecordView
{
    const uint8_t* bytes = nullptr;
    const uint8_t* fixedMask = nullptr;
    size_t size = 0;

    /** True when the `size` bytes at `record` are this layout with any values. */
    bool matches (const uint8_t* record) const noexcept
    {
        // eight bytes at a time: this runs once per record of every riff
        uint64_t difference = 0;
        size_t i = 0;
        for (; i + 8 <= size; i += 8)
        {
            uint64_t stored, expected, mask;
            std::memcpy (&stored, record + i, 8);
            std::memcpy (&expected, bytes + i, 8);
            std::memcpy (&mask, fixedMask + i, 8);
            difference |= (stored ^ expected) & mask;
        }
        for (; i < size; ++i)
            difference |= static_cast<uint64_t> ((record[i] ^ bytes[i]) & fixedMask[i]);
        return difference == 0;
    }
};

/** The stored form of a record of fixed fields, length prefix included, with every value 0, and
    where each value goes: the bytes RecordWriter writes for those fields in that order, so that
    such records can be written and recognised whole. */
template <size_t N>
class FixedRecordLayout
{
public:
    static constexpr size_t lengthPrefixSize = 8;

    constexpr explicit FixedRecordLayout (const std::array<FixedField, N>& fields)
    {
        size_t at = lengthPrefixSize;
        for (size_t f = 0; f < N; ++f)
        {
            const auto& field = fields[f];
            for (size_t i = 0; i < 4; ++i)
            {
                bytes[at + i] = static_cast<uint8_t> (field.id >> (8 * i));
                bytes[at + 4 + i] = static_cast<uint8_t> (static_cast<uint32_t> (field.length) >> (8 * i));
            }
            bytes[at + 8] = static_cast<uint8_t> (field.kind);
            for (size_t i = 0; i < SerializationV2Detail::fieldHeaderSize; ++i)
                fixedMask[at + i] = 0xFF;
            at += SerializationV2Detail::fieldHeaderSize;
            offsets[f] = at;
            at += field.length;
        }

        recordSize = at;
        const auto fieldsLength = static_cast<uint64_t> (at - lengthPrefixSize);
        for (size_t i = 0; i < lengthPrefixSize; ++i)
        {
            bytes[i] = static_cast<uint8_t> (fieldsLength >> (8 * i));
            fixedMask[i] = 0xFF;
        }
    }

    /** Bytes of one record, its length prefix included. */
    constexpr size_t size() const noexcept { return recordSize; }

    /** Offset of field f's value within the record. */
    constexpr size_t valueOffset (size_t f) const noexcept { return offsets[f]; }

    /** The record with every value 0. */
    const uint8_t* data() const noexcept { return bytes.data(); }

    /** The layout as the array readers take it. */
    FixedRecordView view() const noexcept { return {bytes.data(), fixedMask.data(), recordSize}; }

    /** Largest record such a layout can describe. */
    static constexpr size_t maxSize = lengthPrefixSize + N * (SerializationV2Detail::fieldHeaderSize + 255);

private:
    std::array<uint8_t, maxSize> bytes{};
    std::array<uint8_t, maxSize> fixedMask{};
    std::array<size_t, N> offsets{};
    size_t recordSize = 0;
};
} // namespace vorn
