// The heaviest scene the engine plays, rendered block by block and summed into fingerprints that were
// taken once and frozen: work on the speed of the block must leave every emitted MIDI byte, its
// sample position and every audio sample exactly as they were.
#include <gtest/gtest.h>

#include "engine/ZLNotificationQueue.h"
#include "sequencer/ZLMotion.h"
#include "support/engine/ProcessorHarness.h"

#include <cstdint>
#include <cstring>

using kestro::test::ProcessorHarness;

namespace
{
// A running hash: each byte is mixed in before the multiplication, so the order of the bytes
// counts as much as their values. Both constants are part of the frozen prints; changing either
// would change them all.
struct Fingerprint
{
    uint64_t value = 1469598103934665603ull; // FNV-1a 64

    void add (const void* data, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*> (data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ bytes[i]) * 1099511628211ull;
    }

    // Takes each number as eight bytes in the machine's own byte order, whatever integer type the
    // caller had.
    void addInt (int64_t v) { add (&v, sizeof (v)); }
};

struct Scene
{
    const char* name;
    uint8_t motion;       // forwards, backwards, ping pong
    uint8_t shuffle;      // swing
    bool incomingKeys;    // 64 events per block on the performance keyboard's zones
    int waveform;         // internal instrument
    bool articulated;     // staccato and legato riffs, a closed gate block, a tempo change mid-way
    uint64_t midiPrint;
    uint64_t audioPrint;
    // Kept beside the hash because it tells lost or extra events from events that only changed.
    size_t midiEvents;
};

void loadHeaviest (ZLManager& manager, const Scene& scene)
{
    manager.setGategridMode (ZLManager::GategridMode::poly);
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        auto& riff = manager.getRiff (r);
        riff.setNoteLength (ZLNoteLength::sixtyFourth);
        riff.setMotion (static_cast<ZLMotion> (scene.motion));
        riff.setShuffle (scene.shuffle);
        // The setters above have finished before the lock is taken; from here on the riff's
        // members are written directly, under its lock, to the end of this pass.
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        riff.gategridBlocks.fill (1);
        riff.gategridLocks.fill (0);
        // A fixed seed for each riff makes its random draws repeat from run to run, without which
        // no print could be frozen.
        riff.getRandom().setSeed (r + 1);
        for (size_t s = 0; s < riff.generatedVolumes.size(); ++s)
            riff.generatedVolumes[s] = static_cast<uint8_t> (40 + (s * 13) % 80);
        riff.manualVolumeOverrides.fill (0);
        riff.notes.clear();
        // 128 starts, 25 units or a quarter step apart, fill the 3200 units of 32 steps. Lengths
        // cycle through 25, 65, 105, 145 and 185, so many notes overlap the next ones. Pitches
        // stay within 40 to 87: i = 7 gives 40 + 49 % 48 = 41.
        for (int i = 0; i < 128; ++i)
            riff.notes.push_back ({static_cast<uint16_t> (i * 25), static_cast<uint16_t> (25 + (i % 5) * 40),
                                   static_cast<uint8_t> (40 + (i * 7) % 48), static_cast<uint8_t> (i % 11 == 3),
                                   0, 0});
        riff.bends.clear();
        for (int s = 0; s < 32; ++s)
        {
            riff.steps[static_cast<size_t> (s)] = ZLStep{static_cast<uint8_t> (60 + s), static_cast<uint8_t> (1 + s % 8),
                                                         false, false};
            riff.bends.push_back ({static_cast<uint8_t> (s), 1, static_cast<uint8_t> (s % 13), 12});
        }
    }

    if (!scene.articulated)
        return;

    // Gates counted in samples (staccato), legato tails and a gate block that silences held notes.
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        auto& riff = manager.getRiff (r);
        if (r % 2 == 0)
            riff.setStaccatoAll (true);
        else
            riff.setLegatoAll (true);
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        // Riffs 0 to 5 close blocks 2, 3, 4, 2, 3, 4, so the riffs do not all fall silent in the
        // same place.
        riff.gategridBlocks[static_cast<size_t> (2 + r % 3)] = 0;
    }
}
} // namespace

