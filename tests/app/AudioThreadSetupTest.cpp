// How the audio device's thread sets itself up: marked as the audio thread, so that nothing it calls
// asks the framework which thread it is, and real-time scheduling asked for once, where the system
// grants it.
#include "PlayerTestDevice.h"

#include "app/platform/ZLAudioThreadPriority.h"
#include "app/platform/ZLSoundServerClientPriority.h"
#include "app/platform/ZLThreadRole.h"
#include "app/shell/ZLStandaloneHolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

using kestro::test::PlayerTestBlock;
using kestro::test::PlayerTestDevice;

namespace
{
struct Scheduling
{
    int policy = -1;
    int priority = -1;
};

Scheduling schedulingOfThisThread()
{
    Scheduling s;
    sched_param param{};
    if (pthread_getschedparam (pthread_self(), &s.policy, &param) == 0)
        s.priority = param.sched_priority;
    return s;
}

/** A thread of the given name that waits until told to end, and reports its scheduling. */
class NamedThread
{
public:
    explicit NamedThread (const char* name)
        : thread ([this, name]
                  {
                      tid = gettid();
                      pthread_setname_np (pthread_self(), name);
                      named = true;
                      while (!done)
                          std::this_thread::sleep_for (std::chrono::milliseconds (1));
                  })
    {
        while (!named)
            std::this_thread::yield();
    }

    ~NamedThread()
    {
        done = true;
        thread.join();
    }

    /** As the system has it: the thread library keeps its own copy, which a change made from
        another thread by the thread's id does not update. */
    Scheduling scheduling() const
    {
        Scheduling s;
        sched_param param{};
        s.policy = sched_getscheduler (tid);
        if (sched_getparam (tid, &param) == 0)
            s.priority = param.sched_priority;
        return s;
    }

private:
    std::atomic<bool> named{false}, done{false};
    pid_t tid = 0;
    std::thread thread;
};

template <typename Fn>
void onThreadOfItsOwn (Fn&& fn)
{
    std::thread t (std::forward<Fn> (fn));
    t.join();
}
} // namespace

TEST (ThreadRole, EachThreadIsAnsweredForItselfAndKeepsItsMark)
{
    EXPECT_TRUE (ZLThreadRole::isMessageThread()) << "the test's main thread runs the message loop";
    EXPECT_FALSE (ZLThreadRole::isAudioThread());

    bool message = true, audio = true, messageAfterMark = true;
    onThreadOfItsOwn (
        [&]
        {
            message = ZLThreadRole::isMessageThread();
            ZLThreadRole::markAudioThread();
            audio = ZLThreadRole::isAudioThread();
            messageAfterMark = ZLThreadRole::isMessageThread();
        });
    EXPECT_FALSE (message);
    EXPECT_TRUE (audio);
    EXPECT_FALSE (messageAfterMark);
    EXPECT_FALSE (ZLThreadRole::isAudioThread()) << "the mark belongs to the thread that made it";

    bool marked = false;
    onThreadOfItsOwn (
        [&]
        {
            ZLThreadRole::markMessageThread();
            marked = ZLThreadRole::isMessageThread();
        });
    EXPECT_TRUE (marked) << "a marked thread is believed, not asked about";
}

TEST (AudioThreadPriority, AsksWithinTheUsersRealTimeLimit)
{
    const auto wanted = ZLAudioThreadPriority::wantedPriority;
    const struct
    {
        unsigned long long limit;
        int priority;
    } cases[] = {
        {0, wanted}, // only a privileged process gets any: it is asked at the wanted priority
        {(unsigned long long) RLIM_INFINITY, wanted},
        {1, 1},
        {20, 20},
        {95, wanted},
    };
    for (const auto& c : cases)
        EXPECT_EQ (ZLAudioThreadPriority::priorityWithinLimit (c.limit), c.priority) << "limit " << c.limit;
}

