#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The process-wide scan-settings file ".zlvnkest.plugin-scan.settings" in the application-data folder,
    created on the first call and kept until the program ends. A stored file that is not a small
    regular XML file is left alone and the folders are then not remembered during this run.
    Message thread. */
juce::PropertiesFile* getScanSettingsFile();

/** The folders last scanned for the format, else the format's default folders. A stored value of
    blanks only is removed. Message thread. */
juce::FileSearchPath getLastSearchPath (juce::PropertiesFile& settings, juce::AudioPluginFormat& format);

/** Stores the folders scanned for the format; a path without folders removes the key. */
void setLastSearchPath (juce::PropertiesFile& settings, juce::AudioPluginFormat& format,
                        const juce::FileSearchPath& path);

/** The settings key of a format: "lastPluginScanPath_" + its name. */
juce::String lastSearchPathKey (juce::AudioPluginFormat& format);
