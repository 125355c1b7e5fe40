/*
 * Plays the riffs' MIDI through a built-in synthesiser or one loaded plug-in and adds the sound to
 * the output. processBlock cuts a block into chunks, and renderChunk merges the MIDI, renders into
 * workBuffer and mixes that with the gain. A spin lock guards instrument changes: the audio side
 * merely tries it and sits the block out when it is taken, while the changing side holds it.
 * Listeners hear of a change before the old plug-in goes and after the new instrument is in place.
 * A loaded plug-in takes precedence over the built-in choice, which is kept and sounds again once
 * the plug-in is gone.
 */
#include "app/ZLAudioTrackManager.h"

#include "app/ZLPluginManager.h"
#include "engine/ZLMidiMerge.h"

#include <cmath>

// GCC 12 reports juce::ListenerList's on-stack iterator bookkeeping as a dangling pointer; it is not one.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

namespace
{
// Room for the riffs' events of a block, so merging them never allocates on the audio thread.
constexpr size_t midiReserveBytes = 32768;

// A plug-in processes in place, with inputs and outputs sharing one buffer, so the larger count
// decides: 2 inputs and 6 outputs need 6 channels.
int totalPluginChannels (const juce::AudioPluginInstance& p)
{
    return juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
}
} // namespace

ZLAudioTrackManager::ZLAudioTrackManager()
{
    instrumentMidi.ensureSize (midiReserveBytes);
    internalInstrument = basicSaw;
    applyInternalParameters();
}

// The plug-in is destroyed here explicitly, while the play head it points to still exists,
// whatever the order of the members.
ZLAudioTrackManager::~ZLAudioTrackManager()
{
    if (plugin != nullptr)
    {
        pluginReady = false;
        plugin->releaseResources();
        plugin.reset();
    }
}

// Call this before loading a plug-in, since createPluginInstance passes the pointer on at load
// time.
void ZLAudioTrackManager::setPluginPlayHead (std::unique_ptr<juce::AudioPlayHead> playHead)
{
    pluginPlayHead = std::move (playHead);
}

// Translates internalInstrument into synthesiser settings. none falls through to the saw, which
// stays unheard because renderChunk skips the synthesiser for it.
void ZLAudioTrackManager::applyInternalParameters()
{
    int waveform = preview::BasicPreviewSynthEngine::saw;
    switch (internalInstrument)
    {
        case basicSine:
            waveform = preview::BasicPreviewSynthEngine::sine;
            break;
        case basicSquare:
            waveform = preview::BasicPreviewSynthEngine::square;
            break;
        case basicTriangle:
            waveform = preview::BasicPreviewSynthEngine::triangle;
            break;
        default:
            break;
    }

    auto& p = engine.parameters;
    p.waveform = waveform;
    p.gainDb = -12.0f;
    p.attackSeconds = 0.005f;
    p.releaseSeconds = 0.08f;
    p.midiChannel = 0;
}

// Takes no lock, so the caller must not run processBlock at the same time. The rate and size are
// also kept for plug-ins loaded later.
void ZLAudioTrackManager::prepareToPlay (double newSampleRate, int newBlockSize)
{
    sampleRate = newSampleRate;
    blockSize = newBlockSize;

    engine.synthesiser.setCurrentPlaybackSampleRate (newSampleRate);
    // Channel 0 addresses all channels, and false cuts the voices at once without their release.
    engine.synthesiser.allNotesOff (0, false);

    // A loaded plug-in keeps the channels it needs, so the audio thread has nothing to grow.
    auto channels = 2;
    if (plugin != nullptr)
        channels = juce::jmax (channels, totalPluginChannels (*plugin));

    // A negative size becomes 0, which processBlock treats as not prepared.
    const auto samples = juce::jmax (0, newBlockSize);
    if (workBuffer.getNumChannels() != channels || workBuffer.getNumSamples() != samples)
        workBuffer.setSize (channels, samples, false, false, true);

    instrumentMidi.clear();
    instrumentMidi.ensureSize (midiReserveBytes);

    if (plugin != nullptr)
        plugin->prepareToPlay (newSampleRate, newBlockSize);
}

void ZLAudioTrackManager::releaseResources()
{
    if (plugin != nullptr)
        plugin->releaseResources();

    engine.synthesiser.allNotesOff (0, false);
    // An empty buffer marks the released state: processBlock returns early until a buffer is
    // allocated again.
    workBuffer.setSize (0, 0);
    instrumentMidi.clear();
}

