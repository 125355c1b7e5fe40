#pragma once

#include "app/preview/BasicPreviewSynthEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

namespace vorn
{
class Writer;
class Reader;
} // namespace vorn

/** The one instrument through which all six riffs are heard.

    At the end of every audio block it gathers the riffs' MIDI into one buffer, lets the preview
    synthesiser or a hosted instrument plug-in render it, and adds the result, scaled by its gain, to the
    first two output channels. On the message thread it switches between the internal sounds and a
    plug-in and tells its listeners.

    processBlock: audio thread only. prepareToPlay / releaseResources: while no block is processed.
    Everything else: message thread only.
*/
class ZLAudioTrackManager
{
public:
    /** The built-in sounds; any other value plays a saw named "Internal Instrument". */
    enum InternalInstrument
    {
        none = 0,
        basicSine = 1,
        basicSquare = 2,
        basicSaw = 3,
        basicTriangle = 4
    };

    /** Told about instrument switches and gain changes, synchronously on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Before a loaded plug-in is unloaded and before a new plug-in is created. */
        virtual void instrumentAboutToChange() {}
        /** The new linear gain after clamping. */
        virtual void instrumentGainChanged (float gain) {}
        /** A new instrument is in place; the name is `getInstrumentName()`. */
        virtual void instrumentChanged (const juce::String& name) {}
    };

    /** The saw at gain 0.75, 44100 Hz and 512 samples, with no plug-in and no play head. */
    ZLAudioTrackManager();
    /** Releases and deletes a loaded plug-in. */
    ~ZLAudioTrackManager();

    /** Takes ownership of the play head every plug-in loaded afterwards gets; deletes a previous one. */
    void setPluginPlayHead (std::unique_ptr<juce::AudioPlayHead> playHead);

    /** Stores the rate and block size, resets the synthesiser and prepares a loaded plug-in. */
    void prepareToPlay (double sampleRate, int blockSize);
    /** Releases a loaded plug-in's resources (it stays loaded) and silences the synthesiser. */
    void releaseResources();

    /** Renders the instrument from the six riffs' MIDI of this block (riff 1 first) and adds it to the
        first two channels of output. Audio thread only; never waits on the instrument lock. */
    void processBlock (juce::AudioBuffer<float>& output, const juce::MidiBuffer* riffMidi);

    /** Switches to a built-in sound, unloading a plug-in. */
    void setInternalInstrument (int type);
    /** Loads a plug-in from its description; listeners hear about it only when it loads. */
    void loadPluginInstrument (juce::PluginDescription description);
    /** Creates, prepares and (with a state) restores a plug-in; sends no notification.
        Returns true when a plug-in is loaded and ready. state may be null. */
    bool createPluginInstance (const juce::PluginDescription& description, const juce::MemoryBlock* state,
                               juce::String& errorMessage);

    /** The loaded plug-in's name, otherwise the internal sound's name. */
    juce::String getInstrumentName() const;
    /** The name of a built-in sound. */
    static juce::String getInternalInstrumentName (int type);

    /** Clamps the linear gain to 0..2, stores it and tells the listeners. */
    void setGain (float gain);
    float getGain() const { return gain.load(); }

    int getInternalInstrument() const { return internalInstrument; }
    /** The loaded plug-in, or null. */
    juce::AudioPluginInstance* getPluginInstance() const { return plugin.get(); }

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Writes the gain, the internal sound's name and, while a plug-in is hosted, its description
        and state data into the writer's element. */
    void saveInstrument (vorn::Writer& writer) const;

    /** Restores them; returns one line per instrument that could not be restored (empty when all
        was restored). A malformed gain raises the serialization library's error. */
    std::vector<juce::String> loadInstrument (const vorn::Reader& reader);

    /** The preview synthesiser (for tests and benchmarks). */
    preview::BasicPreviewSynthEngine& getPreviewEngine() noexcept { return engine; }

    static constexpr int numRiffs = 6;

private:
    void applyInternalParameters();
    void unloadPlugin();
    void renderChunk (juce::AudioBuffer<float>& output, const juce::MidiBuffer* riffMidi, int start,
                      int numSamples);

    juce::MidiBuffer instrumentMidi;
    preview::BasicPreviewSynthEngine engine;
    juce::AudioBuffer<float> workBuffer;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::atomic<bool> pluginReady{false};
    int internalInstrument = basicSaw;
    std::unique_ptr<juce::AudioPlayHead> pluginPlayHead;
    std::atomic<float> gain{0.75f};
    double sampleRate = 44100.0;
    int blockSize = 512;
    juce::ListenerList<Listener> listeners;
    juce::SpinLock lock;

    JUCE_DECLARE_NON_COPYABLE (ZLAudioTrackManager)
};
