/*
 * Follows MIDI export from a riff's notes to the bytes on disk. The fixture brings the riffs to a
 * known empty state; the tests then add notes and either collect the events in memory or write a
 * file to a scratch folder and read it back, as raw bytes, through JUCE or through Python's mido.
 * The expected ticks rest on 960 per quarter note, so a sixteenth step is 240 ticks and a
 * hundredth of a step 2.4. Other tests check that a write that cannot finish returns false and
 * leaves the earlier file as it was, and that a captured copy of a riff is enough to build its
 * track.
 */
#include "engine/ZLMidiFileExport.h"
#include "engine/ZLProcessor.h"
#include "sequencer/ZLMidiExportSource.h"
#include "sequencer/ZLSequencer.h"
#include "support/FileFaults.h"
#include "support/engine/AppTestFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/** One exported note: ticks and key. */
struct ExportedNote
{
    // Ticks are doubles because JUCE's time stamps are. An off of -1 marks a note-on that has no
    // paired note-off.
    double on = 0, off = 0;
    int key = 0;
    int velocity = 0;

    bool operator== (const ExportedNote& o) const
    {
        return on == o.on && off == o.off && key == o.key && velocity == o.velocity;
    }
};

// GoogleTest finds this operator by argument type and uses it to print the notes when a comparison
// fails.
std::ostream& operator<< (std::ostream& os, const ExportedNote& n)
{
    return os << "{" << n.on << ".." << n.off << " key " << n.key << " vel " << n.velocity << "}";
}

// Note-offs are reached through the sequence's own pairing, so a note-on without a partner still
// shows up in the result instead of being dropped.
std::vector<ExportedNote> notesOf (const juce::MidiMessageSequence& seq)
{
    std::vector<ExportedNote> result;
    for (const auto* h : seq)
        if (h->message.isNoteOn())
            result.push_back ({h->message.getTimeStamp(),
                               h->noteOffObject != nullptr ? h->noteOffObject->message.getTimeStamp() : -1.0,
                               h->message.getNoteNumber(), h->message.getVelocity()});
    return result;
}

juce::MemoryBlock readBytes (const juce::File& f)
{
    juce::MemoryBlock data;
    f.loadFileAsData (data);
    return data;
}

// The end is clamped to the block, so a large count means "the rest". The start is not clamped:
// from must not lie past the end of the block.
std::vector<uint8_t> bytesOf (const juce::MemoryBlock& block, size_t from, size_t count)
{
    auto* d = static_cast<const uint8_t*> (block.getData());
    return {d + from, d + std::min (block.getSize(), from + count)};
}

// GoogleTest makes a new fixture for each test, so each has its own processor and folder.
struct MidiExportTest : ::testing::Test
{
    // Has to stay above manager, which is a reference obtained from it.
    ZLProcessor processor;
    ZLManager& manager = processor.getManager();
    kestro::test::ScratchFolder folder;

    MidiExportTest()
    {
        for (int i = 0; i < ZLManager::numRiffs; ++i)
        {
            // A new manager's riffs already hold generated notes and share out the blocks between
            // them. Emptying them and opening all blocks means that a test sees just the notes it
            // adds.
            auto& r = manager.getRiff (i);
            r.locked = false;
            r.clearSequence();
            r.gategridBlocks.fill (1);
            r.setNoteLength (ZLNoteLength::sixteenth);
            // With own velocities off, the notes in these tests come out at velocity 80.
            r.setUseOwnVelocities (false);
        }
    }

    ZLSequencer& riff (int i) { return manager.getRiff (i); }

    juce::MidiMessageSequence collect (ZLSequencer& r)
    {
        juce::MidiMessageSequence seq;
        r.collectMidiExportNotes (seq);
        return seq;
    }
};
} // namespace

