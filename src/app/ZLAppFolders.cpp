#include "app/ZLAppFolders.h"

#include "app/platform/ZLPlatform.h"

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

ZLAppFolders& getAppFolders()
{
    static ZLAppFolders folders =
        ZLAppFolders::fromBases (ZLPlatform::getApplicationDataFolder(), ZLPlatform::getDocumentsFolder());
    return folders;
}
