// The randomiser's stored form: the element `dice` inside every riff element.
#include "generation/ZLDice.h"

#include "persistence/ZLStoredIds.h"
#include "vorn/Reader.h"
#include "vorn/Writer.h"

namespace ids = ZLStoredIds::dice;

namespace
{
// Serves both as the fallback for a record without an index and as the skip mark. It is caught by
// the slot >= N test in readTables, which works only while a group has at most 255 slots.
constexpr uint8_t noSlot = 255;

// Stores only the slots that hold a table, each with its slot number. The filled slots are
// gathered first because the record count must be known before the array is written: with slots 0
// and 5 filled, count is 2, filled starts 0, 5, and the records carry the indexes 0 and 5.
template <size_t N>
void writeTables (vorn::Writer& writer, uint32_t id, const std::array<ZLDice::ByteList, N>& group)
{
    std::array<uint8_t, N> filled{};
    size_t count = 0;
    for (size_t slot = 0; slot < N; ++slot)
        if (group[slot].has_value())
            filled[count++] = static_cast<uint8_t> (slot);

    writer.writeRecordArray (id, count,
                             [&] (vorn::RecordWriter& record, size_t i)
                             {
                                 record.writeField<uint8_t> ({ZLStoredIds::diceTable::index}, filled[i]);
                                 // The dereference relies on the slot still being filled since the
                                 // first pass, so the caller must hold the lock across the whole
                                 // call, as serialize_V2 does.
                                 record.writeField ({ZLStoredIds::diceTable::values}, *group[filled[i]]);
                             });
}

// Puts each record's table into the slot it names, whatever the order of the records. Slots that
// no record names are left alone, and if two records name the same slot the later one wins.
template <size_t N>
void readTables (const vorn::Reader& reader, uint32_t id, std::array<ZLDice::ByteList, N>& group)
{
    reader.readRecordArray (id,
                            [&group] (size_t, const vorn::RecordReader& record)
                            {
                                uint8_t slot = noSlot;
                                record.readField<uint8_t> ({ZLStoredIds::diceTable::index}, slot, noSlot);

                                // 255 marks a record to skip; a slot past the group does not exist.
                                if (slot >= N)
                                    return;

                                std::array<uint8_t, 128> values{};
                                // The zeroed array is also its own fallback, so a record with a
                                // slot but no values gives a table of 128 zeros, not an empty
                                // slot.
                                record.readField ({ZLStoredIds::diceTable::values}, values, values);
                                group[slot] = values;
                            });
}

std::bitset<13> defaultBendShapes()
{
    return std::bitset<13> (1);
}
} // namespace

void ZLDice::serialize_V2 (vorn::Writer& writer) const
{
    // Held to the end, so that the properties and both table groups come from one and the same
    // state.
    const juce::ScopedLock sl (lock);

    writer.writeProperty ({ids::lockPitch}, lockPitch);
    writer.writeProperty ({ids::lockVolume}, lockVolume);
    writer.writeProperty ({ids::lockDensity}, lockDensity);
    writer.writeProperty ({ids::lockBend}, lockBend);
    writer.writeProperty ({ids::customPitchRange}, pitchRangeLocked);
    writer.writeProperty ({ids::pitchRange}, pitchRange);
    writer.writeProperty ({ids::volumeRange}, volumeRange);
    writer.writeProperty ({ids::densityRange}, densityRange);
    writer.writeProperty ({ids::bendRange}, bendRange);
    writer.writeProperty ({ids::volumeFullRange}, volumeRangeUseFull);
    writer.writeProperty ({ids::complexity}, complexity);
    writer.writeProperty ({ids::rootNotes}, rootNotesPercent);
    writer.writeProperty ({ids::rootGhostFill}, rootGhostFillPercent);
    writer.writeProperty ({ids::noteLength}, noteLengthPercent);
    writer.writeProperty ({ids::repeatNotes}, repeatNotes);
    writer.writeProperty ({ids::staccatoNotes}, staccatoStepsPercent);
    writer.writeProperty ({ids::legatoNotes}, legatoStepsPercent);
    writer.writeProperty ({ids::densityNoteAmount}, densityStepsPercent);
    writer.writeProperty ({ids::bendNoteAmount}, bendStepsPercent);
    writeTables (writer, ids::tablesA, byteListsA);
    writeTables (writer, ids::tablesB, byteListsB);
    writer.writeProperty ({ids::bendShapes}, selectedBendShapes);
}

// Each property has a fallback, so an element that lacks some of them still loads. Most values go
// through the setters; the full-range flag and the tables are stored directly under the lock.
void ZLDice::deserialize_V2 (const vorn::Reader& reader)
{
    const auto& element = reader.backend();

    setPitchLock (element.readProperty<bool> (ids::lockPitch, false));
    setVolumeLock (element.readProperty<bool> (ids::lockVolume, false));
    setDensityLock (element.readProperty<bool> (ids::lockDensity, false));
    setBendLock (element.readProperty<bool> (ids::lockBend, false));
    setCustomPitchRange (element.readProperty<bool> (ids::customPitchRange, false));

    setPitchRange (element.readProperty (ids::pitchRange, juce::Range<int> (48, 84)));
    setVolumeRange (element.readProperty (ids::volumeRange, juce::Range<int> (60, 127)));
    setDensityRange (element.readProperty (ids::densityRange, juce::Range<int> (1, 4)));
    setBendRange (element.readProperty (ids::bendRange, juce::Range<int> (1, 3)));

    {
        // Stored directly: the step volumes were stored on the scale they were written with.
        const bool fullRange = element.readProperty<bool> (ids::volumeFullRange, false);
        const juce::ScopedLock sl (lock);
        // Listeners hear of the flag only when it changes, and here they are called with the lock
        // held. A listener on this thread may still call back into the object, since a
        // juce::CriticalSection can be entered again by its owner.
        if (volumeRangeUseFull != fullRange)
        {
            volumeRangeUseFull = fullRange;
            listeners.call (&Listener::volumeFullRangeChanged, riffIndex, fullRange);
        }
    }

    setComplexity (element.readProperty<uint8_t> (ids::complexity, 40));
    setRootNotes (element.readProperty<uint8_t> (ids::rootNotes, 35));
    // Caps the stored byte at 100: 180 becomes 100, while 40 stays 40.
    setRootGhostFill (std::min<uint8_t> (element.readProperty<uint8_t> (ids::rootGhostFill, 0), 100));
    setNoteLength (element.readProperty<uint8_t> (ids::noteLength, 50));
    setRepeatNotes (element.readProperty<bool> (ids::repeatNotes, true));
    setStaccatoNotes (element.readProperty<uint8_t> (ids::staccatoNotes, 50));
    setLegatoNotes (element.readProperty<uint8_t> (ids::legatoNotes, 50));
    setDensityNoteAmount (element.readProperty<uint8_t> (ids::densityNoteAmount, 0));
    setBendNoteAmount (element.readProperty<uint8_t> (ids::bendNoteAmount, 0));

    {
        // The records are read into copies without the lock, which is then taken only for the two
        // assignments. If reading throws, both groups stay as they were.
        auto tablesA = byteListsA;
        auto tablesB = byteListsB;
        readTables (reader, ids::tablesA, tablesA);
        readTables (reader, ids::tablesB, tablesB);
        const juce::ScopedLock sl (lock);
        byteListsA = tablesA;
        byteListsB = tablesB;
    }

    setBendShapes (element.readProperty (ids::bendShapes, defaultBendShapes()));
}
