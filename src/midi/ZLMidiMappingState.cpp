// The stored forms of the bindings: the "midiMappings" element and the legacy XML "Mapping".
#include "midi/ZLMidiMapping.h"

#include "engine/ZLManager.h"
#include "midi/ZLMidiCommand.h"
#include "persistence/ZLStoredIds.h"
#include "vorn/Reader.h"
#include "vorn/Writer.h"

#include <tuple>
#include <vector>

namespace
{
constexpr uint32_t midiMappingsId = ZLStoredIds::midi::midiMappings;
} // namespace

void ZLMidiMapping::loadLegacyXml (const juce::XmlElement& mappingElement)
{
    resetAllMappings();
    {
        const juce::ScopedLock sl (tableLock());
        for (const auto* child : mappingElement.getChildIterator())
        {
            const auto tag = child->getTagName();
            if (!tag.startsWith ("CC") || !child->hasAttribute ("cId"))
                continue;

            const auto digits = tag.substring (2);
            if (digits.isEmpty() || !digits.containsOnly ("0123456789") || digits.length() > 3)
                continue;
            const int controller = digits.getIntValue();
            if (controller > 127)
                continue;

            const auto id = static_cast<ZLMidiCommandId> (
                static_cast<uint32_t> (child->getStringAttribute ("cId").getLargeIntValue()));
            entryFor (id) = {false, static_cast<uint8_t> (controller)};
            tables->controllerToCommand[static_cast<size_t> (controller)] = id;
        }
    }
    listeners.call (&Listener::midiMapUpdated);
}

void ZLMidiMapping::serialize_V2 (vorn::Writer& writer) const
{
    // Copied under the lock and written after it, so the audio thread never waits on the stream.
    std::vector<std::tuple<uint32_t, bool, uint8_t>> records;
    records.reserve (numMidiCommands * 2);
    {
        const juce::ScopedLock sl (tableLock());
        for (const auto& [id, entry] : tables->entries)
            records.emplace_back (static_cast<uint32_t> (id), entry.isNote, entry.number);
    }
    writer.writeTupleList<uint32_t, bool, uint8_t> (midiMappingsId, records.size(),
                                                    [&records] (size_t i) { return records[i]; });
}

void ZLMidiMapping::deserialize_V2 (const vorn::Reader& reader)
{
    resetAllMappings();
    {
        const juce::ScopedLock sl (tableLock());

        // The element replaces every binding: entries of ids outside the command table come only
        // from stored states, so those of an earlier (or failed) load go, and the element's own come
        // back below. The table's entries stay, so learning never allocates.
        for (auto it = tables->entries.begin(); it != tables->entries.end();)
        {
            if (!isMidiCommandInTable (it->first))
                it = tables->entries.erase (it);
            else
                ++it;
        }
        reader.readTupleList<uint32_t, bool, uint8_t> (
            midiMappingsId,
            [this] (size_t, std::tuple<uint32_t, bool, uint8_t> record)
            {
                const auto [rawId, isNote, number] = record;
                const auto id = static_cast<ZLMidiCommandId> (rawId);

                // Stored records are outside input: a command or a number named twice keeps the
                // tables consistent, the later record winning.
                auto& entry = entryFor (id);
                if (entry.isMapped())
                {
                    auto& oldSlot =
                        (entry.isNote ? tables->noteToCommand : tables->controllerToCommand)[entry.number];
                    if (oldSlot == id)
                        oldSlot = ZLMidiCommandId::none;
                }
                entry.isNote = isNote;
                entry.number = ZLMidiMappingEntry::unmapped;
                if (number > 127)
                    return;

                auto& slot = (isNote ? tables->noteToCommand : tables->controllerToCommand)[number];
                if (slot != ZLMidiCommandId::none && slot != id)
                    entryFor (slot).number = ZLMidiMappingEntry::unmapped;
                slot = id;
                entry.number = number;
            });
    }
    listeners.call (&Listener::midiMapUpdated);
}
