/*
 * These tests drive the track manager with six MIDI buffers, one per riff, and check the audio its
 * built-in synthesiser adds to the output. The fixture prepares a manager at 44.1 kHz with
 * 512-sample blocks; a test queues events in riffs, calls process() and then inspects the returned
 * buffer or the number of active voices. Notes live on in the synthesiser between blocks, although
 * the MIDI buffers are emptied. Further tests cover gain limits, listener calls, the prepare and
 * release cycle, play head ownership and the rule that processBlock allocates no memory.
 */
#include "AllocationCounter.h"

#include "app/ZLAudioTrackManager.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using preview::BasicPreviewSynthEngine;

namespace
{
// Stores each callback as text in order of arrival, so one vector comparison checks the kind, the
// values, the order and the absence of extra calls.
struct Heard : ZLAudioTrackManager::Listener
{
    std::vector<juce::String> calls;
    void instrumentAboutToChange() override { calls.push_back ("about to change"); }
    void instrumentGainChanged (float g) override { calls.push_back ("gain " + juce::String (g)); }
    void instrumentChanged (const juce::String& name) override { calls.push_back ("changed " + name); }
};

class TrackManager : public testing::Test
{
protected:
    static constexpr int blockSize = 512;

    TrackManager() { tracks.prepareToPlay (44100.0, blockSize); }

    /** One block through the track manager into a buffer preset to `fill`. */
    juce::AudioBuffer<float> process (int numChannels = 2, int numSamples = blockSize, float fill = 0.0f)
    {
        // The preset value shows whether the manager adds to the output or overwrites it: with a
        // fill of 0.25 and no notes, 0.25 must remain.
        juce::AudioBuffer<float> out (numChannels, numSamples);
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::fill (out.getWritePointer (ch), fill, numSamples);
        tracks.processBlock (out, riffs.data());
        // The events are dropped after rendering so that the next process() call doesn't send them
        // again. A note without a note-off still keeps its voice in the synthesiser.
        for (auto& r : riffs)
            r.clear();
        return out;
    }

    // Counts the voices that still hold a note. A voice in its release phase is included, so zero
    // means the sound has really ended.
    int busyVoices()
    {
        auto& synth = tracks.getPreviewEngine().synthesiser;
        int n = 0;
        for (int i = 0; i < synth.getNumVoices(); ++i)
            n += synth.getVoice (i)->isVoiceActive() ? 1 : 0;
        return n;
    }

    ZLAudioTrackManager tracks;
    std::array<juce::MidiBuffer, 6> riffs;
};

// Compares without tolerance: both channels must carry identical samples, not merely similar ones.
bool channelsEqual (const juce::AudioBuffer<float>& b, int a, int c)
{
    for (int i = 0; i < b.getNumSamples(); ++i)
        if (b.getSample (a, i) != b.getSample (c, i))
            return false;
    return true;
}
} // namespace

TEST_F (TrackManager, DefaultIsTheBasicSawAtThreeQuarters)
{
    // A separate manager that was never prepared, so these values are shown to come from
    // construction and not from prepareToPlay().
    ZLAudioTrackManager fresh;
    EXPECT_EQ (fresh.getInternalInstrument(), 3);
    EXPECT_EQ (fresh.getInstrumentName(), "Basic Saw");
    EXPECT_FLOAT_EQ (fresh.getGain(), 0.75f);
    EXPECT_EQ (fresh.getPluginInstance(), nullptr);

    const auto& p = fresh.getPreviewEngine().parameters;
    EXPECT_EQ (p.waveform.load(), BasicPreviewSynthEngine::saw);
    EXPECT_FLOAT_EQ (p.gainDb.load(), -12.0f);
    EXPECT_FLOAT_EQ (p.attackSeconds.load(), 0.005f);
    EXPECT_FLOAT_EQ (p.releaseSeconds.load(), 0.08f);
    EXPECT_EQ (p.midiChannel.load(), 0);
}

