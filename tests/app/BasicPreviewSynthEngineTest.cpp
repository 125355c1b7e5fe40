/*
 * Drives the preview synthesiser offline: a fixture sets the sample rate, feeds MIDI buffers
 * through renderNextBlock and checks the returned samples, the voice states and the envelope
 * settings. Values are written to engine.parameters before the note that should use them. Held
 * notes carry on from one render to the next, so a test that plays several cases stops all notes
 * before each. The last test sends one random MIDI stream to the engine and to a plain
 * juce::Synthesiser built from the same voice and sound classes, and compares the two outputs byte
 * for byte.
 */
#include "app/preview/BasicPreviewSynthEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>

using preview::BasicPreviewSynthEngine;

namespace
{
// Cast to int it is also one second in samples, so a count of cycles over that length is a
// frequency in Hz.
constexpr double rate = 44100.0;

// Each test gets a fixture of its own, so changed parameters and held notes do not reach the next
// test.
class PreviewSynth : public testing::Test
{
protected:
    PreviewSynth() { engine.synthesiser.setCurrentPlaybackSampleRate (rate); }

    /** Renders numSamples into a fresh stereo buffer with the given MIDI. */
    juce::AudioBuffer<float> render (const juce::MidiBuffer& midi, int numSamples)
    {
        juce::AudioBuffer<float> out (2, numSamples);
        // A new AudioBuffer holds undefined samples and synthesiser voices add to what is there,
        // so the buffer has to be cleared first.
        out.clear();
        engine.synthesiser.renderNextBlock (out, midi, 0, numSamples);
        return out;
    }

    // The note starts at sample 0, so the first returned sample is the note's first. No note-off
    // is sent: the key is still held when this returns.
    juce::AudioBuffer<float> renderNote (int note, int numSamples, float velocity = 1.0f)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, velocity), 0);
        return render (midi, numSamples);
    }

    // A voice fading out after its note-off still counts as active, so this is not the number of
    // held keys.
    int busyVoices() const
    {
        int n = 0;
        for (int i = 0; i < engine.synthesiser.getNumVoices(); ++i)
            n += engine.synthesiser.getVoice (i)->isVoiceActive() ? 1 : 0;
        return n;
    }

    // Finds the first voice on that note, which may be one that is still releasing. Returns
    // nullptr if no voice plays it, so callers check before they use the result.
    BasicPreviewSynthEngine::Voice* voicePlaying (int note) const
    {
        for (int i = 0; i < engine.synthesiser.getNumVoices(); ++i)
            if (auto* v = engine.synthesiser.getVoice (i); v->getCurrentlyPlayingNote() == note)
                return dynamic_cast<BasicPreviewSynthEngine::Voice*> (v);
        return nullptr;
    }

    BasicPreviewSynthEngine engine;
};

// Looks at the first channel only. A crossing needs a negative sample before it, so a wave that
// begins at zero does not count its own start; callers allow for that with a tolerance of one or
// more.
int risingZeroCrossings (const juce::AudioBuffer<float>& b)
{
    int n = 0;
    const auto* s = b.getReadPointer (0);
    for (int i = 1; i < b.getNumSamples(); ++i)
        n += (s[i - 1] < 0.0f && s[i] >= 0.0f) ? 1 : 0;
    return n;
}
} // namespace

TEST_F (PreviewSynth, BuildsSixteenVoicesAndOneSoundWithTheDefaults)
{
    EXPECT_EQ (engine.synthesiser.getNumVoices(), 16);
    EXPECT_EQ (engine.synthesiser.getNumSounds(), 1);
    EXPECT_TRUE (engine.synthesiser.isNoteStealingEnabled());
    EXPECT_EQ (engine.parameters.waveform.load(), BasicPreviewSynthEngine::sine);
    EXPECT_FLOAT_EQ (engine.parameters.gainDb.load(), -12.0f);
    EXPECT_FLOAT_EQ (engine.parameters.attackSeconds.load(), 0.005f);
    EXPECT_FLOAT_EQ (engine.parameters.releaseSeconds.load(), 0.08f);
    EXPECT_EQ (engine.parameters.midiChannel.load(), 0);
}

