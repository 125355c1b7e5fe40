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
} // namespace

TEST (WindowEventPump, AnEventAlreadyReadStillReachesTheWindow)
{
    PaintCounter window;
    window.setSize (200, 100);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    ZLWindowEventPump pump (window);
    ASSERT_NE (window.getPeer(), nullptr);
    ASSERT_TRUE (kestro::test::pumpUntil ([&] { return window.paints > 0; }, 5000));
    kestro::test::pumpFor (300);
    const auto paintsBefore = window.paints;

    queueExposureUnread (window);
    ASSERT_TRUE (ZLWindowEventPump::hasUnreadEvents());

    EXPECT_TRUE (kestro::test::pumpUntil ([&] { return window.paints > paintsBefore; }, 10000))
        << "the exposure stayed in the X library's queue";
    // Painting itself may read the pump's own wake-up into the queue for a moment; nothing stays there.
    EXPECT_TRUE (kestro::test::pumpUntil ([] { return !ZLWindowEventPump::hasUnreadEvents(); }, 10000));
}
