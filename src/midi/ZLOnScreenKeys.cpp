/*
 * Carries three-byte key events between the audio thread and a juce::MidiKeyboardState through two
 * rings. State changes made on the message thread arrive in the listener callbacks, are stamped
 * with the time and wait in toAudio until processNextBlock places them in a block. Notes from a
 * block and the panic's marker go through fromAudio, and a posted call lets applyFromAudioThread
 * set them on the state. The applying flag keeps those notes from returning as played keys.
 */
#include "midi/ZLOnScreenKeys.h"

#include "engine/ZLNotificationQueue.h"

#include <algorithm>

namespace
{
// A status byte no message has: the panic's release of every key.
constexpr uint8_t releaseAllMarker = 0;
constexpr int allNotesOffController = 123;

bool reachesTheState (const uint8_t* data, int numBytes) noexcept
{
    // The read of data[1] below and the three-byte copy in processNextBlock both rely on this
    // length.
    if (numBytes != 3)
        return false;
    const int kind = data[0] & 0xF0;
    return kind == 0x80 || kind == 0x90 || (kind == 0xB0 && data[1] == allNotesOffController);
}
} // namespace

ZLOnScreenKeys::ZLOnScreenKeys()
    : self (std::make_shared<ZLOnScreenKeys*> (this))
{
    state.addListener (this);
}

ZLOnScreenKeys::~ZLOnScreenKeys()
{
    *self = nullptr;
    state.removeListener (this);
}

bool ZLOnScreenKeys::push (Queue& queue, const Event& event) noexcept
{
    const auto scope = queue.fifo.write (1);
    if (scope.blockSize1 + scope.blockSize2 == 0)
    {
        dropped.fetch_add (1, std::memory_order_relaxed);
        return false;
    }
    queue.events[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = event;
    return true;
}

void ZLOnScreenKeys::processNextBlock (juce::MidiBuffer& midi, int numSamples) noexcept
{
    // This pass comes before the on-screen keys are added to midi, so they are not handed back to
    // the state. push stands left of the || so that it still runs once handedOver is true.
    bool handedOver = false;
    for (const auto event : midi)
        if (reachesTheState (event.data, event.numBytes))
            handedOver = push (fromAudio, {0, {event.data[0], event.data[1], event.data[2]}}) || handedOver;
    if (handedOver)
        wakeMessageThread();

    const auto ready = toAudio.fifo.getNumReady();
    // A block without samples leaves the keys queued for a later one.
    if (ready == 0 || numSamples <= 0)
        return;

    // Spread over the block as the keys were played, leaving out those played long before the newest.
    const auto scope = toAudio.fifo.read (ready);
    // Maps a running index onto the ring's two parts: with 4 events starting at slot 510, i = 0 to
    // 3 gives slots 510, 511, 0 and 1.
    const auto at = [&] (int i) -> const Event&
    {
        return toAudio.events[(size_t) (i < scope.blockSize1 ? scope.startIndex1 + i
                                                             : scope.startIndex2 + i - scope.blockSize1)];
    };
    const uint32_t newest = at (ready - 1).timeMs;
    uint32_t first = newest;
    for (int i = 0; i < ready; ++i)
        if (newest - at (i).timeMs <= maxAgeMs)
            first = std::min (first, at (i).timeMs);

    // The added 1 keeps the divisor above zero when all keys share one time: with 480 samples and
    // keys at 1000 and 1009 ms the scale is 48, giving positions 0 and 432.
    const double scale = numSamples / (double) (newest + 1 - first);
    for (int i = 0; i < ready; ++i)
    {
        const auto& e = at (i);
        if (newest - e.timeMs > maxAgeMs)
            continue;
        const auto pos = juce::jlimit (0, numSamples - 1, juce::roundToInt ((e.timeMs - first) * scale));
        midi.addEvent (e.bytes, 3, pos);
    }
}

void ZLOnScreenKeys::releaseAllKeys() noexcept
{
    if (push (fromAudio, {0, {releaseAllMarker, 0, 0}}))
        wakeMessageThread();
}

void ZLOnScreenKeys::wakeMessageThread() noexcept
{
    if (applyPosted.exchange (true, std::memory_order_acq_rel))
        return;

    const auto apply = [weak = std::weak_ptr<ZLOnScreenKeys*> (self)]
    {
        if (const auto keys = weak.lock(); keys != nullptr && *keys != nullptr)
            (*keys)->applyFromAudioThread();
    };
    auto* queue = ZLNotificationQueue::getInstanceWithoutCreating();
    if (queue == nullptr || !queue->post (apply))
        applyPosted.store (false, std::memory_order_release); // the next block asks again
}

void ZLOnScreenKeys::applyFromAudioThread()
{
    // Cleared before the ring is read, so an event pushed after the read posts a new call instead
    // of waiting unnoticed.
    applyPosted.store (false, std::memory_order_release);

    const auto ready = fromAudio.fifo.getNumReady();
    const auto scope = fromAudio.fifo.read (ready);
    scope.forEach (
        [this] (int index)
        {
            const auto& e = fromAudio.events[(size_t) index];
            if (e.bytes[0] == releaseAllMarker)
            {
                // Each release goes to the audio thread as a key let go.
                state.allNotesOff (0);
                return;
            }
            // The state calls its listeners from inside processNextMidiEvent, so pushKey sees the
            // flag set.
            applying = true;
            state.processNextMidiEvent (juce::MidiMessage (e.bytes[0], e.bytes[1], e.bytes[2]));
            applying = false;
        });
}

void ZLOnScreenKeys::pushKey (const juce::MidiMessage& message)
{
    if (applying)
        return;
    const auto* data = message.getRawData();
    push (toAudio, {juce::Time::getMillisecondCounter(), {data[0], data[1], data[2]}});
}

void ZLOnScreenKeys::handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity)
{
    pushKey (juce::MidiMessage::noteOn (channel, note, velocity));
}

void ZLOnScreenKeys::handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float)
{
    // The state's own note-offs carry no velocity.
    pushKey (juce::MidiMessage::noteOff (channel, note));
}
