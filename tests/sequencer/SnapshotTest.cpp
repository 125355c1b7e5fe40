/*
 * Checks that a snapshot captured from one riff and applied to another, or back to the same one,
 * restores its content, settings and randomiser. Most tests capture `riff`, apply to `other`, then
 * capture again or read fields, so capture is both the input and the measuring tool. The last
 * argument of apply chooses between the whole state (false) and the content alone (true). Listener
 * structs record the notification order and the lock state during an apply, and one test reads the
 * target from a second thread while applies go on.
 */
#include "RiffFixture.h"

#include "sequencer/ZLRiffSnapshot.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

using kestro::test::RiffFixture;

namespace
{
/** Riff and randomiser notifications in arrival order, runs of the same kind collapsed. */
struct OrderLog : ZLSequencer::Listener, ZLDice::Listener
{
    std::vector<std::string> kinds;

    void add (const std::string& kind)
    {
        // Only neighbours collapse: step, step, notes, step is kept as step, notes, step. A reader
        // who wants the order of first appearances still has to filter.
        if (kinds.empty() || kinds.back() != kind)
            kinds.push_back (kind);
    }

    void stepChanged (uint8_t) override { add ("step"); }
    void stepsChanged() override { add ("steps"); }
    void notesChanged() override { add ("notes"); }
    void pitchShapesChanged() override { add ("shapes"); }
    void noteLengthChanged (uint8_t, ZLNoteLength) override { add ("noteLength"); }
    void stepRangeChanged (uint8_t, const ZLSequencerRange&) override { add ("range"); }
    void shuffleChanged (uint8_t, uint8_t) override { add ("shuffle"); }
    void motionChanged (uint8_t, ZLMotion) override { add ("motion"); }
    void infinityModeChanged (uint8_t, ZLInfinityMode) override { add ("infinityMode"); }
    void infinityCounterChanged (uint8_t, uint8_t) override { add ("infinityCounter"); }
    void infinityActiveChanged (uint8_t, bool) override { add ("infinityActive"); }
    void infinityPassChanged (uint8_t, uint8_t) override { add ("infinityPass"); }
    void octaveChanged (uint8_t, uint8_t) override { add ("octave"); }
    void enabledChanged (bool) override { add ("enabled"); }
    void densityBypassChanged (uint8_t, bool) override { add ("densityBypass"); }
    void foldChanged (uint8_t, bool) override { add ("fold"); }
    void gategridChanged (uint8_t) override { add ("gategrid"); }
    void speedChanged (uint8_t, double) override { add ("speed"); }
    void pitchLockChanged (uint8_t, bool) override { add ("pitchLock"); }
    void complexityChanged (uint8_t, uint8_t) override { add ("complexity"); }
    void bendShapesChanged (uint8_t, std::bitset<13>) override { add ("bendShapes"); }
};

struct SnapshotTest : RiffFixture
{
    // Shares the manager and playhead with `riff`, so both are captured and applied against the
    // same manager settings, such as the block count.
    ZLSequencer other{manager, processor.getPlayhead(), nullptr, 1};

