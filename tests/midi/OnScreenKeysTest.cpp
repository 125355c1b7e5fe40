/*
 * Tests the link between the on-screen keyboard's state, which belongs to the message thread, and
 * the audio block. Keys played on the state wait in a queue for the next block; notes found in a
 * block are set on the state later, once the message loop has run, which the tests allow with
 * pumpUntil. Both directions share one state, so the tests also check that incoming notes are not
 * taken for played keys. Each block runs on its own thread, which is joined before anything is
 * read.
 */
#include <gtest/gtest.h>

#include "support/MessagePump.h"

#include "midi/ZLOnScreenKeys.h"

#include <string>
#include <thread>
#include <vector>

using kestro::test::pumpUntil;

namespace
{
// Turns an event into its sample position, a space and its bytes in hex, such as "0 90 28 7f".
// Tests cut at the first space to compare bytes alone, and std::stoi stops there to read the
// position.
std::vector<std::string> eventsOf (const juce::MidiBuffer& midi)
{
    std::vector<std::string> out;
    for (const auto e : midi)
        out.push_back (std::to_string (e.samplePosition) + " " +
                       juce::String::toHexString (e.data, e.numBytes).toStdString());
    return out;
}

/** One block on a thread of its own, as the audio device runs it. */
std::vector<std::string> runBlock (ZLOnScreenKeys& keys, juce::MidiBuffer& midi, int numSamples = 512)
{
    std::thread audio ([&] { keys.processNextBlock (midi, numSamples); });
    audio.join();
    return eventsOf (midi);
}
} // namespace

TEST (OnScreenKeys, KeysPlayedOnScreenReachTheNextBlockOnceInTheOrderPlayed)
{
    ZLOnScreenKeys keys;
    auto& state = keys.getState();
    state.noteOn (1, 40, 1.0f);
    state.noteOn (2, 41, 0.5f);
    state.noteOff (1, 40, 0.0f);

    juce::MidiBuffer midi;
    const auto first = runBlock (keys, midi);
    ASSERT_EQ (first.size(), 3u);
    EXPECT_EQ (first[0], "0 90 28 7f") << "the first key at the block's start";
    // Channel 2 gives 91, key 41 is 29 in hex, and half of 127 rounds up to 64, which is 40.
    EXPECT_EQ (first[1].substr (first[1].find (' ')), " 91 29 40");
    EXPECT_EQ (first[2].substr (first[2].find (' ')), " 80 28 00") << "a release as a note-off";
    for (const auto& e : first)
        EXPECT_LT (std::stoi (e), 512) << "spread inside the block";

    juce::MidiBuffer next;
    EXPECT_TRUE (runBlock (keys, next).empty()) << "each key comes once";
}

TEST (OnScreenKeys, IncomingNotesShowOnTheKeysAndDoNotComeBackAsKeys)
{
    ZLOnScreenKeys keys;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (3, 60, (juce::uint8) 100), 10);
    midi.addEvent (juce::MidiMessage::noteOn (3, 62, (juce::uint8) 100), 20);
    midi.addEvent (juce::MidiMessage::controllerEvent (3, 7, 100), 30);
    const auto passed = runBlock (keys, midi);
    EXPECT_EQ (passed.size(), 3u) << "the block's own events stay as they are";

    // Waits for the later of the two notes, so that the earlier one can be checked without another
    // wait.
    EXPECT_TRUE (pumpUntil ([&] { return keys.getState().isNoteOn (3, 62); }))
        << "the message thread sets them on the keys";
    EXPECT_TRUE (keys.getState().isNoteOn (3, 60));

    juce::MidiBuffer allOff;
    allOff.addEvent (juce::MidiMessage::allNotesOff (3), 0);
    runBlock (keys, allOff);
    EXPECT_TRUE (pumpUntil ([&] { return !keys.getState().isNoteOn (3, 60); }));
    EXPECT_FALSE (keys.getState().isNoteOn (3, 62));

    // Covers both directions of change: neither the notes set on the keys nor their release by the
    // all-notes-off may appear in this block.
    juce::MidiBuffer next;
    EXPECT_TRUE (runBlock (keys, next).empty()) << "what came in is not played again";
}

TEST (OnScreenKeys, ThePanicReleasesHeldKeysAndTheReleasesReachALaterBlock)
{
    ZLOnScreenKeys keys;
    keys.getState().noteOn (1, 50, 1.0f);
    keys.getState().noteOn (16, 51, 1.0f);
    juce::MidiBuffer pressed;
    ASSERT_EQ (runBlock (keys, pressed).size(), 2u);

    // The panic comes from another thread, so the keys go up only once the message loop has run.
    // Their releases then queue like those of a key let go by hand, which is why a block has to
    // follow the wait.
    std::thread audio ([&] { keys.releaseAllKeys(); });
    audio.join();
    EXPECT_TRUE (pumpUntil ([&] { return !keys.getState().isNoteOn (1, 50); }));
    EXPECT_FALSE (keys.getState().isNoteOn (16, 51));

    juce::MidiBuffer later;
    const auto released = runBlock (keys, later);
    ASSERT_EQ (released.size(), 2u);
    EXPECT_EQ (released[0].substr (released[0].find (' ')), " 80 32 00");
    // Channel 16 gives the status byte 8f, and key 51 is 33 in hex: each release keeps the channel
    // its key was pressed on.
    EXPECT_EQ (released[1].substr (released[1].find (' ')), " 8f 33 00");
}

TEST (OnScreenKeys, AFullQueueDropsAndCountsInsteadOfWaiting)
{
    ZLOnScreenKeys keys;
    // No block runs during the loop, so nothing is taken out while it fills the queue.
    for (int i = 0; i < ZLOnScreenKeys::capacity + 10; ++i)
        keys.getState().noteOn (1, i % 128, 1.0f);
    EXPECT_GT (keys.getNumDropped(), 0u);

    juce::MidiBuffer midi;
    // One event fewer than the capacity fits, so the last 11 of the capacity + 10 presses find no
    // room.
    EXPECT_EQ ((int) runBlock (keys, midi).size(), ZLOnScreenKeys::capacity - 1)
        << "what fitted still arrives";
}
