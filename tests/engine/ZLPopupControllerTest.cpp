/*
 * Exercises the popup queue from both ends: addPopupMessage puts in a type, a text and a callback,
 * and popNext hands the oldest entry to the caller's variables and answers whether there was one.
 * A counting listener is registered while messages arrive and removed before it goes out of scope.
 * Messages added on a worker thread arrive only when the message loop is pumped, so those tests
 * join the worker first and then pump.
 */
#include <gtest/gtest.h>

#include "engine/ZLPopupController.h"
#include "support/MessagePump.h"

#include <memory>
#include <optional>
#include <thread>

namespace
{
struct PopupCounter : ZLPopupController::Listener
{
    int added = 0;
    void popupMessageAdded() override { ++added; }
};
} // namespace

TEST (ZLPopupController, MessagesComeOutFirstInFirstOut)
{
    ZLPopupController popups;
    PopupCounter counter;
    popups.addListener (&counter);

    // Stays -1 until the queued callback runs, so the 2 read back later can only have come through
    // it.
    int pressed = -1;
    popups.addPopupMessage (ZLPopupType::midiImportFailed, "a.mid", {});
    popups.addPopupMessage (ZLPopupType::midiImportChoice, {}, [&] (int r) { pressed = r; });
    popups.addPopupMessage (ZLPopupType::midiImportTruncated, "3", {});
    EXPECT_EQ (counter.added, 3);

    ZLPopupType type{};
    juce::String text;
    std::function<void (int)> callback;

    ASSERT_TRUE (popups.popNext (type, text, callback));
    EXPECT_EQ (type, ZLPopupType::midiImportFailed);
    EXPECT_EQ (text, "a.mid");
    EXPECT_FALSE (callback); // an empty callback is queued like any other

    ASSERT_TRUE (popups.popNext (type, text, callback));
    EXPECT_EQ (type, ZLPopupType::midiImportChoice);
    ASSERT_TRUE (callback);
    callback (2);
    EXPECT_EQ (pressed, 2);

    ASSERT_TRUE (popups.popNext (type, text, callback));
    EXPECT_EQ (text, "3");
    popups.removeListener (&counter);
}

TEST (ZLPopupController, EmptyQueueAnswersFalseAndLeavesTheArgumentsAlone)
{
    ZLPopupController popups;
    ZLPopupType type = ZLPopupType::midiImportChoice;
    juce::String text ("kept");
    bool called = false;
    std::function<void (int)> callback = [&] (int) { called = true; };

    EXPECT_FALSE (popups.popNext (type, text, callback));
    EXPECT_EQ (type, ZLPopupType::midiImportChoice);
    EXPECT_EQ (text, "kept");
    // Calling it shows that this is still the caller's own function, not merely some non-empty
    // one.
    ASSERT_TRUE (callback);
    callback (0);
    EXPECT_TRUE (called);
}

TEST (ZLPopupController, OtherThreadsQueueThroughTheMessageThreadInOrder)
{
    ZLPopupController popups;
    PopupCounter counter;
    popups.addListener (&counter);

    std::thread worker (
        [&]
        {
            for (int i = 0; i < 5; ++i)
                popups.addPopupMessage (ZLPopupType::midiImportFailed, juce::String (i), {});
        });
    worker.join();
    EXPECT_EQ (popups.size(), 0u); // not queued until the message thread runs the posted calls

    // Five adds must give five notifications, after which the whole queue can be read without
    // waiting again.
    ASSERT_TRUE (kestro::test::pumpUntil ([&] { return counter.added == 5; }));
    ZLPopupType type{};
    juce::String text;
    std::function<void (int)> callback;
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE (popups.popNext (type, text, callback));
        EXPECT_EQ (text, juce::String (i));
    }
    popups.removeListener (&counter);
}

TEST (ZLPopupController, MessagePostedToADestroyedControllerIsDropped)
{
    // The next controller is built where the old one lived: a late call that still pointed at the
    // old address would land in it.
    std::optional<ZLPopupController> popups;
    popups.emplace();
    const auto* const address = &*popups;
    auto posted = std::make_shared<int> (0); // kept alive by the posted message while it waits

    std::thread ([&, posted]
                 { popups->addPopupMessage (ZLPopupType::midiImportFailed, "late", [posted] (int) {}); })
        .join();
    // The worker has been joined, so its call is already posted and still waiting when the
    // controller goes away.
    popups.reset();
    popups.emplace();
    ASSERT_EQ (&*popups, address);
    PopupCounter counter;
    popups->addListener (&counter);

    // The count is 2 while the message waits, one for this test and one for the callback's copy.
    // It falls to 1 once the message is gone, so the empty queue checked next is a final result
    // and not one read too early.
    EXPECT_TRUE (kestro::test::pumpUntil ([&] { return posted.use_count() == 1; }))
        << "the posted call ran and let go of the message";
    EXPECT_EQ (popups->size(), 0u);
    EXPECT_EQ (counter.added, 0);
    popups->removeListener (&counter);
}
