/*
 * Follows one plug-in from its file to audible samples. The fixture scans the sine bundle into the
 * manager's list, copies the resulting description and prepares the track manager; the test then
 * loads the instrument from that copy and renders blocks by hand. Preparation with the sample rate
 * and block size comes before loading and rendering.
 */
#include "PluginScannerTestSupport.h"

#include "app/ZLAudioTrackManager.h"
#include "app/ZLPluginManager.h"

#include <gtest/gtest.h>

#include <array>

// From scan to sound: the sine instrument found by the manager's out-of-process scan is loaded by
// the audio track manager from that description and turns the riffs' MIDI into audio.
using namespace kestro::test;

namespace
{
constexpr int blockSize = 512;

float peak (const juce::AudioBuffer<float>& buffer, int channel)
{
    return buffer.getMagnitude (channel, 0, buffer.getNumSamples());
}

class ScannedInstrument : public testing::Test
{
protected:
    void SetUp() override
    {
        ZLPluginManager::shutdown();
        auto* manager = ZLPluginManager::getInstance();
        // Keeps the scan below from writing the known-plug-in file by autosave, so this fixture
        // leaves no list for other tests to load.
        manager->autoSaveSuspended = true;
        manager->outOfProcessScanner->setChildExecutable (scannerChildExecutable());

        const auto sine = folder.installSine();
        const auto found = scanFile (manager->knownPluginList, sine);
        // A fatal failure in SetUp() makes the test body be skipped, so the test never runs with
        // an empty description.
        ASSERT_EQ (found.found.size(), 1);

        const auto listed = manager->knownPluginList.getTypeForFile (sine.getFullPathName());
        ASSERT_NE (listed, nullptr);
        description = *listed;

        tracks.prepareToPlay (44100.0, blockSize);
    }

    // Runs before the fixture's members are destroyed, so the track manager, with the instrument
    // it loaded, outlives the plug-in manager.
    void TearDown() override { ZLPluginManager::shutdown(); }

    /** One block with these riffs' MIDI (riff index 0 to 5) on top of a silent output. */
    juce::AudioBuffer<float> render (const std::array<juce::MidiBuffer, 6>& riffs)
    {
        juce::AudioBuffer<float> out (2, blockSize);
        out.clear();
        tracks.processBlock (out, riffs.data());
        return out;
    }

    TestVst3Folder folder;
    juce::PluginDescription description;
    ZLAudioTrackManager tracks;
};
} // namespace

TEST_F (ScannedInstrument, LoadsByItsDescriptionAndPlaysTheRiffsMidi)
{
    EXPECT_EQ (description.name, sineName);
    EXPECT_TRUE (description.isInstrument);

    // Turns the internal instrument off first, so that it cannot be the source of the sound
    // measured below.
    tracks.setInternalInstrument (ZLAudioTrackManager::none);
    tracks.loadPluginInstrument (description);
    ASSERT_NE (tracks.getPluginInstance(), nullptr);
    EXPECT_EQ (tracks.getInstrumentName(), sineName);

    std::array<juce::MidiBuffer, 6> quiet;
    const auto silent = render (quiet);
    EXPECT_EQ (peak (silent, 0), 0.0f) << "no riff plays, nothing sounds";

    std::array<juce::MidiBuffer, 6> riffs;
    // Uses the first and the last riff slot, on different MIDI channels and at samples 0 and 100
    // of the 512-sample block.
    riffs[0].addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    riffs[5].addEvent (juce::MidiMessage::noteOn (2, 67, 0.8f), 100);

    auto sounding = render (riffs);
    // Allows up to three more blocks before the sound has to appear, 4 * 512 = 2048 samples in
    // all, or about 46 ms at 44.1 kHz. They carry no MIDI, so the notes are not started twice.
    for (int block = 0; block < 3 && peak (sounding, 0) == 0.0f; ++block)
        sounding = render (quiet);

    EXPECT_GT (peak (sounding, 0), 0.0f);
    EXPECT_GT (peak (sounding, 1), 0.0f);
}
