/*
 * Checks who receives a call made through a listener list, and when: at once for a call on the
 * message thread, and through the message loop for a call from another thread. Recorders note what
 * arrives, while the tests add, remove or destroy things before or during a delivery. Worker
 * threads are joined before messages are pumped, so a posted call is still waiting when the test
 * changes the list or its listeners.
 */
#include <gtest/gtest.h>

#include "engine/ZLListenerList.h"
#include "support/MessagePump.h"

#include <thread>
#include <vector>

namespace
{
struct Listener
{
    virtual ~Listener() = default;
    virtual void valueChanged (int) {}
    virtual void textChanged (const juce::String&) {}
};

struct Recorder : Listener
{
    std::vector<int> values;
    std::vector<juce::String> texts;
    // Optional hook, skipped when empty, that lets a test act in the middle of a delivery.
    std::function<void()> onValue;
    void valueChanged (int v) override
    {
        // The value is stored before the hook runs, so the call stays on record even if the hook
        // removes this listener or destroys the list.
        values.push_back (v);
        if (onValue)
            onValue();
    }
    void textChanged (const juce::String& t) override { texts.push_back (t); }
};
} // namespace

TEST (ZLListenerList, DeliversAtOnceOnTheMessageThreadInRegistrationOrder)
{
    ZLListenerList<Listener> list;
    std::vector<int> order;
    Recorder a, b, c;
    a.onValue = [&] { order.push_back (1); };
    b.onValue = [&] { order.push_back (2); };
    c.onValue = [&] { order.push_back (3); };
    list.add (&a);
    list.add (&b);
    list.add (&c);
    list.add (&b);      // duplicates are ignored
    list.add (nullptr); // so is null

    list.call (&Listener::valueChanged, 7);

    // b was added twice but appears once, and it keeps its first place.
    EXPECT_EQ (order, (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ (list.size(), 3);
}

TEST (ZLListenerList, ListenerRemovedDuringDeliveryIsNotCalledAndAddedOneWaits)
{
    ZLListenerList<Listener> list;
    Recorder a, b, c, late;
    // When this hook runs, a is being called, b is still to come and late was not registered when
    // the delivery began. Each of the three must be treated differently.
    a.onValue = [&] {
        list.remove (&a); // itself
        list.remove (&b);
        list.add (&late);
    };
    list.add (&a);
    list.add (&b);
    list.add (&c);

    list.call (&Listener::valueChanged, 1);
    EXPECT_EQ (a.values.size(), 1u);
    EXPECT_TRUE (b.values.empty());
    // c must still be reached although two entries ahead of it were removed, so the removal may
    // not make the delivery skip a place.
    EXPECT_EQ (c.values.size(), 1u);
    EXPECT_TRUE (late.values.empty());

    list.call (&Listener::valueChanged, 2);
    EXPECT_EQ (a.values.size(), 1u);
    EXPECT_EQ (late.values, (std::vector<int> { 2 }));
}

TEST (ZLListenerList, OtherThreadsPostCopiesDeliveredInOrder)
{
    ZLListenerList<Listener> list;
    Recorder r;
    list.add (&r);

    std::thread worker ([&] {
        juce::String text ("first");
        list.call (&Listener::textChanged, text);
        text = "second"; // the posted copy keeps the old value
        list.call (&Listener::valueChanged, 1);
        list.call (&Listener::valueChanged, 2);
        list.call (&Listener::textChanged, text);
    });
    // This thread is blocked until the worker ends, so all four calls are queued before the first
    // can be delivered.
    worker.join();

    EXPECT_TRUE (r.values.empty()); // nothing until the message loop runs
    // The second text is posted last. Since delivery keeps the order, its arrival means that both
    // values have arrived too.
    ASSERT_TRUE (kestro::test::pumpUntil ([&] { return r.texts.size() == 2; }));
    EXPECT_EQ (r.values, (std::vector<int> { 1, 2 }));
    EXPECT_EQ (r.texts[0], "first");
    EXPECT_EQ (r.texts[1], "second");
}

TEST (ZLListenerList, PostedCallOutlivingItsListReachesNobody)
{
    Recorder r;
    {
        ZLListenerList<Listener> list;
        list.add (&r);
        // The call is queued while the list is alive, and the list is destroyed at the end of this
        // block, before the message loop runs.
        std::thread ([&] { list.call (&Listener::valueChanged, 5); }).join();
    }
    // There is no event to wait for when the right result is silence, so the test pumps for a
    // fixed time.
    kestro::test::pumpFor (50);
    EXPECT_TRUE (r.values.empty());

    ZLListenerList<Listener> empty;
    empty.call (&Listener::valueChanged, 1); // no listeners: nothing happens
    std::thread ([&] { empty.call (&Listener::valueChanged, 2); }).join();
    kestro::test::pumpFor (20);
}

TEST (ZLListenerList, PostedCallSkipsListenerThatUnregisteredBeforeDelivery)
{
    ZLListenerList<Listener> list;
    auto gone = std::make_unique<Recorder>();
    Recorder stays;
    list.add (gone.get());
    list.add (&stays);

    std::thread ([&] { list.call (&Listener::valueChanged, 3); }).join();
    // Both listeners were registered when the call was posted, so the receivers have to be looked
    // up at delivery. A pointer saved at posting time would dangle after the reset.
    list.remove (gone.get()); // listeners unregister themselves before they die
    gone.reset();

    ASSERT_TRUE (kestro::test::pumpUntil ([&] { return ! stays.values.empty(); }));
    EXPECT_EQ (stays.values, (std::vector<int> { 3 }));
}

TEST (ZLListenerList, ListenerThatDestroysTheListStopsTheDelivery)
{
    auto list = std::make_unique<ZLListenerList<Listener>>();
    Recorder first, second;
    // The list is destroyed while its own call is still on the stack. The delivery must notice
    // this before it touches the list again, and so second is not reached.
    first.onValue = [&] { list.reset(); };
    list->add (&first);
    list->add (&second);

    list->call (&Listener::valueChanged, 1);

    EXPECT_EQ (first.values.size(), 1u);
    EXPECT_TRUE (second.values.empty());
}
