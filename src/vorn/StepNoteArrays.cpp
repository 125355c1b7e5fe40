#include "vorn/StepNoteArrays.h"

#include "vorn/Fnv1a.h"

namespace vorn
{
namespace
{
constexpr Key volumeField{0x2EE0698Fu};
constexpr Key densityField{0x72B9059Bu};
constexpr Key lockVolumeField{0xC1C42804u};
constexpr Key lockDensityField{0x06004226u};

constexpr Key startField{0xC7441A0Fu};
constexpr Key lengthField{0x83D03615u};
constexpr Key pitchField{0xBD324AB1u};
constexpr Key excludedField{0x18A7BEEEu};
constexpr Key lockedField{0xCE164093u};
constexpr Key splitField{0x449788A4u};

// the ids are the hashes of the field names where those are known
static_assert (fnv1a ("volume") == volumeField.last() && fnv1a ("density") == densityField.last());
static_assert (fnv1a ("lockVolume") == lockVolumeField.last() &&
               fnv1a ("lockDensity") == lockDensityField.last());
static_assert (fnv1a ("step") == startField.last() && fnv1a ("length") == lengthField.last());
static_assert (fnv1a ("pitch") == pitchField.last() && fnv1a ("locked") == lockedField.last());
static_assert (fnv1a ("pattern") == patternArrayId);

constexpr uint8_t currentNotesLayout = 2;

void readFlag (const RecordReader& record, const Key& key, uint8_t& flag)
{
    bool value = false;
    record.readField<bool> (key, value, false);
    flag = value ? 1 : 0;
}
} // namespace

void writeStepsArray (Writer& writer, uint32_t id, const ZLStep* steps, size_t count)
{
    writer.writeRecordArray (id, count,
                             [steps] (RecordWriter& record, size_t i)
                             {
                                 const auto& step = steps[i];
                                 record.writeField<uint8_t> (volumeField, step.volume);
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
    writer.backend().writeProperty<uint8_t> (notesLayoutVersionId, currentNotesLayout);
    writer.writeRecordArray (patternArrayId, notes.size(),
                             [&notes] (RecordWriter& record, size_t i)
                             {
                                 const auto& note = notes[i];
                                 record.writeField<uint16_t> (startField, note.start);
                                 record.writeField<uint16_t> (lengthField, note.length);
                                 record.writeField<uint8_t> (pitchField, note.pitch);
                                 record.writeField<bool> (excludedField, note.excluded != 0);
                                 record.writeField<bool> (lockedField, note.locked != 0);
                                 record.writeField<bool> (splitField, note.split != 0);
                             });
}

void readNotes (NoteList& notes, const Reader& reader)
{
    notes.clear();
    auto layout = reader.backend().readProperty<uint8_t> (notesLayoutVersionId, 1);
    const bool wholeSteps = layout < 2;

    reader.readRecordArray (patternArrayId,
                            [&notes, wholeSteps] (size_t, const RecordReader& record)
                            {
                                notes.emplace_back();
                                auto& note = notes.back();

                                if (wholeSteps)
                                {
                                    // the first layout stored whole steps in one byte each
                                    uint8_t start = 0, length = 0;
                                    record.readField<uint8_t> (startField, start, 128);
                                    record.readField<uint8_t> (lengthField, length, 1);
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