TEST_F (TrackManager, GainIsClampedAndReported)
{
    Heard heard;
    tracks.addListener (&heard);
    // The gain is limited to 0 to 2 and NaN becomes 0. Listeners get the stored value, not the
    // given one: setGain (2.5f) is reported as a gain of 2.
    for (const auto& [given, stored] : {std::pair{2.5f, 2.0f},
                                        {-1.0f, 0.0f},
                                        {1.25f, 1.25f},
                                        {std::numeric_limits<float>::quiet_NaN(), 0.0f}})
    {
        heard.calls.clear();
        tracks.setGain (given);
        EXPECT_FLOAT_EQ (tracks.getGain(), stored) << given;
        EXPECT_EQ (heard.calls, (std::vector<juce::String>{"gain " + juce::String (stored)})) << given;
    }
    tracks.removeListener (&heard);
}

TEST_F (TrackManager, InternalInstrumentsByNameAndWaveform)
{
    struct Case
    {
        int type;
        const char* name;
        int waveform;
    };
    Heard heard;
    tracks.addListener (&heard);

    // Types outside 0 to 4 are kept as given, so 7 reads back as 7, but they share a generic name
    // and sound as a saw.
    for (const auto& c :
         {Case{0, "None", BasicPreviewSynthEngine::saw}, Case{1, "Basic Sine", BasicPreviewSynthEngine::sine},
          Case{2, "Basic Square", BasicPreviewSynthEngine::square},
          Case{3, "Basic Saw", BasicPreviewSynthEngine::saw},
          Case{4, "Basic Triangle", BasicPreviewSynthEngine::triangle},
          Case{7, "Internal Instrument", BasicPreviewSynthEngine::saw},
          Case{-2, "Internal Instrument", BasicPreviewSynthEngine::saw}})
    {
        heard.calls.clear();
        tracks.getPreviewEngine().parameters.gainDb = 3.0f; // set back on every choice
        tracks.setInternalInstrument (c.type);

        EXPECT_EQ (tracks.getInternalInstrument(), c.type);
        EXPECT_EQ (tracks.getInstrumentName(), c.name);
        EXPECT_FLOAT_EQ (tracks.getPreviewEngine().parameters.gainDb.load(), -12.0f);
        // "None" has no waveform of its own, so the saw in its row only fills the field and isn't
        // compared.
        if (c.type != 0)
        {
            EXPECT_EQ (tracks.getPreviewEngine().parameters.waveform.load(), c.waveform) << c.type;
        }
        // Just one call is expected: with no plug-in loaded there is no "about to change" before
        // it.
        EXPECT_EQ (heard.calls, (std::vector<juce::String>{juce::String ("changed ") + c.name}));
    }
    tracks.removeListener (&heard);
}

TEST_F (TrackManager, RiffNotesAreHeardOnBothChannelsScaledByTheGain)
{
    riffs[2].addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    // A different buffer, MIDI channel and start position from the first note. Two busy voices
    // afterwards show that the riffs are merged and both channels are accepted.
    riffs[5].addEvent (juce::MidiMessage::noteOn (4, 67, 1.0f), 100);
    tracks.setGain (1.0f);
    const auto loud = process();
    EXPECT_EQ (busyVoices(), 2);
    EXPECT_GT (loud.getMagnitude (0, 0, blockSize), 0.1f);
    EXPECT_TRUE (channelsEqual (loud, 0, 1));

    // The same block at half the gain is exactly half as loud.
    ZLAudioTrackManager other;
    // A second manager is needed because the first one's notes are still sounding; a repeat there
    // would not start from the same state.
    other.prepareToPlay (44100.0, blockSize);
    other.setGain (0.5f);
    std::array<juce::MidiBuffer, 6> same;
    same[2].addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    same[5].addEvent (juce::MidiMessage::noteOn (4, 67, 1.0f), 100);
    juce::AudioBuffer<float> quiet (2, blockSize);
    quiet.clear();
    other.processBlock (quiet, same.data());
    // Every 37th sample is enough: positions 0 to 481, 14 probes spread over the block.
    for (int i = 0; i < blockSize; i += 37)
        EXPECT_FLOAT_EQ (quiet.getSample (0, i), 0.5f * loud.getSample (0, i));
}

