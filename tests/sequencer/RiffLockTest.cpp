// The riff's lock counts its holds: a playing riff trusts what it gathered from its notes between two
// segments of a block only when the count says nobody else held the lock meanwhile.
#include "RiffFixture.h"

#include <string>
#include <thread>
#include <vector>

using kestro::test::RiffFixture;

TEST_F (RiffFixture, EveryHoldOfTheRiffsLockCountsAndAFailedTryDoesNot)
{
    const auto before = riff.lockHoldCount();
    {
        const ZLRiffLock::ScopedLockType outer (riff.getLock());
        const ZLRiffLock::ScopedLockType reentered (riff.getLock());
        EXPECT_EQ (riff.lockHoldCount(), before + 2);

        bool taken = true;
        std::thread other ([&] { taken = riff.getLock().tryEnter(); });
        other.join();
        EXPECT_FALSE (taken);
        EXPECT_EQ (riff.lockHoldCount(), before + 2);
    }

    ASSERT_TRUE (riff.getLock().tryEnter());
    EXPECT_EQ (riff.lockHoldCount(), before + 3);
    riff.getLock().exit();

    riff.addNote (150, 50, 67, 0, 0); // a write through the riff's own methods holds it too
    EXPECT_GT (riff.lockHoldCount(), before + 3);
}

TEST_F (RiffFixture, TheHolderTakesTheLockAgainAndOnlyItsOutermostExitLetsGo)
{
    auto& lock = riff.getLock();
    const auto othersCanTake = [&lock]
    {
        bool taken = false;
        std::thread other (
            [&]
            {
                taken = lock.tryEnter();
                if (taken)
                    lock.exit();
            });
        other.join();
        return taken;
    };

    lock.enter();
    ASSERT_TRUE (lock.tryEnter()) << "the holder's own try";
    lock.enter();
    lock.exit();
    EXPECT_FALSE (othersCanTake()) << "two holds left";
    lock.exit();
    EXPECT_FALSE (othersCanTake()) << "one hold left";
    lock.exit();
    EXPECT_TRUE (othersCanTake());

    // Another thread's hold in between does not make this one's next hold look nested.
    ASSERT_TRUE (othersCanTake());
    lock.enter();
    EXPECT_FALSE (othersCanTake());
    lock.exit();
}

// Held by the message thread, the lock holds the notifications raised there until its outermost
// release: a listener never runs inside it, so it cannot take the callback lock there while the audio
// thread holds that one and waits for the riff.
TEST_F (RiffFixture, NotificationsRaisedInsideTheLockReachTheListenersAfterItsOutermostRelease)
{
    struct Probe : ZLSequencer::Listener
    {
        ZLSequencer* riff = nullptr;
        std::vector<std::string> heard;
        bool heldWhileHeard = false;
        void note (std::string what)
        {
            heard.push_back (std::move (what));
            heldWhileHeard = heldWhileHeard || riff->getLock().isHeldByCurrentThread();
        }
        void shuffleChanged (uint8_t, uint8_t amount) override { note ("shuffle " + std::to_string (amount)); }
        void motionChanged (uint8_t, ZLMotion) override { note ("motion"); }
    } probe;
    probe.riff = &riff;
    riff.addListener (&probe);

    {
        const ZLRiffLock::ScopedLockType outer (riff.getLock());
        riff.setShuffle (20);
        {
            const ZLRiffLock::ScopedLockType inner (riff.getLock());
            riff.setMotion (ZLMotion::backwards);
        }
        EXPECT_TRUE (probe.heard.empty()) << "an inner release delivered";
        riff.setShuffle (30);
        EXPECT_TRUE (probe.heard.empty());
    }
    EXPECT_EQ (probe.heard, (std::vector<std::string>{"shuffle 20", "motion", "shuffle 30"}));
    EXPECT_FALSE (probe.heldWhileHeard);

    // Outside any hold they come at once, as before.
    riff.setShuffle (40);
    EXPECT_EQ (probe.heard.back(), "shuffle 40");
    riff.removeListener (&probe);
}