TEST_F (PreviewSynth, NotesSoundAtTheirFrequency)
{
    for (const auto& [note, hz] : {std::pair{69, 440}, {57, 220}, {81, 880}})
    {
        // Channel 0 means every channel and false means no release tail. Otherwise the previous
        // note would sound on and add its own crossings.
        engine.synthesiser.allNotesOff (0, false);
        const auto out = renderNote (note, (int) rate);
        // One second of sine: one rising zero crossing per cycle.
        EXPECT_NEAR (risingZeroCrossings (out), hz, 1) << "note " << note;
    }
}

TEST_F (PreviewSynth, MinusTwelveDecibelsPeaksAtAQuarter)
{
    // A square with no attack starts at full envelope level: the first sample is the voice's peak.
    engine.parameters.waveform = BasicPreviewSynthEngine::square;
    engine.parameters.attackSeconds = 0.0f;
    const auto out = renderNote (60, 64);
    // A gain of -12 dB is 10^(-12/20) = 0.2512, and full velocity does not lower it.
    EXPECT_NEAR (out.getSample (0, 0), 0.2512f, 0.0005f);
    EXPECT_NEAR (out.getMagnitude (0, 0, 64), 0.2512f, 0.0005f);
    // Every channel gets the same signal.
    EXPECT_EQ (out.getSample (1, 10), out.getSample (0, 10));

    // The sine's peak over its sustain, after the decay, is 0.251 x 0.85.
    engine.synthesiser.allNotesOff (0, false);
    engine.parameters.waveform = BasicPreviewSynthEngine::sine;
    // The attack is still zero here, so the 15 ms decay is over near sample 662, well before the
    // measured half that starts at sample 2205.
    const auto sine = renderNote (69, 4410);
    EXPECT_NEAR (sine.getMagnitude (0, 2205, 2205), 0.2512f * 0.85f, 0.002f);
}

TEST_F (PreviewSynth, WaveformsStartWhereTheirShapeSays)
{
    engine.parameters.attackSeconds = 0.0f;
    struct Case
    {
        // Both expected values are relative to the peak, so 1 is the top of the wave and -1 the
        // bottom.
        int waveform;
        float first, atQuarter;
    };
    // Note 69 at 44100 Hz: a quarter cycle is about 25 samples; compare on the shape, not exactly.
    for (const auto& c :
         {Case{BasicPreviewSynthEngine::sine, 0.0f, 1.0f}, Case{BasicPreviewSynthEngine::square, 1.0f, 1.0f},
          Case{BasicPreviewSynthEngine::saw, -1.0f, -0.5f},
          Case{BasicPreviewSynthEngine::triangle, -1.0f, 0.0f}})
    {
        engine.synthesiser.allNotesOff (0, false);
        engine.parameters.waveform = c.waveform;
        const auto out = renderNote (69, 32);
        const auto peak = 0.2512f;
        EXPECT_NEAR (out.getSample (0, 0) / peak, c.first, 0.01f) << c.waveform;
        // The wider tolerance leaves room for sample 25 falling just short of a quarter cycle
        // (44100 / 440 / 4 = 25.06) and for the decay that has begun by then.
        EXPECT_NEAR (out.getSample (0, 25) / peak, c.atQuarter, 0.08f) << c.waveform;
    }
}

TEST_F (PreviewSynth, SeventeenthHeldNoteStealsAVoice)
{
    juce::MidiBuffer midi;
    // Keys 40 to 55 start one sample apart and together take all sixteen voices.
    for (int i = 0; i < 16; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + i, 0.8f), i);
    render (midi, 64);
    EXPECT_EQ (busyVoices(), 16);

    juce::MidiBuffer more;
    more.addEvent (juce::MidiMessage::noteOn (1, 90, 0.8f), 0);
    render (more, 64);

    EXPECT_EQ (busyVoices(), 16);
    EXPECT_NE (voicePlaying (90), nullptr);
    std::set<int> held;
    for (int i = 0; i < 16; ++i)
        held.insert (engine.synthesiser.getVoice (i)->getCurrentlyPlayingNote());
    // Sixteen busy voices on sixteen different notes, one of them 90, mean that exactly one of the
    // old notes has gone.
    EXPECT_EQ (held.size(), 16u);
}

