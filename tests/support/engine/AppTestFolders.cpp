#include "support/engine/AppTestFolders.h"

#include "app/platform/ZLPlatform.h"

#include <gtest/gtest.h>

namespace kestro::test
{
namespace
{
juce::File& rootStorage()
{
    static juce::File root;
    return root;
}

// Points the platform's folders at a temporary folder before any test can read them, so no test
// touches the real home folder.
class AppFoldersEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getNonexistentChildFile ("kestro-tests", "", false);
        ASSERT_TRUE (root.createDirectory());
        rootStorage() = root;
        ZLPlatform::overrideFolders (root);
    }

    void TearDown() override
    {
        ZLPlatform::overrideFolders ({});
        rootStorage().deleteRecursively();
    }
};

[[maybe_unused]] auto* const environment = testing::AddGlobalTestEnvironment (new AppFoldersEnvironment());
} // namespace

juce::File appTestRoot()
{
    return rootStorage();
}

ScratchFolder::ScratchFolder()
    : folder (appTestRoot().getChildFile ("scratch").getNonexistentChildFile ("case", "", false))
{
    folder.createDirectory();
}

ScratchFolder::~ScratchFolder()
{
    folder.deleteRecursively();
}
} // namespace kestro::test
