#include "engine/ZLProcessor.h"

#include "app/ZLHostedPluginPlayhead.h"
#include "app/ZLPluginManager.h"
#include "app/ZLWrapperType.h"
#include "app/platform/ZLStoredFile.h"
#include "engine/ZLMidiMerge.h"
#include "sequencer/ZLMidiAppend.h"
#include "vorn/Reader.h"
#include "vorn/Writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace
{
// Room for a busy block's MIDI, reserved in prepare so that blocks do not allocate.
constexpr int kMidiBufferBytes = 8192;

// Deeper than any legacy state nests; refused before the framework's recursive parser sees it.
constexpr int maxLegacyStateDepth = 32;

/** A legacy state in the framework's binary XML form (a magic number, the text's length, the text),
    read through the same checks as every stored XML: the framework's own reading hands a host's
    bytes to its parser unchecked. The text ends at its length or a first zero byte, as there. */
std::unique_ptr<juce::XmlElement> legacyStateXml (const void* data, size_t size)
{
    constexpr juce::uint32 magicXmlNumber = 0x21324356;
    if (data == nullptr || size <= 8 || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return nullptr;

    const auto* text = static_cast<const char*> (data) + 8;
    auto length = std::min<size_t> (size - 8, juce::ByteOrder::littleEndianInt (text - 4));
    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, length)))
        length = (size_t) (zero - text);
    return length > 0 ? ZLStoredFile::parseXml (text, length, maxLegacyStateDepth) : nullptr;
}

// Takes a lock for the audio thread; only a busy lock costs a clock read, to keep the longest wait.
template <typename Lock>
class TimedLock
{
public:
    TimedLock (const Lock& l, std::atomic<int64_t>& longestWait) noexcept
        : lock (l)
    {
        if (lock.tryEnter())
            return;

        const auto started = juce::Time::getHighResolutionTicks();
        lock.enter();
        const auto waited = juce::Time::getHighResolutionTicks() - started;
        auto longest = longestWait.load (std::memory_order_relaxed);
        while (waited > longest && !longestWait.compare_exchange_weak (longest, waited))
        {
        }
    }
    ~TimedLock() { lock.exit(); }

    TimedLock (const TimedLock&) = delete;
    TimedLock& operator= (const TimedLock&) = delete;

private:
    const Lock& lock;
};

// The size of the last state written: the next one is about as large, so its block is taken once
// instead of growing step by step through fresh memory.
std::atomic<size_t> lastStateSize{0};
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
    manager.getMidiManager().setSampleRate (sampleRate);
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        auto& riff = manager.getRiff (r);
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        riff.blockSize = maximumExpectedSamplesPerBlock;
    }

    for (auto& buffer : riffMidi)
        buffer.ensureSize (kMidiBufferBytes);
    passThroughMidi.ensureSize (kMidiBufferBytes);
    mergeRoom.prepare (2 * kMidiBufferBytes); // what was passed on, and the MIDI queued for the block

    manager.getAudioTrackManager().prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);
}

