/*
 * Binds incoming notes and controllers to commands and finds the bound command again when a
 * message arrives. Each binding is kept twice: an entry per command holds its kind and number, and
 * two 128-slot reverse tables lead from a number to its command, so both sides must change
 * together under the processor's callback lock. A message first meets the armed learn target,
 * which may bind it; otherwise its slot picks the command to run. Changed ids are collected while
 * the lock is held and announced to the listeners after that scope ends.
 */
#include "midi/ZLMidiMapping.h"

#include "engine/ZLManager.h"
#include "midi/ZLMidiCommand.h"

ZLMidiMapping::ZLMidiMapping (ZLManager& m)
    : manager (m)
    , tables (std::make_unique<Tables>())
{
    // Room for every command and a few stored ids outside the table, so learning never rehashes.
    tables->entries.reserve (numMidiCommands * 2);
    for (const auto& row : midiCommandTable)
        tables->entries.emplace (row.id, ZLMidiMappingEntry{});
    tables->noteToCommand.fill (ZLMidiCommandId::none);
    tables->controllerToCommand.fill (ZLMidiCommandId::none);
    listeners.call (&Listener::midiMapUpdated);
}

ZLMidiMapping::~ZLMidiMapping() = default;

const juce::CriticalSection& ZLMidiMapping::tableLock() const noexcept
{
    // The lock is re-entrant, so learn can take it again when processMidiMessage runs on the audio
    // thread that already holds it.
    return manager.getCallbackLock();
}

bool ZLMidiMapping::processMidiMessage (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    // Two-byte messages such as program change end here, which also keeps the reads of data[1] and
    // data[2] inside the message.
    if (message.getRawDataSize() < 3)
        return false;

    // Masking drops the channel: 0x93, a note-on on channel 4, becomes 0x90.
    const int status = data[0] & 0xF0;
    const bool isNote = status == 0x90 || status == 0x80;
    const bool isController = status == 0xB0;
    const uint8_t number = data[1] & 0x7F;
    const uint8_t value = data[2] & 0x7F;

    // A note that arrives while a non-button target is armed is not learnt; it falls through and
    // runs whatever it is bound to.
    if (const auto target = learnTarget.load(); target != ZLMidiCommandId::none)
    {
        // A command outside the table counts as controller-only.
        if (isNote && isMidiCommandInTable (target) && findMidiCommand (target).isButton)
            return learnNote (target, number);
        if (isController)
            return learnController (target, number);
    }

    if (isNote)
    {
        const auto command = tables->noteToCommand[number];
        if (command == ZLMidiCommandId::none)
            return false;
        // A note-on with velocity 0 counts as a release, as MIDI allows.
        keyPressed (command, status == 0x90 && value > 0);
        return true;
    }

    if (isController)
    {
        const auto command = tables->controllerToCommand[number];
        if (command == ZLMidiCommandId::none)
            return false;
        controllerValueChanged (command, value);
        return true;
    }

    return false;
}

bool ZLMidiMapping::takes (const juce::MidiMessage& message) const noexcept
{
    const auto* data = message.getRawData();
    if (message.getRawDataSize() < 3)
        return false;

    const int status = data[0] & 0xF0;
    const uint8_t number = data[1] & 0x7F;
    const bool learning = learnTarget.load() != ZLMidiCommandId::none;
    if (status == 0x90 || status == 0x80)
        return learning || tables->noteToCommand[number] != ZLMidiCommandId::none;
    if (status == 0xB0)
        return learning || tables->controllerToCommand[number] != ZLMidiCommandId::none;
    return false;
}

void ZLMidiMapping::setLearnTarget (ZLMidiCommandId id)
{
    if (id != ZLMidiCommandId::none)
    {
        // The entry exists before the audio thread learns it, so learning never inserts.
        const juce::ScopedLock sl (tableLock());
        entryFor (id);
    }
    learnTarget = id;
}

ZLMidiMappingEntry& ZLMidiMapping::entryFor (ZLMidiCommandId id)
{
    // Inserts an unbound entry when the id has none, so it must run under the table lock.
    return tables->entries[id];
}

bool ZLMidiMapping::learnNote (ZLMidiCommandId id, uint8_t note)
{
    return learn (id, note, true);
}

bool ZLMidiMapping::learnController (ZLMidiCommandId id, uint8_t controller)
{
    return learn (id, controller, false);
}

