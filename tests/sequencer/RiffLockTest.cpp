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
