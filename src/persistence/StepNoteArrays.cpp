/*
 * Turns a riff's steps, notes and pitch shapes into arrays of fixed-size records and back. Each
 * writer copies a prepared record and then patches the values in at offsets taken from the
 * record's layout, so layouts and writers must agree on field numbers. Each reader passes two
 * callbacks to readRecordArray: one picks values out of a whole record by those same offsets, the
 * other looks up each field by id with a default. Notes also carry a layout version, which decides
 * the unit of their start and length.
 */
#include "persistence/StepNoteArrays.h"

#include "vorn/FixedRecord.h"

#include <cstring>

namespace vorn
{
namespace
{
// These keys serve the field-by-field callbacks only. The layouts below name the same ids again,
// so a field moved to another id has to change in both places. Id names and member names differ:
// density fills stutter, and lockDensity fills stutterLock.
constexpr Key volumeField{ZLStoredIds::step::volume};
constexpr Key densityField{ZLStoredIds::step::density};
constexpr Key lockVolumeField{ZLStoredIds::step::lockVolume};
constexpr Key lockDensityField{ZLStoredIds::step::lockDensity};

// The id called step fills a note's start, and the id called empty fills excluded.
constexpr Key startField{ZLStoredIds::note::step};
constexpr Key lengthField{ZLStoredIds::note::length};
constexpr Key pitchField{ZLStoredIds::note::pitch};
constexpr Key excludedField{ZLStoredIds::note::empty};
constexpr Key lockedField{ZLStoredIds::note::locked};
constexpr Key splitField{ZLStoredIds::note::split};

// For shapes, step fills start and amount fills depth.
constexpr Key shapeStartField{ZLStoredIds::bend::step};
constexpr Key shapeLengthField{ZLStoredIds::bend::length};
constexpr Key shapeIndexField{ZLStoredIds::bend::shapeIndex};
constexpr Key shapeAmountField{ZLStoredIds::bend::amount};

// Raise this when the unit or meaning of a note field changes, since readNotes picks its
// conversion by it. Version 2 counts start and length in hundredths of a step, version 1 in whole
// steps.
constexpr uint8_t currentNotesLayout = 2;

using SerializationV2Detail::fieldHeaderSize;

// The records as RecordWriter writes them below, field for field: most arrays are written and
// read whole through these, and anything else takes the field-by-field path.
constexpr FixedRecordLayout<4> stepRecord{std::array<FixedField, 4>{{
    {ZLStoredIds::step::volume, 1, ValueKind::unsignedInteger},
    {ZLStoredIds::step::density, 1, ValueKind::unsignedInteger},
    {ZLStoredIds::step::lockVolume, 1, ValueKind::boolean},
    {ZLStoredIds::step::lockDensity, 1, ValueKind::boolean},
}}};

// Start and length take two bytes because they count hundredths of a step: step 127 is 12700, far
// past the 255 that one byte holds. A field's position in this list is the number given to
// valueOffset, so reordering the list means renumbering the calls in writeNotes and readNotes.
constexpr FixedRecordLayout<6> noteRecord{std::array<FixedField, 6>{{
    {ZLStoredIds::note::step, 2, ValueKind::unsignedInteger},
    {ZLStoredIds::note::length, 2, ValueKind::unsignedInteger},
    {ZLStoredIds::note::pitch, 1, ValueKind::unsignedInteger},
    {ZLStoredIds::note::empty, 1, ValueKind::boolean},
    {ZLStoredIds::note::locked, 1, ValueKind::boolean},
    {ZLStoredIds::note::split, 1, ValueKind::boolean},
}}};

constexpr FixedRecordLayout<4> shapeRecord{std::array<FixedField, 4>{{
    {ZLStoredIds::bend::step, 1, ValueKind::unsignedInteger},
    {ZLStoredIds::bend::length, 1, ValueKind::unsignedInteger},
    {ZLStoredIds::bend::shapeIndex, 1, ValueKind::unsignedInteger},
    {ZLStoredIds::bend::amount, 1, ValueKind::unsignedInteger},
}}};

template <size_t N>
uint8_t* startRecord (const FixedRecordLayout<N>& layout, uint8_t* record)
{
    // The copy covers the whole record, so it must come before the values are stored; done later,
    // it would overwrite them. The caller's buffer needs room for layout.size() bytes.
    std::memcpy (record, layout.data(), layout.size());
    return record;
}

// The low byte goes first whatever the machine's own byte order: 300 is 0x012C and is stored as 2C
// 01. getU16 joins the two again as 0x2C + 0x01 * 256 = 300.
void putU16 (uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t> (value);
    at[1] = static_cast<uint8_t> (value >> 8);
}

uint16_t getU16 (const uint8_t* at)
{
    return static_cast<uint16_t> (at[0] | at[1] << 8);
}

// Note flags are uint8_t while the record holds a boolean, so the value passes through a local
// bool and comes out as exactly 0 or 1. An absent field gives 0.
void readFlag (const RecordReader& record, const Key& key, uint8_t& flag)
{
    bool value = false;
    record.readField<bool> (key, value, false);
    flag = value ? 1 : 0;
}
} // namespace

void writeStepsArray (Writer& writer, uint32_t id, const ZLStep* steps, size_t count)
{
    writer.writeEncodedRecordArray (id, count, stepRecord.size(),
                                    [steps] (size_t i, uint8_t* out)
                                    {
                                        const auto& step = steps[i];
                                        auto* record = startRecord (stepRecord, out);
                                        record[stepRecord.valueOffset (0)] = step.volume;
                                        record[stepRecord.valueOffset (1)] = step.stutter;
                                        record[stepRecord.valueOffset (2)] = step.volumeLock ? 1 : 0;
                                        record[stepRecord.valueOffset (3)] = step.stutterLock ? 1 : 0;
                                    });
}

void readStepsArray (const Reader& reader, uint32_t id, ZLStep* steps, size_t count)
{
    reader.readRecordArray (id, stepRecord.view(),
                            [steps, count] (size_t i, const uint8_t* record)
                            {
                                // The array may hold more records than the caller has steps, and
                                // storing past the end would corrupt memory. In the other
                                // direction, a step without a record is left as it was: with 100
                                // records and a count of 128, steps 100 to 127 keep their old
                                // values.
                                if (i >= count)
                                    return;

                                auto& step = steps[i];
                                step.volume = record[stepRecord.valueOffset (0)];
                                step.stutter = record[stepRecord.valueOffset (1)];
                                step.volumeLock = record[stepRecord.valueOffset (2)] != 0;
                                step.stutterLock = record[stepRecord.valueOffset (3)] != 0;
                            },
                            [steps, count] (size_t i, const RecordReader& record)
                            {
                                if (i >= count)
                                    return;

                                auto& step = steps[i];
                                // A record without a volume gets 80 and one without a density gets
                                // 1, so old step contents do not show through a missing field.
                                record.readField<uint8_t> (volumeField, step.volume, 80);
                                record.readField<uint8_t> (densityField, step.stutter, 1);
                                record.readField<bool> (lockVolumeField, step.volumeLock, false);
                                record.readField<bool> (lockDensityField, step.stutterLock, false);
                            });
}

void writeNotes (const NoteList& notes, Writer& writer)
{
    // The version goes into the same element as the notes. Without it readNotes would fall back to
    // layout 1 and take two-byte hundredths for one-byte whole steps.
    writer.backend().writeProperty<uint8_t> (notesLayoutVersionId, currentNotesLayout);
    writer.writeEncodedRecordArray (patternArrayId, notes.size(), noteRecord.size(),
                                    [&notes] (size_t i, uint8_t* out)
                                    {
                                        const auto& note = notes[i];
                                        auto* record = startRecord (noteRecord, out);
                                        putU16 (record + noteRecord.valueOffset (0), note.start);
                                        putU16 (record + noteRecord.valueOffset (1), note.length);
                                        record[noteRecord.valueOffset (2)] = note.pitch;
                                        record[noteRecord.valueOffset (3)] = note.excluded != 0 ? 1 : 0;
                                        record[noteRecord.valueOffset (4)] = note.locked != 0 ? 1 : 0;
                                        record[noteRecord.valueOffset (5)] = note.split != 0 ? 1 : 0;
                                    });
}

void readNotes (NoteList& notes, const Reader& reader)
{
    // Clearing comes first because both callbacks append, and their capacity check counts whatever
    // is already in the list.
    notes.clear();
    auto layout = reader.backend().readProperty<uint8_t> (notesLayoutVersionId, 1);
    // Every version from 2 upwards is read as hundredths of a step.
    const bool wholeSteps = layout < 2;

    // the whole-record form is the current layout's; the first layout is read field by field
    const auto wholeRecords = wholeSteps ? FixedRecordView{} : noteRecord.view();
    reader.readRecordArray (patternArrayId, wholeRecords,
                            [&notes] (size_t, const uint8_t* record)
                            {
                                // A static_vector cannot grow past its capacity, so this check
                                // must come before emplace_back.
                                if (notes.size() == notes.capacity())
                                    return;

                                notes.emplace_back();
                                auto& note = notes.back();
                                note.start = getU16 (record + noteRecord.valueOffset (0));
                                note.length = getU16 (record + noteRecord.valueOffset (1));
                                note.pitch = record[noteRecord.valueOffset (2)];
                                // A nonzero byte becomes 1, so the flags hold the same 0 or 1 that
                                // readFlag gives on the other path.
                                note.excluded = record[noteRecord.valueOffset (3)] != 0 ? 1 : 0;
                                note.locked = record[noteRecord.valueOffset (4)] != 0 ? 1 : 0;
                                note.split = record[noteRecord.valueOffset (5)] != 0 ? 1 : 0;
                            },
                            [&notes, wholeSteps] (size_t, const RecordReader& record)
                            {
                                // a riff holds at most 128 notes: further records are outside the model
                                if (notes.size() == notes.capacity())
                                    return;

                                notes.emplace_back();
                                auto& note = notes.back();

                                if (wholeSteps)
                                {
                                    // the first layout stored whole steps in one byte each
                                    uint8_t start = 0, length = 0;
                                    record.readField<uint8_t> (startField, start, 128);
                                    record.readField<uint8_t> (lengthField, length, 1);
                                    // The product is worked out as int, and even the largest, 255
                                    // * 100 = 25500, fits uint16_t. A stored start of 12 becomes
                                    // 1200 and a length of 3 becomes 300.
                                    note.start = static_cast<uint16_t> (start * 100);
                                    note.length = static_cast<uint16_t> (length * 100);
                                }
                                else
                                {
                                    record.readField<uint16_t> (startField, note.start, 3200);
                                    record.readField<uint16_t> (lengthField, note.length, 100);
                                }

                                record.readField<uint8_t> (pitchField, note.pitch, 0);
                                readFlag (record, excludedField, note.excluded);
                                readFlag (record, lockedField, note.locked);
                                readFlag (record, splitField, note.split);
                            });
}
} // namespace vorn