void ZLProcessor::releaseResources()
{
    for (auto& buffer : riffMidi)
        buffer.clear();
    passThroughMidi.clear();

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
    const ZLNotificationQueue::Batch notifications; // one wake-up of the message thread per block at most
    const int numSamples = audio.getNumSamples();
    auto& midiManager = manager.getMidiManager();
    auto& performance = manager.getPerformanceManager();

    playhead.applyPendingPlayState();
    const auto resyncsBefore = hostResyncCount;
    updatePlayhead();
    realignRiffsOnTransportChange (hostResyncCount != resyncsBefore);

    if (!audio.hasBeenCleared())
        audio.clear();

    // The on-screen keys show the incoming notes, and the keys played on them come in.
    performance.getOnScreenKeys().processNextBlock (midi, numSamples);

    // The transport's own flag: the keyboard's play state belongs to the Keyboard mode, in which the
    // indicator never comes on.
    const bool playing = playhead.isPlaying();
    if (!playing && performance.playbackTriggersAll.load())
    {
        performance.playbackTriggersAll = false;
        performance.notifyKeyStatesChanged();
    }
    else if (playing && performance.getTriggerMode() != ZLSequencerMode::Keyboard &&
             !performance.isAnySequencerKeyHeld() && !performance.playbackTriggersAll.load())
    {
        performance.playbackTriggersAll = true;
        performance.notifyKeyStatesChanged();
    }

    for (auto& buffer : riffMidi)
        buffer.clear();
    passThroughMidi.clear();
    passThroughEnd = std::numeric_limits<int>::min();

    if (midiManager.panicRequested.load())
    {
        midiManager.allNotesOff();
        performance.getOnScreenKeys().releaseAllKeys();
    }

    updateRiffSoundingFlags();

    std::array<bool, ZLManager::numRiffs> cycleEndedInBlock{};
    auto runRiffs = [&] (int length, int blockStart)
    {
        for (int r = 0; r < ZLManager::numRiffs; ++r)
        {
            auto& riff = manager.getRiff (r);
            const TimedLock sl (riff.getLock(), longestLockWaitTicks);
            riff.outputBuffer = &riffMidi[static_cast<size_t> (r)];
            riff.process (length, blockStart);
            // A loop end in an early segment must survive the later segments' calls.
            auto& ended = cycleEndedInBlock[static_cast<size_t> (r)];
            ended = ended || riff.cycleEnded;
        }
        if (playhead.isHostSynced() || playhead.isEffectivelyPlaying())
            playhead.advance (length);
    };

    if (midi.isEmpty())
    {
        runRiffs (numSamples, 0);
    }
    else
    {
        // Split the block at every incoming event that can change what the riffs play, so that what
        // it starts is sample-accurate; the riffs run on past the others, which saves a call and a
        // lock per riff for each of them. The call that follows such a change (or the block's start,
        // after changes between blocks) still ends at the next event: a riff that finds itself
        // stopped ends its notes at the last sample of that call.
        int pos = 0;
        bool boundaryDue = true;
        for (const auto event : midi)
        {
            const int at = juce::jlimit (0, juce::jmax (0, numSamples - 1), event.samplePosition);
            const int target = juce::jlimit (pos, numSamples, event.samplePosition);
            // No key or command is longer than three bytes, and as a message a longer one would be
            // copied to the heap.
            std::optional<juce::MidiMessage> message;
            if (event.numBytes <= 3)
                message.emplace (event.data, event.numBytes, at);
            const bool changes = message.has_value() && canChangeRiffs (*message);
            if (target != pos && (changes || boundaryDue))
            {
                runRiffs (target - pos, pos);
                pos = target;
                boundaryDue = false;
            }
            if (message.has_value())
                handleIncomingEvent (*message);
            else
                passOn (event.data, event.numBytes, at);
            boundaryDue = boundaryDue || changes;
        }
        if (pos != numSamples)
            runRiffs (numSamples - pos, pos);
    }

    for (int r = 0; r < ZLManager::numRiffs; ++r)
        manager.getRiff (r).cycleEnded = cycleEndedInBlock[static_cast<size_t> (r)];
    collectBoundaries();
    manager.handleBoundaries (lastBoundaries.cycleEnded, lastBoundaries.halfwayCount,
                              lastBoundaries.quarterCount);

    // midi now carries what was passed on; the block's incoming events go out with passThroughMidi.
    midi.swapWith (passThroughMidi);

    // Neither waits for the message thread: the queue is only tried, the devices are swapped atomically.
    midiManager.takePendingMidi (midi);
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        midiManager.sendRiffBlock (r, riffMidi[static_cast<size_t> (r)]);
    ZLMidiMerge::addInTimeOrder (midi, riffMidi.data(), ZLManager::numRiffs, 0, numSamples, 0, &mergeRoom);

    manager.getAudioTrackManager().processBlock (audio, riffMidi.data());
}

void ZLProcessor::realignRiffsOnTransportChange (bool hostJumped)
{
    const bool playing = playhead.isEffectivelyPlaying();
    if (playing == lastEffectivePlayState && !hostJumped)
        return;
    lastEffectivePlayState = playing;

    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        auto& riff = manager.getRiff (r);
        const TimedLock sl (riff.getLock(), longestLockWaitTicks);
        riff.resync = true;
        riff.restart = true;
        riff.running = false;
    }
}

void ZLProcessor::updateRiffSoundingFlags()
{
    bool anySolo = false;
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        anySolo = anySolo || manager.getRiff (r).isRiffSoloed();

    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        auto& riff = manager.getRiff (r);
        const bool wanted = !riff.isRiffMuted() && (riff.isRiffSoloed() || !anySolo);
        if (wanted != riff.enabled)
        {
            const TimedLock sl (riff.getLock(), longestLockWaitTicks); // setEnabled takes it again
            riff.setEnabled (wanted);
        }
    }
}

