/*
 * Exercises two ways of reworking a riff: smartRandomize, which crosses two riffs obtained from a
 * loader callback, and rearrange, which reorders notes and step records around the locked notes.
 * The crossing tests feed scripted riffs through the loader, so the expected notes can be worked
 * out by hand. The rearranging tests write notes straight into the fixture's riff and compare what
 * has to survive the move. Rounds that depend on random draws seed the dice first and check rules
 * rather than exact positions.
 */
#include "DiceRiffFixture.h"

#include "sequencer/ZLRiffOrdering.h"

#include <algorithm>
#include <map>

using namespace kestro::test;

namespace
{
// Start and length count hundredths of a step, so 100 is one step and the 32-step grid ends at
// 3200. The casts narrow without a check: callers must keep the pitch within eight bits and the
// times within sixteen.
ZLNote note (int start, int length, int pitch, uint8_t locked = 0)
{
    return {(uint16_t) start, (uint16_t) length, (uint8_t) pitch, 0, locked, 0};
}

/** A smart-preset source that hands out scripted riffs in turn (the last one again when used up). */
struct ScriptedPresets
{
    struct Riff
    {
        std::vector<ZLNote> notes;
        // The loader writes this to every step, so giving two riffs different volumes shows which
        // of them a step record came from.
        uint8_t volume = 80;
    };
    std::vector<Riff> riffs;
    int calls = 0;

    // The callable captures this, so the object must outlive it, and calls keeps counting over all
    // uses. With no riffs scripted it returns before touching the steps, the notes or the counter.
    ZLDice::PresetRiffLoader loader()
    {
        return [this] (ZLDice::StepTable& steps, ZLDice::NoteList& notes)
        {
            if (riffs.empty())
                return;
            // With two riffs scripted, calls of 0, 1 and 2 pick the indexes 0, 1 and 1.
            const auto& r = riffs[(size_t) std::min<int> (calls, (int) riffs.size() - 1)];
            ++calls;
            for (auto& s : steps)
                s.volume = r.volume;
            notes.assign (r.notes.begin(), r.notes.end());
        };
    }
};

struct SmartDice : DiceRiff
{
    ScriptedPresets presets;

    // Sorted by start and then pitch, so a comparison does not depend on the order in which the
    // riff stores its notes.
    std::vector<std::pair<int, int>> startsAndPitches() const
    {
        std::vector<std::pair<int, int>> result;
        for (const auto& n : riff.notes)
            result.emplace_back (n.start, n.pitch);
        std::sort (result.begin(), result.end());
        return result;
    }
};
} // namespace

TEST_F (SmartDice, CrossesTheLowerNotesOfOneRiffWithTheHigherOfAnother)
{
    // A's pitches 40, 52, 64 give mid 52: A brings its 40, B its notes on 52 and above.
    presets.riffs = {{{note (0, 100, 40), note (400, 100, 52), note (800, 100, 64)}, 11},
                     {{note (0, 100, 45), note (1200, 100, 52), note (1600, 100, 69)}, 22}};
    dice.smartRandomize (presets.loader());

    // B's 45 is below 52 and drops out, and so do A's 52 and 64, which are not below it. That
    // leaves one note from A and two from B.
    EXPECT_EQ (startsAndPitches(), (std::vector<std::pair<int, int>>{{0, 40}, {1200, 52}, {1600, 69}}));
    EXPECT_EQ (riff.steps[0].volume, 11); // the step of A's note
    for (int s = 1; s < 32; ++s)          // A's note ended: B's records from step 1 on
        EXPECT_EQ (riff.steps[(size_t) s].volume, 22) << s;
}

TEST_F (SmartDice, OverlapsAreDroppedOrCutAndNotesLastAtMostOneStep)
{
    presets.riffs = {{{note (0, 100, 40), note (500, 400, 41), note (3150, 400, 43), note (0, 100, 60)}, 80},
                     {{note (0, 100, 62), note (1100, 100, 64), note (2000, 100, 64)}, 80}};
    dice.smartRandomize (presets.loader());

    // mid = 40 + (60 - 40) / 2 = 50. At start 0 A's 40 goes (B's 62 starts there too); the note at
    // 500 is four steps long but the next starts at 1100: at most one step; the last is cut at the grid end.
    std::map<int, ZLNote> byStart;
    // Keyed by start, the map keeps one note per start; the places checked below each hold a
    // single note.
    for (const auto& n : riff.notes)
        byStart[n.start] = n;
    // A brings 41 and 43, B brings 62 and both its 64s. A's 60 is above the mid of 50 and is not
    // taken.
    ASSERT_EQ (byStart.size(), 5u);
    EXPECT_EQ (byStart[0].pitch, 62);
    EXPECT_EQ (byStart[500].length, 100);
    // From 3150 to the grid end at 3200 only 50 of the 400 units are left.
    EXPECT_EQ (byStart[3150].length, 50);
    for (const auto& [start, n] : byStart)
        EXPECT_LE (n.length, 100) << start;
}

