#pragma once

#include "ProgramProcess.h"
#include "XDisplayProbe.h"
#include "support/engine/AppTestFolders.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace kestro::test
{
/** The real program driven from outside, the way a user would: started under the test's X server with
    a fresh home folder and the test hook switched on, clicked and typed at with xdotool at the design's
    coordinates scaled to the window, and asked through the hook what it cannot show on the screen.
    Later panels add their steps by clicking their own places and adding hook commands.
*/
class KestroSession
{
public:
    /** The editor's design size, in which click positions are given. */
    static constexpr float designWidth = 1024.0f;
    static constexpr float designHeight = 768.0f;

    /** The frame our window draws around the editor: a one-pixel border and a 26-pixel title bar. */
    static constexpr int frameBorder = 1;
    static constexpr int titleBarHeight = 26;

    KestroSession();
    ~KestroSession();

    /** True when xdotool can be run. */
    static bool hasXdotool();

    /** Starts the program; false when it could not be started. */
    bool start();

    /** Waits until the window is on the screen and painted. */
    bool waitForWindow (int milliseconds = 60000);

    /** The window as it was last seen. */
    const XDisplayProbe::Window& window() const { return *mainWindow; }

    /** The editor's area on the screen. */
    juce::Rectangle<int> contentBounds() const;

    /** A point of the design, scaled to the editor's area on the screen. */
    juce::Point<int> toScreen (juce::Point<float> designPoint) const;

    /** Clicks the left button at a point of the design. */
    bool click (juce::Point<float> designPoint);

    /** Types a key combination into whichever window has the keyboard (a dialog of the program's own). */
    bool typeKey (const juce::String& combination);

    /** Presses the left button at one point of the design and lets it go at another (screen pixels
        away from it), moving there in steps the way a hand does. */
    bool drag (juce::Point<float> designPoint, juce::Point<int> by);

    /** Double-clicks the left button at a point of the design. */
    bool doubleClick (juce::Point<float> designPoint);

    /** Gives the window the keyboard focus and types the text as it stands. */
    bool type (const juce::String& text);

    /** Gives the window the keyboard focus and types a key combination in xdotool's spelling
        ("ctrl+z", "Escape", "Return"). */
    bool key (const juce::String& combination);

    /** Runs a hook command in the program and returns its answer; empty when none came in time. */
    juce::String hook (const juce::String& command, int milliseconds = 5000);

    /** Asks the hook until the answer is the expected one; the last answer. */
    juce::String waitForHookAnswer (const juce::String& command, const juce::String& expected,
                                    int milliseconds = 3000);

    /** What the window shows now (only `area` of it when that is not empty), also written as "<name>.png"
        beside the test executable (folder "e2e"). */
    juce::Image screenshot (const juce::String& name, juce::Rectangle<int> area = {});

    /** Keeps the hook's last offline render as "<name>.wav" beside the screenshots; the kept file. */
    juce::File keepRender (const juce::String& name);

    /** The window manager's close request. */
    bool requestClose();

    ProgramProcess& process() { return program; }
    XDisplayProbe& probe() { return display; }
    const juce::File& home() const { return homeFolder; }

private:
    bool runXdotool (const juce::StringArray& arguments);

    ScratchFolder scratch;
    juce::File homeFolder, hookFolder;
    XDisplayProbe display;
    ProgramProcess program;
    std::optional<XDisplayProbe::Window> mainWindow;
    int nextRequest = 1;
};
} // namespace kestro::test
