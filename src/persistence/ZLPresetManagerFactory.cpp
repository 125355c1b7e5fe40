// The folders of the library and the factory presets that the program carries.
#include "persistence/ZLPresetManager.h"

#include "app/FactoryPresetData.h"
#include "engine/ZLManager.h"

void ZLPresetManager::createFolders()
{
    for (const auto* folder : {&factoryFolder, &userFolder, &imageCacheFolder})
    {
        if (!folder->createDirectory())
        {
            manager.addPopupMessage (ZLPopupType::presetSystemFailed, {}, nullptr);
            return;
        }
    }
}

void ZLPresetManager::installFactoryPresets()
{
    for (int i = 0; FactoryPresetData::namedResourceList[i] != nullptr; ++i)
    {
        int size = 0;
        const auto* data = FactoryPresetData::getNamedResource (FactoryPresetData::namedResourceList[i], size);
        if (data == nullptr || size < 1)
            continue;

        // A file of the right size is taken as installed, so a start writes nothing it need not.
        const auto target = factoryFolder.getChildFile (FactoryPresetData::fileNames[i]);
        if (target.existsAsFile() && target.getSize() == (juce::int64) size)
            continue;

        // Through a hidden temporary file that then replaces the target; not flushed to the disk one
        // by one: a file cut short by a crash differs in size and is written again at the next start.
        target.replaceWithData (data, (size_t) size);
    }
}

void ZLPresetManager::scanFactoryPresets()
{
    for (const auto& file :
         factoryFolder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false, "*.zlp"))
        factoryPresets.insert ("F" + file.getFileNameWithoutExtension());
}

void ZLPresetManager::setUpLibrary()
{
    startLibraryWriter();
    createFolders();
    installFactoryPresets();
    scanFactoryPresets();

    // The state of the moment, with every riff still empty, is the zero state of this start.
    if (!savePreset (zeroStateId, {0, 0, 0}))
        manager.addPopupMessage (ZLPopupType::presetSystemFailed, {}, nullptr);

    readLibrary();
}