void ZLProcessor::collectBoundaries()
{
    Boundaries found;
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        auto& riff = manager.getRiff (r);
        if (!riff.enabled)
            continue;
        found.cycleEnded = found.cycleEnded || riff.cycleEnded;
        found.halfwayCount = std::max (found.halfwayCount, riff.halfwayCount);
        found.quarterCount = std::max (found.quarterCount, riff.quarterCount);
        riff.cycleEnded = false;
        riff.halfwayCount = 0;
        riff.quarterCount = 0;
    }
    lastBoundaries = found;
}

bool ZLProcessor::canChangeRiffs (const juce::MidiMessage& message) noexcept
{
    return manager.getMidiManager().getMapping().takes (message) ||
           manager.getPerformanceManager().canChangeRiffs (message);
}

void ZLProcessor::handleIncomingEvent (const juce::MidiMessage& message)
{
    const auto samplePosition = static_cast<int> (message.getTimeStamp());
    const auto* data = message.getRawData();
    const auto numBytes = message.getRawDataSize();

    if (manager.getMidiManager().getMapping().processMidiMessage (message))
    {
        // A learnt command may have rewritten riffs between two segments.
        for (int r = 0; r < ZLManager::numRiffs; ++r)
            manager.getRiff (r).invalidateNoteCache();
        return;
    }

    // The performance keys set flags and the transport only: a remix they press is copied into the
    // riffs later, on the message thread, under the callback lock.
    if (manager.getPerformanceManager().handleMidiMessage (message))
        return;

    if (message.isNoteOnOrOff() && numBytes == 3)
    {
        const auto& scale = manager.getRiff (manager.getSelectedRiff()).getScale();
        const int note = moveIntoScale (message.getNoteNumber(), scale.getRoot(), scale.getPitchClasses());
        const uint8_t bytes[3] = {data[0], static_cast<uint8_t> (note & 0x7F), data[2]};
        passOn (bytes, 3, samplePosition);
        return;
    }

    passOn (data, numBytes, samplePosition);
}

void ZLProcessor::passOn (const uint8_t* data, int numBytes, int time)
{
    // addEvent looks for the place from the buffer's start.
    const int length = ZLMidiAppend::channelMessageLength (data, numBytes);
    if (length > 0 && time >= passThroughEnd)
        ZLMidiAppend::appendEvent (passThroughMidi, data, length, time);
    else
        passThroughMidi.addEvent (data, numBytes, time);
    passThroughEnd = std::max (passThroughEnd, time);
}

double ZLProcessor::getLongestLockWaitSeconds() const noexcept
{
    return juce::Time::highResolutionTicksToSeconds (longestLockWaitTicks.load());
}

int ZLProcessor::moveIntoScale (int note, int root, const std::set<uint8_t>* degrees) noexcept
{
    if (degrees == nullptr || degrees->empty())
        return note;

    note = std::clamp (note, 0, 127);
    auto inScale = [&] (int n)
    { return degrees->count (static_cast<uint8_t> (((n - root) % 12 + 12) % 12)) != 0; };
    if (inScale (note))
        return note;

    const int reach = std::max (note, 127 - note);
    for (int d = 1; d <= reach; ++d)
    {
        if (note + d <= 127 && inScale (note + d))
            return note + d;
        if (note - d >= 0 && inScale (note - d))
            return note - d;
    }
    return note;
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

void ZLProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    juce::MemoryOutputStream stream (destination, false);
    stream.preallocate (lastStateSize.load (std::memory_order_relaxed));
    {
        vorn::Writer writer (stream); // tag and root header; closing patches the root's size
        manager.saveState (writer, false);
    }
    stream.flush();
    lastStateSize.store (destination.getSize(), std::memory_order_relaxed);
}

void ZLProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    loadStateInformation (data, sizeInBytes);
}

bool ZLProcessor::loadStateInformation (const void* data, int sizeInBytes)
{
    const auto size = (size_t) juce::jmax (0, sizeInBytes);

    try
    {
        juce::MemoryInputStream stream (data, size, false);
        const vorn::Reader reader (stream);
        manager.loadState (reader, false);
        return true;
    }
    catch (...) // any failure of the current format falls back to the legacy one
    {
    }

    try
    {
        if (data != nullptr && size > 0)
            if (auto xml = legacyStateXml (data, size))
                if (xml->getTagName().equalsIgnoreCase ("ZephlorvaneKestro_State") &&
                    manager.loadLegacyState (*xml))
                    return true;
    }
    catch (...) // a broken legacy state is reported like any unreadable blob
    {
    }

    manager.addPopupMessage (ZLPopupType::stateFromNewerVersion, {}, {});
    return false;
}
