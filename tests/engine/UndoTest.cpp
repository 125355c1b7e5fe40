/*
 * Checks the undo history of the manager by comparing snapshots of the riffs, the shared lanes and
 * the scale lock before and after each move. A step starts with push, which captures the state
 * before the change, and ends with endTransaction; undo and redo then swap the live state with the
 * stored one. The tests cover the limit of 64 steps, nested and open transactions, the
 * notifications sent on the way, and the locks held during a restore. They clear the history
 * first, so that entries left from the setup do not count.
 */
#include "engine/ZLProcessor.h"
#include "sequencer/ZLRiffSnapshot.h"
#include "sequencer/ZLSequencer.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace
{
struct ScaleLockLog : ZLManager::Listener
{
    std::vector<bool> values;
    void scaleLockChanged (bool v) override { values.push_back (v); }
};

// The members depend on their order: the manager comes from the processor, and the history from
// the manager.
struct UndoTest : ::testing::Test
{
    ZLProcessor processor;
    ZLManager& manager = processor.getManager();
    ZLUndoHistory& history = manager.getUndoHistory();

    using Arrangement = std::array<ZLRiffSnapshot, ZLManager::numRiffs>;

    // Captures riff state only. The shared lanes and the scale lock belong to the manager and are
    // checked separately.
    Arrangement arrangement()
    {
        Arrangement a;
        for (int i = 0; i < ZLManager::numRiffs; ++i)
            a[(size_t) i] = ZLRiffSnapshot::capture (manager, manager.getRiff (i));
        return a;
    }

    /** A user action that changes something in every riff. */
    void change (int n)
    {
        for (int i = 0; i < ZLManager::numRiffs; ++i)
        {
            auto& r = manager.getRiff (i);
            r.addNote ((uint16_t) ((n * 100 + i * 10) % 3100), 50, (uint8_t) (40 + (n + i) % 60), 0, 0);
            // The shuffle moves on by 7 modulo 101 from one n to the next, so two actions in a row
            // never leave a riff with the same shuffle. Neighbouring states in the history
            // therefore differ in each riff.
            r.setShuffle ((uint8_t) ((n * 7 + i) % 101));
        }
    }

    void action (int n)
    {
        // The push has to come before the change, since it stores the state that undo returns to.
        history.push();
        change (n);
        history.endTransaction();
    }
};
} // namespace

TEST_F (UndoTest, PushesWithoutAChangeLeaveOneEntry)
{
    history.clear();
    history.push();
    history.endTransaction();
    history.push();
    history.endTransaction();
    // The second push finds the same state as the first and adds no entry.
    EXPECT_EQ (history.getNumUndoEntries(), 1u);
    EXPECT_EQ (history.getDepth(), 0);

    history.endTransaction(); // without a push: stays idle
    EXPECT_EQ (history.getDepth(), 0);
}

TEST_F (UndoTest, TheHistoryKeepsTheNewest64Steps)
{
    history.clear();
    std::vector<Arrangement> states;
    for (int n = 0; n < 65; ++n)
    {
        // states[n] is the arrangement just before action n, so the undo of action n must bring
        // back states[n].
        states.push_back (arrangement());
        action (n);
    }
    EXPECT_EQ (history.getNumUndoEntries(), 64u);

    // 65 actions exceed the limit by one, so the entry for states[0] is dropped. Undo walks from
    // states[64] down to states[1] and cannot go further.
    for (int k = 64; k >= 1; --k)
    {
        history.undo();
        ASSERT_EQ (arrangement(), states[(size_t) k]) << "undo back to step " << k;
    }
    EXPECT_FALSE (history.canUndo());
    history.undo(); // nothing left: nothing changes
    EXPECT_EQ (arrangement(), states[1]);
}

