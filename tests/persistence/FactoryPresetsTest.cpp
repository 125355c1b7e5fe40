// Every factory preset the program carries loads and plays.
#include "app/FactoryPresetData.h"
#include "engine/ZLPlayhead.h"
#include "persistence/PresetTestSupport.h"
#include "support/engine/ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace kestro::test;

TEST (FactoryPresets, NamesFollowTheGroupsAndTheResourceRule)
{
    // The order matters, as i runs on across the groups: number n of group g sits at g * 50 + n -
    // 1, which puts Pulse 01 at index 250.
    const char* groups[] = {"Bass Hooks", "Guitar Hybrid", "Hook Riff", "Hybrid", "Lead Arps", "Pulse"};
    int i = 0;
    for (const auto* group : groups)
        for (int n = 1; n <= 50; ++n, ++i)
        {
            const auto file = juce::String ("Kestro ") + group + " " + juce::String (n).paddedLeft ('0', 2) + ".zlp";
            // A single missing or extra name shifts all later ones, so the test stops at the first
            // mismatch.
            ASSERT_EQ (juce::String (FactoryPresetData::fileNames[i]), file);
            // Each space and each dot becomes an underscore, as in Kestro_Bass_Hooks_01_zlp.
            EXPECT_EQ (juce::String (FactoryPresetData::namedResourceList[i]), file.replaceCharacters (" .", "__"));
        }
    EXPECT_EQ (juce::String (FactoryPresetData::fileNames[300]), "Zero State.zlp");
    EXPECT_EQ (FactoryPresetData::fileNames[301], nullptr);
    EXPECT_EQ (FactoryPresetData::resourceNames[301], nullptr);

    // Starts at -1 so that the 0 expected below must have been written by the failed lookup.
    int size = -1;
    EXPECT_EQ (FactoryPresetData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
    // The lookup is case sensitive: the same name with capitals is found on the next line.
    EXPECT_EQ (FactoryPresetData::getNamedResource ("kestro_pulse_01_zlp", size), nullptr);
    EXPECT_NE (FactoryPresetData::getNamedResource ("Kestro_Pulse_01_zlp", size), nullptr);
    EXPECT_GT (size, 4);
}

TEST (FactoryPresets, EveryOneLoadsAndPlays)
{
    // Comes before the harness, so the manager is created with the folder already reset.
    resetPresetsFolder();
    ProcessorHarness harness;
    auto& m = harness.manager();
    auto& presets = m.getPresetManager();
    m.setScaleLock (false);
    // Discards popups from the set-up, so that the check after each load sees only what that load
    // raised.
    takePopups (m);

    // Four seconds of audio, rounded up to whole blocks.
    const int blocksPerLoop = (int) std::ceil (4.0 * ProcessorHarness::sampleRate / ProcessorHarness::blockSize);

    for (int i = 0; i < 300; ++i)
    {
        const auto name = juce::String (FactoryPresetData::fileNames[i]).upToLastOccurrenceOf (".zlp", false, false);
        presets.loadPreset ("F" + name, false);
        ASSERT_TRUE (takePopups (m).empty()) << name;
        ASSERT_EQ (presets.currentPresetId, "F" + name);

        // the header knows which riffs hold notes; the genre tags name genres
        int filled = 0;
        for (int r = 0; r < ZLManager::numRiffs; ++r)
        {
            int notes = 0;
            m.getRiff (r).forEachNote ([&] (uint8_t, ZLNote&) { ++notes; });
            // riffEmpty is 0 for a riff with notes, so the flag must agree with the notes actually
            // counted in the loaded riff.
            EXPECT_EQ (presets.info.riffEmpty[(size_t) r] == 0, notes > 0) << name << " riff " << r;
            filled += notes > 0 ? 1 : 0;
        }
        EXPECT_GE (filled, 3) << name;
        EXPECT_NE (presets.info.tags[0], 0) << name;

        // One block runs with the playhead stopped, so each preset is started afresh instead of
        // carrying on from the playback of the one before.
        harness.playhead().setPlaying (false, false);
        harness.run (1);
        harness.playhead().setPlaying (true, false);
        int noteOns = 0;
        for (const auto& e : harness.run (blocksPerLoop))
            noteOns += e.message.isNoteOn() ? 1 : 0;
        EXPECT_GT (noteOns, 0) << name;
    }
}
