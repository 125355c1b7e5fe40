/*
 * Talks to the X server over its own Xlib connection, so tests can look at windows from outside
 * the toolkit that made them. A Window record is a snapshot taken by topLevelWindows, and find
 * picks from such a list; grab, pixelAt and requestClose then use the record's id and bounds,
 * which go stale if the window moves, resizes or closes. The constructor opens the connection and
 * the destructor closes it. When it could not be opened, the queries return empty results.
 */
#include "XDisplayProbe.h"

// Xlib's macros (None, Bool, Status, ...) must not reach any JUCE header, so it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kestro::test
{
namespace
{
// Xlib ignores the value returned here. Returning at all is what matters, since the default
// handler ends the process.
int ignoreXError (::Display*, XErrorEvent*)
{
    return 0;
}

::Display* asDisplay (void* d)
{
    return static_cast<::Display*> (d);
}

juce::String readTextProperty (::Display* d, ::Window w, Atom property)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    juce::String text;

    // The length counts 32-bit units, so 1024 reads at most 4096 bytes. A missing property still
    // counts as Success, with format 0, and leaves the text empty.
    if (XGetWindowProperty (d, w, property, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                            &data) == Success &&
        data != nullptr)
    {
        if (format == 8)
            text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) count);
        XFree (data);
    }
    return text;
}

// The title as a window manager reads it: _NET_WM_NAME, else WM_NAME (JUCE writes it as UTF-8).
juce::String readTitle (::Display* d, ::Window w)
{
    if (const auto title = readTextProperty (d, w, XInternAtom (d, "_NET_WM_NAME", False));
        title.isNotEmpty())
        return title;
    return readTextProperty (d, w, XA_WM_NAME);
}

// Gives 0 when the property is missing or has another shape, which is also the value find takes as
// "any owner".
long readPid (::Display* d, ::Window w)
{
    const auto pidAtom = XInternAtom (d, "_NET_WM_PID", False);

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = 0;

    if (XGetWindowProperty (d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr)
    {
        // Xlib hands over format 32 items as an array of long, even where long has 64 bits, so the
        // cast must be to long and not to a 32-bit type.
        if (count == 1 && format == 32)
            pid = *reinterpret_cast<const long*> (data);
        XFree (data);
    }
    return pid;
}
} // namespace

void XDisplayProbe::ignoreErrors()
{
    // The handler belongs to the process and not to one connection, so it replaces whichever was
    // set before.
    XSetErrorHandler (ignoreXError);
}

XDisplayProbe::XDisplayProbe()
    : display (XOpenDisplay (nullptr))
{
    // Comes before the null check, so the handler is set even when no display could be opened.
    ignoreErrors();

    if (display == nullptr)
        return;

    // A window manager brings these atoms into being; programs only look them up, and a window
    // without them takes no close request. Creating them stands in for the missing manager.
    auto* d = asDisplay (display);
    for (const auto* name :
         {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "WM_STATE", "WM_CHANGE_STATE", "_NET_WM_STATE",
          "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL"})
        XInternAtom (d, name, False);
    // Waits until the server has handled the requests, so the atoms exist for other connections
    // once the constructor returns.
    XSync (d, False);
}

XDisplayProbe::~XDisplayProbe()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

juce::Rectangle<int> XDisplayProbe::screenBounds() const
{
    if (display == nullptr)
        return {};

    auto* d = asDisplay (display);
    return {0, 0, DisplayWidth (d, DefaultScreen (d)), DisplayHeight (d, DefaultScreen (d))};
}

