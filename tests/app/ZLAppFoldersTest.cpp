/*
 * These tests redirect the platform's base folders to a test root and check which paths come out:
 * application data, documents, presets, settings and the temporary folder. The override is
 * process-wide state, so tests that need it set it themselves before asking for a folder. The
 * application folders are different: they are built once and then shared, so the first test
 * derives its root from the result. Other tests cover empty bases, a temporary folder that was
 * deleted or replaced by a link, and the fallback for dialogs.
 */
#include "AppTestFolders.h"

#include "app/ZLAppFolders.h"
#include "app/ZLGlobalSettingsManager.h"
#include "app/platform/ZLPlatform.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using kestro::test::appTestRoot;

TEST (ZLAppFolders, LieUnderTheOverriddenKnownFolders)
{
    const auto& folders = getAppFolders();
    // Built from whichever override was active at the first use, never from the real home folder.
    const auto root = folders.appDataFolder.getParentDirectory().getParentDirectory().getParentDirectory();

    // Going up three parents strips "Kestro 4", "Zephlorvane" and "AppData", so root is the
    // override's base. Documents must hang off that same base.
    EXPECT_EQ (folders.appDataFolder, root.getChildFile ("AppData/Zephlorvane/Kestro 4"));
    EXPECT_EQ (folders.documentsFolder, root.getChildFile ("Documents/Zephlorvane/Kestro 4"));
    EXPECT_EQ (folders.presetsFolder, folders.appDataFolder.getChildFile ("Presets"));
    EXPECT_TRUE (root.isAChildOf (juce::File::getSpecialLocation (juce::File::tempDirectory)));

    // The platform's folders under the override, exactly.
    ZLPlatform::overrideFolders (appTestRoot());
    EXPECT_EQ (ZLPlatform::getApplicationDataFolder(), appTestRoot().getChildFile ("AppData"));
    EXPECT_EQ (ZLPlatform::getDocumentsFolder(), appTestRoot().getChildFile ("Documents"));
    EXPECT_EQ (ZLPlatform::getPicturesFolder(), appTestRoot().getChildFile ("Pictures"));
}

TEST (ZLAppFolders, SettingsSingletonKeepsItsFileInTheApplicationDataFolder)
{
    const auto& settings = ZLGlobalSettingsManager::getInstance();
    EXPECT_EQ (settings.settingsFile, getAppFolders().appDataFolder.getChildFile ("settings.zlx"));
}

TEST (ZLAppFolders, AnEmptyBaseGivesEmptyFoldersNotOnesAtTheRoot)
{
    const auto folders = ZLAppFolders::fromBases ({}, {});
    EXPECT_EQ (folders.appDataFolder, juce::File());
    EXPECT_EQ (folders.documentsFolder, juce::File());
    EXPECT_EQ (folders.presetsFolder, juce::File());

    // Such settings neither read nor write anything.
    ZLGlobalSettingsManager settings ({});
    // Without a file there is nowhere to write, so save() reports failure, while the setter below
    // still changes the value in memory.
    EXPECT_FALSE (settings.save());
    settings.setExtraFontHeight (10);
    EXPECT_EQ (settings.extraFontHeight.load(), 10);
}

TEST (ZLPlatform, TemporaryFolderIsPrivateToTheUser)
{
    ZLPlatform::overrideFolders (appTestRoot());
    const auto temp = ZLPlatform::getTemporaryFolder();
    ASSERT_TRUE (temp.isDirectory());
    EXPECT_TRUE (temp.isAChildOf (appTestRoot()));
    EXPECT_EQ (temp.getFileName(), "Temp");

    struct stat info
    {
    };
    ASSERT_EQ (::stat (temp.getFullPathName().toRawUTF8(), &info), 0);
    // The mask drops the file type bits from st_mode and keeps the permissions; 0700 means full
    // access for the owner and none for group or others.
    EXPECT_EQ (info.st_mode & 0777, 0700u);

    // Removed behind our back: made again on the next request.
    temp.deleteRecursively();
    EXPECT_TRUE (ZLPlatform::getTemporaryFolder().isDirectory());
}

TEST (ZLPlatform, TemporaryFolderRefusesALinkPlantedInItsPlace)
{
    ZLPlatform::overrideFolders (appTestRoot());
    const auto temp = ZLPlatform::getTemporaryFolder();
    const auto elsewhere = appTestRoot().getChildFile ("planted");
    ASSERT_TRUE (elsewhere.createDirectory());
    ASSERT_TRUE (temp.deleteRecursively());
    // The link is created at temp and points to elsewhere. The real folder has to be deleted
    // first, because the overwrite flag replaces an existing link but not a real directory.
    ASSERT_TRUE (elsewhere.createSymbolicLink (temp, true));

    const auto again = ZLPlatform::getTemporaryFolder();
    // The answer must be another, real directory under the same root; returning temp would send
    // files through the link into "planted".
    EXPECT_NE (again, temp);
    EXPECT_TRUE (again.isDirectory());
    EXPECT_FALSE (again.isSymbolicLink());
    EXPECT_TRUE (again.isAChildOf (appTestRoot()));

    // This removes the link itself, not its target, so a later test with the same root finds
    // nothing in the way of Temp.
    temp.deleteFile();
    elsewhere.deleteRecursively();
    again.deleteRecursively();
}

TEST (ZLPlatform, PathRules)
{
    EXPECT_TRUE (ZLPlatform::isAbsolutePath ("/usr/lib"));
    EXPECT_FALSE (ZLPlatform::isAbsolutePath ("relative/name"));
    EXPECT_EQ (ZLPlatform::getRootFolder().getFullPathName(), "/");
    EXPECT_TRUE (ZLPlatform::getDefaultVst3Folders().contains ("/usr/lib/vst3"));
    EXPECT_FALSE (ZLPlatform::getUserName().isEmpty());
}

TEST (ZLPlatform, DialogsOpenInTheHomeFolderWhenTheKnownFolderIsMissing)
{
    // A fresh account often has no documents folder: a save dialog proposing a file there fails.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto existing = appTestRoot().getChildFile ("DialogsExisting");
    ASSERT_TRUE (existing.createDirectory());
    const auto aFile = existing.getChildFile ("plain.txt");
    ASSERT_TRUE (aFile.replaceWithText ("x"));

    EXPECT_EQ (ZLPlatform::getFolderForDialogs (existing), existing);
    EXPECT_EQ (ZLPlatform::getFolderForDialogs (appTestRoot().getChildFile ("NoSuchFolder")), home);
    // A path that exists but is a plain file counts as missing, just like the empty path below.
    EXPECT_EQ (ZLPlatform::getFolderForDialogs (aFile), home);
    EXPECT_EQ (ZLPlatform::getFolderForDialogs ({}), home);
}
