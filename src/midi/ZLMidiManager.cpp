#include "midi/ZLMidiManager.h"

#include "engine/ZLManager.h"
#include "midi/ZLSystemMidiBackend.h"
#include "sequencer/ZLSequencer.h"

namespace
{
constexpr int allNotesOffController = 123;
constexpr int pendingBytes = 2048; // room for a panic and some queued note-offs without growing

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

ZLMidiManager::ZLMidiManager (ZLManager& m)
    : manager (m)
    , mapping (m)
    , backend (std::make_unique<ZLSystemMidiBackend>())
{
    pendingMidi.ensureSize (pendingBytes);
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
    auto& sequencer = manager.getRiff (riff);
    const ZLRiffLock::ScopedLockType riffLock (sequencer.getLock());
    auto& note = sequencer.soundingNote;
    if (!note.active)
        return std::nullopt;

    const auto* data = note.message.getRawData();
    const int size = note.message.getRawDataSize();
    const int status = size > 0 ? data[0] : 0;
    const int channelNibble = status >= 0xF0 ? 0 : (status & 0x0F);
    const int number = size > 1 ? (data[1] & 0x7F) : 0;
    if (deactivate)
        note.active = false;
    return juce::MidiMessage (0x80 | channelNibble, number, 0, 0.0);
}

void ZLMidiManager::setRiffOutputDevice (uint8_t riff, uint8_t deviceIndex)
{
    if (riff >= numRiffs)
        return;

    // Opened here, outside the lock: the audio thread only ever sees the swap.
    juce::MidiDeviceInfo info;
    std::unique_ptr<ZLMidiOutputPort> opened;
    if (deviceIndex >= 1 && deviceIndex <= midiOutputs.size())
    {
        info = midiOutputs[deviceIndex - 1];
        opened = backend->openOutput (info.identifier);
        if (opened != nullptr && !opened->isBackgroundThreadRunning())
            opened->startBackgroundThread();
    }

    std::unique_ptr<ZLMidiOutputPort> previous;
    std::optional<juce::MidiMessage> noteOff;
    {
        const juce::ScopedLock sl (lock);
        auto& output = riffOutputs[riff];
        if (output.device != nullptr)
            noteOff = soundingNoteOff (riff, false);
        previous = std::move (output.device);
        output.device = std::move (opened);
        output.name = output.device != nullptr ? info.name : juce::String();
        output.identifier = output.device != nullptr ? info.identifier : juce::String();
    }

    // The old device is ended and closed outside the lock; its note stays sounding for the riff.
    if (previous != nullptr)
    {
        if (noteOff.has_value())
            previous->sendMessageNow (*noteOff);
        previous->stopBackgroundThread();
        previous.reset();
    }
}

void ZLMidiManager::setRiffOutputChannel (uint8_t riff, uint8_t channel)
{
    if (riff >= numRiffs)
        return;

    std::optional<juce::MidiMessage> noteOff;
    ZLMidiOutputPort* device = nullptr;
    {
        const juce::ScopedLock sl (lock);
        noteOff = soundingNoteOff (riff, true);
        if (noteOff.has_value())
            pendingMidi.addEvent (*noteOff, 0);
        riffOutputs[riff].channel = static_cast<uint8_t> (clampChannel (channel));
        device = riffOutputs[riff].device.get();
    }

    // Devices change only on this thread, so the pointer stays valid after the lock.
    if (noteOff.has_value() && device != nullptr)
        device->sendMessageNow (*noteOff);
}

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

    const juce::ScopedLock sl (lock);
    if (previous == allRiffs)
    {
        for (uint8_t r = 0; r < numRiffs; ++r)
            if (r != riff)
                if (const auto noteOff = soundingNoteOff (r, false))
                    pendingMidi.addEvent (*noteOff, 0);
    }
    else if (riff != allRiffs)
    {
        if (const auto noteOff = soundingNoteOff (previous, false))
            pendingMidi.addEvent (*noteOff, 0);
    }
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
    const juce::ScopedLock sl (lock);

    // The riffs' own note-offs are not sent: the controllers below end every note at once.
    manager.forEachRiff (
        [] (ZLSequencer& riff)
        {
            for (auto* slot : {&riff.soundingNote, &riff.tailNote, &riff.releasedNote})
            {
                slot->active = false;
                slot->stepsLeft = slot->gate = slot->counter = 0;
            }
            riff.bendState.active = false;
            riff.restart = false;
        });

    for (auto& output : riffOutputs)
        if (output.device != nullptr)
            output.device->sendMessageNow (juce::MidiMessage::controllerEvent (
                clampChannel (output.channel.load()), allNotesOffController, 0));

    pendingMidi.clear();
    for (int channel = 1; channel <= 16; ++channel)
        pendingMidi.addEvent (juce::MidiMessage::controllerEvent (channel, allNotesOffController, 0), 0);

    panicRequested = false;
}

void ZLMidiManager::takePendingMidi (juce::MidiBuffer& output)
{
    const juce::ScopedLock sl (lock);
    for (const auto event : pendingMidi)
        if (event.samplePosition >= 0)
            output.addEvent (event.data, event.numBytes, event.samplePosition);
    pendingMidi.clear();
}

void ZLMidiManager::sendRiffBlock (int riff, const juce::MidiBuffer& buffer)
{
    if (riff < 0 || riff >= numRiffs || buffer.isEmpty())
        return;
    const juce::ScopedLock sl (lock);
    if (auto& device = riffOutputs[static_cast<size_t> (riff)].device)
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
    if (rate > 0.0)
        sampleRate = rate;
}
