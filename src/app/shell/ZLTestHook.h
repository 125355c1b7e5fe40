#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <map>
#include <memory>

class ZLStandaloneHolder;

/** What an end-to-end test uses to drive and look into the running program, made only when the
    environment variable KESTRO_TEST_HOOK names a folder. The test writes a request file there ("request":
    an id, a command and its arguments on one line); the program runs it on the message thread and answers
    in "answer" (the id on the first line, the result below), each written through a temporary file.
    Message thread.
*/
class ZLTestHook : private juce::Timer
{
public:
    /** Runs one request; the result is its answer. */
    using Command = std::function<juce::String (const juce::StringArray& arguments)>;

    /** The environment variable that switches the hook on. */
    static constexpr const char* environmentVariable = "KESTRO_TEST_HOOK";

    /** A hook on the folder the environment names, with the program's commands; none without one. */
    static std::unique_ptr<ZLTestHook> createFromEnvironment (ZLStandaloneHolder& holder);

    /** A hook on this folder with only "ping"; it starts polling at once. */
    explicit ZLTestHook (const juce::File& folder);
    ~ZLTestHook() override;

    /** Adds or replaces a command. */
    void addCommand (const juce::String& name, Command command);

    /** Runs a request line ("command arguments…"); unknown commands answer "unknown <command>". */
    juce::String run (const juce::String& line);

    /** The commands for the program behind the holder: "dice", "undo-state", "open-panel", "editor-size",
        "popup <type> [text]", "popups" (how many are shown), "popup-result",
        "transport" (play state and tempo), "render <seconds>" (the player run offline into
        "render.wav" while no audio device is open; answers its peak and RMS level), "current-preset",
        "place <download|search|name|row id>" (a control's centre in editor coordinates) and "gategrid <riff>"
        (the grid's playing position in blocks and its on blocks). */
    void addProgramCommands (ZLStandaloneHolder& holder);

    /** The riff editor's commands: "edit-place" (where the EDIT button is), "riff-editor" (open or closed,
        the edited riff and its note count), "riff-rows" (the lowest and highest pitch shown), "riff-cell <step> <pitch>" (where to click, in the editor's
        coordinates), "riff-note <step>" (the pitch sounding there), "open-blocks <riff>" (every gate block on) and "loop-notes <riff>" (one loop played through the processor while no audio device
        runs it, as "step:pitch" note-ons). */
    void addRiffEditorCommands (ZLStandaloneHolder& holder);

    /** The kept session's commands: "session-state" (a digest of the processor's state and the tempo),
        "session-restored" (what the start found: "restored", "set aside" or "nothing") and
        "session-change" (tempo, a mapping, routing, key zones and remix slots changed). */
    void addSessionCommands (ZLStandaloneHolder& holder);

    static constexpr int pollMs = 20;

private:
    void timerCallback() override;

    juce::File folder;
    std::map<juce::String, Command> commands;

    JUCE_DECLARE_NON_COPYABLE (ZLTestHook)
};
