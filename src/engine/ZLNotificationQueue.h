#pragma once

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

class ZLMessageThreadWakeup;

/** The road of notifications from the audio thread (and any other thread) to the message thread:
    a preallocated, lock-free queue of small calls that the message thread runs in the order they
    were posted.

    Posting never allocates and never waits, so the audio thread can post; the message thread is
    woken at most once per batch (a processed block is one batch) instead of once per call. A call
    that finds the queue full is dropped and counted; the queue holds many seconds of the busiest
    traffic, so that happens only when the message thread has stopped running.

    Process-wide; create it on the message thread (the manager's constructor does) before a block
    runs. Deleted with the framework at shut-down.
*/
class ZLNotificationQueue : private juce::DeletedAtShutdown
{
public:
    /** How many calls the queue holds. */
    static constexpr size_t capacity = 8192;
    /** The largest call object (its captures) the queue stores. */
    static constexpr size_t maxCallSize = 96;

    /** The queue, created on first use. Message thread. */
    static ZLNotificationQueue& getInstance();
    /** The queue when it exists, else null; creates nothing. Safe from any thread. */
    static ZLNotificationQueue* getInstanceWithoutCreating() noexcept;

    /** Queues a call for the message thread. Never allocates, never waits; safe from any thread.
        Inside a batch the message thread is woken when the batch ends, otherwise at once. False
        when the queue was full and the call was dropped. */
    template <typename Fn>
    bool post (Fn&& fn)
    {
        using Call = std::decay_t<Fn>;
        static_assert (sizeof (Call) <= maxCallSize, "the call's captures do not fit a queue cell");
        static_assert (alignof (Call) <= alignof (std::max_align_t), "over-aligned call");
        static_assert (std::is_nothrow_move_constructible_v<Call>, "calls move without throwing");

        Cell* cell = claim();
        if (cell == nullptr)
            return onFull();

        ::new (static_cast<void*> (cell->storage)) Call (std::forward<Fn> (fn));
        cell->ops = &opsFor<Call>;
        publish (*cell);
        return true;
    }

    /** Runs every call queued so far, oldest first. A call may post again or run the message
        loop; what it posts waits for the next wake-up. Message thread. */
    void deliverPending();

    /** Calls dropped because the queue was full. Safe from any thread. */
    size_t getNumDropped() const noexcept { return dropped.load (std::memory_order_relaxed); }

    /** Whether calls wait to be delivered. Safe from any thread. */
    bool hasPending() const noexcept;

    /** Groups the posts made on this thread while it lives: the message thread is woken once,
        when the outermost batch on the thread ends. The processor opens one around each block. */
    class Batch
    {
    public:
        Batch() noexcept;
        ~Batch();
        Batch (const Batch&) = delete;
        Batch& operator= (const Batch&) = delete;
    };

private:
    struct Ops
    {
        void (*run) (void*);
        void (*relocate) (void* from, void* to) noexcept;
        void (*destroy) (void*) noexcept;
    };

    struct Cell
    {
        std::atomic<size_t> sequence{0};
        const Ops* ops = nullptr;
        alignas (std::max_align_t) unsigned char storage[maxCallSize];
    };

    template <typename Call>
    static constexpr Ops opsFor{
        [] (void* p) { (*static_cast<Call*> (p))(); },
        [] (void* from, void* to) noexcept
        {
            auto* call = static_cast<Call*> (from);
            ::new (to) Call (std::move (*call));
            call->~Call();
        },
        [] (void* p) noexcept { static_cast<Call*> (p)->~Call(); },
    };

    ZLNotificationQueue();
    ~ZLNotificationQueue() override;

    Cell* claim();
    Cell* tryClaim() noexcept;
    void publish (Cell& cell) noexcept;
    bool onFull() noexcept;
    void wake() noexcept;

    std::unique_ptr<Cell[]> cells;
    alignas (64) std::atomic<size_t> enqueuePosition{0};
    alignas (64) size_t dequeuePosition = 0; // message thread only
    std::atomic<bool> wakePending{false};
    std::atomic<size_t> dropped{0};
    std::unique_ptr<ZLMessageThreadWakeup> wakeup;

    static std::atomic<ZLNotificationQueue*> instance;

    JUCE_DECLARE_NON_COPYABLE (ZLNotificationQueue)
};
