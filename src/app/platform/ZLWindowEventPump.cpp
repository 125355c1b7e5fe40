// The framework's X11 declarations, which only the platform layer uses.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "app/platform/ZLWindowEventPump.h"

namespace
{
::Display* frameworkDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr && windowSystem->isX11Available() ? windowSystem->getDisplay() : nullptr;
}
} // namespace

ZLWindowEventPump::ZLWindowEventPump (juce::Component& windowToWatch)
    : window (windowToWatch)
    , refreshes (&windowToWatch, [this] { wakeIfEventsWait(); })
{
}

ZLWindowEventPump::~ZLWindowEventPump() = default;

bool ZLWindowEventPump::hasUnreadEvents()
{
    auto* display = frameworkDisplay();
    if (display == nullptr)
        return false;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    return juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) > 0;
}

void ZLWindowEventPump::wakeIfEventsWait()
{
    auto* display = frameworkDisplay();
    auto* peer = window.getPeer();
    if (display == nullptr || peer == nullptr || !hasUnreadEvents())
        return;

    auto* x11 = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;

    // A client message of a type the framework does not know: it reads it, with everything queued
    // before it, and ignores it.
    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = (::Window) peer->getNativeHandle();
    wake.xclient.message_type = x11->xInternAtom (display, "KESTRO_WAKE", False);
    wake.xclient.format = 32;
    x11->xSendEvent (display, wake.xclient.window, False, NoEventMask, &wake);
    x11->xFlush (display);
}