// A loader that delivers nothing leaves nothing to cross, and the old content must not survive:
// the notes go and the step record returns to its default.
TEST_F (SmartDice, NothingToCrossClearsTheRiff)
{
    riff.notes.push_back (note (0, 100, 60));
    riff.steps[0].volume = 3;
    dice.smartRandomize (presets.loader()); // no smart preset at all
    EXPECT_TRUE (riff.notes.empty());
    EXPECT_EQ (riff.steps[0], ZLStep{});
}

TEST_F (SmartDice, AnEqualSecondRiffIsLoadedAgainAtMostSixteenTimes)
{
    presets.riffs = {{{note (0, 100, 60), note (400, 100, 72)}, 80}};
    dice.smartRandomize (presets.loader());
    // One load for the first riff, one for the second and sixteen repeats, since the single
    // scripted riff comes back each time: 1 + 1 + 16 = 18.
    EXPECT_EQ (presets.calls, 18);
    // After the last repeat the riff is crossed with itself. The mid is 60 + (72 - 60) / 2 = 66,
    // so one copy brings the 60 and the other the 72, which restores the riff.
    EXPECT_EQ (startsAndPitches(), (std::vector<std::pair<int, int>>{{0, 60}, {400, 72}}));
}

//==============================================================================
namespace
{
struct Rearrange : DiceRiff
{
    /** Every step's volume tells where its record came from. */
    void markSteps()
    {
        for (size_t s = 0; s < riff.steps.size(); ++s)
            riff.steps[s].volume = (uint8_t) (s + 1);
    }

    // Sorted so that two snapshots compare equal whatever order the riff stores its notes in.
    std::vector<ZLNote> lockedNotes() const
    {
        std::vector<ZLNote> result;
        for (const auto& n : riff.notes)
            if (n.locked != 0)
                result.push_back (n);
        std::sort (result.begin(), result.end(), ZL::startPitchLengthLess);
        return result;
    }

    // Element lengths are whole steps, so a segment covers the steps from start up to, but not
    // including, start plus this sum.
    static int spanOf (const ZLDice::RearrangeSegment& segment)
    {
        int steps = 0;
        for (const auto& e : segment.elements)
            steps += e.length;
        return steps;
    }
};
} // namespace

TEST_F (Rearrange, WithoutLockedNotesOneSegmentCoversTheRiff)
{
    // The later note is stored first, so the segments must not depend on the notes being in start
    // order.
    riff.notes.push_back (note (300, 200, 60));
    riff.notes.push_back (note (0, 100, 62));
    const auto segments = dice.buildRearrangeSegments();
    ASSERT_EQ (segments.size(), 1u);
    EXPECT_EQ (segments[0].start, 0);
    EXPECT_EQ (spanOf (segments[0]), 32);
    EXPECT_EQ (segments[0].elements.size(), 2u + 29u); // two notes (1 + 2 steps) and 29 free steps
}

TEST_F (Rearrange, LockedNotesCutTheSegments)
{
    riff.notes.push_back (note (800, 200, 60, 1));  // steps 8..9
    riff.notes.push_back (note (2000, 400, 60, 1)); // steps 20..23
    riff.notes.push_back (note (2800, 400, 60, 1)); // steps 28..31: nothing after it
    const auto segments = dice.buildRearrangeSegments();
    // A segment begins on the step where a locked note ends. The spans 8, 10 and 4 and the locked
    // 2, 4 and 4 steps add up to the grid's 32.
    ASSERT_EQ (segments.size(), 3u);
    EXPECT_EQ (segments[0].start, 0);
    EXPECT_EQ (spanOf (segments[0]), 8);
    EXPECT_EQ (segments[1].start, 10);
    EXPECT_EQ (spanOf (segments[1]), 10);
    EXPECT_EQ (segments[2].start, 24);
    EXPECT_EQ (spanOf (segments[2]), 4);
}

TEST_F (Rearrange, AllLockedNotesStayAndOnlyDifferingRecordsAreWritten)
{
    markSteps();
    // Locked pairs of steps at 0, 4 and so on up to 28 leave eight gaps of two free steps, so step
    // records can move although no note can.
    for (int i = 0; i < 8; ++i)
        riff.notes.push_back (note (i * 400, 200, 60 + i, 1));
    const auto before = lockedNotes();
    const auto stepsBefore = riff.steps;

    riff.rearrange();
    EXPECT_EQ (lockedNotes(), before);
    EXPECT_EQ (riff.notes.size(), before.size());
    // The free steps come back in another order, but every record is one of the riff's own.
    for (int s = 0; s < 32; ++s)
        EXPECT_TRUE (std::find (stepsBefore.begin(), stepsBefore.begin() + 32, riff.steps[(size_t) s]) !=
                     stepsBefore.begin() + 32);
}

