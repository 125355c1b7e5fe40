// The stored form of the performance manager: trigger mode, holds, the 24 remix slots and the zones.
#include "midi/ZLPerformanceManager.h"

#include "engine/ZLManager.h"
#include "persistence/ZLStoredIds.h"
#include "persistence/ZLStoredLimits.h"
#include "vorn/Fnv1a.h"
#include "vorn/Reader.h"
#include "persistence/StepNoteArrays.h"
#include "vorn/Writer.h"

#include <memory>

namespace ids = ZLStoredIds::performance;
namespace remixIds = ZLStoredIds::remix;

namespace
{
constexpr uint32_t triggerHoldId = vorn::fnv1a ("trigger-hold");
constexpr size_t blobReserve = 256;
constexpr int maxZoneLength = 24;

using Slots = std::array<ZLRemixSlot, ZLPerformanceManager::numRemixSlots>;

/** Writes a slot's six riffs as a document of their own into the stream: complete snapshots, or
    only steps and notes. */
void writeSlotDocument (const ZLRemixSlot& slot, juce::MemoryOutputStream& stream)
{
    stream.reset();
    vorn::Writer root (stream);
    for (size_t r = 0; r < slot.snapshots.size(); ++r)
    {
        auto riff = root.element ({ZLStoredIds::state::sequencer[r]});
        const auto& snapshot = slot.snapshots[r];
        if (slot.fullState)
        {
            snapshot.serialize_V2 (riff);
            continue;
        }

        {
            auto steps = riff.element ({remixIds::stepPattern});
            vorn::writeStepsArray (steps, ZLStoredIds::records::pattern, snapshot.steps.data(), snapshot.steps.size());
        }
        auto notes = riff.element ({remixIds::notePattern});
        vorn::writeNotes (snapshot.notes, notes);
    }
}

/** A slot's document: where it lies in the stored state, or a copy when the state is read through
    a stream. */
struct SlotDocument
{
    const void* data = nullptr;
    size_t size = 0;
};

SlotDocument readSlotDocument (const vorn::RecordReader& record, uint32_t id, juce::MemoryBlock& copy)
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (record.viewByteBlock ({id}, data, size))
        return {data, size};
    record.readField ({id}, copy, juce::MemoryBlock());
    return {copy.getData(), copy.getSize()};
}

/** Reads complete snapshots into the slot; false when the document is empty or anything failed
    (what was read stays). */
bool readSnapshotDocument (const SlotDocument& data, ZLRemixSlot& slot)
{
    if (data.size == 0)
        return false;

    try
    {
        juce::MemoryInputStream stream (data.data, data.size, false);
        const vorn::Reader root (stream);
        for (size_t r = 0; r < slot.snapshots.size(); ++r)
            if (root.hasElement ({ZLStoredIds::state::sequencer[r]}))
                slot.snapshots[r].deserialize_V2 (root.elementById (ZLStoredIds::state::sequencer[r]));
        return true;
    }
    catch (...) // a damaged slot keeps what was read and falls back to its pattern form
    {
        return false;
    }
}

/** Reads the steps and notes of the pattern form into the slot; errors leave what was read. */
void readPatternDocument (const SlotDocument& data, ZLRemixSlot& slot)
{
    if (data.size == 0)
        return;

    try
    {
        juce::MemoryInputStream stream (data.data, data.size, false);
        const vorn::Reader root (stream);
        for (size_t r = 0; r < slot.snapshots.size(); ++r)
        {
            if (!root.hasElement ({ZLStoredIds::state::sequencer[r]}))
                continue;

            const auto riff = root.elementById (ZLStoredIds::state::sequencer[r]);
            auto& snapshot = slot.snapshots[r];
            vorn::readStepsArray (riff.elementById (remixIds::stepPattern), ZLStoredIds::records::pattern,
                                  snapshot.steps);
            for (auto& step : snapshot.steps)
                ZLStoredLimits::limitStep (step);

            vorn::readNotes (snapshot.notes, riff.elementById (remixIds::notePattern));
            for (auto& note : snapshot.notes)
                ZLStoredLimits::limitNote (note);
        }
    }
    catch (...) // a damaged pattern keeps what was read
    {
    }
}