TEST_F (MidiExportTest, TempoEventAndDivisionFollowTheTransport)
{
    struct Case
    {
        double bpm;
        std::vector<uint8_t> tempoBytes;
    };
    // A tempo event is FF 51 03 and then the microseconds per quarter note in three bytes.
    // 60,000,000 / 120 is 500,000, or 07 A1 20; 60,000,000 / 90 is 666,666.67, rounded to 666,667,
    // or 0A 2C 2B.
    const Case cases[] = {{120.0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}},
                          {90.0, {0xFF, 0x51, 0x03, 0x0A, 0x2C, 0x2B}}};

    for (const auto& c : cases)
    {
        processor.getPlayhead().setTempo (c.bpm);
        const auto target = folder.get().getChildFile ("tempo.mid");
        ASSERT_TRUE (manager.exportRiffToMidiFile (target, 0));

        // The header chunk takes 14 bytes, with the division in the last two. The track's own
        // 8-byte header follows, then the delta time at offset 22 and the first event at 23.
        const auto data = readBytes (target);
        EXPECT_EQ (bytesOf (data, 0, 4), (std::vector<uint8_t>{'M', 'T', 'h', 'd'}));
        EXPECT_EQ (bytesOf (data, 12, 2), (std::vector<uint8_t>{0x03, 0xC0})) << "division 960";
        // first event of the first track: delta 0, then the tempo
        EXPECT_EQ (bytesOf (data, 23, 6), c.tempoBytes) << c.bpm;
    }
    EXPECT_EQ (ZL::getMidiTempoMicroseconds (90.0), 666667);
}

TEST_F (MidiExportTest, FileNamesGetTheMidExtension)
{
    const auto dir = folder.get();
    // A foreign extension is replaced and an absent one added, while .mid and .MIDI are kept as
    // typed.
    const std::pair<const char*, const char*> cases[] = {
        {"loop.txt", "loop.mid"}, {"loop", "loop.mid"}, {"loop.MIDI", "loop.MIDI"}, {"loop.mid", "loop.mid"}};
    for (const auto& [given, written] : cases)
        EXPECT_EQ (ZL::getMidiExportFile (dir.getChildFile (given)).getFileName(), juce::String (written))
            << given;

    // The export applies the same rule itself, so the file does not appear under the name that was
    // passed in.
    ASSERT_TRUE (manager.exportRiffToMidiFile (dir.getChildFile ("loop.txt"), 0));
    EXPECT_TRUE (dir.getChildFile ("loop.mid").existsAsFile());
    EXPECT_FALSE (dir.getChildFile ("loop.txt").existsAsFile());
}

TEST_F (MidiExportTest, FormatFollowsTheSelection)
{
    const auto target = folder.get().getChildFile ("format.mid");

    manager.setAllMode (true, false);
    ASSERT_TRUE (manager.exportRiffToMidiFile (target, 2));
    // Bytes 8 and 9 hold the format, 10 and 11 the number of tracks. In all mode even a single
    // riff is written as format 1.
    EXPECT_EQ (bytesOf (readBytes (target), 8, 4), (std::vector<uint8_t>{0, 1, 0, 1}))
        << "format 1, one track";

    // Selecting one riff ends all mode, and the same export then gives format 0.
    manager.selectRiff (2);
    ASSERT_TRUE (manager.exportRiffToMidiFile (target, 2));
    EXPECT_EQ (bytesOf (readBytes (target), 8, 4), (std::vector<uint8_t>{0, 0, 0, 1}))
        << "format 0, one track";
}

TEST_F (MidiExportTest, AllRiffsMutedGivesTempoAndEndOfTrackOnly)
{
    for (int i = 0; i < ZLManager::numRiffs; ++i)
    {
        riff (i).addNote (0, 100, 60, 0, 0);
        riff (i).setRiffMute (true);
    }
    const auto target = folder.get().getChildFile ("muted.mid");
    ASSERT_TRUE (manager.exportAllRiffsToMidiFile (target));

    const auto data = readBytes (target);
    // The track length of 11 is 1 delta byte and 6 tempo bytes, then 1 delta byte and 3 for the
    // end of track. That second delta is 0, so the track ends at once and not at the end of a
    // riff's range.
    const std::vector<uint8_t> track{'M',  'T',  'r',  'k',  0,    0,    0,    11,   0,   0xFF,
                                     0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00};
    // Asking for 100 bytes takes in the rest of the file, so this also proves that no second track
    // follows.
    EXPECT_EQ (bytesOf (data, 14, 100), track);
}

