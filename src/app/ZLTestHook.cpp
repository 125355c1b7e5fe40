/*
 * Lets an outside test drive the running program through two files in a folder. A timer polls for
 * "request", runs the command line in it and puts the result in "answer" under the same id.
 * Commands are functions kept by name; they run on the message thread, where the timer fires, and
 * can therefore reach the processor, manager and editor directly. The hook exists only when an
 * environment variable names an existing folder.
 */
#include "app/ZLTestHook.h"

#include "app/ZLStandaloneHolder.h"
#include "engine/ZLManager.h"
#include "engine/ZLProcessor.h"
#include "ui/editor/ZLEditor.h"
#include "ui/editor/ZLPopupComponent.h"

namespace
{
/** One value for the six riffs' notes, so a test can tell two arrangements apart. */
juce::String riffFingerprint (ZLManager& manager)
{
    // Captures the state into a local undo entry and reads the notes from there.
    ZLUndoEntry entry;
    manager.getUndoHistory().captureState (entry);

    juce::uint64 hash = 14695981039346656037ull;
    const auto mix = [&hash] (juce::uint64 value)
    {
        // Combining and then multiplying makes the order of the values count, so the same notes in
        // another order should give another result.
        hash ^= value;
        hash *= 1099511628211ull;
    };

    for (const auto& riff : entry.riffs)
    {
        // The note count goes in first to mark where each riff begins; otherwise a note moved from
        // the end of one riff to the start of the next would leave the value unchanged.
        mix (riff.notes.size());
        for (const auto& note : riff.notes)
        {
            mix (note.start);
            mix (note.length);
            mix (note.pitch);
        }
    }
    return juce::String::toHexString (static_cast<juce::int64> (hash));
}

// Writes the text to a temporary file and then moves it over the target, so a reader polling for
// the target does not find it half written. False when either step fails.
bool writeThroughTemporary (const juce::File& target, const juce::String& text)
{
    const juce::TemporaryFile temporary (target);
    return temporary.getFile().replaceWithText (text, false, false, "\n") &&
           temporary.overwriteTargetFileWithTemporary();
}
} // namespace

std::unique_ptr<ZLTestHook> ZLTestHook::createFromEnvironment (ZLStandaloneHolder& holder)
{
    const auto path = juce::SystemStats::getEnvironmentVariable (environmentVariable, {});
    // The absolute-path test comes before a File is built from the text, since juce::File expects
    // an absolute path.
    if (path.isEmpty() || !juce::File::isAbsolutePath (path) || !juce::File (path).isDirectory())
        return nullptr;

    auto hook = std::make_unique<ZLTestHook> (juce::File (path));
    // The commands keep a pointer to the holder, so the holder must outlive the hook.
    hook->addProgramCommands (holder);
    return hook;
}

ZLTestHook::ZLTestHook (const juce::File& f)
    : folder (f)
{
    addCommand ("ping", [] (const juce::StringArray&) { return juce::String ("pong"); });
    startTimer (pollMs);
}

ZLTestHook::~ZLTestHook()
{
    stopTimer();
}

void ZLTestHook::addCommand (const juce::String& name, Command command)
{
    // A second command with the same name replaces the first.
    commands[name] = std::move (command);
}

juce::String ZLTestHook::run (const juce::String& line)
{
    // Text between double quotes stays one word, so popup 2 "two words" gives the name popup and
    // two arguments.
    auto words = juce::StringArray::fromTokens (line.trim(), " ", "\"");
    words.removeEmptyStrings();
    if (words.isEmpty())
        return "unknown";

    const auto name = words[0];
    words.remove (0);
    const auto found = commands.find (name);
    if (found == commands.end())
        return "unknown " + name;

    return found->second (words);
}

void ZLTestHook::timerCallback()
{
    const auto request = folder.getChildFile ("request");
    if (!request.existsAsFile())
        return;

    const auto text = request.loadFileAsString();
    // Deleted before the command runs, so that the next tick does not run it again and a request
    // written in the meantime is not lost.
    request.deleteFile();

    const auto id = text.upToFirstOccurrenceOf (" ", false, false).trim();
    const auto answer = run (text.fromFirstOccurrenceOf (" ", false, false));
    writeThroughTemporary (folder.getChildFile ("answer"), id + "\n" + answer);
}

void ZLTestHook::addProgramCommands (ZLStandaloneHolder& holder)
{
    auto* const h = &holder;

    addCommand ("dice",
                [h] (const juce::StringArray&)
                {
                    // A dice result on the selected riff, as one undo step.
                    auto& manager = h->getProcessor().getManager();
                    manager.beginUndoTransaction();
                    manager.getRiff (manager.getSelectedRiff()).generateSequence (5);
                    manager.endUndoTransaction();
                    // The same value undo-state reports, so a test can check that an undo or redo
                    // brought this arrangement back.
                    return riffFingerprint (manager);
                });

    addCommand ("undo-state",
                [h] (const juce::StringArray&)
                {
                    auto& manager = h->getProcessor().getManager();
                    auto& history = manager.getUndoHistory();
                    return "undo " + juce::String (history.getNumUndoEntries()) + " redo " +
                           juce::String (history.getNumRedoEntries()) + " riffs " + riffFingerprint (manager);
                });

    addCommand ("open-panel",
                [h] (const juce::StringArray&)
                {
                    auto* editor = h->getEditor();
                    // The panel is reported as the number of its enum value, or "none" while no
                    // editor is open.
                    return editor == nullptr ? juce::String ("none")
                                             : juce::String (static_cast<int> (editor->getOpenPanel()));
                });

    addCommand ("editor-size",
                [h] (const juce::StringArray&)
                {
                    auto* editor = h->getEditor();
                    return editor == nullptr
                               ? juce::String ("none")
                               : juce::String (editor->getWidth()) + " " + juce::String (editor->getHeight());
                });

    addCommand ("popups",
                [h] (const juce::StringArray&)
                {
                    auto* editor = h->getEditor();
                    return editor == nullptr ? juce::String ("none")
                                             : juce::String (static_cast<int> (
                                                   editor->getPopupComponent().getPopups().size()));
                });

    // Shared by both popup commands and the callbacks of pending popups, so the string stays alive
    // for a popup answered after the hook is gone.
    auto lastResult = std::make_shared<juce::String> ("none");

    addCommand ("popup",
                [h, lastResult] (const juce::StringArray& arguments)
                {
                    *lastResult = "none";
                    // Out-of-range numbers are clamped, so 300 becomes 255. A missing argument
                    // reads as an empty string, which gives type 0.
                    const auto type =
                        static_cast<ZLPopupType> (juce::jlimit (0, 255, arguments[0].getIntValue()));
                    // The result arrives through this callback; until then popup-result answers
                    // "none". With several popups pending, the last one answered sets the value.
                    h->getProcessor().getManager().addPopupMessage (type, arguments[1],
                                                                    [lastResult] (int result)
                                                                    { *lastResult = juce::String (result); });
                    return juce::String ("queued");
                });

    addCommand ("popup-result", [lastResult] (const juce::StringArray&) { return *lastResult; });
}
