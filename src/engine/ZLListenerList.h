#pragma once

#include "app/platform/ZLThreadRole.h"
#include "engine/ZLNotificationDeferral.h"
#include "engine/ZLNotificationQueue.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

/** The listener list of every model class.

    Called on the message thread, `call` delivers at once to every listener in
    registration order (or when the open notification deferral ends); called on
    any other thread, it copies the arguments and posts the delivery through the
    notification queue, which neither allocates nor waits. A posted delivery that
    is still queued when the list dies reaches nobody.

    add/remove: message thread only. call: safe from any thread.
*/
template <typename ListenerType>
class ZLListenerList
{
public:
    ZLListenerList() = default;
    ~ZLListenerList()
    {
        if (ownsState)
            state->alive = false;
    }

    ZLListenerList (const ZLListenerList&) = delete;
    ZLListenerList& operator= (const ZLListenerList&) = delete;

    /** From now on this list reaches the other list's listeners, in their order: a riff's double
        that generates in its place notifies as the riff itself. The other list must outlive this
        one. Message thread. */
    void forwardTo (ZLListenerList& other)
    {
        state = other.state;
        ownsState = false;
    }

    /** Adds a listener unless it is null or already registered. */
    void add (ListenerType* listener)
    {
        if (listener == nullptr)
            return;
        auto& ls = state->listeners;
        if (std::find (ls.begin(), ls.end(), listener) == ls.end())
            ls.push_back (listener);
    }

    /** Removes a listener; a delivery in progress does not call it afterwards. */
    void remove (ListenerType* listener)
    {
        auto& ls = state->listeners;
        auto it = std::find (ls.begin(), ls.end(), listener);
        if (it == ls.end())
            return;

        if (state->walkDepth > 0)
            *it = nullptr; // compacted when the outermost walk ends
        else
            ls.erase (it);
    }

    int size() const
    {
        return (int) std::count_if (state->listeners.begin(), state->listeners.end(),
                                    [] (auto* l) { return l != nullptr; });
    }

    bool isEmpty() const { return size() == 0; }

    /** How many notifications were raised through this list so far (delivered, held or posted), listeners or
        not: the change count that views compare with the one their copy of a model was taken at. Raised
        before the delivery, so a listener reads the new count. Safe from any thread. */
    uint64_t getCallCount() const noexcept { return state->calls.load (std::memory_order_acquire); }

    /** Calls one notification method on every listener: now on the message thread (after the
        open notification deferral there, if any), from elsewhere posted through the notification
        queue with the arguments copied. Never allocates off the message thread. */
    template <typename... MethodArgs, typename... Args>
    void call (void (ListenerType::*method) (MethodArgs...), Args&&... args)
    {
        state->calls.fetch_add (1, std::memory_order_acq_rel);

        // Never the framework's own question: it takes a mutex the message thread holds.
        if (ZLThreadRole::isMessageThread())
        {
            if (ZLNotificationDeferral::isHolding())
            {
                ZLNotificationDeferral::hold (makeDelivery (method, std::forward<Args> (args)...));
                return;
            }

            // A listener may destroy the list's owner; the walk keeps the state alive until it ends.
            const auto keepAlive = state;
            walk (*keepAlive, method, std::forward<Args> (args)...);
            return;
        }

        deliverLater (makeDelivery (method, std::forward<Args> (args)...));
    }

    /** Posts the call to the message thread even when raised there, in order with the other
        posted calls. Safe from any thread; never allocates off the message thread. */
    template <typename... MethodArgs, typename... Args>
    void post (void (ListenerType::*method) (MethodArgs...), Args&&... args)
    {
        state->calls.fetch_add (1, std::memory_order_acq_rel);
        deliverLater (makeDelivery (method, std::forward<Args> (args)...));
    }

private:
    struct State
    {
        std::vector<ListenerType*> listeners;
        int walkDepth = 0;
        bool alive = true;
        std::atomic<uint64_t> calls{0};
    };

    template <typename... MethodArgs, typename... Args>
    auto makeDelivery (void (ListenerType::*method) (MethodArgs...), Args&&... args) const
    {
        std::weak_ptr<State> weak = state;
        auto copies = std::make_tuple (std::decay_t<MethodArgs> (std::forward<Args> (args))...);
        return [weak = std::move (weak), method, copies = std::move (copies)]() mutable
        {
            if (auto s = weak.lock(); s != nullptr && s->alive)
                std::apply ([&] (auto&... a) { walk (*s, method, a...); }, copies);
        };
    }

    template <typename Delivery>
    static void deliverLater (Delivery&& delivery)
    {
        if (auto* queue = ZLNotificationQueue::getInstanceWithoutCreating())
            queue->post (std::forward<Delivery> (delivery));
        else
            juce::MessageManager::callAsync (std::forward<Delivery> (delivery));
    }

    template <typename Method, typename... Args>
    static void walk (State& s, Method method, Args&&... args)
    {
        const auto count = s.listeners.size(); // listeners added during the walk wait for the next one
        ++s.walkDepth;
        for (size_t i = 0; i < count && i < s.listeners.size() && s.alive; ++i)
            if (auto* l = s.listeners[i])
                (l->*method) (args...);
        if (--s.walkDepth == 0)
            s.listeners.erase (std::remove (s.listeners.begin(), s.listeners.end(), nullptr),
                               s.listeners.end());
    }

    std::shared_ptr<State> state = std::make_shared<State>();
    bool ownsState = true;
};