TEST_F (MidiExportTest, CollectionFollowsRangeBlocksArticulationAndStutter)
{
    struct Case
    {
        const char* name;
        std::function<void (ZLSequencer&)> setup;
        std::vector<ExportedNote> expected; // ticks at 240 per step
        double end;
    };

    const Case cases[] = {
        {"range 4..7 starts at step 4",
         [] (ZLSequencer& r)
         {
             // The first note covers 200..500 hundredths and loses what lies before step 4. The
             // remaining 400..500 is counted from the range start, giving 0..240 ticks. The second
             // starts at 600 - 400 = 200 hundredths, or 480 ticks. The end is the length of the
             // range, 4 × 240.
             r.setStepRange ({4, 7});
             r.addNote (200, 300, 60, 0, 0);
             r.addNote (600, 100, 62, 0, 0);
         },
         {{0, 240, 60, 80}, {480, 720, 62, 80}},
         960},
        {"stutter 4 gives four quarters",
         [] (ZLSequencer& r)
         {
             r.addNote (0, 100, 60, 0, 0);
             // Splits the step's 240 ticks into four notes of 60. No range is set here, so the end
             // is that of 32 steps, 32 × 240 = 7680.
             r.steps[0].stutter = 4;
         },
         {{0, 60, 60, 80}, {60, 120, 60, 80}, {120, 180, 60, 80}, {180, 240, 60, 80}},
         7680},
        {"staccato keeps 109 hundredths of 2.5 steps",
         [] (ZLSequencer& r)
         {
             r.addNote (0, 250, 60, 0, 0);
             r.setStaccatoAll (true);
         },
         {{0, 262, 60, 80}}, // 109 × 2.4 ticks, rounded to a whole tick
         7680},
        {"legato adds 24 but stops at the range end",
         [] (ZLSequencer& r)
         {
             r.setStepRange ({0, 3});
             r.addNote (0, 100, 60, 0, 0);
             // Legato would carry this note to 300 + 124 = 424 hundredths, but the range of four
             // steps ends at 400, which is 960 ticks.
             r.addNote (300, 100, 62, 0, 0);
             r.setLegatoAll (true);
         },
         {{0, 298, 60, 80}, {720, 960, 62, 80}}, // 124 × 2.4 ticks, rounded
         960},
        {"an inactive block splits, neighbouring active blocks join",
         [] (ZLSequencer& r)
         {
             // The note covers 300..1300 hundredths. Resting block 1 takes out 400..800, which
             // leaves 300..400 and 800..1300, or 720..960 and 1920..3120 ticks. The border between
             // blocks 2 and 3 at 1200 makes no cut, since both are active.
             r.addNote (300, 1000, 60, 0, 0); // steps 3..13 over blocks 0..3 of 4 steps
             r.gategridBlocks[1] = 0;         // steps 4..7 rest
         },
         {{720, 960, 60, 80}, {1920, 3120, 60, 80}},
         7680},
        {"silent and excluded notes stay out",
         [] (ZLSequencer& r)
         {
             r.addNote (0, 100, 60, 0, 0);
             // This note is kept out by the 1 in its fourth argument, while the one before it is
             // silenced by the volume of step 0.
             r.addNote (100, 100, 62, 1, 0);
             r.steps[0].volume = 0;
         },
         {},
         7680},
    };

    for (const auto& c : cases)
    {
        // A new sequencer for each case keeps one setup from reaching the next. It has not been
        // through the fixture's constructor, so the blocks and the velocity source are set again
        // here.
        ZLSequencer r (manager, processor.getPlayhead(), nullptr, 0);
        r.gategridBlocks.fill (1);
        r.setUseOwnVelocities (false);
        c.setup (r);

        const auto seq = collect (r);
        EXPECT_EQ (notesOf (seq), c.expected) << c.name;

        // Guards the index arithmetic below. Even a riff without notes has to end with these two
        // events: controller 123 (all notes off) on channel 1, then the end of track, both at the
        // end of the range.
        ASSERT_GE (seq.getNumEvents(), 2) << c.name;
        const auto& cc = seq.getEventPointer (seq.getNumEvents() - 2)->message;
        const auto& eot = seq.getEventPointer (seq.getNumEvents() - 1)->message;
        EXPECT_EQ (bytesOf (juce::MemoryBlock (cc.getRawData(), (size_t) cc.getRawDataSize()), 0, 3),
                   (std::vector<uint8_t>{0xB0, 0x7B, 0x00}))
            << c.name;
        EXPECT_TRUE (eot.isEndOfTrackMetaEvent()) << c.name;
        EXPECT_EQ (eot.getTimeStamp(), c.end) << c.name;
        EXPECT_EQ (cc.getTimeStamp(), c.end) << c.name;
    }
}

