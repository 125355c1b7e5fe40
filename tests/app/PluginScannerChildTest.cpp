#include "PluginScannerTestSupport.h"

#include <gtest/gtest.h>

// The real scanner child, spoken to through the bare framework channel, so its requests and answers
// are checked byte for byte rather than through our own coordinator.
using namespace kestro::test;

namespace
{
juce::MemoryBlock handMadeRequest (const juce::String& formatName, const juce::String& file)
{
    juce::MemoryBlock block;
    block.append (formatName.toRawUTF8(), formatName.getNumBytesAsUTF8());
    block.append ("", 1);
    block.append (file.toRawUTF8(), file.getNumBytesAsUTF8());
    block.append ("", 1);
    return block;
}

juce::String textOf (const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()), (int) block.getSize());
}

class ScannerChild : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (scannerChildExecutable().existsAsFile());
        ASSERT_TRUE (child.launch());
    }

    /** Sends one request and returns the answers so far once the next one has come. */
    std::vector<juce::MemoryBlock> ask (const juce::MemoryBlock& request)
    {
        EXPECT_TRUE (child.send (request));
        return child.waitForAnswers (++answersExpected);
    }

    TestVst3Folder folder;
    RawScannerCoordinator child;
    size_t answersExpected = 0;
};
} // namespace

TEST_F (ScannerChild, AnswersTheSineWithOneUtf8PluginElement)
{
    const auto sine = folder.installSine();
    const auto answers = ask (handMadeRequest ("VST3", sine.getFullPathName()));
    ASSERT_EQ (answers.size(), 1u);

    const auto& answer = answers[0];
    ASSERT_GT (answer.getSize(), 0u);
    EXPECT_NE (static_cast<const char*> (answer.getData())[answer.getSize() - 1], '\0');

    const auto text = textOf (answer);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;

    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PLUGINS"));
    ASSERT_EQ (xml->getNumChildElements(), 1);
    ASSERT_TRUE (xml->getChildElement (0)->hasTagName ("PLUGIN"));

    juce::PluginDescription description;
    ASSERT_TRUE (description.loadFromXml (*xml->getChildElement (0)));
    EXPECT_EQ (description.name, sineName);
    EXPECT_EQ (description.manufacturerName, sineManufacturer);
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_EQ (description.fileOrIdentifier, sine.getFullPathName());
}

TEST_F (ScannerChild, FilesWithoutPluginsGetOneEmptyAnswerEach)
{
    struct Case
    {
        const char* what;
        juce::String formatName;
        juce::File file;
    };

    const Case cases[] = {
        { "unknown format", "NoSuchFormat", folder.installSine() },
        { "not a plug-in", "VST3", folder.installNotAPlugin() },
        { "missing file", "VST3", folder.get().getChildFile ("Missing.vst3") },
        { "factory answers late with nothing", "VST3", folder.installMisbehaving ("slow") },
    };

    for (const auto& c : cases)
    {
        const auto answers = ask (handMadeRequest (c.formatName, c.file.getFullPathName()));
        ASSERT_EQ (answers.size(), answersExpected) << c.what;

        auto xml = juce::parseXML (textOf (answers.back()));
        ASSERT_NE (xml, nullptr) << c.what;
        EXPECT_TRUE (xml->hasTagName ("PLUGINS")) << c.what;
        EXPECT_EQ (xml->getNumChildElements(), 0) << c.what;
    }
}

TEST_F (ScannerChild, IgnoresAnEmptyRequest)
{
    const auto sine = folder.installSine();
    ASSERT_TRUE (child.send ({}));

    // Had the empty request been answered, the sine's answer would be the second one.
    const auto answers = ask (handMadeRequest ("VST3", sine.getFullPathName()));
    ASSERT_EQ (answers.size(), 1u);
    auto xml = juce::parseXML (textOf (answers[0]));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 1);
}

TEST (ScannerChildAlone, QuitsWhenItsParentLeavesWhileAPluginIsStuck)
{
    // "hang" is stuck on the child's channel thread, "stall" on its message thread; either way a
    // child nobody listens to any more must not live on.
    for (const auto* kind : { "hang", "stall" })
    {
        ASSERT_TRUE (kestro::test::pumpUntil ([] { return runningScannerChildren() == 0; }, 30000));

        StallRelease release;
        TestVst3Folder folder;
        const auto bundle = folder.installMisbehaving (kind);

        auto child = std::make_unique<RawScannerCoordinator>();
        ASSERT_TRUE (child->launch());
        ASSERT_TRUE (child->send (handMadeRequest ("VST3", bundle.getFullPathName())));
        kestro::test::pumpFor (500); // into the bundle
        EXPECT_EQ (runningScannerChildren(), 1) << kind;

        child.reset();
        EXPECT_TRUE (kestro::test::pumpUntil ([] { return runningScannerChildren() == 0; }, 30000)) << kind;
    }
}
