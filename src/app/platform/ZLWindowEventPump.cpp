// The framework's X11 declarations, which only the platform layer uses.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "app/platform/ZLWindowEventPump.h"

#include <dlfcn.h>

namespace
{
::Display* frameworkDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr && windowSystem->isX11Available() ? windowSystem->getDisplay() : nullptr;
}

using CheckIfEvent = Bool (*) (::Display*, XEvent*, Bool (*) (::Display*, XEvent*, XPointer), XPointer);

// The X library's own look through its queue, from the copy the framework loaded.
CheckIfEvent findCheckIfEvent()
{
    void* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr)
        return nullptr;
    auto* found = reinterpret_cast<CheckIfEvent> (dlsym (library, "XCheckIfEvent"));
    dlclose (library); // the framework keeps it loaded
    return found;
}

struct QueueLook
{
    int paintCompletion = -1;
    bool othersWait = false;
};

// Sees every queued event and takes none.
Bool noteEvent (::Display*, XEvent* event, XPointer look)
{
    auto& l = *reinterpret_cast<QueueLook*> (look);
    if (event->type != l.paintCompletion)
        l.othersWait = true;
    return False;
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

bool ZLWindowEventPump::hasUnreadEventsOtherThanPaintCompletions()
{
    auto* display = frameworkDisplay();
    if (display == nullptr)
        return false;

    static const auto checkIfEvent = findCheckIfEvent();
    auto* x11 = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    if (x11->xEventsQueued (display, QueuedAlready) <= 0)
        return false;
    if (checkIfEvent == nullptr)
        return true;

    // Asked of the server once: the query is a round trip, and this runs at nearly every playing frame.
    static const int paintCompletion = [display, x11]
    {
        int major = 0, minor = 0;
        Bool pixmaps = False;
        return x11->xShmQueryVersion (display, &major, &minor, &pixmaps)
                   ? x11->xShmGetEventBase (display) + ShmCompletion
                   : -1;
    }();
    QueueLook look;
    look.paintCompletion = paintCompletion;
    XEvent unused{};
    checkIfEvent (display, &unused, noteEvent, reinterpret_cast<XPointer> (&look));
    return look.othersWait;
}

void ZLWindowEventPump::wakeIfEventsWait()
{
    auto* display = frameworkDisplay();
    auto* peer = window.getPeer();
    if (display == nullptr || peer == nullptr || !hasUnreadEventsOtherThanPaintCompletions())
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
    ++wakeUpsSent;
}
