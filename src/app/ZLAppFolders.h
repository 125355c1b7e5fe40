#pragma once

#include <juce_core/juce_core.h>

/** Where the program keeps its files. Nothing here creates a folder. */
struct ZLAppFolders
{
    /** application data / "Zephlorvane" / "Kestro 4"; empty when the system gives no such folder. */
    juce::File appDataFolder;
    /** documents / "Zephlorvane" / "Kestro 4"; empty when the system gives no such folder. */
    juce::File documentsFolder;
    /** appDataFolder / "Presets". */
    juce::File presetsFolder;

    /** The folder set under the given application-data and documents bases. An empty base gives an
        empty folder, never one at the file-system root. */
    /** Removes the temporary files that killed saves left in the folders the program writes into
        (the application-data folder, the presets folders below it and the private temporary
        folder); files of saves still running in another instance stay. Returns how many went. */
    int removeStaleTemporaryFiles() const;

    static ZLAppFolders fromBases (const juce::File& appDataBase, const juce::File& documentsBase);
};

/** The process-wide folder set, built on the first call from the platform's known folders.
    Safe from any thread. */
ZLAppFolders& getAppFolders();