void readRemixRecord (const vorn::RecordReader& record, Slots& slots, juce::MemoryBlock& copy)
{
    uint8_t index = 0;
    record.readField<uint8_t> ({remixIds::remixIndex}, index, 0);
    if (index >= slots.size())
        return; // no such slot

    auto& slot = slots[index];
    record.readField<bool> ({remixIds::active}, slot.active, false);
    record.readField<bool> ({remixIds::locked}, slot.locked, false);
    record.readField<bool> ({remixIds::user}, slot.user, false);
    record.readField<bool> ({remixIds::fullState}, slot.fullState, false);
    if (!slot.active)
        return;

    if (readSnapshotDocument (readSlotDocument (record, remixIds::snapshotData, copy), slot))
    {
        slot.fullState = true;
        return;
    }

    readPatternDocument (readSlotDocument (record, remixIds::patternData, copy), slot);
}
} // namespace

void ZLPerformanceManager::serialize_V2 (vorn::Writer& writer, SlotRecords records) const
{
    writer.writeProperty ({ids::sequencerMode}, getTriggerMode());
    writer.writeProperty ({ids::triggerHold}, triggerHold.load());
    writer.writeProperty ({ids::riffsHold}, riffsHold.load());
    writer.writeProperty ({ids::sequencerHold}, sequencerHold.load());
    writer.writeProperty ({ids::remixesHold}, remixesHold.load());
    if (records == SlotRecords::included)
        writeRemixSlots (writer);
    writer.writeProperty ({ids::quantizeRemixes}, quantizeRemixes.load());
    writer.writeProperty ({ids::selectedRemix}, selectedRemix.load());
    writer.writeTupleList<uint8_t, uint8_t, uint8_t> (
        ids::featureRootNotes, featureRootNotes.size(),
        [this] (size_t i)
        {
            const auto& zone = featureRootNotes[i];
            return std::make_tuple (zone.startNote, zone.channel, zone.length);
        });
}

void ZLPerformanceManager::writeRemixSlots (vorn::Writer& writer) const
{
    // The keyboard may store a slot on the audio thread: copy the slots while it cannot. Default
    // construction is enough: every slot's flags and every active slot's riffs are copied below.
    std::unique_ptr<Slots> slots (new Slots);
    {
        const juce::ScopedLock sl (manager.getCallbackLock());
        for (size_t i = 0; i < slots->size(); ++i)
        {
            auto& copy = (*slots)[i];
            const auto& slot = (*remixes)[i];
            copy.active = slot.active;
            copy.locked = slot.locked;
            copy.user = slot.user;
            copy.fullState = slot.fullState;
            if (slot.active)
                copy.snapshots = slot.snapshots;
        }
    }

    // One buffer serves every slot's document in turn.
    juce::MemoryOutputStream document (blobReserve);
    writer.writeRecordArray (ids::remixes, slots->size(),
                             [&] (vorn::RecordWriter& record, size_t i)
                             {
                                 const auto& slot = (*slots)[i];
                                 record.writeField<uint8_t> ({remixIds::remixIndex}, static_cast<uint8_t> (i));
                                 record.writeField<bool> ({remixIds::active}, slot.active);
                                 record.writeField<bool> ({remixIds::locked}, slot.locked);
                                 record.writeField<bool> ({remixIds::user}, slot.user);
                                 record.writeField<bool> ({remixIds::fullState}, slot.fullState);
                                 if (!slot.active)
                                     return;
                                 writeSlotDocument (slot, document);
                                 record.writeByteBlock ({slot.fullState ? remixIds::snapshotData : remixIds::patternData},
                                                        document.getData(), document.getDataSize());
                             });
}