TEST_F (UndoTest, NestedTransactionsMakeOneStep)
{
    history.clear();
    const auto before = arrangement();

    history.push();
    // The inner push only raises the depth. The step stays open until the outer endTransaction, so
    // the second change belongs to it too.
    history.push();
    change (1);
    history.endTransaction();
    change (2);
    history.endTransaction();

    EXPECT_EQ (history.getNumUndoEntries(), 1u);
    history.undo();
    EXPECT_EQ (arrangement(), before);
}

TEST_F (UndoTest, UndoAndRedoRestoreAllSixRiffsExactly)
{
    history.clear();
    const auto before = arrangement();
    history.push();
    change (3);
    // Touches a different part of a different riff on each line (step range, octave, dice, pitch
    // shapes), so a snapshot that leaves one out fails the comparison.
    manager.getRiff (2).setStepRange ({4, 11});
    manager.getRiff (5).setOctave (4, false);
    manager.getRiff (1).getDice().setComplexity (90);
    manager.getRiff (0).addPitchShape ({3, 2, 4, 7});
    history.endTransaction();
    const auto after = arrangement();
    // Makes sure the changes had an effect; otherwise the comparisons below would pass without
    // testing anything.
    ASSERT_NE (before, after);

    history.undo();
    EXPECT_EQ (arrangement(), before);
    EXPECT_TRUE (history.canRedo());

    history.redo();
    EXPECT_EQ (arrangement(), after);
    EXPECT_FALSE (history.canRedo());

    history.undo();
    EXPECT_EQ (arrangement(), before);
}

TEST_F (UndoTest, APushAfterAnUndoClearsTheRedoSide)
{
    history.clear();
    action (1);
    action (2);
    history.undo();
    ASSERT_EQ (history.getNumRedoEntries(), 1u);

    // A new step replaces the future that was undone: the state after action 2 can no longer be
    // reached.
    action (5);
    EXPECT_EQ (history.getNumRedoEntries(), 0u);
    const auto now = arrangement();
    history.redo(); // nothing to redo
    EXPECT_EQ (arrangement(), now);
}

TEST_F (UndoTest, ScaleLockIsTheManagersFlagAndNotifiesChangesOnly)
{
    ScaleLockLog log;
    manager.addListener (&log);

    EXPECT_TRUE (manager.getScaleLock());
    history.clear();
    history.push(); // captured with the scale lock on
    manager.setScaleLock (false);
    // Sets the value the flag already has, so the log must not grow.
    manager.setScaleLock (false);
    change (1);
    history.endTransaction();

    history.undo();
    EXPECT_TRUE (manager.getScaleLock());
    history.undo(); // nothing left: no notification
    history.redo();
    EXPECT_FALSE (manager.getScaleLock());

    manager.removeListener (&log);
    // The entries come from the first setScaleLock, the undo and the redo. The repeated set and
    // the empty undo add nothing.
    EXPECT_EQ (log.values, (std::vector<bool>{false, true, false}));
}

TEST_F (UndoTest, UndoClosesAnOpenTransactionAndRestoresTheScaleLock)
{
    ScaleLockLog log;
    manager.addListener (&log);

    history.clear();
    history.push(); // captured with the scale lock on
    manager.restoreScaleLockFromUndo (false);
    change (1);
    ASSERT_EQ (history.getDepth(), 1);

    // The transaction is still open here. Undo closes it first, bringing the depth from 1 to 0,
    // and keeps the changed state, so the redo can return to it.
    history.undo();
    EXPECT_EQ (history.getDepth(), 0);
    EXPECT_TRUE (manager.getScaleLockForUndo());
    history.redo();
    EXPECT_FALSE (manager.getScaleLockForUndo());

    // The scale lock is off before and after this step, so undoing it must not add a fourth entry
    // to the log.
    history.push();
    change (2);
    history.endTransaction();
    history.undo(); // the flag did not change: no notification
    manager.removeListener (&log);

    EXPECT_EQ (log.values, (std::vector<bool>{false, true, false}));
}

