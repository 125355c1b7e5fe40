/*
 * Builds MIDI files in memory and checks how they become riff notes, first through the reader
 * alone and then through a riff in a full processor. The reader turns ticks into hundredths of a
 * step, fills up to 32 steps and reports whether the data was readable and how many notes it left
 * out. On the riff side a file is saved to a scratch folder and imported by URL, either directly
 * or through the choice popup, whose callback carries out the import. Results show in the notes,
 * the shared volume lane, the queued popups and the undo history, so each test drains the popups
 * before it counts them.
 */
#include "engine/ZLProcessor.h"
#include "sequencer/ZLMidiImportReader.h"
#include "sequencer/ZLRiffSnapshot.h"
#include "sequencer/ZLSequencer.h"
#include "support/FailFast.h"
#include "support/engine/AppTestFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <vector>

namespace
{
// The note length value handed to the reader; with it a step is a quarter of a quarter note, 24
// ticks at 96 ticks per quarter.
constexpr uint8_t sixteenth = 9;

// Event times in the tracks are ticks at the given resolution. The file is written as type 1,
// which may hold several parallel tracks.
juce::MemoryBlock writeFile (int tpq, const std::vector<juce::MidiMessageSequence>& tracks)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (tpq);
    for (const auto& t : tracks)
        file.addTrack (t);
    juce::MemoryOutputStream out;
    file.writeTo (out, 1);
    return out.getMemoryBlock();
}

// Times are in ticks, and the end is a real note-off. Cases that need a note-on of velocity 0 add
// their events by hand.
void addNote (juce::MidiMessageSequence& seq, double on, double off, int key, int velocity = 100)
{
    seq.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) velocity), on);
    seq.addEvent (juce::MidiMessage::noteOff (1, key), off);
}

// Keys cycle through 60 to 64. As 16 is not a multiple of 5, a repeated bar restarts the cycle at
// 60, which tells a copy from a continued pattern.
juce::MidiMessageSequence oneBarOfSixteenths (int tpq, double from = 0)
{
    juce::MidiMessageSequence seq;
    const double step = tpq / 4.0;
    for (int i = 0; i < 16; ++i)
        addNote (seq, from + i * step, from + (i + 1) * step, 60 + (i % 5));
    return seq;
}

// The last argument is the step limit, so notes from step 32 on do not fit.
ZLMidiImport readBlock (const juce::MemoryBlock& data, uint8_t noteLength = sixteenth)
{
    return ZLMidiImportReader::read (data.getData(), data.getSize(), noteLength, 32);
}

std::vector<int> startsOf (const ZLMidiImport& r)
{
    std::vector<int> s;
    for (const auto& n : r.notes)
        s.push_back (n.note.start);
    return s;
}

// A header with the given division and one empty track.
juce::MemoryBlock rawFile (uint16_t division, std::vector<uint8_t> trackEvents)
{
    // Written byte by byte because JUCE's writer would not produce the damaged headers and tracks
    // needed here. The division goes high byte first, so 96 becomes 0, 96. The track length fills
    // only the last of its four bytes, so the events must stay below 256 bytes.
    std::vector<uint8_t> b{'M',
                           'T',
                           'h',
                           'd',
                           0,
                           0,
                           0,
                           6,
                           0,
                           0,
                           0,
                           1,
                           (uint8_t) (division >> 8),
                           (uint8_t) division,
                           'M',
                           'T',
                           'r',
                           'k',
                           0,
                           0,
                           0,
                           (uint8_t) trackEvents.size()};
    b.insert (b.end(), trackEvents.begin(), trackEvents.end());
    return {b.data(), b.size()};
}
} // namespace

TEST (MidiImportReader, OneBarOfSixteenthsFillsTheRiffWithACopy)
{
    const auto result = readBlock (writeFile (96, {oneBarOfSixteenths (96)}));
    ASSERT_TRUE (result.readable);
    ASSERT_EQ (result.notes.size(), 32u);
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ (result.notes[(size_t) i].note.start, i * 100) << i;
        // Note 17 is the second note of the copied bar, key 61; without the inner modulo it would
        // be 62.
        EXPECT_EQ (result.notes[(size_t) i].note.pitch, 60 + (i % 16) % 5) << i;
        EXPECT_EQ (result.notes[(size_t) i].velocity, 100) << i;
    }
    EXPECT_EQ (result.skipped, 0);
    EXPECT_EQ (result.stepCount, 32);
}