// Adds to output without clearing it, so what is already there stays. riffMidi may be null;
// otherwise it points to numRiffs buffers.
void ZLAudioTrackManager::processBlock (juce::AudioBuffer<float>& output, const juce::MidiBuffer* riffMidi)
{
    // The audio thread must not wait for a plug-in to load, so a block that meets a held lock
    // passes without this instrument.
    if (!lock.tryEnter())
        return;

    const auto numSamples = output.getNumSamples();
    const auto chunkCapacity = workBuffer.getNumSamples();

    // Never prepared, or released: there is nowhere to render, so the instrument stays out of this block.
    if (workBuffer.getNumChannels() < 1 || chunkCapacity < 1)
    {
        lock.exit();
        return;
    }

    // A block longer than the prepared size is rendered in pieces of the prepared size.
    for (int start = 0; start < numSamples; start += chunkCapacity)
        renderChunk (output, riffMidi, start, juce::jmin (chunkCapacity, numSamples - start));

    lock.exit();
}

void ZLAudioTrackManager::renderChunk (juce::AudioBuffer<float>& output, const juce::MidiBuffer* riffMidi,
                                       int start, int numSamples)
{
    instrumentMidi.clear();
    // Events of this chunk are moved by -start so they count from the chunk's beginning: sample
    // 600 becomes 88 in the chunk that starts at 512.
    if (riffMidi != nullptr)
        ZLMidiMerge::addInTimeOrder (instrumentMidi, riffMidi, numRiffs, start, numSamples, -start);

    // The synthesiser adds its voices to what the buffer holds, and a plug-in reads its inputs
    // from it, so leftovers of the previous chunk must go.
    workBuffer.clear (0, numSamples);

    auto rightSource = 1;
    auto* loaded = plugin.get();

    if (loaded == nullptr)
    {
        if (internalInstrument != none)
        {
            // Every voice adds the same value to both sides, so the sides are equal to the bit: render
            // one and play it on both.
            const juce::ScopedNoDenormals noDenormals;
            juce::AudioBuffer<float> oneSide (workBuffer.getArrayOfWritePointers(), 1, numSamples);
            engine.synthesiser.renderNextBlock (oneSide, instrumentMidi, 0, numSamples);
            rightSource = 0;
        }
    }
    else if (pluginReady.load())
    {
        const auto n = juce::jmax (1, totalPluginChannels (*loaded));
        if (workBuffer.getNumChannels() < n)
            workBuffer.setSize (n, workBuffer.getNumSamples(), true, true, true);

        // A view onto workBuffer's memory without a copy, showing the plug-in exactly its own
        // channel count and this chunk's length.
        juce::AudioBuffer<float> view (workBuffer.getArrayOfWritePointers(), n, numSamples);
        loaded->processBlock (view, instrumentMidi);

        // A plug-in with one output writes only the first channel; it belongs on both sides.
        if (loaded->getTotalNumOutputChannels() < 2)
            rightSource = 0;
    }

    // Read once, so both sides get the same gain even if setGain runs meanwhile.
    const auto g = gain.load();
    const auto outChannels = output.getNumChannels();

    // A mono output gets the left channel alone, and outputs beyond the second are left untouched.
    if (outChannels >= 1)
        output.addFrom (0, start, workBuffer, 0, 0, numSamples, g);

    if (outChannels >= 2)
        output.addFrom (1, start, workBuffer, workBuffer.getNumChannels() > 1 ? rightSource : 0, 0,
                        numSamples, g);
}

// The caller holds the lock, so processBlock cannot be inside the plug-in while it is destroyed.
void ZLAudioTrackManager::unloadPlugin()
{
    pluginReady = false;
    if (plugin != nullptr)
    {
        plugin->releaseResources();
        plugin.reset();
    }
}

void ZLAudioTrackManager::setInternalInstrument (int type)
{
    lock.enter();
    internalInstrument = type;
    applyInternalParameters();
    engine.synthesiser.allNotesOff (0, false);
    lock.exit();

    if (plugin != nullptr)
    {
        // Called without the lock, because juce::SpinLock is not re-entrant and a listener that
        // came back into a locking method would hang.
        listeners.call ([] (Listener& l) { l.instrumentAboutToChange(); });
        const juce::SpinLock::ScopedLockType sl (lock);
        unloadPlugin();
    }

    // Taken after the unload, so it is the built-in instrument's name and not the plug-in's.
    const auto name = getInstrumentName();
    listeners.call ([&name] (Listener& l) { l.instrumentChanged (name); });
}

