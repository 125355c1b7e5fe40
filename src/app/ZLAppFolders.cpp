#include "app/ZLAppFolders.h"

#include "app/platform/ZLPlatform.h"
#include "app/platform/ZLStoredFile.h"

namespace
{
juce::File productFolder (const juce::File& base)
{
    if (base == juce::File())
        return {};

    return base.getChildFile ("Zephlorvane").getChildFile ("Kestro 4");
}
} // namespace

ZLAppFolders ZLAppFolders::fromBases (const juce::File& appDataBase, const juce::File& documentsBase)
{
    ZLAppFolders folders;
    folders.appDataFolder = productFolder (appDataBase);
    folders.documentsFolder = productFolder (documentsBase);

    if (folders.appDataFolder != juce::File())
        folders.presetsFolder = folders.appDataFolder.getChildFile ("Presets");

    return folders;
}

int ZLAppFolders::removeStaleTemporaryFiles() const
{
    // Only the program's own files live directly in the application-data folder, so the names the
    // framework gave temporary files in earlier versions are safe to match there; the presets
    // folders also hold the user's files, which may be named anything.
    return ZLStoredFile::removeStaleTemporaryFiles (appDataFolder, ZLStoredFile::Depth::folderOnly,
                                                    ZLStoredFile::FrameworkNames::yes) +
           ZLStoredFile::removeStaleTemporaryFiles (presetsFolder, ZLStoredFile::Depth::withSubfolders) +
           ZLStoredFile::removeStaleTemporaryFiles (ZLPlatform::getTemporaryFolder(),
                                                    ZLStoredFile::Depth::withSubfolders);
}

ZLAppFolders& getAppFolders()
{
    static ZLAppFolders folders =
        ZLAppFolders::fromBases (ZLPlatform::getApplicationDataFolder(), ZLPlatform::getDocumentsFolder());
    return folders;
}
