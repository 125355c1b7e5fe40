#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kestro::test
{
/** The real keyboard, through the X server the tests run on (xdotool): a window is given the input
    focus as a window manager would give it, and keys are pressed as a user presses them, so that they
    take the framework's whole road from the server to the focused component. */
class XKeyboard
{
public:
    /** True when xdotool can be run. */
    static bool isAvailable();

    /** Makes the component's top-level window the X server's focus window and lets the framework hear
        of it; false when that did not happen within a few seconds. */
    static bool focus (juce::Component& component);

    /** Presses and releases a key combination in xdotool's spelling ("space", "ctrl+z", "Return") in
        whichever window has the focus; the caller pumps the message loop to deliver it. */
    static bool press (const juce::String& combination);

private:
    static bool run (const juce::StringArray& arguments);
};
} // namespace kestro::test
