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
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}
} // namespace

bool BasicPreviewSynthEngine::Voice::canPlaySound (juce::SynthesiserSound* sound)
{
    // The engine tells its voices its sound; a voice made alone knows the type only.
    return ownSound != nullptr ? sound == ownSound : dynamic_cast<Sound*> (sound) != nullptr;
}

double BasicPreviewSynthEngine::Voice::bendRatioForWheel (int wheelPosition) noexcept
{
    // Every voice on a channel hears the same wheel value: work each value out once.
    thread_local int lastPosition = 8192;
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
    phaseIncrement = rate > 0.0 ? frequency * bendRatio / rate : 0.0;
}

void BasicPreviewSynthEngine::Voice::startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*,
                                                int currentPitchWheelPosition)
{
    frequency = frequencyOf (midiNoteNumber);
    bendRatio = bendRatioForWheel (currentPitchWheelPosition);
    level = juce::jlimit (0.0f, 1.0f, velocity);
    phase = 0.0;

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
                p = next < 1.0 ? next : next - std::floor (next);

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
            render ([] (double p) { return 2.0 * p - 1.0; });
            break;
        case triangle:
            render ([] (double p) { return 1.0 - 4.0 * std::abs (p - 0.5); });
            break;
        default:
            render ([] (double) { return 0.0; });
            break;
    }
}

juce::SynthesiserVoice* BasicPreviewSynthEngine::Synth::findVoiceToSteal (juce::SynthesiserSound* soundToPlay,
                                                                          int, int midiNoteNumber) const
{
    // The framework's rule: reuse the oldest notes first, protect the lowest and the highest note
    // unless they are released.
    constexpr size_t maxVoices = 64;
    std::array<juce::SynthesiserVoice*, maxVoices> usable{};
    size_t count = 0;
    juce::SynthesiserVoice* low = nullptr;
    juce::SynthesiserVoice* top = nullptr;

    for (auto* voice : voices)
    {
        if (!voice->canPlaySound (soundToPlay))
            continue;

        if (count < maxVoices)
            usable[count++] = voice;

        if (!voice->isPlayingButReleased())
        {
            const auto note = voice->getCurrentlyPlayingNote();
            if (low == nullptr || note < low->getCurrentlyPlayingNote())
                low = voice;
            if (top == nullptr || note > top->getCurrentlyPlayingNote())
                top = voice;
        }
    }

    if (top == low)
        top = nullptr;

    // Every sounding voice started at its own count, so the order is total: the oldest voice that
    // passes a test is the first in that order, found without sorting.
    const auto oldest = [&] (auto&& wanted) -> juce::SynthesiserVoice*
    {
        juce::SynthesiserVoice* found = nullptr;
        for (size_t i = 0; i < count; ++i)
            if (wanted (usable[i]) && (found == nullptr || usable[i]->wasStartedBefore (*found)))
                found = usable[i];
        return found;
    };

    if (auto* v = oldest ([&] (auto* voice) { return voice->getCurrentlyPlayingNote() == midiNoteNumber; }))
        return v;
    if (auto* v = oldest ([&] (auto* voice)
                          { return voice != low && voice != top && voice->isPlayingButReleased(); }))
        return v;
    if (auto* v = oldest ([&] (auto* voice) { return voice != low && voice != top && !voice->isKeyDown(); }))
        return v;
    if (auto* v = oldest ([&] (auto* voice) { return voice != low && voice != top; }))
        return v;

    return top != nullptr ? top : low;
}

BasicPreviewSynthEngine::BasicPreviewSynthEngine()
{
    noteFrequencies(); // made here, not on the audio thread

    auto* sound = new Sound (&parameters);
    for (int i = 0; i < numVoices; ++i)
    {
        auto* voice = new Voice (&parameters);
        voice->ownSound = sound;
        synthesiser.addVoice (voice);
    }

    synthesiser.addSound (sound);
    synthesiser.setMinimumRenderingSubdivisionSize (1, false);
    synthesiser.setNoteStealingEnabled (true);
}
} // namespace preview
