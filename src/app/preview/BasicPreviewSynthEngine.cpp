#include "app/preview/BasicPreviewSynthEngine.h"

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

bool BasicPreviewSynthEngine::Voice::canPlaySound (juce::SynthesiserSound* sound)
{
    return dynamic_cast<Sound*> (sound) != nullptr;
}

double BasicPreviewSynthEngine::Voice::bendRatioForWheel (int wheelPosition) noexcept
{
    const auto wheel = juce::jlimit (-1.0, 1.0, (wheelPosition - 8192) * 0.0001220703125);
    return std::pow (2.0, (2.0 * wheel) / 12.0);
}

void BasicPreviewSynthEngine::Voice::updatePhaseIncrement() noexcept
{
    const auto rate = getSampleRate();
    phaseIncrement = rate > 0.0 ? frequency * bendRatio / rate : 0.0;
}

void BasicPreviewSynthEngine::Voice::startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*,
                                                int currentPitchWheelPosition)
{
    frequency = 440.0 * std::pow (2.0, (midiNoteNumber - 69) / 12.0);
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
    const auto linearGain = std::pow (10.0f, 0.05f * gainDb);

    if (numSamples < 1)
        return;

    const auto numChannels = outputBuffer.getNumChannels();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto env = envelope.getNextSample();
        const auto p = phase - std::floor (phase);

        double value = 0.0;
        switch (waveform)
        {
            case sine:
                value = std::sin (p * 6.283185307179586);
                break;
            case square:
                value = p < 0.5 ? 1.0 : -1.0;
                break;
            case saw:
                value = 2.0 * p - 1.0;
                break;
            case triangle:
                value = 1.0 - 4.0 * std::abs (p - 0.5);
                break;
            default:
                break;
        }

        const auto s = (float) value * level * linearGain * env;

        for (int ch = 0; ch < numChannels; ++ch)
            outputBuffer.addSample (ch, startSample + i, s);

        const auto next = phase + phaseIncrement;
        phase = next - std::floor (next);

        if (!envelope.isActive())
        {
            clearCurrentNote();
            break;
        }
    }
}

BasicPreviewSynthEngine::BasicPreviewSynthEngine()
{
    for (int i = 0; i < numVoices; ++i)
        synthesiser.addVoice (new Voice (&parameters));

    synthesiser.addSound (new Sound (&parameters));
    synthesiser.setMinimumRenderingSubdivisionSize (1, false);
    synthesiser.setNoteStealingEnabled (true);
}
} // namespace preview
