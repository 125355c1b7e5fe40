#include "engine/ZLProcessor.h"

#include "app/ZLHostedPluginPlayhead.h"
#include "app/ZLPluginManager.h"
#include "app/ZLWrapperType.h"
#include "ui/editor/ZLEditor.h"
#include "vorn/Reader.h"
#include "vorn/Writer.h"

#include <cmath>

namespace
{
// Room for a busy block's MIDI, reserved in prepare so that blocks do not allocate.
constexpr int kMidiBufferBytes = 8192;
} // namespace

ZLProcessor::ZLProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , playhead (*this)
    , manager (this, playhead)
    , isAudioUnit (ZL::isAudioUnitWrapper())
{
    manager.getAudioTrackManager().setPluginPlayHead (std::make_unique<ZLHostedPluginPlayhead> (playhead));
}

ZLProcessor::~ZLProcessor()
{
    ZLPluginManager::shutdown();
}

const juce::String ZLProcessor::getName() const
{
    return "Kestro 4";
}

const juce::String ZLProcessor::getProgramName (int)
{
    return "Default";
}

void ZLProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    playhead.setSampleRate (sampleRate);

    for (auto& buffer : riffMidi)
        buffer.ensureSize (kMidiBufferBytes);
    passThroughMidi.ensureSize (kMidiBufferBytes);

    manager.getAudioTrackManager().prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);
}

void ZLProcessor::releaseResources()
{
    for (auto& buffer : riffMidi)
        buffer.clear();

    manager.getAudioTrackManager().releaseResources();
}

bool ZLProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    for (int i = 0; i < layout.outputBuses.size(); ++i)
    {
        const auto& set = layout.outputBuses.getReference (i);
        const bool monoOrStereo =
            set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();

        if (!monoOrStereo && (i == 0 || !set.isDisabled()))
            return false;
    }
    return true;
}

void ZLProcessor::processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    const int numSamples = audio.getNumSamples();

    playhead.applyPendingPlayState();
    updatePlayhead();

    if (!audio.hasBeenCleared())
        audio.clear();

    for (auto& buffer : riffMidi)
        buffer.clear();
    passThroughMidi.clear();

    // The position moves with the host, or with our own transport while it plays.
    auto advanceTransport = [this] (int samples)
    {
        if (playhead.isHostSynced() || playhead.isEffectivelyPlaying())
            playhead.advance (samples);
    };

    if (midi.isEmpty())
    {
        advanceTransport (numSamples);
    }
    else
    {
        // Split the block at every incoming event so that what an event starts is sample-accurate.
        int pos = 0;
        auto it = midi.cbegin();
        const auto end = midi.cend();

        for (;;)
        {
            const bool eventLeft = it != end;
            const int target = eventLeft ? juce::jlimit (pos, numSamples, (*it).samplePosition) : numSamples;

            if (target != pos)
            {
                advanceTransport (target - pos);
                pos = target;
            }

            if (!eventLeft)
                break;

            handleIncomingEvent (*it, juce::jlimit (0, juce::jmax (0, numSamples - 1), (*it).samplePosition));
            ++it;
        }
    }

    // midi now carries what was passed on; the block's incoming events go out with passThroughMidi.
    midi.swapWith (passThroughMidi);

    for (auto& buffer : riffMidi)
        midi.addEvents (buffer, 0, numSamples, 0);

    manager.getAudioTrackManager().processBlock (audio, riffMidi.data());
}

void ZLProcessor::handleIncomingEvent (const juce::MidiMessageMetadata& event, int samplePosition)
{
    passThroughMidi.addEvent (event.data, event.numBytes, samplePosition);
}

void ZLProcessor::updatePlayhead()
{
    juce::AudioPlayHead::PositionInfo host;
    bool hostKnown = false;
    if (auto* hostPlayHead = getPlayHead())
        if (const auto position = hostPlayHead->getPosition(); position.hasValue())
        {
            host = *position;
            hostKnown = true;
        }

    if (playhead.getTriggeredRiff() != -1)
    {
        if (playhead.isHostSynced() && hostKnown && host.getBpm().hasValue())
            playhead.setTempo (*host.getBpm());

        playhead.recomputeNoteLengths();
        return;
    }

    if (!playhead.isHostSynced())
    {
        if (playhead.isKeyboardTriggerMode())
            playhead.recomputeNoteLengths();
        return;
    }

    if (!hostKnown)
        return;

    const auto oldPosition = playhead.getPositionSamples();
    const auto wasPlaying = playhead.isPlaying();
    const auto hostPlaying = host.getIsPlaying();

    playhead.setPlaying (hostPlaying, false);
    if (const auto bpm = host.getBpm(); bpm.hasValue())
        playhead.setTempo (*bpm);

    if (playhead.isKeyboardTriggerMode())
        return;

    const auto ppq = host.getPpqPosition();
    const auto samples = host.getTimeInSamples();
    const bool ppqUsable = ppq.hasValue() && std::isfinite (*ppq);

    int64_t newPosition = 0;
    if (ppqUsable && (isAudioUnit || !samples.hasValue()))
        newPosition = (int64_t) std::llround (
            juce::jlimit (-9.0e18, 9.0e18, // hosts may send anything
                          *ppq * playhead.getNoteLengthSamples (ZLNoteLength::quarter)));
    else if (samples.hasValue())
        newPosition = *samples;
    else
        return;

    const bool jumped = std::abs (newPosition - oldPosition) > 2;
    const bool resync = (wasPlaying && hostPlaying) ? jumped : (hostPlaying && !wasPlaying);

    playhead.setPosition (newPosition);

    if (resync)
        ++hostResyncCount;
}

juce::AudioProcessorEditor* ZLProcessor::createEditor()
{
    return new ZLEditor (*this);
}

void ZLProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    juce::MemoryOutputStream stream (destination, false);
    {
        vorn::Writer writer (stream); // tag and root header; closing patches the root's size
        manager.saveState (writer, false);
    }
    stream.flush();
}

void ZLProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto size = (size_t) juce::jmax (0, sizeInBytes);

    try
    {
        juce::MemoryInputStream stream (data, size, false);
        const vorn::Reader reader (stream);
        manager.loadState (reader, false);
        return;
    }
    catch (...) // any failure of the current format falls back to the legacy one
    {
    }

    try
    {
        if (data != nullptr && size > 0)
            if (auto xml = getXmlFromBinary (data, (int) size))
                if (xml->getTagName().equalsIgnoreCase ("ZephlorvaneKestro_State") &&
                    manager.loadLegacyState (*xml))
                    return;
    }
    catch (...) // a broken legacy state is reported like any unreadable blob
    {
    }

    manager.addPopupMessage (ZLPopupType::stateFromNewerVersion, {}, {});
}