TEST_F (TrackManager, TheInstrumentIsAddedToWhatIsAlreadyThere)
{
    const auto silent = process (2, blockSize, 0.25f);
    EXPECT_FLOAT_EQ (silent.getSample (0, 10), 0.25f);
    EXPECT_FLOAT_EQ (silent.getSample (1, 10), 0.25f);
}

TEST_F (TrackManager, NoneLeavesTheOutputUnchanged)
{
    tracks.setInternalInstrument (0);
    riffs[0].addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    // The preset value must survive bit for bit in every sample, even with a note waiting in a
    // riff.
    const auto out = process (2, blockSize, 0.125f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (out.getSample (ch, i), 0.125f);
}

TEST_F (TrackManager, EventsOutsideTheBlockNeverReachTheInstrument)
{
    // Valid positions run from 0 to 511. The three events lie at 512, 552 and -1, just outside
    // either end and well past it.
    riffs[0].addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), blockSize);
    riffs[1].addEvent (juce::MidiMessage::noteOn (1, 62, 1.0f), blockSize + 40);
    riffs[3].addEvent (juce::MidiMessage::noteOn (1, 64, 1.0f), -1);
    const auto out = process();
    EXPECT_EQ (busyVoices(), 0);
    EXPECT_EQ (out.getMagnitude (0, 0, blockSize), 0.0f);

    // The last sample of the block is inside it.
    riffs[4].addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), blockSize - 1);
    process();
    // One voice, not four: the events rejected in the first block weren't kept back for this one.
    EXPECT_EQ (busyVoices(), 1);
}

TEST_F (TrackManager, OneChannelOutputGetsTheFirstWorkChannelAndAThirdIsUntouched)
{
    riffs[0].addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    const auto mono = process (1);
    EXPECT_GT (mono.getMagnitude (0, 0, blockSize), 0.1f);

    // Choosing the instrument again silences the note left over from the mono block, so the next
    // block starts from a fresh note.
    tracks.setInternalInstrument (3);
    riffs[0].addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    const auto three = process (3, blockSize, 0.5f);
    // Subtracting the preset 0.5 leaves what the synthesiser added. The third channel must keep
    // its 0.5 exactly.
    EXPECT_GT (std::abs (three.getSample (0, 200) - 0.5f), 0.0f);
    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ (three.getSample (2, i), 0.5f);
}

TEST_F (TrackManager, ChoosingASoundSilencesTheSoundingNotesAtOnce)
{
    riffs[0].addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    process();
    ASSERT_EQ (busyVoices(), 1);
    // No block is rendered between this call and the count. With the default release of 0.08 s,
    // about 3528 samples at 44.1 kHz, a voice that merely faded out would still be busy.
    tracks.setInternalInstrument (1);
    EXPECT_EQ (busyVoices(), 0);
}

// The work buffer holds one prepared block; a longer block is rendered in pieces with the same result.
TEST_F (TrackManager, LongerBlockThanPreparedRendersTheSameAsAPreparedOne)
{
    // Renders the same 1000 samples with a work buffer of the given size. A prepared size of 64
    // needs 16 pieces: 15 full ones and a last one of 40.
    auto renderWith = [] (int preparedSize)
    {
        ZLAudioTrackManager t;
        t.prepareToPlay (44100.0, preparedSize);
        std::array<juce::MidiBuffer, 6> midi;
        midi[0].addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 10);
        // Events must be moved to the piece they fall in. With cuts every 64 samples, position 300
        // is sample 44 of the piece that starts at 256; a wrong offset would shift the note and
        // break the comparison.
        midi[1].addEvent (juce::MidiMessage::noteOn (1, 64, 0.7f), 300);
        midi[0].addEvent (juce::MidiMessage::noteOff (1, 60), 700);
        juce::AudioBuffer<float> out (2, 1000);
        out.clear();
        t.processBlock (out, midi.data());
        return out;
    };

    const auto whole = renderWith (1000);
    const auto pieces = renderWith (64);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 1000; ++i)
            ASSERT_FLOAT_EQ (pieces.getSample (ch, i), whole.getSample (ch, i)) << ch << " " << i;
}