bool ZLMidiMapping::learn (ZLMidiCommandId id, uint8_t number, bool isNote)
{
    if (number > 127)
        return true;

    Changes changes;
    {
        const juce::ScopedLock sl (tableLock());
        // Frees the command's old slot first, so one command never holds two numbers. If A takes
        // controller 7 from B, the collected ids are A, B, A: three of the four places in Changes.
        clearLocked (id, changes);

        auto& slot = (isNote ? tables->noteToCommand : tables->controllerToCommand)[number];
        if (slot != ZLMidiCommandId::none && slot != id)
        {
            entryFor (slot).number = ZLMidiMappingEntry::unmapped;
            changes.add (slot);
        }

        entryFor (id) = {isNote, number};
        slot = id;
        changes.add (id);
    }
    // learnTarget is left armed, so the next suitable message binds the same command again.
    notify (changes);
    return true;
}

void ZLMidiMapping::clearMapping (ZLMidiCommandId id)
{
    Changes changes;
    {
        const juce::ScopedLock sl (tableLock());
        clearLocked (id, changes);
    }
    notify (changes);
}

void ZLMidiMapping::clearLocked (ZLMidiCommandId id, Changes& changes)
{
    auto& entry = entryFor (id);
    if (entry.isMapped())
    {
        auto& slot = (entry.isNote ? tables->noteToCommand : tables->controllerToCommand)[entry.number];
        // The slot is freed only if this command still owns it: resetLocked leaves numbers on ids
        // outside the command table, and another command may have taken such a number since.
        if (slot == id)
            slot = ZLMidiCommandId::none;
    }
    entry.number = ZLMidiMappingEntry::unmapped;
    changes.add (id);
}

void ZLMidiMapping::setMappingIsNote (ZLMidiCommandId id, bool isNote)
{
    Changes changes;
    {
        const juce::ScopedLock sl (tableLock());
        auto& entry = entryFor (id);
        if (entry.isNote == isNote)
            return;

        if (entry.isMapped())
        {
            auto& oldSlot =
                (entry.isNote ? tables->noteToCommand : tables->controllerToCommand)[entry.number];
            if (oldSlot == id)
                oldSlot = ZLMidiCommandId::none;

            // When controller 20 moves to note 20, the binding survives only if note 20 is free;
            // otherwise the present owner keeps it and this entry becomes unmapped. The kind
            // changes either way.
            auto& newSlot = (isNote ? tables->noteToCommand : tables->controllerToCommand)[entry.number];
            if (newSlot == ZLMidiCommandId::none)
                newSlot = id;
            else
                entry.number = ZLMidiMappingEntry::unmapped;
        }
        entry.isNote = isNote;
        changes.add (id);
    }
    notify (changes);
}

void ZLMidiMapping::resetAllMappings()
{
    {
        const juce::ScopedLock sl (tableLock());
        resetLocked();
    }
    listeners.call (&Listener::midiMapUpdated);
}

void ZLMidiMapping::resetLocked()
{
    learnTarget = ZLMidiCommandId::none;
    // Ids outside the table keep their numbers but lose their reverse slot, so they never match.
    for (const auto& row : midiCommandTable)
        entryFor (row.id).number = ZLMidiMappingEntry::unmapped;
    tables->noteToCommand.fill (ZLMidiCommandId::none);
    tables->controllerToCommand.fill (ZLMidiCommandId::none);
}

ZLMidiMappingEntry ZLMidiMapping::getMapping (ZLMidiCommandId id) const
{
    const juce::ScopedLock sl (tableLock());
    // find leaves the map unchanged for an unknown id, where operator[] would insert one. The
    // entry is returned by value, so it stays valid after the lock is released.
    const auto found = tables->entries.find (id);
    return found != tables->entries.end() ? found->second : ZLMidiMappingEntry{};
}

uint8_t ZLMidiMapping::getControllerNumber (ZLMidiCommandId id) const
{
    const auto entry = getMapping (id);
    return entry.isNote ? ZLMidiMappingEntry::unmapped : entry.number;
}

uint8_t ZLMidiMapping::getNoteNumber (ZLMidiCommandId id) const
{
    const auto entry = getMapping (id);
    return entry.isNote ? entry.number : ZLMidiMappingEntry::unmapped;
}

void ZLMidiMapping::notify (const Changes& changes)
{
    for (int i = 0; i < changes.count; ++i)
        listeners.call (&Listener::mappingChanged, changes.ids[static_cast<size_t> (i)]);
}
