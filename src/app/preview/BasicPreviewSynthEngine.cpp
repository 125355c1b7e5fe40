/*
 * Plays plain waveforms for MIDI notes on top of the framework's synthesiser. One Sound decides
 * which notes and channels count, and the Voices, which read the same atomic parameters, each make
 * one note. Synth takes note and wheel events over from the framework: a note on finds a free
 * voice or steals one, and the framework's startVoice then calls Voice::startNote. The functions
 * ending in Locked take no lock themselves, so their caller must hold the synthesiser's lock. A
 * voice adds its samples to the output until its envelope ends, and then gives itself back.
 */
#include "app/preview/BasicPreviewSynthEngine.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace preview
{
BasicPreviewSynthEngine::Sound::Sound (const Parameters* params)
    : parameters (params)
{
}

bool BasicPreviewSynthEngine::Sound::appliesToNote (int midiNoteNumber)
{
    return midiNoteNumber >= 0 && midiNoteNumber <= 127;
}

bool BasicPreviewSynthEngine::Sound::appliesToChannel (int midiChannel)
{
    // A setting of 0 accepts every channel; a setting of 3 accepts channel 3 alone.
    const auto wanted = parameters->midiChannel.load (std::memory_order_relaxed);
    return wanted == 0 || wanted == midiChannel;
}

BasicPreviewSynthEngine::Voice::Voice (const Parameters* params)
    : parameters (params)
{
}

BasicPreviewSynthEngine::Voice::~Voice() = default;

namespace
{
// 440 * 2^((note - 69) / 12) for every MIDI note, worked out once.
const std::array<double, 128>& noteFrequencies()
{
    // Note 69 gives 440 Hz and note 57, an octave lower, 220 Hz. The first call fills the table.
    static const std::array<double, 128> table = []
    {
        std::array<double, 128> t{};
        for (int note = 0; note < 128; ++note)
            t[(size_t) note] = 440.0 * std::pow (2.0, (note - 69) / 12.0);
        return t;
    }();
    return table;
}

double frequencyOf (int note)
{
    if (note >= 0 && note < 128)
        return noteFrequencies()[(size_t) note];
    // A note outside the table is worked out directly, so the index above stays in range.
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}
} // namespace

// The wheel bends two semitones either way around its centre, 8192. Position 0 gives -1 and a
// ratio of 2^(-2/12), about 0.891; 16383 gives 8191/8192, a hair under two semitones up, about
// 1.122.
double BasicPreviewSynthEngine::Voice::bendRatioForWheel (int wheelPosition) noexcept
{
    // Every voice on a channel hears the same wheel value: work each value out once.
    thread_local int lastPosition = 8192;
    // Position and ratio start as a matching pair, since the centre means a ratio of 1. Each
    // thread has its own pair, so no thread can read a half-updated one.
    thread_local double lastRatio = 1.0;
    if (wheelPosition == lastPosition)
        return lastRatio;

    const auto wheel = juce::jlimit (-1.0, 1.0, (wheelPosition - 8192) * 0.0001220703125);
    lastRatio = std::pow (2.0, (2.0 * wheel) / 12.0);
    lastPosition = wheelPosition;
    return lastRatio;
}

void BasicPreviewSynthEngine::Voice::updatePhaseIncrement() noexcept
{
    const auto rate = getSampleRate();
    // The increment is in cycles per sample: 440 Hz unbent at 48000 Hz gives about 0.00917.
    // Without a sample rate the phase stands still instead of dividing by zero.
    phaseIncrement = rate > 0.0 ? frequency * bendRatio / rate : 0.0;
}

void BasicPreviewSynthEngine::Voice::startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*,
                                                int currentPitchWheelPosition)
{
    frequency = frequencyOf (midiNoteNumber);
    bendRatio = bendRatioForWheel (currentPitchWheelPosition);
    level = juce::jlimit (0.0f, 1.0f, velocity);
    phase = 0.0;

    // Attack and release are read only here, so a change is heard from the next note on, while
    // waveform and gain are read again at every render. The parameters go in before noteOn, which
    // starts the envelope with the rates worked out from them.
    juce::ADSR::Parameters env;
    env.attack = juce::jlimit (0.0f, 2.0f, parameters->attackSeconds.load (std::memory_order_relaxed));
    env.decay = 0.015f;
    env.sustain = 0.85f;
    env.release = juce::jlimit (0.0f, 5.0f, parameters->releaseSeconds.load (std::memory_order_relaxed));
    envelope.setParameters (env);
    envelope.noteOn();

    updatePhaseIncrement();
}

