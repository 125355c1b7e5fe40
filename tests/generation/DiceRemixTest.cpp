/*
 * Checks remixing, which rewrites pitches, volumes and stutters of an existing riff in place while
 * note starts and lengths stay as they were. The tests fill the riff's notes, set ranges and locks
 * on the dice, call remix with the riff's steps and notes, and compare against copies taken before
 * the call. The last tests cover the pitch and start-step queries and the genre pattern, which
 * changes the scale and gives all riffs of the manager one pitch window.
 */
#include "DiceRiffFixture.h"

#include <algorithm>
#include <set>

using namespace kestro::test;

namespace
{
// Copies a list of whatever container type the dice return into a vector, so that it can be
// compared with a literal vector, order included.
template <typename List>
auto asVector (const List& list)
{
    return std::vector<typename List::value_type> (list.begin(), list.end());
}

struct DiceRemix : DiceRiff
{
    // Hides the fixture's vector version and returns a copy of the whole step table in its own
    // type, so a snapshot stays as it was while remix writes to the riff.
    ZLDice::StepTable steps() const { return riff.steps; }

    void addNotes (std::initializer_list<ZLNote> list)
    {
        for (const auto& n : list)
            riff.notes.push_back (n);
    }

    /** The pitch, volume and stutter passes all locked: a pass then takes exactly one draw. */
    void lockEverything()
    {
        dice.setPitchLock (true);
        dice.setVolumeLock (true);
        dice.setDensityLock (true);
    }
};

// The casts are needed because brace initialisation refuses to narrow an int variable. Start and
// length must fit 16 bits and pitch 8 bits, or they wrap.
ZLNote note (int start, int length, int pitch, uint8_t locked = 0)
{
    return {(uint16_t) start, (uint16_t) length, (uint8_t) pitch, 0, locked, 0};
}
} // namespace

TEST_F (DiceRemix, OnePassPerSevenNoteStarts)
{
    struct Case
    {
        int noteCount, passes;
    };
    // Whole sevens count, with a minimum of one pass: 6 / 7 is 0 but gives 1, 14 gives 2, and 128
    // / 7 = 18.3 gives 18. The 128 notes share 32 steps, so the count goes by notes and not by
    // distinct steps, which would give 4.
    for (const auto& c : {Case{6, 1}, Case{14, 2}, Case{128, 18}})
    {
        riff.notes.clear();
        for (int i = 0; i < c.noteCount; ++i)
            riff.notes.push_back (note ((i % 32) * 100, 100, 60));
        lockEverything();

        dice.getRandom().setSeed (4321);
        dice.remix (riff.steps, riff.notes);

        juce::Random reference (4321);
        for (int i = 0; i < c.passes; ++i)
            reference.nextInt();
        // The seed of a juce::Random is its running state, so equal seeds mean equal numbers of
        // draws, one for each pass.
        EXPECT_EQ (dice.getRandom().getSeed(), reference.getSeed()) << c.noteCount << " notes";
    }
}

TEST_F (DiceRemix, KeepsTheRhythmAndPicksPitchesAndVolumesFromTheRanges)
{
    dice.setPitchRange (60, 72);
    dice.setVolumeRange ({90, 100});
    for (int i = 0; i < 20; ++i)
        riff.notes.push_back (note (i * 150, 120, 30 + i * 4, i == 3 ? 1 : 0));
    const auto before = notes();
    const auto window = dice.getScalePitchesInWindow();

    for (int round = 0; round < 10; ++round)
    {
        dice.remix (riff.steps, riff.notes);
        ASSERT_EQ (riff.notes.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i)
        {
            EXPECT_EQ (riff.notes[i].start, before[i].start);
            EXPECT_EQ (riff.notes[i].length, before[i].length);
            // The binary search relies on the window pitches being in ascending order.
            EXPECT_TRUE (std::binary_search (window.begin(), window.end(), (int) riff.notes[i].pitch))
                << (int) riff.notes[i].pitch;
        }
        for (const auto& n : riff.notes)
        {
            const auto volume = riff.steps[(size_t) (n.start / 100)].volume;
            // A step may still stand at 80, below the range, so that value is accepted beside
            // 90..100.
            EXPECT_TRUE (volume == 80 || (volume >= 90 && volume <= 100)) << (int) volume;
        }
    }
}

TEST_F (DiceRemix, NotesPastTheGridLeaveEverythingAlone)
{
    dice.setDensityNoteAmount (100);
    dice.setDensityRange ({4, 4});
    // These starts are steps 32 and 35, past the 32-step grid. With no start inside the grid
    // nothing is touched, although the pitches lie outside the window and the density settings
    // would set stutters to 4.
    addNotes ({note (3200, 100, 10), note (3500, 100, 11)});
    const auto stepsBefore = steps();
    const auto notesBefore = notes();

    dice.remix (riff.steps, riff.notes);
    EXPECT_EQ (steps(), stepsBefore);
    EXPECT_EQ (notes(), notesBefore);
}