TEST (MidiImportReader, TimingCases)
{
    // The file is a function, so each one is built only when its case runs. Starts and lengths are
    // in hundredths of a step.
    struct Case
    {
        const char* name;
        std::function<juce::MemoryBlock()> file;
        std::vector<int> starts;
        std::vector<int> lengths;
    };

    const Case cases[] = {
        {"a note-on of velocity 0 ends the note",
         []
         {
             juce::MidiMessageSequence s;
             // The note lasts from tick 0 to 48, two steps or 200. The bar has 16 steps, so its
             // copy starts at 1600.
             s.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
             s.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0), 48);
             s.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 0), 96); // not a note
             s.addEvent (juce::MidiMessage::noteOff (1, 62), 120);
             return writeFile (96, {s});
         },
         {0, 1600},
         {200, 200}},
        {"leading empty bars are dropped",
         []
         {
             juce::MidiMessageSequence s;
             // A 4/4 bar is 384 ticks. The note lies one step into the third bar; with two empty
             // bars dropped it starts at 100, and its copy at 1700.
             addNote (s, 2 * 384 + 24, 2 * 384 + 48, 60);
             return writeFile (96, {s});
         },
         {100, 1700},
         {100, 100}},
        {"3/4 repeats every twelve steps",
         []
         {
             juce::MidiMessageSequence s;
             s.addEvent (juce::MidiMessage::timeSignatureMetaEvent (3, 4), 0);
             addNote (s, 0, 24, 60);
             // Tick 240 is step 10. Copies of the 12-step bar begin at 1200 and 2400, and the last
             // copy of this note would start at 3400, past the end, which leaves five notes.
             addNote (s, 240, 264, 62);
             return writeFile (96, {s});
         },
         {0, 1000, 1200, 2200, 2400},
         {100, 100, 100, 100, 100}},
        {"identical notes import once",
         []
         {
             juce::MidiMessageSequence s;
             // Same start, length and key twice; the duplicate would otherwise double the note in
             // the copy as well.
             addNote (s, 0, 24, 60);
             addNote (s, 0, 24, 60);
             return writeFile (96, {s});
         },
         {0, 1600},
         {100, 100}},
        {"a denominator below 1/64 follows the bar formula",
         []
         {
             // 7/128 at 96 ticks per quarter note: bars of 21 ticks. The note at tick 50 lies 8 ticks
             // into bar 2; the file's 2 bars (42 ticks) repeat every 175 hundredths.
             juce::MidiMessageSequence s;
             // The second 7 is an exponent, 2^7 = 128. Eight ticks into the bar are 8/24 of a
             // step, hence the start at 33.
             const uint8_t bytes[] = {0xFF, 0x58, 0x04, 7, 7, 24, 8};
             s.addEvent (juce::MidiMessage (bytes, (int) sizeof (bytes)), 0);
             addNote (s, 50, 74, 60);
             return writeFile (96, {s});
         },
         {33, 208, 383, 558},
         {100, 100, 100, 100}},
        {"a long note is cut at step 32",
         []
         {
             juce::MidiMessageSequence s;
             addNote (s, 0, 24, 62);
             // From step 30 to 40, but only two steps remain before the limit, so 1000 becomes
             // 200. The file is longer than one bar, and the note at 0 gets no copy at 1600.
             addNote (s, 24 * 30, 24 * 40, 60);
             return writeFile (96, {s});
         },
         {0, 3000},
         {100, 200}},
    };

    for (const auto& c : cases)
    {
        const auto result = readBlock (c.file());
        ASSERT_TRUE (result.readable) << c.name;
        EXPECT_EQ (startsOf (result), c.starts) << c.name;
        std::vector<int> lengths;
        for (const auto& n : result.notes)
            lengths.push_back (n.note.length);
        EXPECT_EQ (lengths, c.lengths) << c.name;
    }
}

