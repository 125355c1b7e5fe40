#include "midi/ZLMidiManager.h"

#include "engine/ZLManager.h"
#include "sequencer/ZLSequencer.h"

namespace
{
constexpr int allNotesOffController = 123;
constexpr int pendingBytes = 2048; // room for a panic and some queued messages without growing
} // namespace

ZLMidiManager::ZLMidiManager (ZLManager& m)
    : manager (m)
    , mapping (*this)
{
    pendingMidi.ensureSize (pendingBytes);
    for (size_t r = 0; r < riffOutputs.size(); ++r)
        riffOutputs[r].channel = static_cast<uint8_t> (r + 1);
}

ZLMidiManager::~ZLMidiManager() = default;

int ZLMidiManager::getRiffOutputChannel (int riff) const noexcept
{
    if (riff < 0 || riff >= numRiffs)
        return 1;
    return juce::jlimit (1, 16, static_cast<int> (riffOutputs[static_cast<size_t> (riff)].channel));
}

void ZLMidiManager::setRiffOutputChannel (int riff, int channel)
{
    if (riff < 0 || riff >= numRiffs)
        return;
    const juce::ScopedLock sl (lock);
    riffOutputs[static_cast<size_t> (riff)].channel = static_cast<uint8_t> (juce::jlimit (1, 16, channel));
}

void ZLMidiManager::addPendingMessage (const juce::MidiMessage& message, int samplePosition)
{
    const juce::ScopedLock sl (lock);
    pendingMidi.addEvent (message, samplePosition);
}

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
                juce::jlimit (1, 16, static_cast<int> (output.channel)), allNotesOffController, 0));

    pendingMidi.clear();
    for (int channel = 1; channel <= 16; ++channel)
        pendingMidi.addEvent (juce::MidiMessage::controllerEvent (channel, allNotesOffController, 0), 0);

    panicRequested = false;
}

void ZLMidiManager::sendRiffBlock (int riff, const juce::MidiBuffer& buffer)
{
    if (riff < 0 || riff >= numRiffs)
        return;
    const juce::ScopedLock sl (lock);
    if (auto& device = riffOutputs[static_cast<size_t> (riff)].device)
        device->sendBlockOfMessages (buffer, juce::Time::getMillisecondCounterHiRes(), sampleRate.load());
}
