/*
 * Plays a processor's blocks on a second thread while the calling thread dispatches messages, then
 * joins that thread and gathers the counts. The two share three atomics: the audio thread
 * publishes its finished blocks and its end, and the calling thread publishes how many user
 * actions have run, which can prolong the audio loop.
 */
#include "AudioThreadRig.h"

#include "app/platform/ZLThreadRole.h"
#include "engine/ZLNotificationQueue.h"

#include <thread>

namespace kestro::test
{
AudioThreadRig::AudioThreadRig (ZLProcessor& p)
    : processor (p)
{
}

AudioThreadRig::Result AudioThreadRig::run (int numBlocks, const IncomingMidi& incoming,
                                            const MessageThreadAction& user, int pauseMs)
{
    auto* queue = ZLNotificationQueue::getInstanceWithoutCreating();
    const size_t droppedBefore = queue != nullptr ? queue->getNumDropped() : 0;

    resetAllocationCounts();
    resetLockedMutexes();
    std::atomic<int> blocksDone{0};
    std::atomic<int> actionsDone{0};
    std::atomic<bool> finished{false};
    // Bounds a run whose action never reaches atLeast: 300 requested blocks may stretch to 6000,
    // then the audio thread stops anyway.
    const int mostBlocks = numBlocks * 20;

    std::thread audioThread (
        [&]
        {
            ZLThreadRole::markAudioThread();

            // The host's buffers are the host's business: made before the first counted block.
            juce::AudioBuffer<float> audio (2, blockSize);
            juce::MidiBuffer midi;
            midi.ensureSize (32768);

            int block = 0;
            for (; block < mostBlocks && (block < numBlocks || actionsDone < user.atLeast); ++block)
            {
                midi.clear();
                if (incoming)
                    incoming (block, midi);
                audio.clear();

                {
                    // Taken before the two counters exist, so that the rig's own lock is not
                    // recorded as one of processBlock's.
                    const juce::ScopedLock sl (processor.getCallbackLock());
                    const CountAllocationsOnThisThread counting;
                    const CountLocksOnThisThread locking;
                    processor.processBlock (audio, midi);
                }

                blocksDone = block + 1;
                if (pauseMs > 0)
                    std::this_thread::sleep_for (std::chrono::milliseconds (pauseMs));
            }
            finished = true;
        });

    // Without an interval the first action lies one past the last possible block and never comes
    // due.
    int nextAction = user.everyBlocks > 0 ? user.everyBlocks : mostBlocks + 1;
    while (!finished)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        const int done = blocksDone.load();
        if (user.action && done >= nextAction)
        {
            user.action (done);
            ++actionsDone;
            // Counted from the block just seen, so missed actions are not made up: with
            // everyBlocks 5, an action run at block 12 is followed by one at 17.
            nextAction = done + user.everyBlocks;
        }
    }
    audioThread.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // what the last blocks posted

    Result result;
    result.blocks = blocksDone.load();
    result.allocations = countedAllocations();
    if (result.allocations.total() > 0)
        result.stacks = describeCountedAllocations();
    result.locks = lockedMutexes();
    if (queue != nullptr)
        result.droppedNotifications = queue->getNumDropped() - droppedBefore;
    return result;
}
} // namespace kestro::test