TEST (MidiImportReader, MalformedFilesAreRefusedOrReadSafely)
{
    // A note at tick 0 lasting 24 ticks, in raw track bytes.
    const std::vector<uint8_t> note{0x00, 0x90, 60, 100, 0x18, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};

    EXPECT_FALSE (readBlock (rawFile (0, note)).readable) << "division 0";
    // A set top bit in the division means time-code frames instead of ticks per quarter note, so
    // no step length can be derived from it.
    EXPECT_FALSE (readBlock (rawFile (0xE728, note)).readable) << "SMPTE division";
    EXPECT_FALSE (readBlock (juce::MemoryBlock ("MThd", 4)).readable) << "truncated header";
    // The same track with a usable division, which shows that the refusals above come from the
    // header and not from the note.
    EXPECT_TRUE (readBlock (rawFile (96, note)).readable);

    // Time signatures whose bar is shorter than a tick cannot place a note: the file is refused.
    for (const auto& signature : std::vector<std::vector<uint8_t>>{{0, 2}, {3, 200}, {7, 31}, {1, 9}})
    {
        std::vector<uint8_t> events{0x00, 0xFF, 0x58, 0x04, signature[0], signature[1], 24, 8};
        events.insert (events.end(), note.begin(), note.end());
        EXPECT_FALSE (readBlock (rawFile (96, events)).readable)
            << (int) signature[0] << "/2^" << (int) signature[1];
    }

    // Data bytes above 127 in a damaged file stay inside the MIDI range.
    const std::vector<uint8_t> loud{0x00, 0x90, 200, 255, 0x18, 0x80, 200, 0, 0x00, 0xFF, 0x2F, 0x00};
    const auto clamped = readBlock (rawFile (96, loud));
    ASSERT_TRUE (clamped.readable);
    ASSERT_FALSE (clamped.notes.empty());
    // Clamped rather than masked: dropping the top bit of 200 would give key 72.
    EXPECT_EQ (clamped.notes[0].note.pitch, 127);
    EXPECT_EQ (clamped.notes[0].velocity, 127);
    EXPECT_EQ (clamped.highestPitch, 127);

    // A huge division and a huge delta time must neither overflow nor hang.
    std::vector<uint8_t> far{0x8F, 0xFF, 0xFF, 0x7F, 0x90, 60, 100, 0x18, 0x80, 60, 0};
    // Only readability is checked, since the point is that the call returns.
    const auto result = readBlock (rawFile (0x7FFF, far), 13);
    EXPECT_TRUE (result.readable);
}

TEST (MidiImportReader, NotesBeyondStep32AreCountedAsSkipped)
{
    juce::MidiMessageSequence s;
    addNote (s, 0, 24, 60);
    for (int i = 0; i < 40; ++i)
        addNote (s, 24 * (32 + i), 24 * (33 + i), 62);
    const auto result = readBlock (writeFile (96, {s}));
    EXPECT_EQ (result.skipped, 40);
    EXPECT_EQ (startsOf (result), std::vector<int>{0});
}

// Regression: the tracks were merged event by event, which took 25 s for two tracks of 100,000 notes.
TEST (MidiImportReader, LongTracksAreMergedInTimeProportionalToTheirLength)
{
    juce::MidiMessageSequence a, b;
    constexpr int notesPerTrack = 100000;
    for (int i = 0; i < notesPerTrack; ++i)
    {
        addNote (a, i * 24.0, i * 24.0 + 24.0, 60);
        // Half a step after each note of the other track and ending with it, so a correct merge
        // alternates between keys 60 and 62.
        addNote (b, i * 24.0 + 12.0, i * 24.0 + 24.0, 62);
    }
    const auto file = writeFile (96, {a, b});

    // Only a hang guard: the time itself is measured in bench/engine.
    const kestro::test::FinishWithin bound (60000, "reading two tracks of 100,000 notes");
    const auto result = readBlock (file);

    ASSERT_TRUE (result.readable);
    EXPECT_EQ (result.notes.size(), 64u) << "both tracks' notes of the first 32 steps";
    // Two notes on each of 32 steps make 64; the other 199,936 must all be counted, not just
    // dropped.
    EXPECT_EQ (result.skipped, 2 * notesPerTrack - 64);
    ASSERT_GE (result.notes.size(), 2u);
    // Tick 12 of 24 is half a step: start 50, length 50.
    EXPECT_EQ (result.notes[1].note, (ZLNote{50, 50, 62, 0, 0, 0})) << "the tracks interleave by time";
}

