/*
 * Turns steps, notes and pitch shapes into record arrays and back. Each write function passes the
 * writer a lambda that fills the fields of record i, and the matching read function passes the
 * reader a lambda that takes one stored record at a time. Both directions share the keys below, so
 * a pair must agree on key and value type for each field. Notes also carry a layout version, which
 * decides how their start and length are decoded.
 */
#include "vorn/StepNoteArrays.h"


namespace vorn
{
namespace
{
// These ids are part of the stored format. If one changes, records written earlier no longer match
// it, and the reader falls back to the default given for that field.
constexpr Key volumeField{ZLStoredIds::step::volume};
constexpr Key densityField{ZLStoredIds::step::density};
constexpr Key lockVolumeField{ZLStoredIds::step::lockVolume};
constexpr Key lockDensityField{ZLStoredIds::step::lockDensity};

constexpr Key startField{ZLStoredIds::note::step};
constexpr Key lengthField{ZLStoredIds::note::length};
constexpr Key pitchField{ZLStoredIds::note::pitch};
// The stored name differs from the member: this key carries `excluded`, with true for an excluded
// note.
constexpr Key excludedField{ZLStoredIds::note::empty};
constexpr Key lockedField{ZLStoredIds::note::locked};
constexpr Key splitField{ZLStoredIds::note::split};

constexpr Key shapeStartField{ZLStoredIds::bend::step};
constexpr Key shapeLengthField{ZLStoredIds::bend::length};
constexpr Key shapeIndexField{ZLStoredIds::bend::shapeIndex};
constexpr Key shapeAmountField{ZLStoredIds::bend::amount};

// Goes up when the meaning of a stored note field changes. The reader treats every version from 2
// upwards alike, so a new layout also needs its own branch in readNotes.
constexpr uint8_t currentNotesLayout = 2;

// Bridges a bool field and a note flag kept as uint8_t. The field is read into a real bool first,
// so the flag ends up as exactly 0 or 1, and as 0 when the field is absent.
void readFlag (const RecordReader& record, const Key& key, uint8_t& flag)
{
    bool value = false;
    record.readField<bool> (key, value, false);
    flag = value ? 1 : 0;
}
} // namespace

void writeStepsArray (Writer& writer, uint32_t id, const ZLStep* steps, size_t count)
{
    // The lambda indexes the caller's memory directly, so `steps` must point to at least `count`
    // elements.
    writer.writeRecordArray (id, count,
                             [steps] (RecordWriter& record, size_t i)
                             {
                                 const auto& step = steps[i];
                                 record.writeField<uint8_t> (volumeField, step.volume);
                                 // The density keys carry the `stutter` members. The reader uses
                                 // the same pairing, so change both together.
                                 record.writeField<uint8_t> (densityField, step.stutter);
                                 record.writeField<bool> (lockVolumeField, step.volumeLock);
                                 record.writeField<bool> (lockDensityField, step.stutterLock);
                             });
}

void readStepsArray (const Reader& reader, uint32_t id, ZLStep* steps, size_t count)
{
    reader.readRecordArray (id,
                            [steps, count] (size_t i, const RecordReader& record)
                            {
                                // The index comes from the stored array, which may be longer than
                                // the caller's. With count 128, record 128 is dropped here instead
                                // of being written past the last step. In a shorter array, the
                                // steps without a record keep the values they had.
                                if (i >= count)
                                    return;

                                auto& step = steps[i];
                                record.readField<uint8_t> (volumeField, step.volume, 80);
                                record.readField<uint8_t> (densityField, step.stutter, 1);
                                record.readField<bool> (lockVolumeField, step.volumeLock, false);
                                record.readField<bool> (lockDensityField, step.stutterLock, false);
                            });
}

void writeNotes (const NoteList& notes, Writer& writer)
{
    // The version goes into the same element as the array, where readNotes looks for it before it
    // decodes any record. Without it the notes would be taken for layout 1 and their times
    // multiplied by 100.
    writer.backend().writeProperty<uint8_t> (notesLayoutVersionId, currentNotesLayout);
    writer.writeRecordArray (patternArrayId, notes.size(),
                             [&notes] (RecordWriter& record, size_t i)
                             {
                                 const auto& note = notes[i];
                                 record.writeField<uint16_t> (startField, note.start);
                                 record.writeField<uint16_t> (lengthField, note.length);
                                 record.writeField<uint8_t> (pitchField, note.pitch);
                                 // The flags are bytes in memory but bools in the record, so any
                                 // nonzero value is stored as true and comes back as 1.
                                 record.writeField<bool> (excludedField, note.excluded != 0);
                                 record.writeField<bool> (lockedField, note.locked != 0);
                                 record.writeField<bool> (splitField, note.split != 0);
                             });
}

void readNotes (NoteList& notes, const Reader& reader)
{
    notes.clear();
    // An absent version counts as layout 1. It is read before the array because the lambda needs
    // the answer for its first record.
    auto layout = reader.backend().readProperty<uint8_t> (notesLayoutVersionId, 1);
    const bool wholeSteps = layout < 2;

    reader.readRecordArray (patternArrayId,
                            [&notes, wholeSteps] (size_t, const RecordReader& record)
                            {
                                // a riff holds at most 128 notes: further records are outside the model
                                if (notes.size() == notes.capacity())
                                    return;

                                // The note is added first and then filled in place through the
                                // reference. The capacity check above guarantees room for it.
                                notes.emplace_back();
                                auto& note = notes.back();

                                if (wholeSteps)
                                {
                                    // the first layout stored whole steps in one byte each
                                    uint8_t start = 0, length = 0;
                                    record.readField<uint8_t> (startField, start, 128);
                                    record.readField<uint8_t> (lengthField, length, 1);
                                    // Scales whole steps to the hundredths used in memory: a
                                    // stored start of 4 becomes 400 and a length of 1 becomes 100.
                                    // The largest byte, 255, gives 25500, which still fits in 16
                                    // bits.
                                    note.start = static_cast<uint16_t> (start * 100);
                                    note.length = static_cast<uint16_t> (length * 100);
                                }
                                else
                                {
                                    // Layout 2 already stores hundredths of a step, so the values
                                    // go straight into the note. The default length of 100 is one
                                    // whole step, the same as the default of 1 in the other
                                    // branch.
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
    // As with the steps, `shapes` must hold at least `count` elements. The `shape` and `depth`
    // members go under the shapeIndex and amount ids.
    writer.writeRecordArray (id, count,
                             [shapes] (RecordWriter& record, size_t i)
                             {
                                 const auto& shape = shapes[i];
                                 record.writeField<uint8_t> (shapeStartField, shape.start);
                                 record.writeField<uint8_t> (shapeLengthField, shape.length);
                                 record.writeField<uint8_t> (shapeIndexField, shape.shape);
                                 record.writeField<uint8_t> (shapeAmountField, shape.depth);
                             });
}

// Appends one shape per record and does not empty the vector first, so a caller that wants just
// the stored shapes must pass an empty one. No upper limit is applied here.
void readPitchShapeArray (const Reader& reader, uint32_t id, std::vector<ZLBend>& shapes)
{
    reader.readRecordArray (id,
                            [&shapes] (size_t, const RecordReader& record)
                            {
                                ZLBend shape;
                                record.readField<uint8_t> (shapeStartField, shape.start, 128);
                                record.readField<uint8_t> (shapeLengthField, shape.length, 1);
                                record.readField<uint8_t> (shapeIndexField, shape.shape, 0);
                                record.readField<uint8_t> (shapeAmountField, shape.depth, 1);
                                shapes.push_back (shape);
                            });
}
} // namespace vorn
