/*
 * These tests load a real VST3 instrument into the track manager and check that it takes the place
 * of the built-in synthesiser, and gives it back. The fixture scans the test bundle for a
 * description, prepares the manager and registers a listener; each test then creates an instance
 * and sends a note through playNote(). Expected peaks tell the sources apart, since the plug-in
 * and the preview synthesiser play at different levels. The remaining tests cover failed loads,
 * mono output, saved state, the play head and preparing again.
 */
#include "app/ZLAudioTrackManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

// Our own sine instrument, built beside the tests, loaded through the real VST3 hosting path.
namespace
{
juce::File testSineBundle()
{
    // The binary lives in <bundle>/Contents/x86_64-linux.
    return juce::File (KESTRO_TEST_SINE_BINARY_DIR).getParentDirectory().getParentDirectory();
}

// Returns an empty description when the scan finds nothing, so SetUp() fails on the name check
// instead of dereferencing a null pointer.
juce::PluginDescription testSineDescription()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, testSineBundle().getFullPathName());
    return found.isEmpty() ? juce::PluginDescription() : *found.getFirst();
}

// Gain callbacks are not overridden here, so a setGain() call in a test leaves no trace in calls.
struct Heard : ZLAudioTrackManager::Listener
{
    std::vector<juce::String> calls;
    void instrumentAboutToChange() override { calls.push_back ("about to change"); }
    void instrumentChanged (const juce::String& name) override { calls.push_back ("changed " + name); }
};

// Makes the test instrument offer a single output channel while the object lives.
struct MonoTestSine
{
    // The variable must be set before the instrument is created. Removing it in the destructor
    // also covers a test that an ASSERT ends early, so later tests get the usual outputs.
    MonoTestSine() { ::setenv ("KESTRO_TEST_SINE_OUTPUTS", "1", 1); }
    ~MonoTestSine() { ::unsetenv ("KESTRO_TEST_SINE_OUTPUTS"); }
};

class HostedInstrument : public testing::Test
{
protected:
    static constexpr int blockSize = 512;

    // The checks are here and not in a constructor because ASSERT macros return from the function;
    // a fatal failure here also keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE (testSineBundle().isDirectory()) << testSineBundle().getFullPathName();
        description = testSineDescription();
        ASSERT_EQ (description.name, "Kestro Test Sine");
        ASSERT_TRUE (description.isInstrument);
        tracks.prepareToPlay (44100.0, blockSize);
        tracks.addListener (&heard);
    }

    // heard is declared after tracks and is therefore destroyed first, so it must be taken off the
    // listener list before the members go.
    void TearDown() override { tracks.removeListener (&heard); }

    /** A block in which riff 3 starts note 69; returns the output. */
    juce::AudioBuffer<float> playNote (int note = 69)
    {
        // No note-off is sent, so the note is still held in the instrument when a test renders
        // another block.
        std::array<juce::MidiBuffer, 6> riffs;
        riffs[2].addEvent (juce::MidiMessage::noteOn (1, note, 1.0f), 0);
        juce::AudioBuffer<float> out (2, blockSize);
        out.clear();
        tracks.processBlock (out, riffs.data());
        return out;
    }

    juce::PluginDescription description;
    ZLAudioTrackManager tracks;
    Heard heard;
};

// Returns null if no parameter has that name. The plug-in owns the result, so the pointer is dead
// once the plug-in is replaced.
juce::AudioProcessorParameter* levelOf (juce::AudioPluginInstance& plugin)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (32) == "Level")
            return p;
    return nullptr;
}

bool channelsEqual (const juce::AudioBuffer<float>& b)
{
    for (int i = 0; i < b.getNumSamples(); ++i)
        if (b.getSample (0, i) != b.getSample (1, i))
            return false;
    return true;
}
} // namespace

TEST_F (HostedInstrument, LoadedInstrumentTurnsTheRiffsIntoSound)
{
    tracks.setGain (1.0f);
    tracks.loadPluginInstrument (description);

    ASSERT_NE (tracks.getPluginInstance(), nullptr);
    EXPECT_EQ (tracks.getInstrumentName(), "Kestro Test Sine");
    // Both calls have arrived when loadPluginInstrument() returns: one before the swap and one
    // with the new name after it.
    EXPECT_EQ (heard.calls, (std::vector<juce::String>{"about to change", "changed Kestro Test Sine"}));
    EXPECT_EQ (tracks.getPluginInstance()->getMainBusNumOutputChannels(), 2);

    const auto out = playNote();
    // The instrument's sine at half level; the preview saw would peak at a quarter.
    EXPECT_NEAR (out.getMagnitude (0, 0, blockSize), 0.5f, 0.01f);
    EXPECT_TRUE (channelsEqual (out));

    // The internal choice is remembered while the plug-in plays.
    EXPECT_EQ (tracks.getInternalInstrument(), 3);
}

TEST_F (HostedInstrument, OneOutputInstrumentIsHeardOnBothChannels)
{
    // Must come before createPluginInstance(), since the number of outputs is checked on the
    // instance made there.
    const MonoTestSine mono;
    juce::String error;
    ASSERT_TRUE (tracks.createPluginInstance (description, nullptr, error)) << error;
    ASSERT_EQ (tracks.getPluginInstance()->getTotalNumOutputChannels(), 1);

    const auto out = playNote();
    // Channel 1 has no output of its own in the plug-in, so sound there means the single channel
    // was copied across.
    EXPECT_GT (out.getMagnitude (1, 0, blockSize), 0.1f);
    EXPECT_TRUE (channelsEqual (out));
}

