// The riff's lock counts its holds: a playing riff trusts what it gathered from its notes between two
// segments of a block only when the count says nobody else held the lock meanwhile.
#include "RiffFixture.h"

#include <thread>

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