void BasicPreviewSynthEngine::Voice::stopNote (float, bool allowTailOff)
{
    // With a tail the voice stays in use while the release sounds, and renderNextBlock frees it
    // once the envelope ends. Without one the note must be cleared before returning, as the
    // framework expects the voice to be free at once.
    if (allowTailOff)
    {
        envelope.noteOff();
        return;
    }

    envelope.reset();
    clearCurrentNote();
}

void BasicPreviewSynthEngine::Voice::pitchWheelMoved (int newPitchWheelValue)
{
    bendRatio = bendRatioForWheel (newPitchWheelValue);
    updatePhaseIncrement();
}

void BasicPreviewSynthEngine::Voice::setCurrentPlaybackSampleRate (double newRate)
{
    juce::SynthesiserVoice::setCurrentPlaybackSampleRate (newRate);

    // The envelope needs a positive rate to work out its steps; for any other value it keeps the
    // rate it had.
    if (newRate > 0.0)
        envelope.setSampleRate (newRate);
}

void BasicPreviewSynthEngine::Voice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample,
                                                      int numSamples)
{
    if (!envelope.isActive())
    {
        clearCurrentNote();
        return;
    }

    const auto waveform = parameters->waveform.load (std::memory_order_relaxed);
    const auto gainDb = juce::jlimit (-96.0f, 12.0f, parameters->gainDb.load (std::memory_order_relaxed));
    // The synthesiser renders between every two MIDI events: the level is worked out again only
    // when it changed.
    if (gainDb != cachedGainDb)
    {
        cachedGainDb = gainDb;
        // Decibels to a factor: 0 dB gives 1, -20 dB gives 0.1 and the upper limit of 12 dB about
        // 3.98.
        cachedLinearGain = std::pow (10.0f, 0.05f * gainDb);
    }
    const auto linearGain = cachedLinearGain;

    if (numSamples < 1)
        return;

    const auto numChannels = outputBuffer.getNumChannels();
    auto* const* channels = outputBuffer.getArrayOfWritePointers();

    // The voice renders between every two MIDI events, a few samples at a time: one loop per
    // waveform keeps the choice out of the samples. The phase stays within 0..1, so it is its own
    // fractional part. The envelope and the phase are worked on in locals: the output is float, like
    // the envelope's level, so every store into it would otherwise make the compiler read them back.
    const auto render = [&] (auto&& waveformValue)
    {
        auto env = envelope;
        auto p = phase;
        const auto increment = phaseIncrement;
        const auto velocityLevel = level;
        bool ended = false;

        const auto run = [&] (auto&& write)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const auto e = env.getNextSample();
                write (i, (float) waveformValue (p) * velocityLevel * linearGain * e);

                const auto next = p + increment;
                // Taking the floor off also handles steps of more than a whole cycle: 0.9 + 1.3 =
                // 2.2 goes on at 0.2.
                p = next < 1.0 ? next : next - std::floor (next);

                // Stopping here leaves the rest of the block as the other voices made it.
                if (!env.isActive())
                {
                    ended = true;
                    break;
                }
            }
        };

        float* const left = channels[0] + startSample;
        if (numChannels == 1)
        {
            // Samples are added, not stored, because all voices share this buffer.
            run ([left] (int i, float s) { left[i] += s; });
        }
        else if (numChannels == 2)
        {
            float* const right = channels[1] + startSample;
            run (
                [left, right] (int i, float s)
                {
                    left[i] += s;
                    right[i] += s;
                });
        }
        else
        {
            run (
                [&] (int i, float s)
                {
                    for (int ch = 0; ch < numChannels; ++ch)
                        channels[ch][startSample + i] += s;
                });
        }

        // The copies go back so that the next block carries on at the same point of the wave and
        // the envelope.
        envelope = env;
        phase = p;
        if (ended)
            clearCurrentNote();
    };

    switch (waveform)
    {
        case sine:
            render ([] (double p) { return std::sin (p * 6.283185307179586); });
            break;
        case square:
            render ([] (double p) { return p < 0.5 ? 1.0 : -1.0; });
            break;
        case saw:
            // Rises from -1 at the start of the cycle towards 1 at its end; 0.75 gives 0.5.
            render ([] (double p) { return 2.0 * p - 1.0; });
            break;
        case triangle:
            // Starts at -1, crosses 0 at a quarter of the cycle, peaks at 1 in the middle and
            // falls back.
            render ([] (double p) { return 1.0 - 4.0 * std::abs (p - 0.5); });
            break;
        default:
            // An unknown waveform value is silent, yet the envelope still advances, so the voice
            // is freed as usual.
            render ([] (double) { return 0.0; });
            break;
    }
}