    /** A riff that differs from a fresh one in content, settings and randomiser. */
    void makeRich (ZLSequencer& r)
    {
        // Positions and lengths count hundredths of a step: 200 with length 150 starts at step 2
        // and lasts one and a half steps. The notes are added in ascending position, so index 3
        // below is the one at 800.
        r.addNote (0, 100, 60, 0, 0);
        r.addNote (200, 150, 62, 0, 1);
        r.addNote (400, 50, 64, 1, 0);
        r.addNote (800, 300, 67, 0, 0);
        r.addNote (1500, 100, 72, 0, 0);
        r.notes[3].split = 1;
        // Plain field writes like this one go round the setters, so no listener hears of them; the
        // tests that count notifications attach their listeners later.
        r.steps[5] = {100, 3, true, false};
        r.generatedVolumes.fill (90);
        r.manualVolumeOverrides[7] = 1;
        r.addPitchShape ({4, 2, 3, 5});
        r.setNoteLength (ZLNoteLength::eighth);
        r.setStepRange ({2, 13});
        r.setShuffle (40);
        r.setMotion (ZLMotion::backwards);
        // Disintegration keeps the five notes when it is activated below. Grow would start from an
        // empty riff, and the tests that expect five notes would fail.
        r.setInfinityMode (ZLInfinityMode::disintegration);
        r.setInfinityCounter (4);
        r.setInfinityActive (true);
        r.setOctave (3, false);
        r.setDensityBypass (true);
        r.setFold (true);
        // Blocks 0 and 2 lie below the manager's default count of 8; a change at 8 or above would
        // not reach the snapshot.
        r.gategridBlocks[0] = 0;
        r.gategridLocks[2] = 1;
        r.setPlaybackSpeed (1.5);
        r.getDice().setPitchLock (true);
        r.getDice().setComplexity (70);
        // 0x5 sets bits 0 and 2 of the thirteen.
        r.getDice().setBendShapes (std::bitset<13> (0x5));
    }
};
} // namespace

TEST_F (SnapshotTest, CaptureThenApplyRoundTripsTheRiff)
{
    makeRich (riff);
    const auto snapshot = ZLRiffSnapshot::capture (manager, riff);

    ZLRiffSnapshot::apply (manager, other, snapshot, false);

    // An assertion rather than an expectation, because the loop below indexes five notes without a
    // further check.
    ASSERT_EQ (other.notes.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        auto expected = riff.notes[i];
        expected.split = 0; // the split marker belongs to one shift, not to the content
        EXPECT_EQ (other.notes[i], expected) << "note " << i;
    }

    // The snapshot itself keeps the split marker and only applying drops it, so the one marker set
    // by makeRich is cleared before the comparison. This comparison then covers the fields that
    // the note loop does not.
    auto withoutSplit = snapshot;
    withoutSplit.notes[3].split = 0;
    EXPECT_EQ (ZLRiffSnapshot::capture (manager, other), withoutSplit);
}

TEST_F (SnapshotTest, StoredVelocityZeroIsAppliedAsOne)
{
    auto snapshot = ZLRiffSnapshot::capture (manager, riff);
    snapshot.generatedVolumes.fill (0);
    // One value above zero shows that only zeros are raised and that 127 passes unchanged.
    snapshot.generatedVolumes[3] = 127;

    ZLRiffSnapshot::apply (manager, other, snapshot, false);

    EXPECT_EQ (other.generatedVolumes[0], 1);
    EXPECT_EQ (other.generatedVolumes[127], 1);
    EXPECT_EQ (other.generatedVolumes[3], 127);
}

TEST_F (SnapshotTest, ContentOnlyLeavesFrameBendsAndRandomiserAlone)
{
    makeRich (riff);
    const auto snapshot = ZLRiffSnapshot::capture (manager, riff);
    // makeRich leaves the scale alone, so without this both riffs could share a root and the
    // scaleKey check would pass even if apply had copied it.
    other.setScaleRoot (5);
    // Has to follow the root change and precede the apply, since it is the reference for the
    // fields that must stay.
    const auto before = ZLRiffSnapshot::capture (manager, other);

    ZLRiffSnapshot::apply (manager, other, snapshot, true);
    const auto after = ZLRiffSnapshot::capture (manager, other);

    EXPECT_EQ (after.notes.size(), 5u);
    EXPECT_EQ (after.steps, snapshot.steps);
    EXPECT_EQ (after.generatedVolumes, snapshot.generatedVolumes);
    EXPECT_EQ (after.manualVolumeOverrides, snapshot.manualVolumeOverrides);

    // From here on the reference is `before`, not the snapshot. makeRich changed range, shuffle,
    // bends and randomiser on the source, so a field copied by mistake shows up as a difference.
    EXPECT_EQ (after.range, before.range);
    EXPECT_EQ (after.shuffle, before.shuffle);
    EXPECT_EQ (after.scaleKey, before.scaleKey);
    EXPECT_EQ (after.scaleType, before.scaleType);
    EXPECT_EQ (after.bends, before.bends);
    EXPECT_EQ (after.quantization, before.quantization);
    EXPECT_EQ (after.lockPitch, before.lockPitch);
    EXPECT_EQ (after.complexity, before.complexity);
    EXPECT_EQ (after.selectedBendShapes, before.selectedBendShapes);
    EXPECT_EQ (after.gategridBlocks, before.gategridBlocks);
}