TEST_F (Rearrange, MovesKeepLockedNotesPitchesAndEverySegmentsSpan)
{
    // The layouts come from a generator of their own with a fixed seed, so they are the same on
    // each run and do not depend on how many draws the dice makes.
    juce::Random draw (77);
    int roundsThatMovedNotes = 0;
    for (int round = 0; round < 40; ++round)
    {
        riff.notes.clear();
        markSteps();
        // Non-overlapping notes of 1 to 3 steps, every fourth one locked.
        int step = draw.nextInt (3);
        int index = 0;
        while (step < 32)
        {
            // Cut at the grid end: a length of 3 drawn at step 31 becomes 1.
            const int length = std::min (1 + draw.nextInt (3), 32 - step);
            riff.notes.push_back (
                note (step * 100, length * 100, 48 + draw.nextInt (24), index % 4 == 3 ? 1 : 0));
            // The extra gap of 0 to 2 steps lets notes touch but not overlap.
            step += length + draw.nextInt (3);
            ++index;
        }

        const auto lockedBefore = lockedNotes();
        // A multiset, because two notes may share pitch and length and losing one of them must
        // show. Starts are left out, since they are what may change.
        std::multiset<std::pair<int, int>> unlockedBefore; // pitch and length in steps
        for (const auto& n : riff.notes)
            if (n.locked == 0)
                unlockedBefore.insert ({n.pitch, n.length / 100});
        const auto segmentsBefore = dice.buildRearrangeSegments();

        const auto notesBefore = notes();
        dice.getRandom().setSeed (round);
        riff.rearrange();
        auto sortedBefore = notesBefore;
        auto sortedAfter = notes();
        std::sort (sortedBefore.begin(), sortedBefore.end(), ZL::startPitchLengthLess);
        std::sort (sortedAfter.begin(), sortedAfter.end(), ZL::startPitchLengthLess);
        // A round may come back unchanged by chance, so this is counted rather than required.
        roundsThatMovedNotes += sortedAfter != sortedBefore ? 1 : 0;

        ASSERT_EQ (lockedNotes(), lockedBefore) << round;
        std::multiset<std::pair<int, int>> unlockedAfter;
        for (const auto& n : riff.notes)
            if (n.locked == 0)
                unlockedAfter.insert ({n.pitch, n.length / 100});
        EXPECT_EQ (unlockedAfter, unlockedBefore) << round;

        // No unlocked note runs into a locked one, and the segments cover the same steps.
        for (const auto& n : riff.notes)
        {
            if (n.locked != 0)
                continue;
            // The ends are exclusive: a note at 300 with length 200 may touch a locked one at 500.
            for (const auto& l : lockedBefore)
                EXPECT_TRUE (n.start + n.length <= l.start || n.start >= l.start + l.length)
                    << round << ": " << n.start << " against " << l.start;
        }

        const auto segmentsAfter = dice.buildRearrangeSegments();
        // The loop indexes both lists, so a different count has to stop the test here.
        ASSERT_EQ (segmentsAfter.size(), segmentsBefore.size()) << round;
        for (size_t i = 0; i < segmentsAfter.size(); ++i)
        {
            EXPECT_EQ (segmentsAfter[i].start, segmentsBefore[i].start) << round;
            EXPECT_EQ (spanOf (segmentsAfter[i]), spanOf (segmentsBefore[i])) << round;
        }
    }
    // A rearrange that did nothing would pass each check above; more than half of the 40 rounds
    // must show a real change.
    EXPECT_GT (roundsThatMovedNotes, 20);
}

TEST_F (Rearrange, ChordsTravelTogether)
{
    // These three notes overlap on steps 4 and 5 and so have to move as one block of two steps.
    riff.notes.push_back (note (400, 200, 60));
    riff.notes.push_back (note (400, 200, 64));
    riff.notes.push_back (note (500, 100, 67)); // overlaps the chord's second step
    riff.notes.push_back (note (1600, 100, 50, 1));

    for (int round = 0; round < 20; ++round)
    {
        dice.getRandom().setSeed (round + 100);
        riff.rearrange();
        ASSERT_EQ (riff.notes.size(), 4u);
        // The four pitches differ, so the pitch identifies a note after it has moved.
        std::map<int, ZLNote> byPitch;
        for (const auto& n : riff.notes)
            byPitch[n.pitch] = n;
        EXPECT_EQ (byPitch[60].start, byPitch[64].start) << round;
        EXPECT_EQ (byPitch[67].start, byPitch[60].start + 100) << round;
        EXPECT_EQ (byPitch[50].start, 1600);
        // The locked note fills 1600 to 1700. The two-step block must fit wholly before it or
        // wholly between it and the grid end at 3200.
        const bool beforeLocked = byPitch[60].start + 200 <= 1600;
        const bool afterLocked = byPitch[60].start >= 1700 && byPitch[60].start + 200 <= 3200;
        EXPECT_TRUE (beforeLocked || afterLocked) << round << ": " << byPitch[60].start;
    }
}
