// A view's copy of a riff: taken again only when the riff changed, and, when it was taken inside a change
// the riff makes under its lock, taken again once that change is over.
#include "support/MessagePump.h"
#include "support/engine/ProcessorHarness.h"
#include "ui/widgets/ZLRiffPictureFollower.h"

#include <gtest/gtest.h>

#include <vector>

using kestro::test::ProcessorHarness;
using kestro::test::pumpUntil;

TEST (RiffPictureFollower, CopiesTheRiffOnlyWhenItChanged)
{
    ProcessorHarness harness;
    auto& riff = harness.manager().getRiff (0);
    riff.clearNotesAndSilence();
    ZLRiffPictureFollower follower (riff);
    ASSERT_TRUE (follower.get().taken);
    EXPECT_TRUE (follower.get().notes.empty());

    const auto holds = riff.lockHoldCount();
    EXPECT_FALSE (follower.update());
    EXPECT_EQ (riff.lockHoldCount(), holds) << "an unchanged riff is not even locked";

    riff.addNote (400, 100, 62, 0, 0);
    EXPECT_TRUE (follower.update());
    ASSERT_EQ (follower.get().notes.size(), 1u);
    EXPECT_EQ (follower.get().notes[0].start, 400);
    EXPECT_FALSE (follower.update());
}

TEST (RiffPictureFollower, ACopyTakenInsideAChangeIsTakenAgainOnceTheChangeIsOver)
{
    ProcessorHarness harness;
    auto& riff = harness.manager().getRiff (0);
    riff.clearNotesAndSilence();
    int changes = 0;
    ZLRiffPictureFollower follower (riff, [&changes] { ++changes; });

    {
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        riff.addNote (0, 100, 60, 0, 0);
        follower.update();                      // asked in the middle of the change
        riff.eraseNotes (0, riff.notes.size()); // which goes on without a word
    }
    EXPECT_EQ (follower.get().notes.size(), 1u) << "the copy of the middle of the change";

    ASSERT_TRUE (pumpUntil ([&changes] { return changes > 0; }));
    EXPECT_TRUE (follower.get().notes.empty()) << "taken again when the change was over";
    EXPECT_FALSE (follower.get().provisional);
}

// A view that follows the riff from its notifications copies only whole changes: the riff tells its
// listeners after its lock is released.
TEST (RiffPictureFollower, AViewFollowingTheNotificationsCopiesOnlyWholeChanges)
{
    ProcessorHarness harness;
    auto& riff = harness.manager().getRiff (0);
    riff.clearNotesAndSilence();
    ZLRiffPictureFollower follower (riff);

    struct FollowingView : ZLSequencer::Listener
    {
        ZLRiffPictureFollower& copy;
        std::vector<size_t> copiedNotes;
        explicit FollowingView (ZLRiffPictureFollower& f)
            : copy (f)
        {
        }
        void notesChanged() override
        {
            copy.update();
            copiedNotes.push_back (copy.get().provisional ? 99 : copy.get().notes.size());
        }
    } view (follower);
    riff.addListener (&view);

    {
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        riff.addNote (0, 100, 60, 0, 0);
        riff.addNote (200, 100, 62, 0, 0);
        riff.eraseNotes (0, 1);
        EXPECT_TRUE (view.copiedNotes.empty()) << "told inside the riff's lock";
    }
    riff.removeListener (&view);
    ASSERT_FALSE (view.copiedNotes.empty());
    for (auto n : view.copiedNotes)
        EXPECT_EQ (n, 1u) << "a copy of the middle of the change";
}
