#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

namespace kestro::test
{
/** A second, plain connection to the X server the tests run on: finds top-level windows of any
    process, grabs what they show and asks them to close, as a window manager would. */
class XDisplayProbe
{
public:
    struct Window
    {
        unsigned long id = 0;
        juce::String title;
        long pid = 0; // the owner's process id as the window reports it, 0 when it does not
        juce::Rectangle<int> bounds;
        bool viewable = false;
    };

    /** Opens the connection named by DISPLAY and ignores X errors from then on (see `ignoreErrors`). */
    XDisplayProbe();
    ~XDisplayProbe();

    /** False when no X server could be reached. */
    bool isOpen() const noexcept { return display != nullptr; }

    /** The screen's area. */
    juce::Rectangle<int> screenBounds() const;

    /** The top-level windows, in stacking order. */
    std::vector<Window> topLevelWindows() const;

    /** The first top-level window with this title owned by this process id (any owner for 0). */
    std::optional<Window> find (const juce::String& title, long pid = 0) const;

    /** What the window shows now, as an opaque image of its size. */
    juce::Image grab (const Window& window) const;

    /** One pixel of what the window shows now; transparent black when it cannot be read. */
    juce::Colour pixelAt (const Window& window, juce::Point<int> position) const;

    /** Makes X errors harmless for the whole process, as a JUCE application does for itself. Without a
        window manager some atoms JUCE asks about do not exist and the server answers with an error,
        which would otherwise end a process that is not a JUCE application. */
    static void ignoreErrors();

    /** Sends the window manager's close request (WM_DELETE_WINDOW); false when the window does not take it.
     */
    bool requestClose (const Window& window) const;

private:
    void* display = nullptr;
};
} // namespace kestro::test
