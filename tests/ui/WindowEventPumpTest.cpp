// The test framework first: the X11 headers define names such as None and Bool as macros.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/platform/ZLWindowEventPump.h"
#include "support/MessagePump.h"

// An event that the X library has already read into its own queue (as it does while it waits for a
// reply during painting) used to stay there until some other event arrived: a close request that
// came during the first paints was lost. Here the event is an exposure, which every window takes
// whether or not a window manager made the close request's atoms before the framework started.
namespace
{
struct PaintCounter : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        ++paints;
    }

    int paints = 0;
};

/** Sends the window an exposure over the framework's own connection and lets the X library read it
    into its queue, so the connection itself has nothing left to read. */
void queueExposureUnread (juce::Component& window)
{
    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem->getDisplay();
    auto* x11 = juce::X11Symbols::getInstance();

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    XEvent expose{};
    expose.xexpose.type = Expose;
    expose.xexpose.window = (::Window) window.getPeer()->getNativeHandle();
    expose.xexpose.width = window.getWidth();
    expose.xexpose.height = window.getHeight();
    x11->xSendEvent (display, expose.xexpose.window, False, NoEventMask, &expose);
    x11->xSync (display, False);
}

/** Puts the window on the screen and waits for its first paint. */
void showAndWaitForAPaint (PaintCounter& window)
{
    window.setSize (200, 100);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    ASSERT_NE (window.getPeer(), nullptr);
    ASSERT_TRUE (kestro::test::pumpUntil ([&] { return window.paints > 0; }, 5000));
}
} // namespace

TEST (WindowEventPump, AnEventAlreadyReadStillReachesTheWindow)
{
    PaintCounter window;
    ASSERT_NO_FATAL_FAILURE (showAndWaitForAPaint (window));
    ZLWindowEventPump pump (window);
    kestro::test::pumpFor (300);
    const auto paintsBefore = window.paints;

    queueExposureUnread (window);
    ASSERT_TRUE (ZLWindowEventPump::hasUnreadEvents());

    EXPECT_TRUE (kestro::test::pumpUntil ([&] { return window.paints > paintsBefore; }, 10000))
        << "the exposure stayed in the X library's queue";
    // Painting itself may read the pump's own wake-up into the queue for a moment; nothing stays there.
    EXPECT_TRUE (kestro::test::pumpUntil ([] { return !ZLWindowEventPump::hasUnreadEvents(); }, 10000));
}

// While playing, painting leaves the completion of the framework's last paint in the X library's queue at
// almost every refresh; the framework collects those itself, and waking it for them every time cost the
// window a round trip through the X server per refresh. Anything else queued still wakes it.
TEST (WindowEventPump, OnlyAPaintCompletionWaitingNeedsNoWakeUp)
{
    PaintCounter window;
    ASSERT_NO_FATAL_FAILURE (showAndWaitForAPaint (window));
    ZLWindowEventPump pump (window);
    ASSERT_TRUE (kestro::test::pumpUntil ([] { return !ZLWindowEventPump::hasUnreadEvents(); }, 10000));

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x11 = juce::X11Symbols::getInstance();
    int major = 0, minor = 0;
    Bool pixmaps = False;
    if (!x11->xShmQueryVersion (display, &major, &minor, &pixmaps))
        GTEST_SKIP() << "the X server has no shared-memory images, so paints have no completions";

    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        XEvent completion{};
        completion.type = x11->xShmGetEventBase (display) + ShmCompletion;
        completion.xany.window = (::Window) window.getPeer()->getNativeHandle();
        x11->xSendEvent (display, completion.xany.window, False, NoEventMask, &completion);
        x11->xSync (display, False);
    }
    ASSERT_TRUE (ZLWindowEventPump::hasUnreadEvents());
    EXPECT_FALSE (ZLWindowEventPump::hasUnreadEventsOtherThanPaintCompletions());
    const auto wakeUps = pump.getWakeUpsSent();
    pump.wakeIfEventsWait();
    EXPECT_EQ (pump.getWakeUpsSent(), wakeUps) << "woken for a paint completion";

    queueExposureUnread (window);
    EXPECT_TRUE (ZLWindowEventPump::hasUnreadEventsOtherThanPaintCompletions());
    pump.wakeIfEventsWait();
    EXPECT_EQ (pump.getWakeUpsSent(), wakeUps + 1) << "not woken for an exposure";
    EXPECT_TRUE (kestro::test::pumpUntil ([] { return !ZLWindowEventPump::hasUnreadEvents(); }, 10000));
}