TEST_F (SnapshotTest, FullApplyNotifiesFieldByFieldInOrder)
{
    makeRich (riff);
    const auto snapshot = ZLRiffSnapshot::capture (manager, riff);

    OrderLog order;
    // One log listens to both the riff and its randomiser, which puts their notifications into a
    // single order.
    other.addListener (&order);
    other.getDice().addListener (&order);
    ZLRiffSnapshot::apply (manager, other, snapshot, false);
    // Removed straight after the apply, so the test also needs the notifications to arrive during
    // the call. The log is a local that `other` outlives, so it must not stay registered.
    other.removeListener (&order);
    other.getDice().removeListener (&order);

    // Only the first run of each kind matters for the order.
    std::vector<std::string> firsts;
    for (const auto& k : order.kinds)
        if (std::find (firsts.begin(), firsts.end(), k) == firsts.end())
            firsts.push_back (k);

    // The comparison is exact: a missing kind fails, and so does an extra one such as "enabled" or
    // "steps", which the log also records.
    const std::vector<std::string> expected{
        "step",          "notes",        "shapes",          "noteLength",     "range",        "shuffle",
        "motion",        "infinityMode", "infinityCounter", "infinityActive", "infinityPass", "octave",
        "densityBypass", "fold",         "gategrid",        "speed",          "pitchLock",    "complexity",
        "bendShapes"};
    EXPECT_EQ (firsts, expected);
}

TEST_F (SnapshotTest, OnlyBlocksBelowTheBlockCountAreCapturedOrApplied)
{
    // The manager's default block count is 8.
    riff.gategridBlocks.fill (1);
    riff.gategridLocks.fill (1);
    const auto snapshot = ZLRiffSnapshot::capture (manager, riff);
    for (size_t b = 0; b < 16; ++b)
    {
        // The source holds 1 in all sixteen places, yet places 8 to 15 are 0 in the snapshot.
        // Riffs that differ only beyond the count therefore capture alike.
        EXPECT_EQ (snapshot.gategridBlocks[b], b < 8 ? 1 : 0) << b;
        EXPECT_EQ (snapshot.gategridLocks[b], b < 8 ? 1 : 0) << b;
    }

    other.gategridBlocks.fill (0);
    other.gategridLocks.fill (0);
    // The snapshot has 0 here, so an apply that copied all sixteen blocks would clear it.
    other.gategridBlocks[12] = 1;
    ZLRiffSnapshot::apply (manager, other, snapshot, false);
    EXPECT_EQ (other.gategridBlocks[3], 1);
    EXPECT_EQ (other.gategridLocks[3], 1);
    EXPECT_EQ (other.gategridBlocks[12], 1); // beyond the count: never touched
    EXPECT_EQ (other.gategridLocks[12], 0);
}

TEST_F (SnapshotTest, StepsAboveASmallerStepCountAreStillRestored)
{
    auto snapshot = ZLRiffSnapshot::capture (manager, riff);
    // Step 20 lies above the target's count of 16 but below the snapshot's 32. An apply that
    // limited the steps by the target's old count would lose it.
    snapshot.steps[20] = {55, 2, false, true};
    snapshot.stepsCount = 32;

    other.stepsCount = 16; // a riff whose count is still to grow
    ZLRiffSnapshot::apply (manager, other, snapshot, false);

    EXPECT_EQ (other.stepsCount, 32);
    EXPECT_EQ (other.steps[20], snapshot.steps[20]);
}

