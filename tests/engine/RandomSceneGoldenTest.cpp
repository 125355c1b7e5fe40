// Random scenes (note lengths, motions, shuffle, articulations, closed gate blocks, excluded and
// off-grid notes, bends, tempo changes, keys of the riffs and sequencer zones and notes that pass on,
// in both trigger modes), rendered block by block into MIDI fingerprints that were taken once, from
// the riffs that timed every sample, and frozen: work on the speed of the block must leave every
// emitted byte and its sample as they were.
#include <gtest/gtest.h>

#include "engine/ZLNotificationQueue.h"
#include "midi/ZLPerformanceManager.h"
#include "sequencer/ZLMotion.h"
#include "support/engine/ProcessorHarness.h"

#include <cstdint>
#include <random>

using kestro::test::ProcessorHarness;

namespace
{
// Collects the number of emitted events and one running hash over them, so a long render is
// compared through two numbers.
struct Render
{
    size_t events = 0;
    uint64_t print = 1469598103934665603ull; // FNV-1a 64

    // Each byte is mixed in with an XOR and a multiplication that wraps at 64 bits, so the order
    // of the bytes counts as much as their values. Integers are hashed as they lie in memory,
    // which ties the frozen prints to the size and byte order of int.
    void add (const void* data, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*> (data);
        for (size_t i = 0; i < size; ++i)
            print = (print ^ bytes[i]) * 1099511628211ull;
    }
};

// Fills the riffs from the shared generator. Adding, removing or reordering a single draw shifts
// everything drawn after it, here and in render, and so changes the frozen prints.
void loadRandomRiffs (ZLManager& manager, std::mt19937& rng, int seed)
{
    manager.setGategridMode (ZLManager::GategridMode::poly);
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        auto& riff = manager.getRiff (r);
        riff.setNoteLength (static_cast<ZLNoteLength> (6 + rng() % 6));
        riff.setMotion (static_cast<ZLMotion> (rng() % 3));
        // The second draw happens only when the first one hits, so about a third of the riffs get
        // a shuffle from 0 to 79 and the others use one draw less.
        riff.setShuffle ((uint8_t) (rng() % 3 == 0 ? rng() % 80 : 0));
        if (rng() % 4 == 0)
            riff.setStaccatoAll (true);
        else if (rng() % 4 == 0)
            riff.setLegatoAll (true);
        // From here on the riff's containers are written directly, so its lock is held to the end
        // of this pass.
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        for (auto& block : riff.gategridBlocks)
            block = (uint8_t) (rng() % 5 != 0);
        riff.gategridLocks.fill (0);
        // A fixed seed per riff keeps the riff's own random choices the same from run to run.
        // Scene seed 1 gives riff 0 the seed 1 and riff 1 the seed 2.
        riff.getRandom().setSeed (r + seed);
        // Gives a spread of volumes from 40 to 119 without using a draw: step 6 gets 40 + 78 =
        // 118, step 7 gets 40 + 91 % 80 = 51.
        for (size_t s = 0; s < riff.generatedVolumes.size(); ++s)
            riff.generatedVolumes[s] = (uint8_t) (40 + (s * 13) % 80);
        riff.manualVolumeOverrides.fill (0);
        riff.notes.clear();
        const int count = 1 + (int) (rng() % 128);
        int start = (int) (rng() % 50);
        for (int i = 0; i < count && start < 3200; ++i)
        {
            // Braces evaluate their elements from left to right, which fixes the order of the
            // draws for length, pitch and the flag. Parentheses would leave that order to the
            // compiler.
            riff.notes.push_back ({(uint16_t) start, (uint16_t) (1 + rng() % 300), (uint8_t) (30 + rng() % 60),
                                   (uint8_t) (rng() % 9 == 0), 0, 0});
            // The start moves on by 1 to 90, so notes come out sorted with no two at the same
            // start. Lengths up to 300 still let them overlap.
            start += (int) (1 + rng() % 90);
        }
        riff.bends.clear();
        for (int s = 0; s < 32; ++s)
        {
            // Steps and bends go straight into this riff and not through the manager's shared
            // lanes, so the riffs differ from one another. Walking s upwards keeps the bends
            // sorted by start.
            riff.steps[(size_t) s] = ZLStep{(uint8_t) (rng() % 128), (uint8_t) (1 + rng() % 8), false, false};
            if (rng() % 3 == 0)
                riff.bends.push_back ({(uint8_t) s, (uint8_t) (1 + rng() % 2), (uint8_t) (rng() % 13), 12});
        }
    }
}