TEST_F (DiceRemix, OutsideNotesSpreadOverTheWindowEvenWithThePitchLocked)
{
    dice.setPitchRange (60, 72); // C major: 60 62 64 65 67 69 71 72
    lockEverything();

    // One shared pitch outside the window: the j-th note in start order takes window pitch j.
    for (int i = 9; i >= 0; --i)
        riff.notes.push_back (note (i * 100, 100, 100));
    dice.remix (riff.steps, riff.notes);
    // The window has eight pitches, so the ninth and tenth notes wrap round to 60 and 62.
    const std::vector<int> expected{60, 62, 64, 65, 67, 69, 71, 72, 60, 62};
    for (const auto& n : riff.notes)
        EXPECT_EQ (n.pitch, expected[(size_t) (n.start / 100)]) << n.start;

    // Different pitches keep their order of height between the lowest (30) and highest (64) note:
    // 40 lies 10/34 of the way, index round (2.06) = 2; 50 lies 20/34, index round (4.12) = 4.
    riff.notes.clear();
    addNotes ({note (0, 100, 30), note (100, 100, 40), note (200, 100, 50), note (300, 100, 64)});
    dice.remix (riff.steps, riff.notes);
    EXPECT_EQ (riff.notes[0].pitch, 60);
    EXPECT_EQ (riff.notes[1].pitch, 64);
    EXPECT_EQ (riff.notes[2].pitch, 67);
    EXPECT_EQ (riff.notes[3].pitch, 64); // already a window pitch
}

TEST_F (DiceRemix, LocksKeepStepsAndLockedNotes)
{
    dice.setPitchRange (60, 72);
    dice.setDensityNoteAmount (100);
    dice.setDensityRange ({2, 4});
    for (auto& s : riff.steps)
    {
        // The step locks and the locked notes do all the work here, as the dice's own locks stay
        // off.
        s.volumeLock = true;
        s.stutterLock = true;
    }
    for (int i = 0; i < 8; ++i)
        riff.notes.push_back (note (i * 100, 100, 64, 1));
    const auto stepsBefore = steps();

    for (int round = 0; round < 5; ++round)
        dice.remix (riff.steps, riff.notes);
    EXPECT_EQ (steps(), stepsBefore);
    for (const auto& n : riff.notes)
        EXPECT_EQ (n.pitch, 64);
}

TEST_F (DiceRemix, StuttersFollowTheDensityAmount)
{
    dice.setPitchLock (true);
    dice.setVolumeLock (true);
    dice.setDensityNoteAmount (50);
    // Flagged and unflagged steps both end inside 5..8. The only note sits on step 0, yet the
    // other unlocked steps have to change too, so stutters do not depend on where notes start. The
    // locked 2 lies outside the range, so a redraw would show.
    dice.setDensityRange ({5, 8});
    riff.steps[3].stutterLock = true;
    riff.steps[3].stutter = 2;
    riff.notes.push_back (note (0, 100, 60));

    dice.remix (riff.steps, riff.notes);
    for (int s = 0; s < 32; ++s)
    {
        const auto stutter = riff.steps[(size_t) s].stutter;
        if (s == 3)
            EXPECT_EQ (stutter, 2);
        else
            EXPECT_TRUE (stutter >= 5 && stutter <= 8) << s;
    }
    EXPECT_EQ (riff.steps[40].stutter, 1); // past the step count
}

TEST_F (DiceRemix, PitchQueries)
{
    dice.setPitchRange (60, 64); // 61 and 63 snap to 62 and 64: {60, 62, 64}
    EXPECT_EQ (asVector (dice.getScalePitchesInWindow()), (std::vector<int>{60, 62, 64}));

    addNotes ({note (0, 100, 64), note (250, 100, 60), note (3100, 100, 60), note (3200, 100, 20),
               note (250, 50, 62)});
    // Used pitches come back sorted and without duplicates, and include the note at 3200 past the
    // grid.
    EXPECT_EQ (asVector (ZLDice::getUsedPitches (riff.notes)), (std::vector<int>{20, 60, 62, 64}));
    EXPECT_TRUE (dice.getUnusedPitchesInRange (riff.notes).empty());
    // Start steps follow list order and keep duplicates: 250 / 100 gives 2 for two notes, so 2
    // appears twice. The note at 3200 would be step 32 and is dropped.
    EXPECT_EQ (asVector (ZLDice::collectNoteStartSteps (riff.notes)), (std::vector<uint8_t>{0, 2, 31, 2}));

    riff.notes.clear();
    riff.notes.push_back (note (0, 100, 62));
    EXPECT_EQ (asVector (dice.getUnusedPitchesInRange (riff.notes)), (std::vector<int>{60, 64}));
}

TEST_F (DiceRemix, GenrePatternKeepsEveryRiffsWindowFromBefore)
{
    dice.setPitchRange (50, 70);
    // Riff 3 gets a different window first, so the loop below proves that the call overwrites it
    // with 50..70.
    manager.getRiff (3).getDice().setPitchRange (10, 20);
    // Pitch 63 is not in D major while 61 and 66 are, so at least one note has to move.
    addNotes ({note (0, 100, 61), note (200, 100, 63), note (400, 200, 66)});

    dice.randomizeGenrePattern (2, 3); // D major
    EXPECT_EQ (riff.getScale().getRoot(), 2);
    EXPECT_EQ (dice.getPitchRange(), juce::Range<int> (50, 70));
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        EXPECT_EQ (manager.getRiff (r).getDice().getPitchRange(), juce::Range<int> (50, 70)) << r;
    ASSERT_EQ (riff.notes.size(), 3u);
    for (const auto& n : riff.notes)
        EXPECT_TRUE (riff.getScale().contains (n.pitch)) << (int) n.pitch;
}