// Regression: at "1/64" (0.6 ticks a hundredth) a note of one hundredth was written with its note-on and
// note-off on the same tick, and reading our own file lost it.
TEST_F (MidiExportTest, ANoteNeverEndsOnTheTickItStartsOn)
{
    auto& r = riff (0);
    r.setNoteLength (ZLNoteLength::sixtyFourth);
    // Covers 0.6 .. 1.2 ticks, and both ends round to 1. The note-off is moved on to tick 2, so
    // the note lasts one tick.
    r.addNote (1, 1, 60, 0, 0);
    r.addNote (306, 1, 62, 0, 0); // 183.6 .. 184.2: rounds onto one tick as well
    const auto target = folder.get().getChildFile ("short.mid");
    ASSERT_TRUE (manager.exportRiffToMidiFile (target, 0));

    juce::MidiFile file;
    juce::FileInputStream in (target);
    ASSERT_TRUE (file.readFrom (in));
    ASSERT_EQ (file.getNumTracks(), 1);
    // getTrack gives a const track, and pairing the notes needs one that can be changed.
    juce::MidiMessageSequence track (*file.getTrack (0));
    track.updateMatchedPairs();
    EXPECT_EQ (notesOf (track), (std::vector<ExportedNote>{{1, 2, 60, 80}, {184, 185, 62, 80}}));

    // Our own import keeps both notes.
    auto& other = riff (1);
    other.setNoteLength (ZLNoteLength::sixtyFourth);
    other.performMidiImport (juce::URL (target), false);
    std::vector<int> pitches;
    // Looks at the first four steps only; both notes start there, at about 1 and 306 hundredths.
    for (const auto& n : other.notes)
        if (n.start < 400)
            pitches.push_back (n.pitch);
    EXPECT_EQ (pitches, (std::vector<int>{60, 62}));
}

TEST_F (MidiExportTest, OwnVelocitiesAndOutputTranspositionReachTheFile)
{
    auto& r = riff (0);
    r.addNote (400, 100, 60, 0, 0);
    r.setUseOwnVelocities (true);
    // The note at 400 hundredths starts on step 4, so this is the entry that gives its velocity.
    r.generatedVolumes[4] = 33;
    // The offset counts semitones: 60 - 24 is key 36, and the direct call below turns 30 into 6.
    r.setOctaveOffset (-24, false);

    const auto notes = notesOf (collect (r));
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].velocity, 33);
    EXPECT_EQ (notes[0].key, 36);
    EXPECT_EQ (r.transposeForOutput (30), 6);
}