// Plays one scene for 400 blocks. The generator that built the riffs also supplies tempos and
// keys, and nothing drawn depends on the trigger mode, so a seed has the same riffs and tempos in
// both modes.
Render render (int seed, bool keyboardMode)
{
    std::mt19937 rng ((unsigned) seed);
    ProcessorHarness harness;
    auto& manager = harness.manager();
    loadRandomRiffs (manager, rng, seed);
    harness.playhead().setTempo (60.0 + rng() % 180);
    if (keyboardMode)
        manager.getPerformanceManager().setTriggerMode (ZLSequencerMode::Keyboard);
    harness.playhead().setPlaying (true, false);

    Render out;
    juce::MidiBuffer incoming;
    for (int block = 0; block < 400; ++block)
    {
        // Changes the tempo before blocks 50, 147, 244 and 341, to 60 to 239 beats per minute.
        if (block % 97 == 50)
            harness.playhead().setTempo (60.0 + rng() % 180);
        incoming.clear();
        const int count = (int) (rng() % 12);
        for (int i = 0; i < count; ++i)
        {
            // The riffs and sequencer zones and past them; no remix keys, whose stores and recalls
            // use seeds of their own.
            int note = 30 + (int) (rng() % 50);
            // Draws from 30 to 59 stay, and 60 to 79 move up to 84 to 103, which leaves out the
            // keys from 60 to 83.
            if (note >= 60)
                note += 24;
            incoming.addEvent (rng() % 2 != 0 ? juce::MidiMessage::noteOn (1, note, (uint8_t) 100)
                                              : juce::MidiMessage::noteOff (1, note),
                               (int) (rng() % 512));
        }
        for (const auto event : harness.runBlock (incoming))
        {
            // Sample positions start again in each block, so the block number is hashed too.
            // Otherwise an event at the same sample of a neighbouring block would look the same.
            out.add (&block, sizeof (block));
            out.add (&event.samplePosition, sizeof (event.samplePosition));
            out.add (event.data, (size_t) event.numBytes);
            ++out.events;
        }
        // Delivers notifications at a fixed point between blocks, so what they set off falls in
        // the same place in each run.
        ZLNotificationQueue::getInstance().deliverPending();
    }
    return out;
}
} // namespace

TEST (RandomSceneGolden, RendersTheFrozenMidi)
{
    struct Scene
    {
        int seed;
        bool keyboardMode;
        size_t events;
        uint64_t print;
    };
    const Scene scenes[] = {
        {1, false, 9887, 0xbd69d7b638c16e11ull},
        {2, false, 10724, 0xfabb8dbc56e0560dull},
        {3, false, 13810, 0xdb9c32375cef9391ull},
        {4, false, 12929, 0x6e2ea7503c9abba7ull},
        {5, false, 11565, 0x7ce6760833db0358ull},
        {6, false, 12826, 0xd795540ca3f43825ull},
        {7, false, 11193, 0xad7fccbcf9d965c2ull},
        {8, false, 9780, 0xeb9ade0f92029ba9ull},
        {9, false, 11119, 0x6c8b7e06ffc6cc53ull},
        {10, false, 12645, 0x83b044ab6a0f3cb9ull},
        {11, false, 12703, 0x945c6d4af93b3df7ull},
        {12, false, 12900, 0x57901a007331a220ull},
        {1, true, 10681, 0x23dbee457864fea7ull},
        {2, true, 10578, 0x16a0cff2928070a1ull},
        {3, true, 14083, 0x7eee7ea1315e0691ull},
        {4, true, 12961, 0x8409539cc7053759ull},
        {5, true, 11364, 0x23780887a20d215dull},
        {6, true, 12135, 0x80076e751a81ce38ull},
        {7, true, 10176, 0x5be81098878ffe9full},
        {8, true, 8700, 0x6b64d6226bb7c1f2ull},
        {9, true, 11501, 0x349cafc6dadcce73ull},
        {10, true, 12693, 0xe072bed531022c72ull},
        {11, true, 11855, 0xcc570e6df2d2b609ull},
        {12, true, 12887, 0x8c5d8968f4d7848cull},
    };
    // Count and print are separate checks that do not stop the loop. A wrong count means events
    // were gained or lost; a wrong print with the right count means that a byte, a position or the
    // order changed. The message shows the new print in hex.
    for (const auto& scene : scenes)
    {
        const auto got = render (scene.seed, scene.keyboardMode);
        EXPECT_EQ (got.events, scene.events) << "seed " << scene.seed << (scene.keyboardMode ? ", Keyboard mode" : "");
        EXPECT_EQ (got.print, scene.print) << "seed " << scene.seed << (scene.keyboardMode ? ", Keyboard mode" : "")
                                           << std::hex << ": 0x" << got.print;
    }
}
