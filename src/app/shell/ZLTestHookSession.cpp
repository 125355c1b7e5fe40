/*
 * Lets a test check that a session survives a restart: "session-change" alters settings in several
 * parts of the engine, "session-state" sums up the result, and "session-restored" tells what the
 * start found. Comparing the state answers from before and after a restart shows whether the
 * settings came back. All three reach the engine through the holder, which must outlive the hook.
 */
#include "app/shell/ZLTestHook.h"

#include "app/shell/ZLStandaloneHolder.h"
#include "engine/ZLManager.h"
#include "engine/ZLPlayhead.h"
#include "engine/ZLProcessor.h"
#include "midi/ZLMidiCommand.h"
#include "midi/ZLMidiMapping.h"

void ZLTestHook::addSessionCommands (ZLStandaloneHolder& holder)
{
    auto* const h = &holder;

    addCommand ("session-state",
                [h] (const juce::StringArray&)
                {
                    // The processor's whole state, as a digest, and the tempo.
                    juce::MemoryBlock state;
                    h->getProcessor().getStateInformation (state);
                    // Each byte is mixed in and the product wraps at 64 bits, so both values and
                    // order count. Different digests mean different states; an empty state gives
                    // the starting value.
                    juce::uint64 hash = 14695981039346656037ull;
                    for (size_t i = 0; i < state.getSize(); ++i)
                        hash = (hash ^ (juce::uint8) state[i]) * 1099511628211ull;
                    return juce::String::toHexString ((juce::int64) hash) + " bpm " +
                           juce::String (h->getProcessor().getPlayhead().getBpm(), 2);
                });

    addCommand ("session-restored",
                [h] (const juce::StringArray&)
                {
                    switch (h->getSessionRestored())
                    {
                        case ZLSessionFile::Restored::restored:
                            return juce::String ("restored");
                        case ZLSessionFile::Restored::setAside:
                            return juce::String ("set aside");
                        case ZLSessionFile::Restored::nothing:
                        // Shares the "nothing" answer, so a value without a case of its own still
                        // gets a reply.
                        default:
                            return juce::String ("nothing");
                    }
                });

    addCommand ("session-change",
                [h] (const juce::StringArray&)
                {
                    // What a user sets in places the test does not click: tempo, a mapping, routing,
                    // key zones and remix slots.
                    auto& manager = h->getProcessor().getManager();
                    using Zone = ZLPerformanceManager::PerformanceFeature;
                    manager.getPlayhead().setTempo (132.25);
                    // The command is picked by its place in the table, so reordering the table
                    // maps a different one.
                    manager.getMidiManager().getMapping().learnController (midiCommandTable[7].id, 21);
                    manager.getMidiManager().setPluginOutputRiff (3);
                    manager.getMidiManager().setRiffOutputChannel (1, 12);
                    manager.getPerformanceManager().setKeyZoneStart (Zone::remixes, 96);
                    manager.getPerformanceManager().setKeyZoneChannel (Zone::riffs, 5);
                    // Slot 6 is stored and its lock toggled before the remixes are generated, so
                    // generation meets both changes.
                    manager.getPerformanceManager().storeRemix (6);
                    manager.getPerformanceManager().toggleRemixLock (6);
                    manager.getPerformanceManager().generateRemixes();
                    return juce::String ("changed");
                });
}