TEST_F (HostedInstrument, ChoosingAnInternalSoundUnloadsThePlugin)
{
    juce::String error;
    ASSERT_TRUE (tracks.createPluginInstance (description, nullptr, error)) << error;
    EXPECT_TRUE (heard.calls.empty()); // creation alone tells nobody

    tracks.setInternalInstrument (2);
    EXPECT_EQ (tracks.getPluginInstance(), nullptr);
    EXPECT_EQ (heard.calls, (std::vector<juce::String>{"about to change", "changed Basic Square"}));

    // The preview synthesiser plays again: a square at -12 dB, scaled by the gain.
    tracks.setGain (1.0f);
    // A gain of -12 dB is 10^(-12/20) = 0.2512, and a square wave peaks at its full level. The
    // plug-in's sine would give 0.5.
    EXPECT_NEAR (playNote().getMagnitude (0, 0, blockSize), 0.2512f, 0.01f);
}

TEST_F (HostedInstrument, MissingPluginLeavesTheLoadedOneInPlace)
{
    juce::String error;
    ASSERT_TRUE (tracks.createPluginInstance (description, nullptr, error)) << error;
    auto* loaded = tracks.getPluginInstance();

    // Two ways of not being found: a format name that doesn't match the plug-in, and a VST3 path
    // where nothing exists. Both must give the same message.
    auto otherFormat = description;
    otherFormat.pluginFormatName = "LV2";
    auto gone = description;
    gone.fileOrIdentifier = testSineBundle().getSiblingFile ("Nothing Here.vst3").getFullPathName();

    for (const auto& d : {otherFormat, gone})
    {
        error.clear();
        EXPECT_FALSE (tracks.createPluginInstance (d, nullptr, error));
        EXPECT_EQ (error, "Plugin not found on this system");
        // The same pointer shows that a failed creation doesn't give up the instance already
        // loaded.
        EXPECT_EQ (tracks.getPluginInstance(), loaded);
    }
    EXPECT_GT (playNote().getMagnitude (0, 0, blockSize), 0.1f);

    // Through the loader the listeners hear only the warning; nothing changed.
    heard.calls.clear();
    tracks.loadPluginInstrument (otherFormat);
    // Listeners can't rely on "changed" following "about to change": after a failed load the
    // second call never comes.
    EXPECT_EQ (heard.calls, (std::vector<juce::String>{"about to change"}));
    EXPECT_EQ (tracks.getPluginInstance(), loaded);
}

TEST_F (HostedInstrument, StateIsRestoredAndThePlayHeadHandedOver)
{
    struct FixedPlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override { return {}; }
    };
    auto playHead = std::make_unique<FixedPlayHead>();
    // Ownership moves to the manager on the next line, so the plain pointer is kept only to
    // compare it later.
    auto* playHeadPtr = playHead.get();
    tracks.setPluginPlayHead (std::move (playHead));

    // A state taken from an instance whose level was turned down to a quarter.
    juce::String error;
    ASSERT_TRUE (tracks.createPluginInstance (description, nullptr, error)) << error;
    auto* first = tracks.getPluginInstance();
    auto* level = levelOf (*first);
    ASSERT_NE (level, nullptr);
    level->setValueNotifyingHost (0.25f);
    // A VST3 instrument receives parameter changes along with a processed block, so one is
    // rendered before the state is taken.
    playNote();
    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    // This replaces the first instance, after which first and level no longer point to live
    // objects. The level is therefore looked up again on the new plug-in.
    ASSERT_TRUE (tracks.createPluginInstance (description, &state, error)) << error;
    auto* plugin = tracks.getPluginInstance();
    ASSERT_NE (levelOf (*plugin), nullptr);
    EXPECT_FLOAT_EQ (levelOf (*plugin)->getValue(), 0.25f);
    EXPECT_EQ (plugin->getPlayHead(), playHeadPtr);

    tracks.setGain (1.0f);
    // The instrument's peak of 0.5 times the restored level of 0.25 gives 0.125; an instance with
    // its default level would reach 0.5.
    EXPECT_NEAR (playNote().getMagnitude (0, 0, blockSize), 0.125f, 0.005f);
}

TEST_F (HostedInstrument, ReplacingAPluginAndPreparingAgainKeepPlaying)
{
    tracks.loadPluginInstrument (description);
    auto* first = tracks.getPluginInstance();
    ASSERT_NE (first, nullptr);
    tracks.loadPluginInstrument (description);
    ASSERT_NE (tracks.getPluginInstance(), nullptr);

    tracks.releaseResources();
    // The plug-in stays loaded through release and is prepared again with the new rate and block
    // size.
    tracks.prepareToPlay (48000.0, 256);
    std::array<juce::MidiBuffer, 6> riffs;
    riffs[0].addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    // playNote() isn't used here because it renders 512 samples, twice the size just prepared.
    juce::AudioBuffer<float> out (2, 256);
    out.clear();
    tracks.processBlock (out, riffs.data());
    EXPECT_GT (out.getMagnitude (0, 0, 256), 0.1f);
}
