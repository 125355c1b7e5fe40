// The MIDI routing's stored form: the element "midiManager" of the processor state.
#include "midi/ZLMidiManager.h"

#include "persistence/ZLStoredIds.h"
#include "vorn/Reader.h"
#include "vorn/Writer.h"

namespace ids = ZLStoredIds::midi;

void ZLMidiManager::serialize_V2 (vorn::Writer& writer) const
{
    writer.writeProperty<uint8_t> ({ids::inputChannel}, inputChannel.load());
    writer.writeProperty<uint8_t> ({ids::outputRiff}, outputRiff.load());

    // The records are copied first, so the writer's callback reads this local array and runs after
    // the lock is released.
    std::array<std::tuple<juce::String, uint8_t>, numRiffs> outputs;
    {
        const juce::ScopedLock sl (lock);
        for (size_t r = 0; r < outputs.size(); ++r)
            outputs[r] = {riffOutputs[r].name, riffOutputs[r].channel.load()};
    }
    writer.writeTupleList<juce::String, uint8_t> (ids::riffOutputs, outputs.size(),
                                                  [&outputs] (size_t i) { return outputs[i]; });
    mapping.serialize_V2 (writer);
}

void ZLMidiManager::deserialize_V2 (const vorn::Reader& reader)
{
    // Stored channels are outside input: a controller channel past 16 keeps the current one, and a
    // riff channel takes the nearest of 1 and 16, as every message built for it would.
    const auto channel = reader.backend().readProperty<uint8_t> (ids::inputChannel, inputChannel.load());
    if (channel <= 16)
        inputChannel = channel;
    notifyInputsUpdated();

    // A state without this value falls back to allRiffs, so every riff then feeds the processor's
    // output.
    setPluginOutputRiff (reader.backend().readProperty<uint8_t> (ids::outputRiff, allRiffs));

    reader.readTupleList<juce::String, uint8_t> (
        ids::riffOutputs,
        [this] (size_t riff, std::tuple<juce::String, uint8_t> record)
        {
            // Records past the sixth riff are dropped, since riff indexes the fixed array.
            if (riff >= riffOutputs.size())
                return;

            const auto& [name, storedChannel] = record;
            if (name.isNotEmpty())
            {
                // The position is passed on one-based in a uint8_t, where 0 closes the device.
                // Stopping at 255 entries keeps i + 1 within 1 to 255; index 255 would wrap to 0.
                for (int i = 0; i < juce::jmin (midiOutputs.size(), 255); ++i)
                {
                    if (midiOutputs.getReference (i).name == name)
                    {
                        setRiffOutputDevice (static_cast<uint8_t> (riff), static_cast<uint8_t> (i + 1));
                        // Among devices of the same name the first in the list wins.
                        break;
                    }
                }
            }
            // The channel is restored even when the name is empty or matches no device. A stored 0
            // becomes 1 and a stored 200 becomes 16.
            restoreRiffOutputChannel (static_cast<uint8_t> (riff),
                                      static_cast<uint8_t> (juce::jlimit (1, 16, (int) storedChannel)));
        });
    notifyRoutingChanged();

    mapping.deserialize_V2 (reader);
}
