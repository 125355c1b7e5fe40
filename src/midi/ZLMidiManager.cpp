/*
 * Keeps the lists of MIDI devices, gives each riff an output device and channel, and carries the
 * MIDI that the riffs and the plugin output send. The message thread opens, swaps and closes
 * devices, while the audio thread reaches a device only through the atomic live pointer in its
 * riff's slot. Note-offs for the plugin output are collected in pendingMidi under the manager's
 * lock, and takePendingMidi moves them into a block later. Code on the audio path only tries that
 * lock, so a missed turn leaves the queue or the panic request standing for a later call.
 */
#include "midi/ZLMidiManager.h"

#include "engine/ZLManager.h"
#include "midi/ZLSystemMidiBackend.h"
#include "sequencer/ZLSequencer.h"

#include <thread>
#include <utility>

namespace
{
constexpr int allNotesOffController = 123;
constexpr int pendingBytes = 2048; // room for a panic and some queued note-offs without growing

// Order counts as well as content: the same devices in another order are a change, because outputs
// are chosen by their position in the list.
bool sameDevices (const juce::Array<juce::MidiDeviceInfo>& a, const juce::Array<juce::MidiDeviceInfo>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a.getReference (i).name != b.getReference (i).name ||
            a.getReference (i).identifier != b.getReference (i).identifier)
            return false;
    return true;
}

int clampChannel (int channel) noexcept
{
    return juce::jlimit (1, 16, channel);
}
} // namespace

// The first lists are filled without telling listeners, so the first timer tick reports only what
// has changed since construction. The timer starts last, when the backend and both lists exist.
ZLMidiManager::ZLMidiManager (ZLManager& m)
    : manager (m)
    , mapping (m)
    , backend (std::make_unique<ZLSystemMidiBackend>())
{
    pendingMidi.ensureSize (pendingBytes);
    // The default is one channel per riff: riff 0 plays on channel 1, riff 5 on channel 6.
    for (size_t r = 0; r < riffOutputs.size(); ++r)
        riffOutputs[r].channel = static_cast<uint8_t> (r + 1);

    midiInputs = backend->getInputs();
    midiOutputs = backend->getOutputs();
    startTimer (refreshIntervalMs);
}

ZLMidiManager::~ZLMidiManager()
{
    stopTimer();
}

//==============================================================================
void ZLMidiManager::setDeviceBackend (std::unique_ptr<ZLMidiDeviceBackend> newBackend)
{
    if (newBackend == nullptr)
        return;
    backend = std::move (newBackend);
    // Listeners hear of the new backend's devices at once instead of at the next tick. Outputs
    // already opened through the old backend stay in their riffs.
    refreshDeviceLists();
}

void ZLMidiManager::timerCallback()
{
    refreshDeviceLists();
}

void ZLMidiManager::refreshDeviceLists()
{
    // A device that disappears stays assigned and open until the user or a state assigns again.
    auto inputs = backend->getInputs();
    if (!sameDevices (inputs, midiInputs))
    {
        // The member is replaced before the call, so a listener that reads the list back gets the
        // new one.
        midiInputs = std::move (inputs);
        listeners.call (&Listener::midiInputsUpdated);
    }

    auto outputs = backend->getOutputs();
    if (!sameDevices (outputs, midiOutputs))
    {
        midiOutputs = std::move (outputs);
        listeners.call (&Listener::midiOutputsChanged);
    }
}

//==============================================================================
std::optional<juce::MidiMessage> ZLMidiManager::soundingNoteOff (uint8_t riff, bool deactivate)
{
    // Builds the note-off from the stored message, not from the riff's channel setting, so it
    // matches the channel the note was started on. The riff's lock is released on return, before
    // any caller takes the manager's lock.
    auto& sequencer = manager.getRiff (riff);
    const ZLRiffLock::ScopedLockType riffLock (sequencer.getLock());
    auto& note = sequencer.soundingNote;
    if (!note.active)
        return std::nullopt;

    const auto* data = note.message.getRawData();
    const int size = note.message.getRawDataSize();
    const int status = size > 0 ? data[0] : 0;
    // System messages, 0xF0 and up, carry no channel in their low nibble, so they fall back to
    // channel 1.
    const int channelNibble = status >= 0xF0 ? 0 : (status & 0x0F);
    const int number = size > 1 ? (data[1] & 0x7F) : 0;
    if (deactivate)
        note.active = false;
    // A stored 0x92 0x3C 0x64 (channel 3, note 60) gives 0x82 0x3C 0x00.
    return juce::MidiMessage (0x80 | channelNibble, number, 0, 0.0);
}