TEST_F (PreviewSynth, EnvelopeTimesAreClamped)
{
    struct Case
    {
        float attack, release, expectedAttack, expectedRelease;
    };
    // Attack is held to 0 to 2 seconds and release to 0 to 5: 3 becomes 2, 7 becomes 5, negative
    // times become 0, and the last case passes unchanged.
    for (const auto& c :
         {Case{3.0f, 7.0f, 2.0f, 5.0f}, Case{-1.0f, -0.5f, 0.0f, 0.0f}, Case{0.5f, 1.0f, 0.5f, 1.0f}})
    {
        // Every case plays note 60 again. With the old one ended, voicePlaying (60) can only find
        // the voice started with this case's times.
        engine.synthesiser.allNotesOff (0, false);
        engine.parameters.attackSeconds = c.attack;
        engine.parameters.releaseSeconds = c.release;
        renderNote (60, 8);

        auto* v = voicePlaying (60);
        ASSERT_NE (v, nullptr);
        const auto& p = v->getEnvelopeParameters();
        EXPECT_FLOAT_EQ (p.attack, c.expectedAttack);
        EXPECT_FLOAT_EQ (p.release, c.expectedRelease);
        EXPECT_FLOAT_EQ (p.decay, 0.015f);
        EXPECT_FLOAT_EQ (p.sustain, 0.85f);
    }
}

TEST_F (PreviewSynth, ZeroReleaseEndsTheNoteAtOnce)
{
    engine.parameters.releaseSeconds = 0.0f;
    renderNote (60, 256);
    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    const auto out = render (off, 256);
    EXPECT_EQ (busyVoices(), 0);
    // The check begins at sample 4, so the first few samples after the note-off are not judged.
    EXPECT_LT (out.getMagnitude (0, 4, 252), 1.0e-6f);
}

TEST_F (PreviewSynth, ReleaseFadesThenFreesTheVoice)
{
    renderNote (60, 1024);
    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    // The default release of 0.08 s is 3528 samples, so after 512 of them the note is still
    // audible and its voice still taken.
    const auto tail = render (off, 512);
    EXPECT_GT (tail.getMagnitude (0, 0, 512), 0.05f);
    EXPECT_EQ (busyVoices(), 1);

    render ({}, (int) (0.1 * rate)); // longer than the 0.08 s release
    EXPECT_EQ (busyVoices(), 0);
}

TEST_F (PreviewSynth, UnknownWaveformIsSilentButTheVoiceRunsItsCourse)
{
    engine.parameters.waveform = 4;
    const auto out = renderNote (60, 2048);
    // Compared with exactly zero: an unknown waveform must add nothing, yet its held note keeps
    // the voice.
    EXPECT_EQ (out.getMagnitude (0, 0, 2048), 0.0f);
    EXPECT_EQ (busyVoices(), 1);
}

TEST_F (PreviewSynth, PitchWheelBendsTwoSemitonesEachWay)
{
    using V = BasicPreviewSynthEngine::Voice;
    EXPECT_DOUBLE_EQ (V::bendRatioForWheel (8192), 1.0);
    EXPECT_DOUBLE_EQ (V::bendRatioForWheel (0), std::pow (2.0, -2.0 / 12.0));
    // The wheel runs from 0 to 16383 with its centre at 8192. That leaves 8192 steps down but only
    // 8191 up, so the top ends just short of two semitones.
    EXPECT_DOUBLE_EQ (V::bendRatioForWheel (16383), std::pow (2.0, 2.0 * (8191.0 / 8192.0) / 12.0));

    // A wheel moved while the note sounds changes the pitch, not the note's frequency.
    renderNote (69, 64);
    juce::MidiBuffer wheel;
    wheel.addEvent (juce::MidiMessage::pitchWheel (1, 0), 0);
    const auto out = render (wheel, (int) rate);
    auto* v = voicePlaying (69);
    ASSERT_NE (v, nullptr);
    EXPECT_DOUBLE_EQ (v->getFrequency(), 440.0);
    // Two semitones down from 440 Hz is 440 x 0.8909, about 392 crossings in the second.
    EXPECT_NEAR (risingZeroCrossings (out), 440.0 * std::pow (2.0, -2.0 / 12.0), 1.5);
}