TEST_F (UndoTest, ManagerEntryPointsDriveTheHistory)
{
    manager.clearUndoHistory();
    const auto before = arrangement();
    // The manager's own calls must act on the same history object that the other tests use
    // directly.
    manager.beginUndoTransaction();
    change (4);
    manager.endUndoTransaction();
    manager.undo();
    EXPECT_EQ (arrangement(), before);
    manager.redo();
    EXPECT_NE (arrangement(), before);
    manager.clearUndoHistory();
    EXPECT_FALSE (history.canUndo());
    EXPECT_FALSE (history.canRedo());
}

namespace
{
// Counts calls instead of logging names, so that a test case can pick the counter it expects
// through a pointer to member.
struct LaneLog : ZLManager::Listener
{
    int volume = 0, stutter = 0, bends = 0;
    void volumeLaneChanged() override { ++volume; }
    void stutterLaneChanged() override { ++stutter; }
    void bendLaneChanged() override { ++bends; }
};

struct SharedLanes
{
    std::array<uint8_t, 128> volume{}, stutter{};
    std::vector<ZLBend> bends;
    bool operator== (const SharedLanes& o) const
    {
        return volume == o.volume && stutter == o.stutter && bends == o.bends;
    }
};

// Copies the lanes through the manager's getters, the same values a view would read. Volume and
// stutter are read over all 128 steps, including those past the riffs' step count.
SharedLanes sharedLanes (ZLManager& m)
{
    SharedLanes lanes;
    for (uint8_t s = 0; s < 128; ++s)
    {
        lanes.volume[s] = m.getSharedVolume (s);
        lanes.stutter[s] = m.getSharedStutter (s);
    }
    lanes.bends = m.getSharedBends();
    return lanes;
}
} // namespace

// The lane views read the manager's shared lanes, and the next lane write starts from them: an undo that
// put back only the riffs left the views (and later writes) on the undone values.
TEST_F (UndoTest, UndoAndRedoPutBackTheSharedLanesWithTheRiffs)
{
    struct Case
    {
        const char* name;
        std::function<void (ZLManager&)> edit;
        // Names the counter that has to go up for this case; it is read below as
        // log.*(c.notified).
        int LaneLog::*notified;
    };
    const std::vector<Case> cases{
        {"stutter step", [] (ZLManager& m) { m.setStutterStep (5, 7); }, &LaneLog::stutter},
        {"edited volume", [] (ZLManager& m) { m.setVolumeStepEdited (9, 3); }, &LaneLog::volume},
        {"stutter reset", [] (ZLManager& m) { m.resetStutterLane(); }, &LaneLog::stutter},
        {"added bend", [] (ZLManager& m) { m.addPitchBend ({6, 3, 2, 4}); }, &LaneLog::bends},
        {"removed bend", [] (ZLManager& m) { m.removePitchBend (0); }, &LaneLog::bends},
    };

    manager.setStutterStep (2, 4); // something for the reset to undo
    // Gives the last case a bend to remove at index 0.
    manager.addPitchBend ({1, 2, 3, 5});

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Drops what the previous case left behind. Each case ends with an undo, so it starts from
        // the same lanes, with the 4 at step 2 and the bend at 1 in place.
        history.clear();
        const auto before = sharedLanes (manager);
        const auto riffsBefore = arrangement();
        manager.beginUndoTransaction();
        c.edit (manager);
        manager.endUndoTransaction();
        const auto after = sharedLanes (manager);
        ASSERT_FALSE (before == after);

        LaneLog log;
        manager.addListener (&log);
        manager.undo();
        EXPECT_TRUE (sharedLanes (manager) == before);
        EXPECT_EQ (arrangement(), riffsBefore);
        // Exactly one notification from the undo alone: the listener was added after the edit, and
        // the redo has not run yet.
        EXPECT_EQ (log.*(c.notified), 1);

        manager.redo();
        EXPECT_TRUE (sharedLanes (manager) == after);
        manager.removeListener (&log);
        manager.undo();
    }
}

