// Pack images: scaled into the image cache, named without clashes, and handed over only to live owners.
#include "persistence/PackTestSupport.h"
#include "persistence/PresetTestSupport.h"
#include "support/DamagedImages.h"
#include "support/engine/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kestro::test;

namespace
{
// Drives setPackImage from a picked file, or an image in memory, to the pair of name and image
// that its last argument points at. The work runs on the thread pool and its result arrives
// through the message loop, so the tests wait for the pool before they look at the result. The
// fixture adds a work folder for source pictures to the presets folder, which keeps the inputs
// apart from the image cache under test. Failures are read from the popup queue and changes from a
// listener.
struct PackImage : PresetsFolderTest
{
    void SetUp() override
    {
        PresetsFolderTest::SetUp();
        // createTempFile only picks an unused path; the folder exists once createDirectory has
        // run.
        work = juce::File::createTempFile ("images");
        work.createDirectory();
    }
    void TearDown() override
    {
        // The pictures go before the base class clears up, the reverse of the order in SetUp.
        work.deleteRecursively();
        PresetsFolderTest::TearDown();
    }

    juce::File writeImageFile (const juce::String& name, int width, int height) const
    {
        const auto file = work.getChildFile (name);
        const auto bytes = pngBytes (width, height);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    juce::File work;
};

// Records the pack index of each change, so that a test can check both how often the event came
// and for which pack.
struct ImageEvents : ZLPresetManager::Listener
{
    void packImageChanged (int16_t packIndex) override { indices.push_back (packIndex); }
    std::vector<int16_t> indices;
};
} // namespace

TEST_F (PackImage, ImagesAreScaledToFitTheEdgeAndStoredAsPng)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();

    struct Case
    {
        int width, height, expectedWidth, expectedHeight;
    };
    // The longer edge becomes 200 and the other keeps the ratio: 1000x500 shrinks by 5 to 200x100,
    // 300x1200 by 6 to 50x200, and 50x50 is enlarged by 4 to 200x200.
    for (const auto& c : std::vector<Case>{{1000, 500, 200, 100}, {50, 50, 200, 200}, {300, 1200, 50, 200}})
    {
        resetPresetsFolder();
        // With the list emptied the new pack gets index 0, which the uses of packs[0] below rely
        // on.
        presets.packs.clear();
        const auto index = addTestPack (presets, "Pack", {}, {});
        ImageEvents events;
        presets.addListener (&events);

        const auto name = "pic" + juce::String (c.width);
        presets.setPackImage (index, writeImageFile (name + ".png", c.width, c.height), {},
                              &presets.packs[0]->image);
        waitForPool (harness.manager());
        // The listener stays until the pool wait has delivered the result, and must be gone before
        // events leaves scope at the end of the pass.
        presets.removeListener (&events);

        const auto& image = presets.packs[0]->image;
        EXPECT_EQ (image.first, name);
        EXPECT_EQ (image.second.getWidth(), c.expectedWidth);
        EXPECT_EQ (image.second.getHeight(), c.expectedHeight);
        EXPECT_EQ (events.indices, std::vector<int16_t> ({index}));

        // Reading the cached PNG back shows that the file was scaled too, and not just the image
        // held in memory.
        const auto stored =
            juce::ImageFileFormat::loadFrom (presets.imageCacheFolder.getChildFile (name + ".png"));
        EXPECT_EQ (stored.getWidth(), c.expectedWidth);
        EXPECT_EQ (stored.getHeight(), c.expectedHeight);
        EXPECT_TRUE (presets.libraryFile.loadFileAsString().contains ("image=\"" + name + "\""));
        EXPECT_TRUE (takePopups (harness.manager()).empty());
    }
}

TEST_F (PackImage, TheSameFileTwiceGetsANumberedNameAndAnImageWithoutFileIsImg)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    addTestPack (presets, "One", {}, {});
    addTestPack (presets, "Two", {}, {});
    const auto file = writeImageFile ("photo.png", 10, 10);

    presets.setPackImage (0, file, {}, &presets.packs[0]->image);
    // The first image is finished before the second is asked for, so the second request meets a
    // cache where "photo" is already taken.
    waitForPool (harness.manager());
    presets.setPackImage (1, file, {}, &presets.packs[1]->image);
    waitForPool (harness.manager());

    EXPECT_EQ (presets.packs[0]->image.first, "photo");
    EXPECT_EQ (presets.packs[1]->image.first, "photo2");
    EXPECT_TRUE (presets.imageCacheFolder.getChildFile ("photo2.png").existsAsFile());

    // An image handed over without a file is stored under "img".
    std::pair<juce::String, juce::Image> pending;
    // The target here is a local pair outside the pack list, passed with index -1. The 10x10
    // picture still comes back 200 wide.
    presets.setPackImage (-1, {}, juce::ImageFileFormat::loadFrom (file), &pending);
    waitForPool (harness.manager());
    EXPECT_EQ (pending.first, "img");
    EXPECT_EQ (pending.second.getWidth(), 200);
    // The manager was given the address of a local, so it is told to drop it before pending goes
    // out of scope.
    presets.forgetPackImageTarget (&pending);
}

