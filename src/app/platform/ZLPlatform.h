#pragma once

#include <juce_core/juce_core.h>

namespace juce
{
class Component;
class Colour;
} // namespace juce

/** The one place that asks the operating system anything: known folders, the private temporary
    folder, the user's name, path rules and window decoration.

    Tests call `overrideFolders` before anything reads a folder, so nothing touches the real home
    folder. Safe from any thread.
*/
class ZLPlatform
{
public:
    ZLPlatform() = delete;

    /** The user's application-data folder; empty when the system gives none. */
    static juce::File getApplicationDataFolder();
    /** The user's documents folder; empty when the system gives none. */
    static juce::File getDocumentsFolder();
    /** The user's pictures folder; empty when the system gives none. */
    static juce::File getPicturesFolder();

    /** The folder a file dialog opens in: the given folder when it exists, else the user's home
        folder (a fresh account may have no documents or pictures folder, and a dialog that proposes a
        file in a missing folder cannot save there). */
    static juce::File getFolderForDialogs (const juce::File& preferred);

    /** A temporary folder only this user can enter (mode 0700), created on first use. */
    static juce::File getTemporaryFolder();

    /** The name the user is logged in with. */
    static juce::String getUserName();

    /** True when the text names an absolute path. */
    static bool isAbsolutePath (const juce::String& path);
    /** The file's path with every link, "." and ".." resolved; empty when it cannot be resolved
        (missing, or a loop of links). Two paths name the same file or folder when these agree. */
    static juce::String getRealPath (const juce::File& file);

    /** The root of the file system. */
    static juce::File getRootFolder();

    /** The folders searched for VST3 plug-ins by default. */
    static juce::StringArray getDefaultVst3Folders();

    /** Window border colour: the window manager draws its own border here, so nothing is done. */
    static void setWindowBorderColour (juce::Component& window, juce::Colour colour);

    /** Points every known folder (and the temporary folder) below root: application data in
        root/"AppData", documents in root/"Documents", pictures in root/"Pictures", temporary files in
        root/"Temp". For tests; call before the first folder is read. An empty file removes the
        override. */
    static void overrideFolders (const juce::File& root);
};
