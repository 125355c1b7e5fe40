#include "support/engine/AppTestFolders.h"

#include "app/platform/ZLPlatform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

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
        // A name of its own per process: suites run side by side under ctest.
        auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getChildFile ("kestro-tests-" + juce::Uuid().toString());
        if (! root.createDirectory())
        {
            // Without the redirect the tests would write into the real home folder.
            std::fprintf (stderr, "cannot create the test folder %s\n", root.getFullPathName().toRawUTF8());
            std::abort();
        }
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