void ZLAudioTrackManager::loadPluginInstrument (juce::PluginDescription description)
{
    listeners.call ([] (Listener& l) { l.instrumentAboutToChange(); });

    {
        const juce::SpinLock::ScopedLockType sl (lock);
        engine.synthesiser.allNotesOff (0, false);
    }

    juce::String errorMessage;
    if (createPluginInstance (description, nullptr, errorMessage))
    {
        const auto name = getInstrumentName();
        listeners.call ([&name] (Listener& l) { l.instrumentChanged (name); });
    }
}

// Replaces the current plug-in and restores state if given, without telling the listeners. If the
// format or plug-in is not found, the old one stays loaded. If creation itself fails, the old one
// is already gone and the built-in instrument plays.
bool ZLAudioTrackManager::createPluginInstance (const juce::PluginDescription& description,
                                                const juce::MemoryBlock* state, juce::String& errorMessage)
{
    auto* manager = ZLPluginManager::getInstance();
    juce::AudioPluginFormat* format = nullptr;

    if (manager != nullptr)
    {
        for (auto* f : manager->formatManager.getFormats())
        {
            if (f->getName() == description.pluginFormatName)
            {
                format = f;
                break;
            }
        }
    }

    if (format == nullptr || !format->doesPluginStillExist (description))
    {
        errorMessage = "Plugin not found on this system";
        return false;
    }

    const juce::SpinLock::ScopedLockType sl (lock);
    unloadPlugin();

    // Before the first prepareToPlay there is no rate or size yet, so the plug-in starts with
    // 44100 Hz and 512 samples.
    const auto rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    const auto size = blockSize >= 1 ? blockSize : 512;

    plugin = manager->formatManager.createPluginInstance (description, rate, size, errorMessage);
    if (plugin == nullptr)
        return false;

    if (pluginPlayHead != nullptr)
        plugin->setPlayHead (pluginPlayHead.get());

    // Asks for a stereo main output. A plug-in may refuse, so channels are counted afterwards and
    // renderChunk copes with a single output.
    auto layout = plugin->getBusesLayout();
    if (!layout.outputBuses.isEmpty() && layout.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
    {
        layout.getChannelSet (false, 0) = juce::AudioChannelSet::stereo();
        plugin->setBusesLayout (layout);
    }

    plugin->prepareToPlay (rate, size);

    const auto channels = juce::jmax (2, totalPluginChannels (*plugin));
    workBuffer.setSize (channels, size, false, false, true);

    if (state != nullptr && state->getSize() > 0)
    {
        plugin->setStateInformation (state->getData(), (int) state->getSize());
        // Restored state can change how the plug-in is set up, so it is prepared again before it
        // plays.
        plugin->prepareToPlay (rate, size);
    }

    // Set last, once the plug-in, its layout, its state and the work buffer are ready.
    pluginReady = true;
    return true;
}

juce::String ZLAudioTrackManager::getInternalInstrumentName (int type)
{
    switch (type)
    {
        case none:
            return "None";
        case basicSine:
            return "Basic Sine";
        case basicSquare:
            return "Basic Square";
        case basicSaw:
            return "Basic Saw";
        case basicTriangle:
            return "Basic Triangle";
        default:
            return "Internal Instrument";
    }
}

juce::String ZLAudioTrackManager::getInstrumentName() const
{
    if (plugin != nullptr)
        return plugin->getName();

    return getInternalInstrumentName (internalInstrument);
}

// Limits the gain to 0 to 2, where 2 is about +6 dB, and turns NaN into silence. NaN needs its own
// test because its comparisons are false and jlimit would let it through. Listeners receive the
// limited value.
void ZLAudioTrackManager::setGain (float newGain)
{
    // A stored gain is outside input: a NaN must not reach the mix.
    const auto clamped = std::isnan (newGain) ? 0.0f : juce::jlimit (0.0f, 2.0f, newGain);
    gain = clamped;
    listeners.call ([clamped] (Listener& l) { l.instrumentGainChanged (clamped); });
}