TEST_F (TrackManager, UnpreparedOrReleasedRendersNothing)
{
    ZLAudioTrackManager fresh;
    std::array<juce::MidiBuffer, 6> midi;
    midi[0].addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    juce::AudioBuffer<float> out (2, 256);
    out.clear();
    fresh.processBlock (out, midi.data());
    EXPECT_EQ (out.getMagnitude (0, 256), 0.0f);

    // Releasing returns the manager to the unprepared state: processBlock() stays callable but
    // adds nothing until prepareToPlay() runs again, here with another rate and block size.
    tracks.releaseResources();
    riffs[0].addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    EXPECT_EQ (process().getMagnitude (0, blockSize), 0.0f);

    tracks.prepareToPlay (48000.0, 256);
    riffs[0].addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    EXPECT_GT (process (2, 256).getMagnitude (0, 256), 0.1f);
}

TEST_F (TrackManager, PreparingSilencesTheSynthesiser)
{
    riffs[0].addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    process();
    ASSERT_EQ (busyVoices(), 1);
    tracks.prepareToPlay (48000.0, blockSize);
    EXPECT_EQ (busyVoices(), 0);
}

TEST_F (TrackManager, PlayHeadIsOwned)
{
    // Counts destructions in a variable of the test. It holds a reference, so the counter has to
    // outlive the manager, hence the inner scope below.
    struct CountedPlayHead : juce::AudioPlayHead
    {
        explicit CountedPlayHead (int& d)
            : deaths (d)
        {
        }
        ~CountedPlayHead() override { ++deaths; }
        juce::Optional<PositionInfo> getPosition() const override { return {}; }
        int& deaths;
    };

    int deaths = 0;
    {
        ZLAudioTrackManager t;
        t.setPluginPlayHead (std::make_unique<CountedPlayHead> (deaths));
        t.setPluginPlayHead (std::make_unique<CountedPlayHead> (deaths));
        // Setting the second play head destroys the first; the manager's own destruction then
        // accounts for the second.
        EXPECT_EQ (deaths, 1);
    }
    EXPECT_EQ (deaths, 2);
}

TEST_F (TrackManager, ProcessBlockAllocatesNothingWithTheSynthesiserPlaying)
{
    // Warm up: sixteen notes sounding, then blocks with many events from every riff.
    for (int r = 0; r < 6; ++r)
        for (int n = 0; n < 3; ++n)
            riffs[(size_t) r].addEvent (juce::MidiMessage::noteOn (1, 40 + r * 3 + n, 0.8f), n * 7);
    // This block runs before counting starts, so memory that is set up when notes first sound
    // isn't charged to the measured blocks.
    process();

    // The riffs' MIDI is made before counting: only the track manager's own work is measured.
    std::vector<std::array<juce::MidiBuffer, 6>> blocks (50);
    // Each block gets 6 x 16 x 3 = 288 events. The last position is the note-off at 15 * 31 + 15 =
    // 480, so all of them fall inside the 512 samples and are really processed.
    for (size_t block = 0; block < blocks.size(); ++block)
        for (int r = 0; r < 6; ++r)
            for (int e = 0; e < 16; ++e)
            {
                auto& midi = blocks[block][(size_t) r];
                // Spreads the notes over 36 to 95, differing by block, riff and event: block 1,
                // riff 2, event 3 gives 36 + 22 = 58.
                const auto note = 36 + ((int) block * 5 + r * 7 + e) % 60;
                midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.9f), e * 31);
                midi.addEvent (juce::MidiMessage::noteOff (1, note), e * 31 + 15);
                midi.addEvent (juce::MidiMessage::pitchWheel (1, (e * 977) % 16384), e * 31 + 3);
            }

    juce::AudioBuffer<float> out (2, blockSize);
    // The output buffer and the MIDI are created before the counter, which keeps their allocations
    // out of the result.
    kestro::test::AllocationCounter counter;
    for (auto& midi : blocks)
    {
        out.clear();
        tracks.processBlock (out, midi.data());
    }
    EXPECT_EQ (counter.count(), 0u);
    // The output is cleared before each block, so this looks at the last one alone. It guards
    // against a count of zero that comes from rendering nothing.
    EXPECT_GT (out.getMagnitude (0, blockSize), 0.0f);
}
