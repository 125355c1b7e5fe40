/*
 * Exercises the manager through a processor harness: its starting values, its settings, the worker
 * pool it shares with other managers, its shutdown, and its messages to the host and the popup
 * queue. A manager lives as long as its harness, so the pool and shutdown tests end one by
 * resetting a pointer or closing a scope. Results from other threads are awaited by polling an
 * atomic or by pumping the message loop with a time limit.
 */
#include <gtest/gtest.h>

#include "support/MessagePump.h"
#include "support/engine/ProcessorHarness.h"

#include <atomic>
#include <memory>

using kestro::test::ProcessorHarness;

namespace
{
// Counts only updates that flag non-parameter state without also flagging parameter info or the
// program, so a broader refresh does not satisfy the test.
struct DisplayUpdates : juce::AudioProcessorListener
{
    int nonParameterChanges = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged && !details.parameterInfoChanged && !details.programChanged)
            ++nonParameterChanges;
    }
};

/** A background job that runs until it is told to stop. */
struct EndlessJob : juce::ThreadPoolJob
{
    explicit EndlessJob (std::atomic<int>& stateIn)
        : juce::ThreadPoolJob ("endless")
        , state (stateIn)
    {
    }

    JobStatus runJob() override
    {
        // The state goes from 0 to 1 when a worker picks the job up, and to 2 only after the loop
        // has ended. A reading of 2 therefore proves that the job was asked to stop and did so.
        state = 1;
        // The job ends only by polling this flag, and the short sleep keeps the loop from using a
        // whole core.
        while (!shouldExit())
            juce::Thread::sleep (1);
        state = 2;
        return jobHasFinished;
    }

    // Belongs to the test and must outlive the job, since the test reads it after the job has
    // ended.
    std::atomic<int>& state;
};
} // namespace

TEST (ZLManager, StartsWithItsDefaults)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    EXPECT_EQ (m.getEditorWidth(), 1024);
    EXPECT_EQ (m.getEditorHeight(), 768);
    EXPECT_EQ (m.getProcessor(), &harness.processor());
    EXPECT_EQ (&m.getPlayhead(), &harness.playhead());
    EXPECT_EQ (m.getTriggerMode(), ZLSequencerMode::Playback);
    EXPECT_EQ (m.getPopupController().size(), 0u);
    EXPECT_EQ (m.getLockMode(), ZLLockMode::none);
    EXPECT_TRUE (m.getGategridDragCopies());
    EXPECT_TRUE (m.getScaleLock());

    std::vector<int> visited;
    // Recording the indexes as they come checks both the number of riffs and their ascending
    // order.
    m.forEachRiff ([&] (ZLSequencer& riff) { visited.push_back (riff.riffIndex); });
    EXPECT_EQ (visited, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST (ZLManager, LockModeAndDragModeAreKeptAndOnlyAChangedLockModeIsReported)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    struct Log : ZLManager::Listener
    {
        std::vector<ZLLockMode> modes;
        void lockModeChanged (ZLLockMode mode) override { modes.push_back (mode); }
    } log;
    m.addListener (&log);

    m.setLockMode (ZLLockMode::stepLocks);
    // Repeating the current mode is not reported, so the three calls in this test leave two
    // entries in the log.
    m.setLockMode (ZLLockMode::stepLocks);
    EXPECT_EQ (m.getLockMode(), ZLLockMode::stepLocks);
    m.setLockMode (static_cast<ZLLockMode> (7)); // a stored value is taken as read
    EXPECT_EQ (log.modes, (std::vector<ZLLockMode>{ZLLockMode::stepLocks, static_cast<ZLLockMode> (7)}));

    m.setGategridDragCopies (false);
    EXPECT_FALSE (m.getGategridDragCopies());
    // log is declared after the harness and so is destroyed before it. Without this line the
    // manager would be left with a dangling listener.
    m.removeListener (&log);
}

TEST (ZLManager, ManagersShareOneWorkerPoolWhileAnyLives)
{
    // A weak pointer does not keep the pool alive, so it expires as soon as the last owner lets
    // go.
    std::weak_ptr<ZLThreadPool> watch;
    {
        auto first = std::make_unique<ProcessorHarness>();
        auto second = std::make_unique<ProcessorHarness>();
        EXPECT_EQ (&first->manager().getThreadPool(), &second->manager().getThreadPool());
        watch = ZLThreadPool::getShared();
        // One manager is gone and the other still holds the pool. Closing the block destroys the
        // second, and the pool with it.
        first.reset();
        EXPECT_FALSE (watch.expired());
    }
    EXPECT_TRUE (watch.expired());
}

TEST (ZLManager, DestructionStopsBackgroundJobsFirst)
{
    // Another manager keeps the shared pool alive, so only the manager itself can end the job.
    std::atomic<int> jobState{0};
    ProcessorHarness other;
    {
        ProcessorHarness harness;
        harness.manager().getThreadPool().addJob (new EndlessJob (jobState), true);
        // Waits up to 2000 rounds of about one millisecond for a worker to start the job.
        // Destroying the manager earlier could drop the job before it ran, and the state would not
        // reach 2.
        for (int i = 0; i < 2000 && jobState == 0; ++i)
            juce::Thread::sleep (1);
        ASSERT_EQ (jobState, 1);
    }
    EXPECT_EQ (jobState, 2); // the job ended before the manager was gone
}

TEST (ZLManager, InstrumentChangeTellsTheHostAboutNonParameterState)
{
    ProcessorHarness harness;
    DisplayUpdates host;
    harness.processor().addListener (&host);

    harness.manager().getAudioTrackManager().setInternalInstrument (ZLAudioTrackManager::basicSine);
    kestro::test::pumpFor (20); // the framework may deliver the update asynchronously
    // The number of updates is left open; the test only requires that the host was told.
    EXPECT_GE (host.nonParameterChanges, 1);

    harness.processor().removeListener (&host);
}

TEST (ZLManager, PopupMessagesFromAnyThreadReachTheQueue)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    m.addPopupMessage (ZLPopupType::midiImportFailed, "here.mid", {});
    // The thread is created after the first message was added and is joined at once, which fixes
    // the order of the two messages.
    std::thread ([&] { m.addPopupMessage (ZLPopupType::midiImportTruncated, "7", {}); }).join();
    ASSERT_TRUE (kestro::test::pumpUntil ([&] { return m.getPopupController().size() == 2; }));

    ZLPopupType type{};
    juce::String text;
    std::function<void (int)> callback;
    // popNext returns its result through the three arguments and hands out the oldest message
    // first.
    ASSERT_TRUE (m.getPopupController().popNext (type, text, callback));
    EXPECT_EQ (text, "here.mid");
    ASSERT_TRUE (m.getPopupController().popNext (type, text, callback));
    EXPECT_EQ (type, ZLPopupType::midiImportTruncated);
}