void ZLMidiManager::setRiffOutputDevice (uint8_t riff, uint8_t deviceIndex)
{
    if (riff >= numRiffs)
        return;

    // Opened here: the audio thread only ever sees the swap.
    juce::MidiDeviceInfo info;
    std::unique_ptr<ZLMidiOutputPort> opened;
    // The index is 1-based. 0, an index past the list or a failed opening leaves opened null, and
    // the riff then ends up without a device.
    if (deviceIndex >= 1 && deviceIndex <= midiOutputs.size())
    {
        info = midiOutputs[deviceIndex - 1];
        opened = backend->openOutput (info.identifier);
        // Started before the swap, so the thread is already running when the audio thread first
        // hands this device a block.
        if (opened != nullptr && !opened->isBackgroundThreadRunning())
            opened->startBackgroundThread();
    }

    auto& output = riffOutputs[riff];
    const auto noteOff = output.device != nullptr ? soundingNoteOff (riff, false) : std::nullopt;
    output.name = opened != nullptr ? info.name : juce::String();
    output.identifier = opened != nullptr ? info.identifier : juce::String();
    auto previous = swapDevice (output, std::move (opened));

    // The old device is ended and closed here; its note stays sounding for the riff.
    if (previous != nullptr)
    {
        // After swapDevice the audio thread can no longer reach the old device, so it can be ended
        // and destroyed from here.
        if (noteOff.has_value())
            previous->sendMessageNow (*noteOff);
        previous->stopBackgroundThread();
        previous.reset();
    }
}

std::unique_ptr<ZLMidiOutputPort> ZLMidiManager::swapDevice (RiffOutput& output,
                                                             std::unique_ptr<ZLMidiOutputPort> next)
{
    // The new pointer must be published before the wait below. A block that raises the flag later
    // then reads the new pointer, and one that raised it earlier is waited for. In the other order
    // a block could pick up the old device after the wait and use it once destroyed.
    output.live.store (next.get());
    auto previous = std::exchange (output.device, std::move (next));

    // A block that took the old pointer before the swap is still sending through it: wait it out (a
    // few microseconds). The audio thread never waits here.
    while (audioUsesDevices.load())
        std::this_thread::yield();
    return previous;
}

void ZLMidiManager::setRiffOutputChannel (uint8_t riff, uint8_t channel)
{
    if (riff >= numRiffs)
        return;

    // Taken before the channel changes. The note is marked inactive because its end is sent from
    // here, both to the plugin output and to the riff's own device.
    const auto noteOff = soundingNoteOff (riff, true);
    addPendingNoteOffs (&noteOff, 1);
    riffOutputs[riff].channel = static_cast<uint8_t> (clampChannel (channel));

    // Devices change only on this thread.
    if (auto* device = riffOutputs[riff].device.get(); noteOff.has_value() && device != nullptr)
        device->sendMessageNow (*noteOff);
}

// Takes the lock once for the whole batch and skips empty entries. Position 0 puts the note-offs
// at the start of the block that takes them.
void ZLMidiManager::addPendingNoteOffs (const std::optional<juce::MidiMessage>* noteOffs, size_t count)
{
    const juce::ScopedLock sl (lock);
    for (size_t i = 0; i < count; ++i)
        if (noteOffs[i].has_value())
            pendingMidi.addEvent (*noteOffs[i], 0);
}

// Stores the value unclamped and sends no note-off. A restored 0 is read back as 0 by
// getStoredRiffOutputChannel, but getRiffOutputChannel plays it as 1.
void ZLMidiManager::restoreRiffOutputChannel (uint8_t riff, uint8_t channel)
{
    if (riff < numRiffs)
        riffOutputs[riff].channel = channel;
}

void ZLMidiManager::setPluginOutputRiff (uint8_t riff)
{
    const auto previous = outputRiff.load();
    if (riff == previous || riff > allRiffs)
        return;

    std::array<std::optional<juce::MidiMessage>, numRiffs> noteOffs;
    // Only riffs that drop out of the plugin output need a note-off. From all riffs to riff 2,
    // every riff but 2 gets one; from riff 1 to riff 2, only riff 1 does; from riff 1 to all
    // riffs, none does, since riff 1 is still heard.
    if (previous == allRiffs)
    {
        for (uint8_t r = 0; r < numRiffs; ++r)
            if (r != riff)
                noteOffs[r] = soundingNoteOff (r, false);
    }
    else if (riff != allRiffs)
    {
        noteOffs[previous] = soundingNoteOff (previous, false);
    }
    addPendingNoteOffs (noteOffs.data(), noteOffs.size());
    outputRiff = riff;
}