namespace
{
struct MidiImportRiffTest : ::testing::Test
{
    ZLProcessor processor;
    ZLManager& manager = processor.getManager();
    kestro::test::ScratchFolder folder;

    MidiImportRiffTest()
    {
        // Gives each riff the same starting point: unlocked, so an import may change it, and with
        // sixteenth steps, so 24 ticks at 96 per quarter stay one step.
        for (int i = 0; i < ZLManager::numRiffs; ++i)
        {
            manager.getRiff (i).locked = false;
            manager.getRiff (i).setNoteLength (ZLNoteLength::sixteenth);
        }
        // Popups queued during set-up would otherwise be counted by the first test that drains.
        drainPopups();
    }

    // Writes into the fixture's own scratch folder, because the riff imports from a URL and not
    // from memory.
    juce::URL save (const juce::String& name, const juce::MemoryBlock& data)
    {
        const auto f = folder.get().getChildFile (name);
        f.replaceWithData (data.getData(), data.getSize());
        return juce::URL (f);
    }

    struct Popup
    {
        ZLPopupType type;
        juce::String text;
        std::function<void (int)> callback;
    };

    // Takes every waiting popup off the queue, oldest first, so a second call returns only what
    // was queued in between. The callbacks are returned without being run.
    std::vector<Popup> drainPopups()
    {
        std::vector<Popup> popups;
        Popup p{};
        while (manager.getPopupController().popNext (p.type, p.text, p.callback))
            popups.push_back (p);
        return popups;
    }
};
} // namespace

TEST_F (MidiImportRiffTest, ImportReplacesTheRiffAndReportsSkippedNotes)
{
    juce::MidiMessageSequence s;
    addNote (s, 0, 24, 50, 90);
    addNote (s, 48, 72, 70, 40);
    for (int i = 0; i < 40; ++i)
        addNote (s, 24 * (40 + i), 24 * (41 + i), 62);

    struct LaneLog : ZLManager::Listener
    {
        int changes = 0;
        void volumeLaneChanged() override { ++changes; }
    } laneLog;
    manager.addListener (&laneLog);

    auto& riff = manager.getRiff (0);
    // Gives the riff a bend, so that the check for empty bends below proves the import removed it.
    riff.addPitchShape ({0, 1, 1, 2});
    riff.getScale().setType (1); // chromatic: fitting to the scale moves nothing
    riff.performMidiImport (save ("skip.mid", writeFile (96, {s})), true);
    manager.removeListener (&laneLog);
    // Two steps get new volumes, yet the listeners hear of it once per import.
    EXPECT_EQ (laneLog.changes, 1);
    EXPECT_EQ (manager.getSharedVolume (0), 90);
    EXPECT_EQ (manager.getSharedVolume (2), 40);

    ASSERT_EQ (riff.notes.size(), 2u) << "the file is five bars long: no copies";
    EXPECT_EQ (riff.notes[0], (ZLNote{0, 100, 50, 0, 0, 0}));
    EXPECT_EQ (riff.notes[1], (ZLNote{200, 100, 70, 0, 0, 0}));
    EXPECT_TRUE (riff.bends.empty());
    // The lowest and highest imported keys, 50 and 70, widened by 12 semitones on each side.
    EXPECT_EQ (riff.getDice().getPitchRange(), juce::Range<int> (38, 82));
    EXPECT_EQ (riff.getStepRange(), (ZLSequencerRange{0, 31}));

    // Velocities become the step volumes of every riff, and the own lanes follow.
    for (int i = 0; i < ZLManager::numRiffs; ++i)
    {
        EXPECT_EQ (manager.getRiff (i).steps[0].volume, 90) << i;
        EXPECT_EQ (manager.getRiff (i).steps[2].volume, 40) << i;
        EXPECT_EQ (manager.getRiff (i).generatedVolumes[2], 40) << i;
    }

    const auto popups = drainPopups();
    ASSERT_EQ (popups.size(), 1u);
    EXPECT_EQ (popups[0].type, ZLPopupType::midiImportTruncated);
    EXPECT_EQ (popups[0].text, "40 notes were skipped.");
}

