#include "engine/ZLNotificationQueue.h"

#include "app/platform/ZLMessageThreadWakeup.h"
#include "app/platform/ZLThreadRole.h"

#include <cstdint>

static_assert ((ZLNotificationQueue::capacity & (ZLNotificationQueue::capacity - 1)) == 0,
               "the capacity is a power of two");

std::atomic<ZLNotificationQueue*> ZLNotificationQueue::instance{nullptr};

namespace
{
// Posts made inside a batch on this thread wake the message thread once, at the batch's end.
thread_local int batchDepth = 0;
thread_local bool batchPosted = false;
} // namespace

ZLNotificationQueue& ZLNotificationQueue::getInstance()
{
    if (auto* q = instance.load (std::memory_order_acquire))
        return *q;

    JUCE_ASSERT_MESSAGE_THREAD
    static juce::CriticalSection creationLock;
    const juce::ScopedLock sl (creationLock);
    if (auto* q = instance.load (std::memory_order_acquire))
        return *q;

    auto* q = new ZLNotificationQueue(); // deleted at shut-down
    instance.store (q, std::memory_order_release);
    return *q;
}

ZLNotificationQueue* ZLNotificationQueue::getInstanceWithoutCreating() noexcept
{
    return instance.load (std::memory_order_acquire);
}

ZLNotificationQueue::ZLNotificationQueue()
    : cells (new Cell[capacity])
{
    for (size_t i = 0; i < capacity; ++i)
        cells[i].sequence.store (i, std::memory_order_relaxed);

    wakeup = std::make_unique<ZLMessageThreadWakeup> ([this] { deliverPending(); });
}

ZLNotificationQueue::~ZLNotificationQueue()
{
    instance.store (nullptr, std::memory_order_release);
    wakeup.reset();

    // Calls never delivered are destroyed unrun.
    for (;;)
    {
        auto& cell = cells[dequeuePosition & (capacity - 1)];
        if (cell.sequence.load (std::memory_order_acquire) != dequeuePosition + 1)
            break;
        cell.ops->destroy (cell.storage);
        cell.sequence.store (dequeuePosition + capacity, std::memory_order_release);
        ++dequeuePosition;
    }
}

ZLNotificationQueue::Cell* ZLNotificationQueue::claim()
{
    if (auto* cell = tryClaim())
        return cell;

    // Only a message thread that has not let the queue drain fills it (a test driving blocks
    // itself): deliver what waits, in order, and make room.
    if (ZLThreadRole::isMessageThread())
    {
        deliverPending();
        return tryClaim();
    }
    return nullptr;
}

ZLNotificationQueue::Cell* ZLNotificationQueue::tryClaim() noexcept
{
    auto position = enqueuePosition.load (std::memory_order_relaxed);
    for (;;)
    {
        auto& cell = cells[position & (capacity - 1)];
        const auto sequence = cell.sequence.load (std::memory_order_acquire);
        const auto difference = (intptr_t) sequence - (intptr_t) position;

        if (difference == 0)
        {
            if (enqueuePosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
                return &cell;
        }
        else if (difference < 0)
        {
            return nullptr; // full: the message thread has not caught up
        }
        else
        {
            position = enqueuePosition.load (std::memory_order_relaxed);
        }
    }
}

void ZLNotificationQueue::publish (Cell& cell) noexcept
{
    const auto position = cell.sequence.load (std::memory_order_relaxed);
    cell.sequence.store (position + 1, std::memory_order_release);

    if (batchDepth > 0)
        batchPosted = true;
    else
        wake();
}

bool ZLNotificationQueue::onFull() noexcept
{
    dropped.fetch_add (1, std::memory_order_relaxed);
    wake();
    return false;
}

void ZLNotificationQueue::wake() noexcept
{
    if (!wakePending.exchange (true, std::memory_order_acq_rel))
        wakeup->signal();
}

bool ZLNotificationQueue::hasPending() const noexcept
{
    const auto& cell = cells[dequeuePosition & (capacity - 1)];
    return cell.sequence.load (std::memory_order_acquire) == dequeuePosition + 1;
}

void ZLNotificationQueue::deliverPending()
{
    // Cleared first: whatever is posted from now on asks for a wake-up of its own.
    wakePending.store (false, std::memory_order_release);

    const auto end = enqueuePosition.load (std::memory_order_acquire);
    while (dequeuePosition < end)
    {
        auto& cell = cells[dequeuePosition & (capacity - 1)];
        if (cell.sequence.load (std::memory_order_acquire) != dequeuePosition + 1)
            break; // still being written; its poster wakes us again

        // The call leaves its cell before it runs, so that a call that runs the message loop
        // finds the queue in order.
        alignas (std::max_align_t) unsigned char local[maxCallSize];
        const auto* ops = cell.ops;
        ops->relocate (cell.storage, local);
        cell.sequence.store (dequeuePosition + capacity, std::memory_order_release);
        ++dequeuePosition;

        struct Destroy
        {
            const Ops* ops;
            void* call;
            ~Destroy() { ops->destroy (call); }
        } destroyAfterRun{ops, local};

        ops->run (local);
    }
}

ZLNotificationQueue::Batch::Batch() noexcept
{
    ++batchDepth;
}

ZLNotificationQueue::Batch::~Batch()
{
    if (--batchDepth > 0 || !batchPosted)
        return;

    batchPosted = false;
    if (auto* q = ZLNotificationQueue::getInstanceWithoutCreating())
        q->wake();
}