TEST_F (PreviewSynth, MidiChannelSelectsWhatIsPlayed)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (3, 60, 1.0f), 0);
    midi.addEvent (juce::MidiMessage::noteOn (9, 62, 1.0f), 0);

    render (midi, 16);
    EXPECT_EQ (busyVoices(), 2); // channel 0: every channel

    engine.synthesiser.allNotesOff (0, false);
    // The same two notes are sent again, and now the one on channel 9 is ignored.
    engine.parameters.midiChannel = 3;
    render (midi, 16);
    EXPECT_EQ (busyVoices(), 1);
    EXPECT_NE (voicePlaying (60), nullptr);
}

// The engine's note start and stealing ask its voices directly instead of through the framework's
// virtual calls: driven with the same random playing (held, released and pedalled notes, far more
// than 16 at once, bends), the output must match the framework's own choices sample for sample.
TEST (PreviewSynthVoices, StartAndStealAsTheFrameworksOwnSynthesiserDoes)
{
    BasicPreviewSynthEngine engine;
    engine.parameters.waveform = BasicPreviewSynthEngine::saw;
    // 0.05 s is 2205 samples, more than eight blocks, so released voices are still sounding when
    // later notes look for a voice.
    engine.parameters.releaseSeconds = 0.05f;

    // Its voices and sound point at engine.parameters, so it is declared after the engine and
    // destroyed before it. The synthesiser owns the voices added to it.
    juce::Synthesiser reference;
    for (int i = 0; i < BasicPreviewSynthEngine::numVoices; ++i)
        reference.addVoice (new BasicPreviewSynthEngine::Voice (&engine.parameters));
    reference.addSound (new BasicPreviewSynthEngine::Sound (&engine.parameters));
    // With a minimum of 1 an event takes effect at its own sample. A coarser step would move note
    // starts away from the engine's and break the exact match.
    reference.setMinimumRenderingSubdivisionSize (1, false);
    reference.setNoteStealingEnabled (true);

    for (auto* synth : {static_cast<juce::Synthesiser*> (&engine.synthesiser), &reference})
        synth->setCurrentPlaybackSampleRate (rate);

    // The fixed seed gives the same playing on every run, so a failing block can be found again.
    std::mt19937 random (7);
    constexpr int blockSize = 256;
    int stealsSeen = 0;
    for (int block = 0; block < 400; ++block)
    {
        juce::MidiBuffer midi;
        for (int e = 0; e < 12; ++e)
        {
            const int at = (int) (random() % blockSize);
            const int channel = 1 + (int) (random() % 2);
            const int note = 36 + (int) (random() % 24); // few keys: repeats and same-pitch steals
            // Half of the events are note starts and a sixth are note ends, which keeps the voices
            // full.
            switch (random() % 6)
            {
                case 0:
                case 1:
                // Velocity runs from 1 to 127, since a note-on with velocity 0 counts as a
                // note-off.
                case 2: midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) (1 + random() % 127)), at); break;
                case 3: midi.addEvent (juce::MidiMessage::noteOff (channel, note), at); break;
                case 4: midi.addEvent (juce::MidiMessage::pitchWheel (channel, (int) (random() % 16384)), at); break;
                // Controller 64 is the sustain pedal: 0 lifts it, 127 presses it.
                default: midi.addEvent (juce::MidiMessage::controllerEvent (channel, 64, random() % 2 == 0 ? 0 : 127), at); break;
            }
        }

        int busy = 0;
        for (int v = 0; v < engine.synthesiser.getNumVoices(); ++v)
            busy += engine.synthesiser.getVoice (v)->isVoiceActive() ? 1 : 0;
        // Counts the blocks that begin with all voices taken, where a new note has to steal unless
        // a voice ends first.
        stealsSeen += busy == BasicPreviewSynthEngine::numVoices ? 1 : 0;

        juce::AudioBuffer<float> ours (2, blockSize), theirs (2, blockSize);
        ours.clear();
        theirs.clear();
        engine.synthesiser.renderNextBlock (ours, midi, 0, blockSize);
        reference.renderNextBlock (theirs, midi, 0, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (0, std::memcmp (ours.getReadPointer (ch), theirs.getReadPointer (ch), sizeof (float) * blockSize))
                << "block " << block << ", channel " << ch;
    }
    EXPECT_GT (stealsSeen, 100); // the run spends most blocks with every voice taken
}