TEST_F (MidiImportRiffTest, UnreadableFileQueuesTheFailurePopupAndChangesNothing)
{
    auto& riff = manager.getRiff (1);
    riff.clearSequence();
    // A known note to lose: an import that cleared the riff before reading the file would fail the
    // comparison below.
    riff.addNote (300, 100, 64, 0, 0);
    const auto before = riff.notes;

    riff.performMidiImport (save ("broken.mid", rawFile (0, {0x00, 0xFF, 0x2F, 0x00})), true);
    // A path that was never written, so opening it fails, whereas the first file opens but has a
    // division of 0.
    riff.performMidiImport (juce::URL (folder.get().getChildFile ("absent.mid")), true);
    // The name as the user sees it, not the URL's escaped form.
    riff.performMidiImport (
        save (juce::CharPointer_UTF8 ("bad file \xc3\xa9#1.mid"), rawFile (0, {0x00, 0xFF, 0x2F, 0x00})),
        true);

    EXPECT_EQ (riff.notes, before);
    const auto popups = drainPopups();
    ASSERT_EQ (popups.size(), 3u);
    EXPECT_EQ (popups[0].type, ZLPopupType::midiImportFailed);
    EXPECT_EQ (popups[0].text, "broken.mid");
    EXPECT_EQ (popups[1].text, "absent.mid");
    EXPECT_EQ (popups[2].type, ZLPopupType::midiImportFailed);
    EXPECT_EQ (popups[2].text, juce::String (juce::CharPointer_UTF8 ("bad file \xc3\xa9#1.mid")));

    // A FIFO used to block the message thread for ever and a link to /dev/zero to read without end.
    const auto fifo = folder.get().getChildFile ("fifo.mid");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto zero = folder.get().getChildFile ("zero.mid");
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (zero, true));
    {
        const kestro::test::FinishWithin bound (10000, "importing a FIFO and a link to /dev/zero");
        riff.performMidiImport (juce::URL (fifo), true);
        riff.performMidiImport (juce::URL (zero), true);
    }
    EXPECT_EQ (riff.notes, before);
    const auto special = drainPopups();
    // Each of the two must be refused with its own popup, not merely be left without effect.
    ASSERT_EQ (special.size(), 2u);
    EXPECT_EQ (special[0].text, "fifo.mid");
    EXPECT_EQ (special[1].text, "zero.mid");
}

TEST_F (MidiImportRiffTest, TheThreeImportWaysOfThePopup)
{
    const auto url = save ("bar.mid", writeFile (96, {oneBarOfSixteenths (96)}));

    // Way 0 imports into riff 2 alone, way 1 also fills the other unlocked riffs, and way 2 does
    // that and switches the grid to mono.
    for (int way = 0; way < 3; ++way)
    {
        for (int i = 0; i < ZLManager::numRiffs; ++i)
        {
            manager.getRiff (i).clearSequence();
            manager.getRiff (i).getScale().setType (1);
        }
        // Locked only after its notes were cleared, so any note found in riff 4 later came from
        // the import.
        manager.getRiff (4).locked = true;
        // Reset for each way, as only a change away from poly shows that way 2 switched the mode.
        manager.setGategridMode (ZLManager::GategridMode::poly);

        // Only queues the question; the riff is filled by the callback, which receives the answer
        // as a number.
        manager.getRiff (2).importMidi (url);
        auto popups = drainPopups();
        ASSERT_EQ (popups.size(), 1u);
        EXPECT_EQ (popups[0].type, ZLPopupType::midiImportChoice);
        EXPECT_TRUE (popups[0].text.isEmpty());
        EXPECT_EQ (manager.getRiff (2).notes.size(), 0u) << "nothing happens before the answer";

        popups[0].callback (way);

        EXPECT_EQ (manager.getRiff (2).notes.size(), 32u) << way;
        const bool copies = way != 0;
        EXPECT_EQ (manager.getRiff (0).notes.size(), copies ? 32u : 0u) << way;
        EXPECT_EQ (manager.getRiff (5).notes.size(), copies ? 32u : 0u) << way;
        EXPECT_EQ (manager.getRiff (4).notes.size(), 0u) << "a locked riff keeps its content, way " << way;
        EXPECT_EQ (manager.getGategridMode(),
                   way == 2 ? ZLManager::GategridMode::mono : ZLManager::GategridMode::poly);
        manager.getRiff (4).locked = false;
    }
}

