/*
 * A polyphonic sine synthesiser plug-in that gives a host predictable sound, one parameter, a
 * resizable window and restorable state to test against. MIDI reaches the synthesiser in
 * processBlock, which starts and stops voices; each sounding voice adds its sine to the shared
 * buffer, and the level parameter then scales the sum. prepareToPlay has to come before any note,
 * because a voice works out its pitch from the sample rate when the note starts.
 */
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdlib>

namespace
{
// With KESTRO_TEST_SINE_OUTPUTS=1 in its environment the instrument offers a single output channel
// and refuses stereo, so the host's handling of one-channel instruments can be tested.
bool monoOnly()
{
    // An unset variable gives null, which must not reach atoi. Text that isn't a number parses as
    // 0, so it leaves the instrument in stereo.
    const auto* value = std::getenv ("KESTRO_TEST_SINE_OUTPUTS");
    return value != nullptr && std::atoi (value) == 1;
}

struct SineSound : juce::SynthesiserSound
{
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};

class SineVoice : public juce::SynthesiserVoice
{
public:
    bool canPlaySound (juce::SynthesiserSound* s) override { return dynamic_cast<SineSound*> (s) != nullptr; }

    void startNote (int note, float velocity, juce::SynthesiserSound*, int) override
    {
        // Full velocity peaks at 0.5 per voice, and voices add up: two such notes can reach 1.0
        // before the level parameter is applied.
        level = 0.5f * velocity;
        phase = 0.0;
        // Cycles per sample, not radians: note 69 is 440 Hz, so at 44100 Hz the phase advances by
        // about 0.00998 per sample.
        increment = juce::MidiMessage::getMidiNoteInHertz (note) / getSampleRate();
    }

    void stopNote (float, bool) override
    {
        // The note is cut at once, whether or not a tail-off is allowed. clearCurrentNote then
        // marks the voice as free for another note.
        level = 0.0f;
        clearCurrentNote();
    }

    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}

    void renderNextBlock (juce::AudioBuffer<float>& buffer, int start, int num) override
    {
        if (!isVoiceActive())
            return;

        for (int i = start; i < start + num; ++i)
        {
            const auto s = level * (float) std::sin (phase * juce::MathConstants<double>::twoPi);
            phase += increment;
            // Keeps the phase in 0 to 1, so precision doesn't fade on long notes: 1.005 wraps to
            // 0.005.
            phase -= std::floor (phase);
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.addSample (ch, i, s);
        }
    }

private:
    double phase = 0.0, increment = 0.0;
    float level = 0.0f;
};

// A plain editor, so the host's plug-in window has something to show and resize.
class TestSineEditor : public juce::AudioProcessorEditor
{
public:
    explicit TestSineEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p)
    {
        setResizable (true, false);
        setResizeLimits (200, 120, 1200, 900);
        setSize (320, 180);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xFF2D3F55));
        g.setColour (juce::Colours::white);
        g.drawText ("Kestro Test Sine", getLocalBounds(), juce::Justification::centred);
    }
};

class TestSineInstrument : public juce::AudioProcessor
{
public:
    TestSineInstrument()
        : juce::AudioProcessor (BusesProperties().withOutput (
              "Output", monoOnly() ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo(), true))
        , mono (monoOnly())
    {
        // The processor owns the parameter once it is added; the member is only a pointer for
        // reading and setting it.
        addParameter (
            level = new juce::AudioParameterFloat (juce::ParameterID{"level", 1}, "Level", 0.0f, 1.0f, 1.0f));
        for (int i = 0; i < 8; ++i)
            synth.addVoice (new SineVoice());
        synth.addSound (new SineSound());
    }

    const juce::String getName() const override { return "Kestro Test Sine"; }

    bool isBusesLayoutSupported (const BusesLayout& layout) const override
    {
        const auto out = layout.getMainOutputChannelSet();
        return mono ? out == juce::AudioChannelSet::mono()
                    : out == juce::AudioChannelSet::stereo() || out == juce::AudioChannelSet::mono();
    }

    void prepareToPlay (double sampleRate, int) override { synth.setCurrentPlaybackSampleRate (sampleRate); }
    void releaseResources() override {}

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        // Voices add to what the buffer holds, so output channels without a matching input must
        // start silent.
        for (int ch = getTotalNumInputChannels(); ch < buffer.getNumChannels(); ++ch)
            buffer.clear (ch, 0, buffer.getNumSamples());
        synth.renderNextBlock (buffer, midi, 0, buffer.getNumSamples());
        buffer.applyGain (level->get());
    }

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override { return new TestSineEditor (*this); }
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    // The state is the output level as text, enough to see a host restore it.
    void getStateInformation (juce::MemoryBlock& block) override
    {
        // The byte count leaves out the terminating null, so the reader has to rely on the size it
        // is given.
        const auto text = juce::String (level->get());
        block.replaceAll (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    void setStateInformation (const void* data, int size) override
    {
        // Missing or empty state keeps the current level. Otherwise the number is clamped, so
        // "1.7" becomes 1.0, and text without a number gives 0.
        if (data != nullptr && size > 0)
            *level =
                juce::jlimit (0.0f, 1.0f, juce::String::fromUTF8 ((const char*) data, size).getFloatValue());
    }

private:
    // Fixed at construction, so later changes to the environment don't alter which layouts are
    // accepted.
    const bool mono;
    juce::AudioParameterFloat* level = nullptr;
    juce::Synthesiser synth;
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TestSineInstrument();
}