namespace vorn
{
void writePitchShapeArray (Writer& writer, uint32_t id, const ZLBend* shapes, size_t count)
{
    writer.writeEncodedRecordArray (id, count, shapeRecord.size(),
                                    [shapes] (size_t i, uint8_t* out)
                                    {
                                        const auto& shape = shapes[i];
                                        auto* record = startRecord (shapeRecord, out);
                                        record[shapeRecord.valueOffset (0)] = shape.start;
                                        record[shapeRecord.valueOffset (1)] = shape.length;
                                        record[shapeRecord.valueOffset (2)] = shape.shape;
                                        record[shapeRecord.valueOffset (3)] = shape.depth;
                                    });
}

void readPitchShapeArray (const Reader& reader, uint32_t id, std::vector<ZLBend>& shapes)
{
    reader.readRecordArray (id, shapeRecord.view(),
                            [&shapes] (size_t, const uint8_t* record)
                            {
                                // The values are passed by position, so this order has to follow
                                // the one in which ZLBend is initialised. There is no upper limit
                                // here: the list grows by one with each record.
                                shapes.push_back ({record[shapeRecord.valueOffset (0)],
                                                   record[shapeRecord.valueOffset (1)],
                                                   record[shapeRecord.valueOffset (2)],
                                                   record[shapeRecord.valueOffset (3)]});
                            },
                            [&shapes] (size_t, const RecordReader& record)
                            {
                                // The shape is filled before it is appended, so an exception from
                                // a field read leaves no half-read entry in the list.
                                ZLBend shape;
                                record.readField<uint8_t> (shapeStartField, shape.start, 128);
                                record.readField<uint8_t> (shapeLengthField, shape.length, 1);
                                record.readField<uint8_t> (shapeIndexField, shape.shape, 0);
                                record.readField<uint8_t> (shapeAmountField, shape.depth, 1);
                                shapes.push_back (shape);
                            });
}
} // namespace vorn
