// The framework's X11 declarations, which only the platform layer uses.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "app/platform/ZLSpaceKeyGrab.h"

#include <dlfcn.h>

namespace
{
using GrabKey = int (*) (::Display*, int, unsigned int, ::Window, Bool, int, int);
using UngrabKey = int (*) (::Display*, int, unsigned int, ::Window);

// The framework loads the X11 library at run time and offers no key grab: the two calls are taken
// from the library it loaded.
template <typename Function>
Function x11Function (const char* name)
{
    static void* library = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    return library != nullptr ? reinterpret_cast<Function> (::dlsym (library, name)) : nullptr;
}

::Display* frameworkDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr && windowSystem->isX11Available() ? windowSystem->getDisplay() : nullptr;
}

::Window nativeWindowOf (juce::Component& window)
{
    auto* peer = window.getPeer();
    return peer != nullptr ? (::Window) peer->getNativeHandle() : 0;
}

int spaceKeyCode (::Display* display)
{
    return (int) juce::X11Symbols::getInstance()->xKeysymToKeycode (display, XK_space);
}
} // namespace

bool ZLSpaceKeyGrab::grab (juce::Component& window)
{
    auto* display = frameworkDisplay();
    const auto native = nativeWindowOf (window);
    const auto grabKey = x11Function<GrabKey> ("XGrabKey");
    if (display == nullptr || native == 0 || grabKey == nullptr)
        return false;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    // Reported to our window rather than to the focused plug-in, with any modifiers, freezing neither
    // device.
    grabKey (display, spaceKeyCode (display), AnyModifier, native, False, GrabModeAsync, GrabModeAsync);
    juce::X11Symbols::getInstance()->xFlush (display);
    return true;
}

void ZLSpaceKeyGrab::release (juce::Component& window)
{
    auto* display = frameworkDisplay();
    const auto native = nativeWindowOf (window);
    const auto ungrabKey = x11Function<UngrabKey> ("XUngrabKey");
    if (display == nullptr || native == 0 || ungrabKey == nullptr)
        return;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    ungrabKey (display, spaceKeyCode (display), AnyModifier, native);
    juce::X11Symbols::getInstance()->xFlush (display);
}