TEST_F (SnapshotTest, EqualityComparesCountedNotesAndEveryField)
{
    makeRich (riff);
    const auto a = ZLRiffSnapshot::capture (manager, riff);
    auto b = a;
    EXPECT_EQ (a, b);

    b.notes.pop_back();
    EXPECT_NE (a, b);

    // Starts again from `a`, so that each inequality has a single cause.
    b = a;
    b.selectedBendShapes.flip (12);
    EXPECT_NE (a, b);

    b = a;
    // NaN is unequal even to itself, so the copy `c` must compare unequal to `b`. A bytewise
    // comparison of the speeds would call them equal.
    b.gategridPlaybackSpeed = std::nan ("");
    auto c = b;
    EXPECT_NE (b, c); // two NaN speeds differ
}

TEST_F (SnapshotTest, RestoringAGrowingRiffKeepsWhatItHadGrown)
{
    riff.setInfinityMode (ZLInfinityMode::grow);
    riff.setInfinityActive (true); // starts from an empty riff
    // Added after the activation, which would have emptied the riff of them.
    riff.addNote (0, 100, 60, 0, 0);
    riff.addNote (400, 100, 64, 0, 0);
    const auto grown = ZLRiffSnapshot::capture (manager, riff);

    riff.setInfinityActive (false);
    // Leaves neither the notes nor the active state in place, so both must come from the snapshot.
    riff.clearNotesAndSilence();
    // Activating grow starts from an empty riff, so the restore must end with the mode active and
    // the notes still there, not wiped by the activation.
    ZLRiffSnapshot::apply (manager, riff, grown, false);

    EXPECT_TRUE (riff.isInfinityActive());
    EXPECT_EQ (ZLRiffSnapshot::capture (manager, riff), grown);
}

namespace
{
/** On each content notification, looks at the riff from another thread, as a block would: whether
    its lock could be taken, and how many notes and which steps it held then. */
struct ContentWatcher : ZLSequencer::Listener
{
    explicit ContentWatcher (ZLSequencer& watched) : riff (watched) {}

    struct Sight
    {
        // If the lock is taken, the other members keep their defaults, so such a sight also fails
        // the note count check.
        bool lockFree = false;
        size_t notes = 0;
        std::array<ZLStep, 128> steps{};
    };
    std::vector<Sight> sights;

    void look()
    {
        Sight s;
        // A second thread is needed because a lock that its owner may enter again would look free
        // to the notifying thread even while held. Joining at once keeps the reference to the
        // local valid and makes the result ready to read.
        std::thread (
            [this, &s]
            {
                // Tries without waiting: a blocking enter would deadlock if the notifying thread
                // held the lock, as that thread is waiting in join.
                if ((s.lockFree = riff.getLock().tryEnter()))
                {
                    s.notes = riff.notes.size();
                    s.steps = riff.steps;
                    riff.getLock().exit();
                }
            })
            .join();
        sights.push_back (s);
    }

    void stepChanged (uint8_t) override { look(); }
    void stepsChanged() override { look(); }
    void notesChanged() override { look(); }
    void pitchShapesChanged() override { look(); }

    ZLSequencer& riff;
};
} // namespace

TEST_F (SnapshotTest, ContentIsRestoredInOneHoldAndAnnouncedAfterIt)
{
    // A block that runs while a snapshot is applied sees the old content or the new, never a riff
    // without notes or with silenced steps; the listeners run with the riff's lock free.
    makeRich (riff);
    const auto snapshot = ZLRiffSnapshot::capture (manager, riff);
    // Gives the target old content that can be told from the new: a note at 3000 and a changed
    // step 0.
    other.addNote (3000, 100, 50, 0, 0);
    other.steps[0] = {30, 2, false, false};

    // In the second round the target already holds the snapshot's content. Notifications are still
    // expected then, and a riff emptied for a moment would still be seen.
    for (const bool contentOnly : {false, true})
    {
        ContentWatcher watcher (other);
        other.addListener (&watcher);
        ZLRiffSnapshot::apply (manager, other, snapshot, contentOnly);
        other.removeListener (&watcher);

        // Without a sight the loop below would check nothing and pass.
        ASSERT_FALSE (watcher.sights.empty()) << contentOnly;
        for (const auto& s : watcher.sights)
        {
            EXPECT_TRUE (s.lockFree) << contentOnly;
            // Holds from the first notification on, so a step notification already finds the new
            // notes in place.
            EXPECT_EQ (s.notes, snapshot.notes.size()) << contentOnly;
            EXPECT_EQ (s.steps, snapshot.steps) << contentOnly;
        }
    }
}