juce::String ZLMidiManager::getRiffOutputName (uint8_t riff) const
{
    return riff < numRiffs ? riffOutputs[riff].name : juce::String();
}

juce::String ZLMidiManager::getRiffOutputIdentifier (uint8_t riff) const
{
    return riff < numRiffs ? riffOutputs[riff].identifier : juce::String();
}

bool ZLMidiManager::hasRiffOutputDevice (uint8_t riff) const
{
    return riff < numRiffs && riffOutputs[riff].device != nullptr;
}

int ZLMidiManager::getRiffOutputDeviceIndex (uint8_t riff) const
{
    if (!hasRiffOutputDevice (riff))
        return 0;
    // Searched by identifier because positions shift when devices come and go. A device that is
    // still open but has left the list gives 0, the same as no device.
    for (int i = 0; i < midiOutputs.size(); ++i)
        if (midiOutputs.getReference (i).identifier == riffOutputs[riff].identifier)
            return i + 1;
    return 0;
}

uint8_t ZLMidiManager::getStoredRiffOutputChannel (uint8_t riff) const noexcept
{
    return riff < numRiffs ? riffOutputs[riff].channel.load() : uint8_t{1};
}

int ZLMidiManager::getRiffOutputChannel (int riff) const noexcept
{
    if (riff < 0 || riff >= numRiffs)
        return 1;
    return clampChannel (riffOutputs[static_cast<size_t> (riff)].channel.load());
}

//==============================================================================
void ZLMidiManager::allNotesOff()
{
    // The audio thread never waits for the message thread's short holds: the request stays for the
    // next block.
    const juce::ScopedTryLock sl (lock);
    if (!sl.isLocked())
        return;

    // The riffs' own note-offs are not sent: the controllers below end every note at once.
    manager.forEachRiff (
        [] (ZLSequencer& riff)
        {
            // All three note slots are emptied, so no leftover gate or step count outlives the
            // panic.
            for (auto* slot : {&riff.soundingNote, &riff.tailNote, &riff.releasedNote})
            {
                slot->active = false;
                slot->stepsLeft = slot->gate = slot->counter = 0;
            }
            riff.bendState.active = false;
            riff.restart = false;
        });

    {
        // The flag is up only while devices are used, which keeps a waiting swapDevice short.
        const DevicesInUse inUse (audioUsesDevices);
        for (auto& output : riffOutputs)
            if (auto* device = output.live.load())
                device->sendMessageNow (juce::MidiMessage::controllerEvent (
                    clampChannel (output.channel.load()), allNotesOffController, 0));
    }

    // Queued events are dropped, and one controller message for each of the 16 channels takes
    // their place.
    pendingMidi.clear();
    for (int channel = 1; channel <= 16; ++channel)
        pendingMidi.addEvent (juce::MidiMessage::controllerEvent (channel, allNotesOffController, 0), 0);

    // Cleared only once everything is done; the early return above leaves it set.
    panicRequested = false;
}

void ZLMidiManager::takePendingMidi (juce::MidiBuffer& output)
{
    const juce::ScopedTryLock sl (lock);
    if (!sl.isLocked())
        return;
    // Events with a negative position are not passed on, and the clear below discards them with
    // the rest.
    for (const auto event : pendingMidi)
        if (event.samplePosition >= 0)
            output.addEvent (event.data, event.numBytes, event.samplePosition);
    pendingMidi.clear();
}

void ZLMidiManager::sendRiffBlock (int riff, const juce::MidiBuffer& buffer)
{
    if (riff < 0 || riff >= numRiffs || buffer.isEmpty())
        return;
    // Must be raised before live is read, since swapDevice relies on that order to know when the
    // old device is free.
    const DevicesInUse inUse (audioUsesDevices);
    // The sample rate turns positions into times from now on: at 48000, sample 480 is due 10 ms
    // after the block's start.
    if (auto* device = riffOutputs[static_cast<size_t> (riff)].live.load())
        device->sendBlockOfMessages (buffer, juce::Time::getMillisecondCounterHiRes(), sampleRate.load());
}

void ZLMidiManager::addPendingMessage (const juce::MidiMessage& message, int samplePosition)
{
    const juce::ScopedLock sl (lock);
    pendingMidi.addEvent (message, samplePosition);
}

juce::MidiBuffer ZLMidiManager::getPendingMidi() const
{
    const juce::ScopedLock sl (lock);
    return pendingMidi;
}

void ZLMidiManager::setSampleRate (double rate) noexcept
{
    // Zero or a negative rate keeps the last valid one, as sendRiffBlock needs a positive rate to
    // time its events.
    if (rate > 0.0)
        sampleRate = rate;
}
