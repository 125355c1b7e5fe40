#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The space key, pressed while the keyboard is anywhere inside one of our windows (the embedded
    editor of a hosted plug-in included), is reported to that window while the window holds the grab.

    A hosted plug-in's editor is a window of the plug-in's own connection to the X server, embedded in
    ours: while it has the keyboard, its keys go to the plug-in and never pass through the framework. A
    passive grab of the space key on our window takes the key before the plug-in sees it, and only
    while the keyboard is inside that window; nothing outside our windows is touched.

    Message thread only.
*/
class ZLSpaceKeyGrab
{
public:
    ZLSpaceKeyGrab() = delete;

    /** Takes the grab on the window's native window; false when there is no X display or window. */
    static bool grab (juce::Component& window);

    /** Gives the grab up; nothing happens when the window holds none. */
    static void release (juce::Component& window);
};
