/*
 * Keeps the plug-in folders last scanned for each format in a settings file that is built once,
 * after a check of what is on disk. Reading and storing work on whichever settings object the
 * caller passes and meet at one key made from the format's name. When no value is stored, reading
 * falls back to the format's default folders.
 */
#include "ui/plugins/ZLPluginScanSettings.h"

#include "app/ZLAppFolders.h"
#include "app/platform/ZLStoredFile.h"

namespace
{
constexpr ZLStoredFile::Limits settingsLimits{64 * 1024, 4};

std::unique_ptr<juce::PropertiesFile> makeSettingsFile()
{
    juce::PropertiesFile::Options options;
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 1000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;

    const auto folder = getAppFolders().appDataFolder;
    if (folder == juce::File())
        return std::make_unique<juce::PropertiesFile> (juce::File(), options);

    folder.createDirectory();
    const auto file = folder.getChildFile (".zlvnkest.plugin-scan.settings");

    // The framework reads the file itself and would block on a FIFO or parse a file of any depth,
    // so it only gets files that passed the stored-file checks.
    auto why = ZLStoredFile::Refusal::none;
    const bool usable = ZLStoredFile::readXml (file, settingsLimits, &why) != nullptr
                        || why == ZLStoredFile::Refusal::missing;
    // A missing file counts as usable, so the first run can create it. A refused one is replaced
    // by an empty path, which leaves the settings in memory only.
    return std::make_unique<juce::PropertiesFile> (usable ? file : juce::File(), options);
}
} // namespace

juce::PropertiesFile* getScanSettingsFile()
{
    static const auto settings = makeSettingsFile();
    return settings.get();
}

juce::String lastSearchPathKey (juce::AudioPluginFormat& format)
{
    return "lastPluginScanPath_" + format.getName();
}

juce::FileSearchPath getLastSearchPath (juce::PropertiesFile& settings, juce::AudioPluginFormat& format)
{
    const auto key = lastSearchPathKey (format);

    // A blank value would otherwise be returned as an empty path; with the key gone, getValue
    // below yields the default folders.
    if (settings.containsKey (key) && settings.getValue (key).trim().isEmpty())
        settings.removeValue (key);

    return juce::FileSearchPath (settings.getValue (key, format.getDefaultLocationsToSearch().toString()));
}

void setLastSearchPath (juce::PropertiesFile& settings, juce::AudioPluginFormat& format,
                        const juce::FileSearchPath& path)
{
    const auto key = lastSearchPathKey (format);

    if (path.getNumPaths() == 0)
        settings.removeValue (key);
    else
        settings.setValue (key, path.toString());
}