TEST_F (SnapshotTest, TheSettingsOfAWholeStateAreRestoredInOneHold)
{
    // An undo or a remix recall while the riffs play: a block sees the riff's old settings or its new
    // ones, never a mix (here the shuffle, set early, with the randomiser's complexity, set last).
    makeRich (riff);
    const auto a = ZLRiffSnapshot::capture (manager, riff);
    // Differs from `a` in both watched values: 40 and 70 against 10 and 20. A mix would read 40
    // with 20, or 10 with 70.
    auto b = a;
    b.shuffle = 10;
    b.complexity = 20;

    // Puts the target into a known state before the thread starts, or its first look could match
    // neither snapshot.
    ZLRiffSnapshot::apply (manager, other, a, false);
    std::atomic<bool> done{false};
    std::atomic<int> mixed{0}, looks{0};
    std::thread block (
        [&]
        {
            while (!done.load())
            {
                // Held across all the reads, so a look cannot itself straddle two applies.
                const ZLRiffLock::ScopedLockType sl (other.getLock());
                const bool isA = other.getShuffle() == a.shuffle && other.getDice().getComplexity() == a.complexity;
                const bool isB = other.getShuffle() == b.shuffle && other.getDice().getComplexity() == b.complexity;
                mixed += (isA || isB) ? 0 : 1;
                ++looks;
            }
        });

    // Until the other thread has looked often enough too: it may start late, or wait long for the lock.
    for (int i = 0; i < 400 || looks.load() < 100; ++i)
        ZLRiffSnapshot::apply (manager, other, i % 2 == 0 ? b : a, false);
    done = true;
    // The thread uses locals by reference, so it must end before they go, and the final counts are
    // read only after it has.
    block.join();

    EXPECT_GT (looks.load(), 0);
    EXPECT_EQ (mixed.load(), 0);
}

TEST_F (SnapshotTest, PitchShapesComeBackAsTheEditorWouldAddThem)
{
    // The second list holds the first one's shapes in another order; the third has several shapes
    // that share the first value 4. Order and collisions thus both matter to the result.
    const std::vector<std::vector<ZLBend>> cases{
        {{1, 1, 2, 3}, {4, 2, 3, 5}, {9, 1, 0, 12}},
        {{9, 1, 0, 12}, {1, 1, 2, 3}, {4, 2, 3, 5}},
        {{4, 1, 1, 2}, {4, 2, 3, 5}, {2, 1, 0, 7}, {4, 3, 2, 1}},
    };
    for (const auto& shapes : cases)
    {
        // A fresh riff for each case gives the expected list by the editor's own path, so the test
        // follows addPitchShape instead of repeating its rules.
        ZLSequencer added{manager, processor.getPlayhead(), nullptr, 2};
        for (const auto& b : shapes)
            added.addPitchShape (b);

        auto snapshot = ZLRiffSnapshot::capture (manager, other);
        // The shapes enter the snapshot raw, without passing addPitchShape. From the second case
        // on the target still holds the previous shapes, so apply must replace them, not add to
        // them.
        snapshot.bends = shapes;
        ZLRiffSnapshot::apply (manager, other, snapshot, false);
        EXPECT_EQ (other.bends, added.bends) << shapes.size();
    }
}