std::vector<XDisplayProbe::Window> XDisplayProbe::topLevelWindows() const
{
    std::vector<Window> result;
    if (display == nullptr)
        return result;

    auto* d = asDisplay (display);
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;

    // Children come bottom-most first, so find returns the lowest match when several windows share
    // a title and owner.
    if (XQueryTree (d, DefaultRootWindow (d), &root, &parent, &children, &count) == 0)
        return result;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes{};
        // A window may close between the tree query and this call; it is then left out and the
        // rest are still listed.
        if (XGetWindowAttributes (d, children[i], &attributes) == 0)
            continue;

        Window w;
        w.id = children[i];
        w.title = readTitle (d, children[i]);
        w.pid = readPid (d, children[i]);
        // The position is relative to the root window, as these are its direct children, and the
        // size leaves out the X border.
        w.bounds = {attributes.x, attributes.y, attributes.width, attributes.height};
        w.viewable = attributes.map_state == IsViewable;
        result.push_back (w);
    }

    if (children != nullptr)
        XFree (children);
    return result;
}

std::optional<XDisplayProbe::Window> XDisplayProbe::find (const juce::String& title, long pid) const
{
    for (const auto& w : topLevelWindows())
        if (w.title == title && (pid == 0 || w.pid == pid))
            return w;
    return std::nullopt;
}

juce::Image XDisplayProbe::grab (const Window& window) const
{
    if (display == nullptr || window.bounds.isEmpty())
        return {};

    auto* d = asDisplay (display);
    // Coordinates are relative to the window. The server refuses a window that is unmapped or
    // partly off the screen; with errors ignored, that arrives here as null.
    auto* image = XGetImage (d, (::Window) window.id, 0, 0, (unsigned int) window.bounds.getWidth(),
                             (unsigned int) window.bounds.getHeight(), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};

    // Left uncleared, because the loop below writes every pixel.
    juce::Image result (juce::Image::RGB, window.bounds.getWidth(), window.bounds.getHeight(), false);
    {
        const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < result.getHeight(); ++y)
            for (int x = 0; x < result.getWidth(); ++x)
            {
                // Takes red from the third byte, green from the second and blue from the lowest:
                // 0x1C1D25 gives 28, 29, 37.
                const auto p = XGetPixel (image, x, y);
                pixels.setPixelColour (x, y,
                                       juce::Colour ((juce::uint8) ((p >> 16) & 0xFF),
                                                     (juce::uint8) ((p >> 8) & 0xFF),
                                                     (juce::uint8) (p & 0xFF)));
            }
    }

    XDestroyImage (image);
    return result;
}

juce::Colour XDisplayProbe::pixelAt (const Window& window, juce::Point<int> position) const
{
    // Bounds hold screen coordinates while the position counts from the window's corner, hence the
    // move to zero origin. In a 200 wide window x = 199 passes and x = 200 does not.
    if (display == nullptr || !window.bounds.withZeroOrigin().contains (position))
        return {};

    auto* image = XGetImage (asDisplay (display), (::Window) window.id, position.x, position.y, 1, 1,
                             AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};

    const auto p = XGetPixel (image, 0, 0);
    XDestroyImage (image);
    return juce::Colour ((juce::uint8) ((p >> 16) & 0xFF), (juce::uint8) ((p >> 8) & 0xFF),
                         (juce::uint8) (p & 0xFF));
}

bool XDisplayProbe::requestClose (const Window& window) const
{
    if (display == nullptr)
        return false;

    auto* d = asDisplay (display);
    const auto protocols = XInternAtom (d, "WM_PROTOCOLS", False);
    const auto deleteWindow = XInternAtom (d, "WM_DELETE_WINDOW", False);

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = (::Window) window.id;
    event.xclient.message_type = protocols;
    // Format 32 says the payload is read as longs, matching the data.l fields filled below.
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) deleteWindow;
    event.xclient.data.l[1] = CurrentTime;

    // With an empty event mask the event goes to the client that created the window, whatever
    // events it has selected.
    const auto sent = XSendEvent (d, (::Window) window.id, False, NoEventMask, &event) != 0;
    // No reply is awaited here, so without the flush the request could sit in Xlib's output
    // buffer.
    XFlush (d);
    return sent;
}
} // namespace kestro::test
