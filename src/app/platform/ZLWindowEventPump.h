#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Makes sure that what the window system sends a window (a close request, a key, a click) reaches
    the framework even when nothing else happens afterwards.

    The X11 library reads events into a queue of its own whenever it waits for a reply (as painting
    does); the framework reads that queue only when the connection has new data, so an event read
    that way waits for the next one, for ever in a quiet program: a close request during the first
    paints was lost. At each of the window's display refreshes (which the framework runs anyway, so
    no wake-up of its own is added) the queue is looked at and, when events wait in it, the window
    is sent a message of no meaning, whose arrival makes the framework read the whole queue.

    Message thread only.
*/
class ZLWindowEventPump
{
public:
    /** Watches the queue of the window system connection that shows this window. */
    explicit ZLWindowEventPump (juce::Component& window);
    ~ZLWindowEventPump();

    /** True when events wait in the window system's own queue, unread by the framework. */
    static bool hasUnreadEvents();

    /** True when events other than the completions of the framework's own paints wait unread: those it
        collects itself at every display refresh, so they need no wake-up (while playing, painting
        leaves one there at almost every refresh). */
    static bool hasUnreadEventsOtherThanPaintCompletions();

    /** Makes the framework read the window system's queue now, if anything waits in it that the
        framework would not collect by itself. */
    void wakeIfEventsWait();

    /** How many wake-ups this pump has sent. */
    int getWakeUpsSent() const noexcept { return wakeUpsSent; }

private:
    juce::Component& window;
    int wakeUpsSent = 0;
    juce::VBlankAttachment refreshes;

    JUCE_DECLARE_NON_COPYABLE (ZLWindowEventPump)
};
