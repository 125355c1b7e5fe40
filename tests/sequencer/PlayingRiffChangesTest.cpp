// Changes made to a riff while the transport plays: which of them restart the riff at the transport's
// step, and which leave what sounds alone.
#include "sequencer/ZLRiffSnapshot.h"
#include "support/engine/AppTestFolders.h"
#include "support/engine/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kestro::test::ProcessorHarness;
using kestro::test::TimedMidiEvent;

namespace
{
constexpr int blockSize = ProcessorHarness::blockSize;

/** A note-on or note-off of riff 1 (channel 1) at an absolute sample. */
struct NoteEvent
{
    int64_t sample = 0;
    bool on = false;
    int key = 0;

    bool operator== (const NoteEvent& o) const { return sample == o.sample && on == o.on && key == o.key; }
};

std::ostream& operator<< (std::ostream& os, const NoteEvent& e)
{
    return os << (e.on ? "on " : "off ") << e.key << " @" << e.sample;
}

/** Riff 1 alone, Forward over 0..last at "1/16" (5512.5 samples a step), a one-step note 60 + s on
    every step s of 0..15, plain velocities and every gate block open; the other riffs are muted. */
struct PlayingRiff : ::testing::Test
{
    ProcessorHarness harness;
    ZLManager& manager = harness.manager();
    ZLSequencer& riff = manager.getRiff (0);
    int64_t blocksRun = 0;

    PlayingRiff()
    {
        for (int r = 1; r < ZLManager::numRiffs; ++r)
            manager.getRiff (r).setRiffMute (true);
        riff.locked = false;
        riff.setNoteLength (ZLNoteLength::sixteenth);
        riff.setMotion (ZLMotion::forward);
        riff.setShuffle (0);
        riff.setPlaybackSpeed (1.0);
        riff.clearSequence();
        riff.clearPitchShapes();
        for (int s = 0; s < 16; ++s)
            riff.addNote ((uint16_t) (s * 100), 100, (uint8_t) (60 + s), 0, 0);
        {
            const ZLRiffLock::ScopedLockType sl (riff.getLock());
            riff.steps.fill (ZLStep{100, 1, false, false});
            riff.bypassVolume = false;
            riff.bypassDensity = true;
            riff.staccatoAll = riff.legatoAll = false;
            riff.gategridBlocks.fill (1);
        }
        riff.setStepRange ({0, 7});
        harness.playhead().setPlaying (true, false);
    }

    /** Runs blocks and returns riff 1's note events, timed from the start of playing. */
    std::vector<NoteEvent> play (int blocks)
    {
        std::vector<NoteEvent> notes;
        for (const auto& e : harness.run (blocks))
            if (e.message.getChannel() == 1 && e.message.isNoteOnOrOff())
                notes.push_back (
                    {blocksRun * blockSize + e.sample, e.message.isNoteOn(), e.message.getNoteNumber()});
        blocksRun += blocks;
        return notes;
    }

    /** Plays to block `from`, applies the change, and returns the note events of the next blocks. */
    template <typename Change>
    std::vector<NoteEvent> changeAt (int from, Change&& change, int blocksAfter = 4)
    {
        play (from - (int) blocksRun);
        change();
        return play (blocksAfter);
    }
};
} // namespace

// Regression: an unmuted riff carried on from the step where it was muted, and each of its notes was
// cut two samples after it started, for as long as it played.
TEST_F (PlayingRiff, UnmutedRiffJoinsAtTheTransportsStep)
{
    play (20);
    riff.setRiffMute (true);
    play (32);
    riff.setRiffMute (false);
    const auto after = play (4); // blocks 52..55: samples 26624..28671

    // Step 4 runs from 22050 to 27562.5: its note joins at once and lasts to the end of the step.
    const std::vector<NoteEvent> expected{{26624, true, 64}, {27563, false, 64}, {27563, true, 65}};
    EXPECT_EQ (after, expected);
}

TEST_F (PlayingRiff, RangeChangeTakesTheStepFromThePosition)
{
    // Pass 4 of the new range 8..15 is step 12; advancing from step 4 would wrap to 8 instead. The held
    // note ends at once; step 12's note starts as soon as the position has passed its start.
    const auto after = changeAt (52, [this] { riff.setStepRange ({8, 15}); });
    const std::vector<NoteEvent> expected{
        {26624, false, 64}, {26625, true, 72}, {27563, false, 72}, {27563, true, 73}};
    ASSERT_GE (after.size(), expected.size());
    EXPECT_EQ (std::vector<NoteEvent> (after.begin(), after.begin() + 4), expected);
}

TEST_F (PlayingRiff, SnapshotApplyEndsHeldNotesOnlyWhenTheRangeChanges)
{
    // A note that sounds over eight steps, struck at step 0.
    riff.clearSequence();
    riff.addNote (0, 800, 50, 0, 0);
    riff.addNote (800, 800, 51, 0, 0);
    riff.setStepRange ({0, 15});
    const auto unchanged = riff.captureSnapshot();
    auto otherRange = unchanged;
    otherRange.range = {0, 11};

    struct Case
    {
        const char* name;
        const ZLRiffSnapshot& snapshot;
        bool contentOnly;
        bool cuts;
    };
    const Case cases[] = {
        {"remix recall (content only)", unchanged, true, false},
        {"undo without a range change", unchanged, false, false},
        {"undo that changes the range", otherRange, false, true},
    };

    for (const auto& c : cases)
    {
        harness.playhead().setPlaying (false, false);
        harness.run (1);
        riff.applySnapshot (unchanged, false);
        harness.playhead().setPlaying (true, false);
        blocksRun = 0;

        // Step 2 of the held note; the note ends at step 8 (44100) when nothing cuts it.
        const auto after = changeAt (
            22, [&] { riff.applySnapshot (c.snapshot, c.contentOnly); }, 70);
        const auto firstOff =
            std::find_if (after.begin(), after.end(), [] (const NoteEvent& e) { return !e.on; });
        ASSERT_NE (firstOff, after.end()) << c.name;
        EXPECT_EQ (firstOff->key, 50) << c.name;
        if (c.cuts)
            EXPECT_EQ (firstOff->sample, 22 * blockSize) << c.name;
        else
            EXPECT_EQ (firstOff->sample, 44100) << c.name;
    }
}

TEST_F (PlayingRiff, MidiImportEndsHeldNotesAndPlaysTheNewStepAtOnce)
{
    kestro::test::ScratchFolder folder;
    riff.setStepRange ({0, 31}); // the import keeps the range: only the import itself restarts the riff
    riff.clearSequence();
    riff.addNote (0, 1600, 50, 0, 0);

    // Sixteen sixteenths of key 70 at 96 ticks per quarter note.
    juce::MidiMessageSequence track;
    for (int i = 0; i < 16; ++i)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, 70, (juce::uint8) 100), i * 24.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 70), i * 24.0 + 24.0);
    }
    juce::MidiFile midiFile;
    midiFile.setTicksPerQuarterNote (96);
    midiFile.addTrack (track);
    const auto file = folder.get().getChildFile ("seventy.mid");
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        midiFile.writeTo (out, 1);
    }

    // Block 22 lies inside step 2 (11025..16537).
    const auto after = changeAt (22, [&] { riff.performMidiImport (juce::URL (file), false); });
    ASSERT_GE (after.size(), 2u);
    EXPECT_EQ (after[0], (NoteEvent{22 * blockSize, false, 50})) << "the old note ends at once";
    EXPECT_TRUE (after[1].on);
    EXPECT_EQ (after[1].key, 70);
    EXPECT_LT (after[1].sample, 16538) << "the new step's note starts within its step";
}