void BasicPreviewSynthEngine::Synth::noteOn (int midiChannel, int midiNoteNumber, float velocity)
{
    const juce::ScopedLock sl (lock);
    startNoteLocked (midiChannel, midiNoteNumber, velocity);
}

juce::SynthesiserVoice* BasicPreviewSynthEngine::Synth::findFreeVoice (juce::SynthesiserSound* soundToPlay,
                                                                       int midiChannel, int midiNoteNumber,
                                                                       bool stealIfNoneAvailable) const
{
    // The lock is re-entrant, so a thread that already holds it may call this too.
    const juce::ScopedLock sl (lock);
    return findFreeVoiceLocked (soundToPlay, midiChannel, midiNoteNumber, stealIfNoneAvailable);
}

void BasicPreviewSynthEngine::Synth::handleMidiEvent (const juce::MidiMessage& message)
{
    const int channel = message.getChannel();
    // The framework counts a note on with velocity 0 as a note off, so such a message takes the
    // second branch.
    if (message.isNoteOn())
    {
        startNoteLocked (channel, message.getNoteNumber(), message.getFloatVelocity());
    }
    else if (message.isNoteOff())
    {
        stopNoteLocked (channel, message.getNoteNumber(), message.getFloatVelocity());
    }
    else if (message.isPitchWheel())
    {
        const int wheel = message.getPitchWheelValue();
        // Channels run from 1 to 16, the array from 0. The stored value is what startVoice hands
        // to a new note, so a note begun while the wheel is held starts already bent.
        lastPitchWheelValues[channel - 1] = wheel;
        moveWheelLocked (channel, wheel);
    }
    else
    {
        juce::Synthesiser::handleMidiEvent (message);
    }
}

void BasicPreviewSynthEngine::Synth::startNoteLocked (int midiChannel, int midiNoteNumber, float velocity)
{
    for (auto* sound : sounds)
    {
        if (!sound->appliesToNote (midiNoteNumber) || !sound->appliesToChannel (midiChannel))
            continue;

        // A note still ringing on the same key (a pedal holds it) stops first.
        for (int i = 0; i < voices.size(); ++i)
        {
            auto& voice = voiceAt (i);
            // The old voice is let go with its tail and may still be fading when the new note
            // starts on another voice.
            if (voice.getCurrentlyPlayingNote() == midiNoteNumber && voice.isPlayingChannel (midiChannel))
                stopVoice (&voice, 1.0f, true);
        }

        // With stealing off and no voice free this passes null, which startVoice ignores: the note
        // is dropped.
        startVoice (findFreeVoiceLocked (sound, midiChannel, midiNoteNumber, isNoteStealingEnabled()), sound,
                    midiChannel, midiNoteNumber, velocity);
    }
}

juce::SynthesiserVoice* BasicPreviewSynthEngine::Synth::findFreeVoiceLocked (juce::SynthesiserSound* soundToPlay,
                                                                             int midiChannel, int midiNoteNumber,
                                                                             bool stealIfNoneAvailable) const
{
    for (int i = 0; i < voices.size(); ++i)
    {
        auto& voice = voiceAt (i);
        if (!voice.isVoiceActive() && voice.canPlaySound (soundToPlay))
            return &voice;
    }

    return stealIfNoneAvailable ? findVoiceToSteal (soundToPlay, midiChannel, midiNoteNumber) : nullptr;
}

void BasicPreviewSynthEngine::Synth::stopNoteLocked (int midiChannel, int midiNoteNumber, float velocity)
{
    for (int i = 0; i < voices.size(); ++i)
    {
        auto& voice = voiceAt (i);
        if (voice.getCurrentlyPlayingNote() != midiNoteNumber || !voice.isPlayingChannel (midiChannel))
            continue;

        // A voice playing a note plays a sound, the engine's own one: asked without taking a counted
        // reference to it.
        juce::SynthesiserSound::Ptr counted;
        auto* sound = voice.ownSound;
        if (sound == nullptr)
        {
            counted = voice.getCurrentlyPlayingSound();
            sound = counted.get();
        }
        if (sound == nullptr || !sound->appliesToNote (midiNoteNumber) || !sound->appliesToChannel (midiChannel))
            continue;

        // The key is marked as up even when a pedal keeps the note sounding; the framework's pedal
        // handling relies on that mark to stop the voice when the pedal rises.
        voice.setKeyDown (false);
        if (!(voice.isSustainPedalDown() || voice.isSostenutoPedalDown()))
            stopVoice (&voice, velocity, true);
    }
}