class HeaviestSceneGolden : public ::testing::TestWithParam<Scene>
{
};

TEST_P (HeaviestSceneGolden, RendersTheFrozenMidiAndAudio)
{
    const auto& scene = GetParam();
    ProcessorHarness harness;
    auto& manager = harness.manager();
    manager.getAudioTrackManager().setInternalInstrument (scene.waveform);
    loadHeaviest (manager, scene);
    harness.playhead().setTempo (200.0);
    harness.playhead().setPlaying (true, false);

    Fingerprint midiPrint, audioPrint;
    size_t midiEvents = 0;
    juce::MidiBuffer incoming;

    for (int block = 0; block < 300; ++block)
    {
        if (scene.articulated && block == 150)
            harness.playhead().setTempo (137.0); // a step's length changes under the counted gates

        // The buffer is reused, so without this the keys of earlier blocks would pile up in it.
        incoming.clear();
        if (scene.incomingKeys)
            for (int i = 0; i < 64; ++i)
            {
                // Notes stay within 40 to 79 and move up by one each block, so a key pressed in
                // one block is released in the next: block 0 presses 42 at i = 2, and block 1
                // releases 42 at i = 1.
                const int note = 40 + (i + block) % 40;
                incoming.addEvent (i % 2 == 0 ? juce::MidiMessage::noteOn (1, note, (uint8_t) 100)
                                              : juce::MidiMessage::noteOff (1, note),
                                   i * (ProcessorHarness::blockSize / 64));
            }

        for (const auto event : harness.runBlock (incoming))
        {
            // Sample positions start again at 0 in each block, so the block number is needed to
            // tell the same position in two blocks apart.
            midiPrint.addInt (block);
            midiPrint.addInt (event.samplePosition);
            midiPrint.add (event.data, (size_t) event.numBytes);
            ++midiEvents;
        }

        // Hashes the bits of the floats, one channel after the other, so even a rounding
        // difference in the last bit changes the print.
        const auto& audio = harness.lastAudio();
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            audioPrint.add (audio.getReadPointer (ch), sizeof (float) * (size_t) audio.getNumSamples());

        // What the blocks posted (remix stores and recalls, key states) runs between two blocks.
        ZLNotificationQueue::getInstance().deliverPending();
    }

    EXPECT_EQ (midiEvents, scene.midiEvents);
    EXPECT_EQ (midiPrint.value, scene.midiPrint) << std::hex << "MIDI fingerprint 0x" << midiPrint.value;
    EXPECT_EQ (audioPrint.value, scene.audioPrint) << std::hex << "audio fingerprint 0x" << audioPrint.value;
}

// The scene names become part of the test names, so they have to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P (
    Scenes, HeaviestSceneGolden,
    ::testing::Values (
        Scene{"forwardsWithKeys", 0, 0, true, ZLAudioTrackManager::basicSaw, false, 0xd975b97632b5de02ull,
              0x5ba41381641956ebull, 34410},
        Scene{"backwardsSwungSine", 1, 40, false, ZLAudioTrackManager::basicSine, false, 0x5f3c3823f59720d2ull,
              0xed21a00ee07e434bull, 34938},
        Scene{"pingPongWithKeysTriangle", 2, 70, true, ZLAudioTrackManager::basicTriangle, false,
              0x7e2431b993f25768ull, 0x7e9be58dde3ddffbull, 35118},
        Scene{"staccatoLegatoTempoChange", 0, 25, false, ZLAudioTrackManager::basicSquare, true,
              0xce7b9a4e54363748ull, 0xd0e3b01850a4c2dfull, 27562},
        Scene{"pingPongArticulatedWithKeys", 2, 55, true, ZLAudioTrackManager::basicSaw, true,
              0x4b31971afdf27d3bull, 0x7865a4900f51dabbull, 29019}),
    [] (const auto& p) { return std::string (p.param.name); });