// A text file named ".mid" answered with "Create Whole Riff" or "Import As Is" used to copy the importing
// riff's unchanged content over every other unlocked riff.
TEST_F (MidiImportRiffTest, ARefusedFileChangesNoRiffAndLeavesNoUndoStep)
{
    juce::MemoryBlock text;
    // Fourteen characters without the terminator, and no MIDI header at the start.
    text.append ("just some text", 14);
    const auto refused = save ("notes.mid", text);
    const auto readable = save ("bar.mid", writeFile (96, {oneBarOfSixteenths (96)}));

    for (int i = 0; i < ZLManager::numRiffs; ++i)
    {
        auto& riff = manager.getRiff (i);
        riff.clearSequence();
        // Start and key depend on the index, so riff 2 copied over another riff would show in that
        // riff's snapshot.
        riff.addNote (static_cast<uint16_t> (100 * i), 100, static_cast<uint8_t> (50 + i), 0, 0);
    }
    manager.setGategridMode (ZLManager::GategridMode::poly);
    // Cleared after the set-up, so the entries counted below can come only from the imports.
    manager.clearUndoHistory();
    std::array<ZLRiffSnapshot, ZLManager::numRiffs> before;
    for (int i = 0; i < ZLManager::numRiffs; ++i)
        before[(size_t) i] = manager.getRiff (i).captureSnapshot();

    for (int answer : {0, 1, 2})
    {
        manager.getRiff (2).importMidi (refused);
        auto popups = drainPopups();
        ASSERT_EQ (popups.size(), 1u);
        popups[0].callback (answer);

        // The first drain removed the question, so the one popup found now was queued by the
        // answer.
        popups = drainPopups();
        ASSERT_EQ (popups.size(), 1u) << answer;
        EXPECT_EQ (popups[0].type, ZLPopupType::midiImportFailed);
        EXPECT_EQ (popups[0].text, "notes.mid");
        for (int i = 0; i < ZLManager::numRiffs; ++i)
            EXPECT_TRUE (manager.getRiff (i).captureSnapshot() == before[(size_t) i])
                << "answer " << answer << ", riff " << i;
        EXPECT_EQ (manager.getGategridMode(), ZLManager::GategridMode::poly) << answer;
        EXPECT_EQ (manager.getUndoHistory().getNumUndoEntries(), 0u) << answer;
    }

    // A file that is read is one undo step, and undoing it brings every riff back.
    manager.getRiff (2).importMidi (readable);
    // Answer 1 also writes to the other riffs, and still all of them share a single undo entry.
    drainPopups()[0].callback (1);
    EXPECT_EQ (manager.getUndoHistory().getNumUndoEntries(), 1u);
    // Shows that the import really changed riff 0; otherwise the comparison after the undo would
    // prove nothing.
    EXPECT_FALSE (manager.getRiff (0).captureSnapshot() == before[0]);
    manager.undo();
    for (int i = 0; i < ZLManager::numRiffs; ++i)
        EXPECT_TRUE (manager.getRiff (i).captureSnapshot() == before[(size_t) i]) << "riff " << i;
}