void BasicPreviewSynthEngine::Synth::moveWheelLocked (int midiChannel, int wheelValue)
{
    // A channel of 0 or less moves the wheel for all voices.
    for (int i = 0; i < voices.size(); ++i)
        if (auto& voice = voiceAt (i); midiChannel <= 0 || voice.isPlayingChannel (midiChannel))
            voice.pitchWheelMoved (wheelValue);
}

// Candidates are tried in this order: a voice already on the wanted pitch, a released one, one
// held only by a pedal, any other unprotected one, then the highest held note and last the lowest.
// With 48, 60 and 72 held and 64 arriving, 48 and 72 are protected, so 60 is taken.
juce::SynthesiserVoice* BasicPreviewSynthEngine::Synth::findVoiceToSteal (juce::SynthesiserSound* soundToPlay,
                                                                          int, int midiNoteNumber) const
{
    // The framework's rule: reuse the oldest notes first, protect the lowest and the highest note
    // unless they are released. Every sounding voice started at its own count, so the order is total:
    // the oldest voice that passes a test is the first in that order, found without sorting.
    const auto keepOldest = [] (Voice*& found, Voice* voice)
    {
        if (found == nullptr || voice->wasStartedBefore (*found))
            found = voice;
    };

    constexpr size_t maxVoices = 64;
    std::array<Voice*, maxVoices> usable; // only the first count are read
    size_t count = 0;
    Voice* low = nullptr;
    Voice* top = nullptr;
    // The first test does not depend on the protected notes: it shares the pass that finds them.
    Voice* samePitch = nullptr;

    for (int i = 0; i < voices.size(); ++i)
    {
        auto& voice = voiceAt (i);
        if (!voice.canPlaySound (soundToPlay))
            continue;

        if (count < maxVoices)
            usable[count++] = &voice;

        const auto note = voice.getCurrentlyPlayingNote();
        if (note == midiNoteNumber)
            keepOldest (samePitch, &voice);

        // Released voices cannot become low or top, so a fading bass note does not take the
        // protection from the lowest note still held.
        if (!voice.isPlayingButReleased())
        {
            if (low == nullptr || note < low->getCurrentlyPlayingNote())
                low = &voice;
            if (top == nullptr || note > top->getCurrentlyPlayingNote())
                top = &voice;
        }
    }

    if (samePitch != nullptr)
        return samePitch;

    // A single held note is both lowest and highest; it is then protected as low alone, so the
    // last line can still return it.
    if (top == low)
        top = nullptr;

    Voice* released = nullptr;
    for (size_t i = 0; i < count; ++i)
        if (auto* voice = usable[i]; voice != low && voice != top && voice->isPlayingButReleased())
            keepOldest (released, voice);
    if (released != nullptr)
        return released;

    // A released voice has no finger on it either: none of those is left, so the last two tests
    // share one pass.
    Voice* noFinger = nullptr;
    Voice* unprotected = nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        auto* voice = usable[i];
        if (voice == low || voice == top)
            continue;
        // The key is up here, but a pedal still holds the note. Once such a voice is found the
        // unprotected ones no longer matter, as it wins over them.
        if (!voice->isKeyDown())
            keepOldest (noFinger, voice);
        else if (noFinger == nullptr)
            keepOldest (unprotected, voice);
    }
    if (noFinger != nullptr)
        return noFinger;
    if (unprotected != nullptr)
        return unprotected;

    // Only protected notes are left, and the bass is kept longest: with two voices holding 48 and
    // 72, a new 60 takes 72. The result is null when no voice can play the sound.
    return top != nullptr ? static_cast<juce::SynthesiserVoice*> (top) : low;
}

BasicPreviewSynthEngine::BasicPreviewSynthEngine()
{
    noteFrequencies(); // made here, not on the audio thread

    // The synthesiser owns both the voices and the sound once they are added. Each voice's
    // ownSound is a plain pointer, valid only while the synthesiser keeps this sound, so replacing
    // the sound means setting those pointers again.
    auto* sound = new Sound (&parameters);
    for (int i = 0; i < numVoices; ++i)
    {
        auto* voice = new Voice (&parameters);
        voice->ownSound = sound;
        synthesiser.addVoice (voice);
    }

    synthesiser.addSound (sound);
    // A smallest step of one sample lets rendering split at each event's own position, so notes
    // start on their exact sample.
    synthesiser.setMinimumRenderingSubdivisionSize (1, false);
    // startNoteLocked passes this setting on; without it a note that finds all voices busy would
    // not sound.
    synthesiser.setNoteStealingEnabled (true);
}
} // namespace preview
