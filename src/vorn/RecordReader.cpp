/*
 * Fetches single fields of one record by id, using a prebuilt index instead of parsing the record
 * again. A lookup gives the field's position and length, the length is checked for fixed-size
 * types, and the value then comes straight from memory if the array's bytes are at hand, or else
 * through a window on the payload stream. Both routes have to yield the same value. Each read
 * starts from the indexed position, so fields may be requested in any order. The index and payload
 * are held by reference and must outlive the reader.
 */
#include "vorn/RecordReader.h"

#include "vorn/PayloadCodec.h"
#include "vorn/PropertyCodec.h"
#include "vorn/SerializationElementIdError.h"
#include "vorn/StreamIo.h"
#include "vorn/SubregionStream.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace vorn
{
using namespace SerializationV2Detail;

namespace
{
// Records with this many fields are sorted by id and searched; shorter ones are scanned.
constexpr size_t sortedIndexThreshold = 8;

// Limits a stream read to the field's own bytes; the position is relative to the array's payload,
// which is also what the payload stream covers.
SubregionStream fieldWindow (juce::InputStream& payload, const FieldEntry& field)
{
    return SubregionStream (payload, static_cast<juce::int64> (field.position), field.length);
}
} // namespace

RecordReader::RecordReader (const FieldIndex& index, juce::InputStream& arrayPayload, const uint8_t* arrayBytes)
    : fields (index)
    , payload (arrayPayload)
    , bytes (arrayBytes)
{
}

const FieldEntry* RecordReader::findField (uint32_t id) const noexcept
{
    // This test must agree with whoever fills the index: from the threshold upwards the entries
    // have to be in ascending id order, or the binary search below can miss a field that exists.
    if (fields.size() < sortedIndexThreshold)
    {
        auto found =
            std::find_if (fields.begin(), fields.end(), [id] (const FieldEntry& f) { return f.id == id; });
        return found == fields.end() ? nullptr : &*found;
    }

    auto found = std::lower_bound (fields.begin(), fields.end(), id,
                                   [] (const FieldEntry& f, uint32_t wanted) { return f.id < wanted; });
    // lower_bound gives the first id not below the wanted one, so a search for 6 among 5 and 9
    // stops at 9; the equality test turns that into a miss.
    return found != fields.end() && found->id == id ? &*found : nullptr;
}

const FieldEntry* RecordReader::lookUp (const Key& key) const
{
    if (key.empty())
        throw SerializationElementIdError();
    return findField (key.last());
}

template <>
void RecordReader::readField<uint8_t> (const Key& key, uint8_t& value, const uint8_t& defaultValue) const
{
    auto* field = lookUp (key);
    if (field == nullptr)
    {
        value = defaultValue;
        return;
    }
    // Checked before either route is taken, because the direct access below does no bounds check
    // of its own.
    if (field->length != 1)
        throwWrongPropertySize();

    if (bytes != nullptr)
    {
        value = bytes[field->position];
        return;
    }
    auto window = fieldWindow (payload, *field);
    value = static_cast<uint8_t> (readLittleEndian (window, 1));
}

template <>
void RecordReader::readField<uint16_t> (const Key& key, uint16_t& value, const uint16_t& defaultValue) const
{
    auto* field = lookUp (key);
    if (field == nullptr)
    {
        value = defaultValue;
        return;
    }
    if (field->length != 2)
        throwWrongPropertySize();

    if (bytes != nullptr)
    {
        // Assembled byte by byte, so neither alignment nor host byte order matters: 34 12 gives
        // 0x34 | 0x1200 = 0x1234.
        value = static_cast<uint16_t> (bytes[field->position] | bytes[field->position + 1] << 8);
        return;
    }
    auto window = fieldWindow (payload, *field);
    value = static_cast<uint16_t> (readLittleEndian (window, 2));
}

template <>
void RecordReader::readField<bool> (const Key& key, bool& value, const bool& defaultValue) const
{
    auto* field = lookUp (key);
    // An empty field counts as absent, since there is no first byte to test; longer fields are
    // accepted and their remaining bytes ignored.
    if (field == nullptr || field->length == 0)
    {
        value = defaultValue;
        return;
    }

    if (bytes != nullptr)
    {
        value = bytes[field->position] != 0;
        return;
    }
    auto window = fieldWindow (payload, *field);
    value = readLittleEndian (window, 1) != 0;
}

template <>
void RecordReader::readField<juce::MemoryBlock> (const Key& key, juce::MemoryBlock& value,
                                                 const juce::MemoryBlock& defaultValue) const
{
    auto* field = lookUp (key);
    if (field == nullptr)
    {
        // copying an empty block hands null pointers to memcpy
        value.replaceAll (defaultValue.getData(), defaultValue.getSize());
        return;
    }

    if (bytes != nullptr)
    {
        // The stored length goes along so that the byte count inside the payload can be checked
        // against the field's extent.
        readByteBlockPayload (bytes + field->position, field->length, value);
        return;
    }
    auto window = fieldWindow (payload, *field);
    readByteBlockPayload (window, field->length, value);
}

bool RecordReader::viewByteBlock (const Key& key, const uint8_t*& data, size_t& size) const
{
    auto* field = lookUp (key);
    // Both cases leave data and size untouched, so a caller that gets false can fall back to
    // readField, which handles either one.
    if (field == nullptr || bytes == nullptr)
        return false;

    std::tie (data, size) = byteBlockPayloadView (bytes + field->position, field->length);
    return true;
}

template <>
void RecordReader::readField<std::array<uint8_t, 128>> (const Key& key, std::array<uint8_t, 128>& value,
                                                        const std::array<uint8_t, 128>& defaultValue) const
{
    auto* field = lookUp (key);
    if (field == nullptr)
    {
        value = defaultValue;
        return;
    }
    // Needs an exact match, unlike the byte-array property codec, which also takes longer
    // payloads.
    if (field->length != value.size())
        throwWrongPropertySize();

    if (bytes != nullptr)
    {
        std::memcpy (value.data(), bytes + field->position, value.size());
        return;
    }
    auto window = fieldWindow (payload, *field);
    readExact (window, value.data(), value.size());
}
} // namespace vorn
