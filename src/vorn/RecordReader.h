#pragma once

#include "vorn/Key.h"

#include <juce_core/juce_core.h>

#include <boost/container/small_vector.hpp>

#include <array>
#include <cstdint>

namespace vorn
{
/** One entry of a record's field index. */
struct FieldEntry
{
    uint8_t kind = 0;
    uint32_t length = 0;
    uint64_t position = 0; // relative to the start of the array's payload
    uint32_t id = 0;
};

/** A record's fields, indexed once per record; 32 entries live inline. */
using FieldIndex = boost::container::small_vector<FieldEntry, 32>;

/** What a record-array consumer is given for one record: the record's field index and the window
    over the array's payload. */
class RecordReader
{
public:
    /** Reads fields through the given index and array window, both owned by the array reader; when
        the array's payload lies in memory, `arrayBytes` points at its start and fields are read there. */
    RecordReader (const FieldIndex& index, juce::InputStream& arrayPayload, const uint8_t* arrayBytes = nullptr);

    /** Reads one field by the key's last id into `value`, or stores the default when the record has
        no such field. Instances: uint8_t (length must be 1), uint16_t (length must be 2), bool (first
        byte, any non-zero is true) and juce::MemoryBlock (width-prefixed bytes). A wrong length
        raises SerializationElementTypeError "wrong property size"; an empty key raises
        SerializationElementIdError. The field's kind is not checked. */
    template <typename T>
    void readField (const Key& key, T& value, const T& defaultValue) const;

    /** Where a width-prefixed byte field lies, when the array's payload is in memory: the bytes
        are not copied and stay valid as long as the document's bytes. False when the record has no
        such field or the payload is read through a stream (readField copies then). A count that runs
        past the field is a SerializationFormatError, as in readField. */
    bool viewByteBlock (const Key& key, const uint8_t*& data, size_t& size) const;

    /** The first field with the id (the binary search of a sorted index finds some field with the
        id), or nullptr. */
    const FieldEntry* findField (uint32_t id) const noexcept;

private:
    const FieldEntry* lookUp (const Key& key) const;

    const FieldIndex& fields;
    juce::InputStream& payload;
    const uint8_t* bytes;
};

template <>
void RecordReader::readField<uint8_t> (const Key& key, uint8_t& value, const uint8_t& defaultValue) const;
template <>
void RecordReader::readField<uint16_t> (const Key& key, uint16_t& value, const uint16_t& defaultValue) const;
template <>
void RecordReader::readField<bool> (const Key& key, bool& value, const bool& defaultValue) const;
template <>
void RecordReader::readField<juce::MemoryBlock> (const Key& key, juce::MemoryBlock& value,
                                                 const juce::MemoryBlock& defaultValue) const;
template <>
void RecordReader::readField<std::array<uint8_t, 128>> (const Key& key, std::array<uint8_t, 128>& value,
                                                        const std::array<uint8_t, 128>& defaultValue) const;
} // namespace vorn