TEST (AudioThreadPriority, SaysWhatTheAudioThreadGot)
{
    using Outcome = ZLAudioThreadPriority::Outcome;
    EXPECT_EQ (ZLAudioThreadPriority::describe ({Outcome::granted, 70}),
               "Audio thread: real-time priority 70");
    EXPECT_EQ (ZLAudioThreadPriority::describe ({Outcome::refused, 0}),
               "Audio thread: normal priority (real-time not granted)");
    EXPECT_EQ (ZLAudioThreadPriority::describe ({Outcome::notAsked, 0}), "Audio thread: not running");
}

TEST (AudioThreadSetup, TheDevicesThreadMarksItselfAndAsksForRealTimeOnceAtItsFirstBlock)
{
    ZLStandaloneHolder holder;
    PlayerTestDevice device (44100.0, 512, 0, 2);
    auto& callback = holder.getAudioCallback();
    callback.audioDeviceAboutToStart (&device);
    PlayerTestBlock block (0, 2, 512);

    // Driven by hand on the message thread (as other tests do), the thread stays as it is.
    const auto before = schedulingOfThisThread();
    block.run (callback);
    EXPECT_FALSE (ZLThreadRole::isAudioThread());
    EXPECT_EQ (schedulingOfThisThread().policy, before.policy);

    ZLAudioThreadPriority::Answer answer;
    Scheduling afterFirst, afterSecond;
    bool audio = false, message = true;
    onThreadOfItsOwn (
        [&]
        {
            block.run (callback);
            audio = ZLThreadRole::isAudioThread();
            message = ZLThreadRole::isMessageThread();
            answer = ZLAudioThreadPriority::getLastAnswer();
            afterFirst = schedulingOfThisThread();

            // Put back by hand: a second block does not ask again.
            sched_param normal{};
            pthread_setschedparam (pthread_self(), SCHED_OTHER, &normal);
            block.run (callback);
            afterSecond = schedulingOfThisThread();
        });

    EXPECT_TRUE (audio);
    EXPECT_FALSE (message);
    ASSERT_NE (answer.outcome, ZLAudioThreadPriority::Outcome::notAsked);
    if (answer.outcome == ZLAudioThreadPriority::Outcome::granted)
    {
        EXPECT_EQ (afterFirst.policy, SCHED_FIFO);
        EXPECT_EQ (afterFirst.priority, answer.priority);
    }
    else
    {
        EXPECT_EQ (afterFirst.policy, SCHED_OTHER) << "a refusal leaves the thread as it was";
    }
    EXPECT_EQ (afterSecond.policy, SCHED_OTHER) << "asked once per thread";
    callback.audioDeviceStopped();
}

// Through a sound server's ALSA plug-in the client library's event-loop thread passes every block on; at
// normal priority a busy machine holds it back until the server's buffer runs dry.
TEST (AudioThreadSetup, TheDevicesStartRaisesTheSoundServerClientsThreadAndNoOther)
{
    NamedThread client (ZLSoundServerClientPriority::clientThreadName);
    NamedThread bystander ("bystander");

    bool realTimeGranted = false;
    onThreadOfItsOwn (
        [&]
        {
            sched_param param{};
            param.sched_priority = 1;
            realTimeGranted = pthread_setschedparam (pthread_self(), SCHED_FIFO, &param) == 0;
        });

    ZLStandaloneHolder holder;
    PlayerTestDevice device (44100.0, 512, 0, 2);
    holder.getAudioCallback().audioDeviceAboutToStart (&device);

    const int audioPriority = ZLAudioThreadPriority::priorityForThisProcess();
    if (realTimeGranted)
    {
        EXPECT_EQ (client.scheduling().policy, SCHED_FIFO);
        EXPECT_EQ (client.scheduling().priority, std::max (1, audioPriority - 1)) << "a step below the audio thread";
    }
    else
    {
        EXPECT_EQ (client.scheduling().policy, SCHED_OTHER) << "a refusal leaves the thread as it was";
    }
    EXPECT_EQ (bystander.scheduling().policy, SCHED_OTHER);
    EXPECT_EQ (ZLSoundServerClientPriority::raiseClientThreads(), 0) << "a raised thread is left as it is";
    holder.getAudioCallback().audioDeviceStopped();
}
