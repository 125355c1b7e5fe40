// A riff counts its changes so that the views copy it only when it changed, and hands them the copy in one
// go: what the riff, its scale and its randomiser tell their listeners moves the count, from any thread.
#include "RiffFixture.h"
#include "sequencer/ZLRiffPicture.h"
#include "support/engine/ProcessorHarness.h"

#include <functional>
#include <thread>

using kestro::test::ProcessorHarness;
using kestro::test::RiffFixture;

TEST_F (RiffFixture, EveryKindOfChangeMovesTheChangeCountAndTheCopyShowsIt)
{
    struct Case
    {
        const char* name;
        std::function<void()> change;
        std::function<bool (const ZLRiffPicture&)> shows;
    };
    const std::vector<Case> cases{
        {"a note", [&] { riff.addNote (300, 100, 64, 0, 0); },
         [] (const ZLRiffPicture& p) { return !p.notes.empty() && p.notes.back().start == 300; }},
        {"a step's volume", [&] { riff.setStepVolume (5, 33); },
         [] (const ZLRiffPicture& p) { return p.steps[5].volume == 33; }},
        {"the step range", [&] { riff.setStepRange ({4, 20}); },
         [] (const ZLRiffPicture& p) { return p.range.start == 4 && p.range.end == 20; }},
        {"a gate block", [&] { riff.setGategridBlockActive (2, false, true, false, true); },
         [] (const ZLRiffPicture& p) { return p.gategridBlocks[2] == 0; }},
        {"a block's lock", [&] { riff.setGategridBlockLocked (3, true); },
         [] (const ZLRiffPicture& p) { return p.gategridLocks[3] != 0; }},
        {"the note length", [&] { riff.setNoteLength (ZLNoteLength (7)); },
         [] (const ZLRiffPicture& p) { return p.quantization == 7; }},
        {"the own velocities", [&] { riff.setUseOwnVelocities (false); },
         [] (const ZLRiffPicture& p) { return !p.usingOwnVelocities; }},
        {"the scale's root", [&] { riff.setScaleRoot (5); }, nullptr},
        {"the randomiser's pitch lock", [&] { riff.getDice().setPitchLock (!riff.getDice().getPitchLock()); },
         nullptr},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZLRiffPicture before;
        riff.takePicture (before);
        c.change();
        EXPECT_GT (riff.getChangeCount(), before.version);

        ZLRiffPicture after;
        riff.takePicture (after);
        EXPECT_EQ (after.version, riff.getChangeCount());
        EXPECT_TRUE (after.taken);
        EXPECT_FALSE (after.provisional);
        if (c.shows)
        {
            EXPECT_TRUE (c.shows (after));
        }
    }

    // Reading the riff is no change.
    const auto count = riff.getChangeCount();
    ZLRiffPicture picture;
    riff.takePicture (picture);
    riff.getNotePitchRange();
    EXPECT_EQ (riff.getChangeCount(), count);
}

TEST_F (RiffFixture, AChangeOnAnotherThreadMovesTheCountBeforeItsNotificationArrives)
{
    const auto before = riff.getChangeCount();
    std::thread other ([this] { riff.addNote (0, 100, 60, 0, 0); });
    other.join();

    // The notification still waits for the message loop; a view that looks at the count sees the change.
    EXPECT_TRUE (log.events.empty());
    EXPECT_GT (riff.getChangeCount(), before);
}

TEST_F (RiffFixture, ACopyTakenInsideAChangeOnThisThreadIsProvisional)
{
    ZLRiffPicture picture;
    {
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        riff.takePicture (picture);
        EXPECT_TRUE (picture.provisional);
    }
    riff.takePicture (picture);
    EXPECT_FALSE (picture.provisional);

    // Another thread's hold is not this thread's change: the copy waits for it and is final.
    riff.getLock().enter();
    std::thread other ([&] { riff.takePicture (picture); });
    riff.getLock().exit();
    other.join();
    EXPECT_FALSE (picture.provisional);
}

// While the transport plays and nothing changes the riffs, their counts stand still, so that no view takes a
// copy, and so no lock the audio thread takes, while they play.
TEST (RiffPicture, PlayingRiffsLeaveTheirChangeCountsAlone)
{
    ProcessorHarness harness;
    auto& manager = harness.manager();
    harness.playhead().setPlaying (true, false);
    harness.run (20);

    std::array<uint64_t, ZLManager::numRiffs> counts{};
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        counts[(size_t) r] = manager.getRiff (r).getChangeCount();
    harness.run (400); // over four passes of the riffs' 32 steps
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        EXPECT_EQ (manager.getRiff (r).getChangeCount(), counts[(size_t) r]) << "riff " << r + 1;
}