TEST_F (PackImage, ADamagedOrUndecodableFileReportsAndKeepsTheOldImage)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    addTestPack (presets, "One", {}, "old");

    std::vector<std::pair<juce::String, juce::File>> picks;
    for (const auto& damaged : damagedImages())
    {
        const auto file = work.getChildFile ("broken" + juce::String ((int) picks.size()) + ".png");
        file.replaceWithData (damaged.bytes.getData(), damaged.bytes.getSize());
        picks.emplace_back (damaged.what, file);
    }
    const auto fifo = work.getChildFile ("pipe.png");
    // Opening a FIFO for reading normally blocks until a writer appears, so this entry shows
    // whether a job can hang on a file that is not a regular one.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    picks.emplace_back ("a FIFO", fifo);

    for (const auto& [what, file] : picks)
    {
        // Drains older popups, so that the count below belongs to this pick alone.
        takePopups (harness.manager());
        presets.setPackImage (0, file, {}, &presets.packs[0]->image);
        // The pool is polled here rather than through waitForPool because the result is needed: a
        // timeout has to free the stuck job before the test fails.
        if (!pumpUntil ([&] { return harness.manager().getThreadPool().getNumJobs() == 0; }, 20000))
        {
            // A job stuck opening the FIFO returns once a writer comes and goes.
            const int fd = open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                close (fd);
            FAIL() << what << " blocked the job";
        }
        pumpFor (30);

        const auto popups = takePopups (harness.manager());
        ASSERT_EQ (popups.size(), 1u) << what;
        EXPECT_EQ (popups[0].type, ZLPopupType::imageLoadFailed) << what;
        EXPECT_EQ (presets.packs[0]->image.first, "old") << what;
        EXPECT_FALSE (presets.imageCacheFolder.getChildFile (file.getFileName()).exists()) << what;
    }
}

TEST_F (PackImage, WithoutFileAndImageTheImageIsClearedAndThePackSaved)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    addTestPack (presets, "One", {}, "old");
    // Gives the pack a valid image first, so that the check for an invalid one proves it was
    // cleared.
    presets.packs[0]->image.second = juce::Image (juce::Image::ARGB, 4, 4, true);
    ImageEvents events;
    presets.addListener (&events);

    presets.setPackImage (0, work.getChildFile ("missing.png"), {}, &presets.packs[0]->image);
    // The listener leaves before the pool is waited for, so the single event must arrive during
    // the setPackImage call itself.
    presets.removeListener (&events);
    waitForPool (harness.manager());

    EXPECT_TRUE (presets.packs[0]->image.first.isEmpty());
    EXPECT_FALSE (presets.packs[0]->image.second.isValid());
    EXPECT_EQ (events.indices, std::vector<int16_t> ({0}));
    EXPECT_TRUE (presets.libraryFile.loadFileAsString().contains ("image=\"\""));
}

TEST_F (PackImage, AnOwnerThatWentBeforeTheImageWasReadyGetsNothing)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    const auto file = writeImageFile ("late.png", 10, 10);

    // A caller's pair that is forgotten before the message thread gets the result.
    auto pending = std::make_unique<std::pair<juce::String, juce::Image>>();
    presets.setPackImage (-1, file, {}, pending.get());
    presets.forgetPackImageTarget (pending.get());
    // No messages are pumped between the request and this line, so the result is still
    // undelivered. A late write to the pair would replace this marker.
    pending->first = "untouched";
    waitForPool (harness.manager());
    EXPECT_EQ (pending->first, "untouched");

    // A pack deleted while its image was being made.
    addTestPack (presets, "Gone", {}, {});
    presets.setPackImage (0, file, {}, &presets.packs[0]->image);
    presets.deletePack (0, false);
    // The new pack takes index 0 again, so a result matched by index alone would land in the wrong
    // pack.
    addTestPack (presets, "Next", {}, {});
    waitForPool (harness.manager());
    EXPECT_TRUE (presets.packs[0]->image.first.isEmpty());
}