TEST_F (UndoTest, EachRiffRemixIsItsOwnUndoStepAndALockedRiffIsLeftAlone)
{
    for (int i : {0, 2, 4})
        for (int n = 0; n < 8; ++n)
            manager.getRiff (i).addNote ((uint16_t) (n * 200), 100, (uint8_t) (48 + n), 0, 0);
    // The locked riff is asked to remix as well, but must neither change nor leave an entry: three
    // calls, two steps.
    manager.getRiff (2).setLocked (true);
    history.clear();
    const auto before = arrangement();

    for (int i : {0, 2, 4})
        manager.getRiff (i).remixAsUndoStep();

    EXPECT_EQ (history.getNumUndoEntries(), 2u);
    EXPECT_EQ (history.getDepth(), 0);
    const auto remixed = arrangement();
    EXPECT_NE (remixed[0], before[0]);
    EXPECT_EQ (remixed[2], before[2]);
    EXPECT_NE (remixed[4], before[4]);

    // Steps come back in reverse order: riff 4 first, while riff 0 keeps its remix until the
    // second undo.
    history.undo(); // the last remix only
    auto now = arrangement();
    EXPECT_EQ (now[0], remixed[0]);
    EXPECT_EQ (now[4], before[4]);
    history.undo();
    now = arrangement();
    EXPECT_EQ (now[0], before[0]);
}

TEST_F (UndoTest, UndoAndRedoRestoreTheRiffsWithTheCallbackLockFree)
{
    // A block waits for the callback lock before it starts: undo and redo copy the live state under
    // it, but restore the riffs through the riffs' own locks, so that a block never waits for six.
    // Another thread holds the last riff's lock, so the restore stops there; meanwhile the callback
    // lock must be free for a block to take.
    history.clear();
    action (1);
    const auto changed = arrangement();

    for (const bool isUndo : {true, false})
    {
        auto& last = manager.getRiff (ZLManager::numRiffs - 1);
        auto& first = manager.getRiff (0);
        // Taken before the other thread starts, so any difference from it shows that the restore
        // has reached the first riff.
        const auto firstBefore = ZLRiffSnapshot::capture (manager, first);

        // These flags are shared by the two threads and therefore atomic.
        std::atomic<bool> holding{false}, firstRestored{false}, callbackLockFree{false};
        std::thread block (
            [&]
            {
                const ZLRiffLock::ScopedLockType sl (last.getLock());
                holding = true;
                // Waits for the first riff to be restored: the restore then heads for the held riff.
                for (int i = 0; i < 20000 && !firstRestored; ++i)
                {
                    {
                        // The first riff's lock is held only for one look per round. Keeping it
                        // during the sleep would hold up the very restore this loop waits for. The
                        // number of rounds is limited, so a restore that never comes ends in a
                        // failed check and not in a hang.
                        const ZLRiffLock::ScopedLockType fl (first.getLock());
                        firstRestored = ZLRiffSnapshot::capture (manager, first) != firstBefore;
                    }
                    if (!firstRestored)
                        std::this_thread::sleep_for (std::chrono::milliseconds (1));
                }
                // Only tries the lock. If undo held it while waiting for the last riff, a blocking
                // enter would leave both threads stuck, since this one still owns that riff. A
                // lock that was taken must be released again on this thread.
                if ((callbackLockFree = manager.getCallbackLock().tryEnter()))
                    manager.getCallbackLock().exit();
            });
        // Undo must not start before the last riff is held, or it could finish the restore without
        // being stopped.
        while (!holding)
            std::this_thread::yield();

        if (isUndo)
            history.undo();
        else
            history.redo();
        // The flags are final only after the thread has ended, so the checks wait for it.
        block.join();

        EXPECT_TRUE (firstRestored) << (isUndo ? "undo" : "redo");
        EXPECT_TRUE (callbackLockFree) << (isUndo ? "undo" : "redo");
    }
    // The loop ran one undo and one redo of the same step, so the riffs are back in their changed
    // state.
    EXPECT_EQ (arrangement(), changed);
}