void ZLPerformanceManager::deserialize_V2 (const vorn::Reader& reader, SlotRecords records)
{
    const auto& element = reader.backend();

    const auto mode = element.readProperty (ids::sequencerMode, ZLSequencerMode::Playback);
    setTriggerMode (mode == ZLSequencerMode::Keyboard ? mode : ZLSequencerMode::Playback);

    if (const bool hold = element.readProperty (ids::triggerHold, false); hold != triggerHold.load())
    {
        {
            const juce::ScopedLock sl (lock);
            triggerHold = hold;
            listeners.call (&Listener::triggerHoldChanged, hold);
        }
        manager.notifyParameterChanged (triggerHoldId);
        resetKeyStates (true);
    }

    setRiffsHold (element.readProperty (ids::riffsHold, false));
    setSequencerHold (element.readProperty (ids::sequencerHold, false));
    setRemixesHold (element.readProperty (ids::remixesHold, false));

    if (records == SlotRecords::included)
        readRemixSlots (reader);
    else
        putBackReplacedSlots();

    // A state or preset that does not carry the switch turns it off.
    setQuantizeRemixes (element.readProperty (ids::quantizeRemixes, false));

    auto current = element.readProperty<int32_t> (ids::selectedRemix, selectedRemix.load());
    if (current < 0)
    {
        std::array<uint8_t, 24> perRiff{};
        if (element.readByteArray (ids::selectedRemixes, perRiff))
        {
            const auto* entry = perRiff.data() + 4 * (size_t) std::min<uint8_t> (manager.getSelectedRiff(), 5);
            current = (int32_t) ((uint32_t) entry[0] | (uint32_t) entry[1] << 8 | (uint32_t) entry[2] << 16
                                 | (uint32_t) entry[3] << 24);
        }
    }
    selectedRemix = current >= 0 && current < numRemixSlots ? current : -1;

    auto zones = featureRootNotes;
    reader.readTupleList<uint8_t, uint8_t, uint8_t> (
        ids::featureRootNotes,
        [&zones] (size_t zone, std::tuple<uint8_t, uint8_t, uint8_t> stored)
        {
            if (zone >= zones.size())
                return;

            auto& target = zones[zone];
            target.startNote = std::get<0> (stored);
            if (std::get<1> (stored) <= 16)
                target.channel = std::get<1> (stored);
            // A Remixes key is note - start: a zone longer than the slots would address none.
            target.length = static_cast<uint8_t> (std::min<int> (std::get<2> (stored), maxZoneLength));
        });
    setZones (zones);
}

void ZLPerformanceManager::readRemixSlots (const vorn::Reader& reader)
{
    // Every unlocked slot is emptied first: only its flags matter here, the old slots stay as
    // they are until the swap.
    std::array<ZLRemixSlot::Flags, numRemixSlots> flags{};
    {
        const juce::ScopedLock sl (manager.getCallbackLock());
        for (size_t i = 0; i < flags.size(); ++i)
            flags[i] = (*remixes)[i].getFlags();
    }
    std::array<bool, numRemixSlots> emptied{};
    for (size_t i = 0; i < flags.size(); ++i)
    {
        emptied[i] = flags[i].active && !flags[i].locked;
        if (emptied[i])
            flags[i] = {};
    }

    // Whatever a record leaves out takes the live riffs' values, in every slot.
    std::array<ZLRiffSnapshot, 6> live;
    for (size_t r = 0; r < live.size(); ++r)
    {
        auto& riff = manager.getRiff ((int) r);
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        live[r] = ZLRiffSnapshot::capture (manager, riff);
    }
    auto& slots = *spareRemixes;
    for (size_t i = 0; i < slots.size(); ++i)
    {
        auto& slot = slots[i];
        slot.active = flags[i].active;
        slot.locked = flags[i].locked;
        slot.user = flags[i].user;
        slot.fullState = flags[i].fullState;
        slot.snapshots = live;
    }

    // Documents are read where they lie; read through a stream, one block serves each in turn.
    juce::MemoryBlock document;
    size_t records = 0;
    reader.readRecordArray (ids::remixes,
                            [&slots, &document, &records] (size_t, const vorn::RecordReader& record)
                            {
                                ++records;
                                readRemixRecord (record, slots, document);
                            });

    // Every state written here holds all 24 records; a converted old-format preset holds none, and
    // says nothing about the slots: they stay as they are, locked or not.
    if (records == 0)
        return;

    for (size_t i = 0; i < emptied.size(); ++i)
        if (emptied[i] && selectedRemix.load() == (int) i)
            selectedRemix = -1;

    // Storing into a slot under the callback lock must find room for a riff's most bends.
    for (auto& slot : slots)
        for (auto& snapshot : slot.snapshots)
            snapshot.bends.reserve (ZLSequencerBase::numSteps);

    {
        const juce::ScopedLock sl (manager.getCallbackLock());
        std::swap (remixes, spareRemixes);
    }
    replacedSlotsKept = true;

    for (int slot = 0; slot < numRemixSlots; ++slot)
        if (emptied[(size_t) slot])
            listeners.call (&Listener::remixCleared, manager.getSelectedRiff(), slot);
    listeners.call (&Listener::remixStateChanged, manager.getSelectedRiff());
}

void ZLPerformanceManager::putBackReplacedSlots()
{
    if (!replacedSlotsKept)
        return;
    {
        const juce::ScopedLock sl (manager.getCallbackLock());
        std::swap (remixes, spareRemixes);
    }
    replacedSlotsKept = false;
    listeners.call (&Listener::remixStateChanged, manager.getSelectedRiff());
}