TEST_F (MidiExportTest, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    const auto missingFolder = folder.get().getChildFile ("missing").getChildFile ("riff.mid");
    // The export does not create the folder it is pointed at. Riff 6 in the next check is one past
    // the last index, and is refused in the same way.
    EXPECT_FALSE (manager.exportRiffToMidiFile (missingFolder, 0));
    EXPECT_FALSE (manager.exportRiffToMidiFile (folder.get().getChildFile ("x.mid"), 6));

    // A successful write replaces the old content in one step and leaves no temporary file behind.
    const auto target = folder.get().getChildFile ("keep.mid");
    ASSERT_TRUE (target.replaceWithText ("old"));
    // Watching starts after the old text is written, so only the export's own events are recorded.
    // A rename as the single event for this name means that the content was written under another
    // name first.
    kestro::test::FolderEvents events (folder.get());
    ASSERT_TRUE (manager.exportRiffToMidiFile (target, 0));
    EXPECT_EQ (events.eventsFor ("keep.mid"), (std::vector<std::string>{"renamed here"}));
    EXPECT_EQ (bytesOf (readBytes (target), 0, 4), (std::vector<uint8_t>{'M', 'T', 'h', 'd'}));
    // One file in the folder also shows that the refused export of riff 6 left no x.mid.
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFiles), 1);

    // The disk fills up half-way through a write over that file: reported, and the file is kept.
    const auto before = readBytes (target);
    // A hundred more notes make the new file far larger than the old one, so the limit below is
    // reached during the write.
    for (int i = 0; i < 100; ++i)
        riff (0).addNote ((uint16_t) (i * 30), 30, (uint8_t) (40 + i % 40), 0, 0);
    {
        // Old size plus 8 bytes lets the write begin but not finish. The braces lift the limit
        // again before the folder is checked.
        const kestro::test::ScopedFileSizeLimit full (before.getSize() + 8);
        EXPECT_FALSE (manager.exportRiffToMidiFile (target, 0));
    }
    EXPECT_EQ (readBytes (target), before);
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (MidiExportTest, AllRiffsFileIsReadByAnIndependentReader)
{
    const juce::File python ("/usr/bin/python3");
    juce::ChildProcess probe;
    // The conditions are tested in order: nothing is started without the interpreter, and the
    // comma expression waits for the probe to end before its exit code is read.
    if (!python.existsAsFile() || !probe.start ("/usr/bin/python3 -c \"import mido\"") ||
        (probe.waitForProcessToFinish (20000), probe.getExitCode() != 0))
        GTEST_SKIP() << "/usr/bin/python3 cannot import mido";

    processor.getPlayhead().setTempo (90.0);
    riff (0).addNote (0, 100, 60, 0, 0);
    riff (1).addNote (100, 200, 64, 0, 0);
    riff (3).addNote (3000, 100, 67, 0, 0);
    // A muted riff gets no track, so the riffs after it move up: riff 3 becomes track 2, and the
    // file has five tracks.
    riff (2).setRiffMute (true);
    riff (2).addNote (0, 100, 70, 0, 0);

    const auto target = folder.get().getChildFile ("all.mid");
    ASSERT_TRUE (manager.exportAllRiffsToMidiFile (target));

    const auto script = folder.get().getChildFile ("read.py");
    // Times in a mido track are deltas, so the script adds them up and prints absolute ticks.
    // Events of other kinds, such as the closing controller, are counted in time but not printed.
    ASSERT_TRUE (script.replaceWithText (R"(import sys, mido
mf = mido.MidiFile(sys.argv[1])
print("type", mf.type, "division", mf.ticks_per_beat, "tracks", len(mf.tracks))
for i, track in enumerate(mf.tracks):
    t = 0
    for msg in track:
        t += msg.time
        if msg.type == "set_tempo":
            print(i, t, "tempo", msg.tempo)
        elif msg.type in ("note_on", "note_off"):
            print(i, t, msg.type, msg.note, msg.velocity)
        elif msg.type == "end_of_track":
            print(i, t, "end")
)"));

    juce::ChildProcess reader;
    // Passing the arguments as an array keeps a path with spaces in one piece.
    ASSERT_TRUE (reader.start (
        juce::StringArray{"/usr/bin/python3", script.getFullPathName(), target.getFullPathName()}));
    // Reads until the script closes its output and only then waits. The other way round, a full
    // pipe could hold up both sides.
    const auto output = reader.readAllProcessOutput();
    reader.waitForProcessToFinish (20000);
    EXPECT_EQ (reader.getExitCode(), 0u) << output;

    // The tempo stands in the first track only. Riffs 4 and 5 have no notes but are not muted, so
    // they still get tracks 3 and 4, each with just its end.
    const juce::String expected = "type 1 division 960 tracks 5\n"
                                  "0 0 tempo 666667\n"
                                  "0 0 note_on 60 80\n"
                                  "0 240 note_off 60 0\n"
                                  "0 7680 end\n"
                                  "1 240 note_on 64 80\n"
                                  "1 720 note_off 64 0\n"
                                  "1 7680 end\n"
                                  "2 7200 note_on 67 80\n"
                                  "2 7440 note_off 67 0\n"
                                  "2 7680 end\n"
                                  "3 7680 end\n"
                                  "4 7680 end\n";
    EXPECT_EQ (output.replace ("\r", ""), expected);
}

TEST_F (MidiExportTest, TheTrackIsBuiltFromTheCopyTakenUnderTheRiffsLock)
{
    // Everything the events depend on is copied, so they can be built once the lock is released.
    auto& r = riff (0);
    r.addNote (0, 250, 60, 0, 0);
    r.addNote (400, 100, 64, 0, 0);
    r.steps[1].stutter = 3;
    r.setUseOwnVelocities (true);
    r.generatedVolumes[4] = 33;
    r.setOctaveOffset (12, false);
    r.setStepRange ({0, 7});
    // Block 1 covers steps 4..7, so the note at 400 hundredths rests. Reading the blocks after
    // they are filled with 1 below would bring it back.
    r.gategridBlocks[1] = 0;
    const auto expected = notesOf (collect (r));
    // Without this, two empty lists could match and the test would prove nothing.
    ASSERT_FALSE (expected.empty());

    ZLMidiExportSource source;
    source.captureFrom (r);
    // From here on the riff differs from the copy. Building from the live notes would now give
    // nothing, and using the new offset would put key 60 at 36 instead of 72.
    r.clearSequence();
    r.setOctaveOffset (-24, false);
    r.setStepRange ({0, 31});
    r.gategridBlocks.fill (1);
    r.setUseOwnVelocities (false);
    r.setNoteLength (ZLNoteLength::quarter);

    juce::MidiMessageSequence built;
    source.buildTrack (built);
    EXPECT_EQ (notesOf (built), expected);
}
