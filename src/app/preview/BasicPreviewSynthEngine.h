#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <limits>

namespace preview
{
/** The built-in instrument: a 16-voice oscillator synthesiser (sine, square, saw, triangle) with one
    envelope per voice and a pitch wheel of two semitones either way.

    The owner drives `synthesiser` directly and writes `parameters`; voices read the waveform and gain
    once per block and the attack and release at each note start.
*/
class BasicPreviewSynthEngine
{
public:
    /** Waveform values; anything else renders silence while the envelope runs. */
    enum Waveform
    {
        sine = 0,
        square = 1,
        saw = 2,
        triangle = 3
    };

    /** Written on the message thread, read on the audio thread. */
    struct Parameters
    {
        std::atomic<int> waveform{sine};
        std::atomic<float> gainDb{-12.0f};
        std::atomic<float> attackSeconds{0.005f};
        std::atomic<float> releaseSeconds{0.08f};
        /** 0 plays every channel, 1 to 16 only that one. */
        std::atomic<int> midiChannel{0};
    };

    /** The one sound: every note, on the channel the parameters select. */
    class Sound : public juce::SynthesiserSound
    {
    public:
        explicit Sound (const Parameters* params);

        bool appliesToNote (int midiNoteNumber) override;
        bool appliesToChannel (int midiChannel) override;

    private:
        const Parameters* parameters;
    };

    /** One oscillator voice with its envelope. */
    class Voice final : public juce::SynthesiserVoice
    {
    public:
        explicit Voice (const Parameters* params);
        ~Voice() override;

        bool canPlaySound (juce::SynthesiserSound* sound) override
        {
            // The engine tells its voices its sound; a voice made alone knows the type only.
            return ownSound != nullptr ? sound == ownSound : dynamic_cast<Sound*> (sound) != nullptr;
        }
        /** The framework's own test, here so that the synthesiser's searches over the voices need no
            call for it. */
        bool isVoiceActive() const override { return getCurrentlyPlayingNote() >= 0; }
        void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound,
                        int currentPitchWheelPosition) override;
        void stopNote (float velocity, bool allowTailOff) override;
        void pitchWheelMoved (int newPitchWheelValue) override;
        void controllerMoved (int, int) override {}
        void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample,
                              int numSamples) override;
        void setCurrentPlaybackSampleRate (double newRate) override;

        /** Frequency factor of the pitch wheel for a 14-bit wheel position. Audio thread (it keeps
            the last value it worked out). */
        static double bendRatioForWheel (int wheelPosition) noexcept;

        /** The frequency of the sounding note in Hz, without the bend. */
        double getFrequency() const noexcept { return frequency; }
        /** The current frequency factor of the pitch wheel. */
        double getBendRatio() const noexcept { return bendRatio; }
        /** The envelope parameters in use for the current note. */
        const juce::ADSR::Parameters& getEnvelopeParameters() const noexcept
        {
            return envelope.getParameters();
        }

    private:
        friend class BasicPreviewSynthEngine;
        void updatePhaseIncrement() noexcept;

        const Parameters* parameters;
        juce::SynthesiserSound* ownSound = nullptr;
        juce::ADSR envelope;
        float cachedGainDb = std::numeric_limits<float>::quiet_NaN(); // worked out at the first block
        float cachedLinearGain = 0.0f;
        double frequency = 440.0;
        double bendRatio = 1.0;
        double phase = 0.0;
        double phaseIncrement = 0.0;
        float level = 0.0f;
    };

    /** The framework's synthesiser with the framework's voice stealing, done in a list on the
        stack: the framework's own frees and regrows a list on the heap for every stolen voice,
        which the audio thread must not do. */
    class Synth : public juce::Synthesiser
    {
    public:
        /** The framework's note start, asking the voices directly: every voice is the engine's own,
            and a note start otherwise makes several virtual calls per voice. */
        void noteOn (int midiChannel, int midiNoteNumber, float velocity) override;

    protected:
        juce::SynthesiserVoice* findFreeVoice (juce::SynthesiserSound* soundToPlay, int midiChannel,
                                               int midiNoteNumber, bool stealIfNoneAvailable) const override;
        juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int midiChannel,
                                                  int midiNoteNumber) const override;
        /** The framework's handling, with notes and the wheel handled without taking the lock the
            block already holds (others go the framework's way). */
        void handleMidiEvent (const juce::MidiMessage& message) override;

    private:
        Voice& voiceAt (int index) const noexcept { return *static_cast<Voice*> (voices.getUnchecked (index)); }
        // The framework's note start, voice search, note end and wheel, inside the lock.
        void startNoteLocked (int midiChannel, int midiNoteNumber, float velocity);
        juce::SynthesiserVoice* findFreeVoiceLocked (juce::SynthesiserSound* soundToPlay, int midiChannel,
                                                     int midiNoteNumber, bool stealIfNoneAvailable) const;
        void stopNoteLocked (int midiChannel, int midiNoteNumber, float velocity);
        void moveWheelLocked (int midiChannel, int wheelValue);
    };

    /** Builds the synthesiser with 16 voices and the one sound. */
    BasicPreviewSynthEngine();

    Synth synthesiser;
    Parameters parameters;

    static constexpr int numVoices = 16;

private:
    JUCE_DECLARE_NON_COPYABLE (BasicPreviewSynthEngine)
};
} // namespace preview
