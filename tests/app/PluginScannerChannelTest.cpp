/*
 * Pins down the bytes that the manager's side and the scanner child exchange, without starting a
 * child. A request is built and read back, then an answer is built, parsed to XML and turned into
 * descriptions again. The remaining tests feed in truncated, empty, malformed and partly foreign
 * input, which has to give empty results or be skipped.
 */
#include "PluginScannerTestSupport.h"

#include "app/ZLPluginScannerChannel.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kestro::test;

namespace
{
// Both descriptions made by the answer test name the same file, like a bundle holding two
// plug-ins, so the uid is what tells them apart.
juce::PluginDescription makeDescription (const juce::String& name, int uid)
{
    juce::PluginDescription d;
    d.name = name;
    d.descriptiveName = name;
    d.pluginFormatName = "VST3";
    d.category = "Instrument|Synth";
    d.manufacturerName = "Zephlorvane";
    d.version = "1.0.0";
    d.fileOrIdentifier = "/plug-ins/Two In One.vst3";
    d.uniqueId = uid;
    d.isInstrument = true;
    d.numInputChannels = 0;
    d.numOutputChannels = 2;
    return d;
}

juce::String answerText (const juce::MemoryBlock& block)
{
    // The size has to be passed because the block has no terminator to stop at.
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()), (int) block.getSize());
}
} // namespace

TEST (PluginScannerChannel, RequestIsTwoZeroTerminatedUtf8Strings)
{
    const juce::String file = juce::CharPointer_UTF8 ("/tmp/Gr\xc3\xbcn Synth.vst3");
    const auto request = ZLPluginScannerChannel::makeRequest ("VST3", file);

    // Built byte by byte with the terminators counted: 4 + 1 for the format and 21 + 1 for the
    // path, 27 in all. The ü takes two bytes, so a size based on characters would come out one
    // short.
    std::string expected = "VST3";
    expected += '\0';
    expected += file.toStdString();
    expected += '\0';

    ASSERT_EQ (request.getSize(), expected.size());
    EXPECT_EQ (std::memcmp (request.getData(), expected.data(), expected.size()), 0);

    juce::String formatName, fileOrIdentifier;
    ZLPluginScannerChannel::readRequest (request, formatName, fileOrIdentifier);
    EXPECT_EQ (formatName, "VST3");
    EXPECT_EQ (fileOrIdentifier, file);
}

TEST (PluginScannerChannel, RequestCutShortReadsAsEmptyStrings)
{
    const char bytes[] = { 'V', 'S', 'T' };
    // Filled beforehand to show that both strings are overwritten. The three bytes have no
    // terminator: the first string takes what is there, and the second, of which nothing arrived,
    // becomes empty.
    juce::String formatName = "x", fileOrIdentifier = "y";
    ZLPluginScannerChannel::readRequest (juce::MemoryBlock (bytes, sizeof (bytes)), formatName,
                                         fileOrIdentifier);
    EXPECT_EQ (formatName, "VST");
    EXPECT_TRUE (fileOrIdentifier.isEmpty());
}

TEST (PluginScannerChannel, AnswerIsUtf8XmlWithOnePluginChildPerDescriptionInOrder)
{
    juce::OwnedArray<juce::PluginDescription> descriptions;
    descriptions.add (new juce::PluginDescription (makeDescription ("First", 11)));
    descriptions.add (new juce::PluginDescription (makeDescription ("Second", 22)));

    const auto answer = ZLPluginScannerChannel::makeAnswer (descriptions);
    const auto text = answerText (answer);

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // Unlike the request, the answer does not end in a zero byte; its length is the block's size.
    EXPECT_NE (static_cast<const char*> (answer.getData())[answer.getSize() - 1], '\0');
    EXPECT_TRUE (text.contains ("\r\n"));
    // With the pairs removed, a CR or LF that stood alone would remain: "a\r\nb\n" becomes "ab\n"
    // and fails.
    EXPECT_FALSE (text.replace ("\r\n", "").containsAnyOf ("\r\n")) << "every line ends with CR LF";

    auto xml = ZLPluginScannerChannel::parseAnswer (answer);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PLUGINS"));
    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_TRUE (xml->getChildElement (0)->hasTagName ("PLUGIN"));

    juce::OwnedArray<juce::PluginDescription> read;
    ZLPluginScannerChannel::readDescriptions (*xml, read);
    ASSERT_EQ (read.size(), 2);
    EXPECT_TRUE (read[0]->isDuplicateOf (*descriptions[0]));
    EXPECT_EQ (read[0]->name, "First");
    EXPECT_EQ (read[1]->name, "Second");
    EXPECT_TRUE (read[1]->isInstrument);
}

TEST (PluginScannerChannel, EmptyOrNonXmlAnswersGiveNothing)
{
    EXPECT_EQ (ZLPluginScannerChannel::parseAnswer ({}), nullptr);

    const juce::String junk = "not xml at all";
    EXPECT_EQ (ZLPluginScannerChannel::parseAnswer ({ junk.toRawUTF8(), junk.getNumBytesAsUTF8() }), nullptr);

    // A child that runs a hostile plug-in may send anything: deep nesting used to crash the parser.
    const auto deep = "<PLUGINS>" + juce::String::repeatedString ("<PLUGIN>", 100000);
    // The 100,000 tags are never closed, so null is the right result in any case; what matters as
    // much is that the call returns at all.
    EXPECT_EQ (ZLPluginScannerChannel::parseAnswer ({deep.toRawUTF8(), deep.getNumBytesAsUTF8()}), nullptr);

    // Children that do not read as descriptions are skipped, the rest kept.
    auto xml = juce::parseXML ("<PLUGINS><SOMETHING/><PLUGIN name=\"Only\" format=\"VST3\"/></PLUGINS>");
    ASSERT_NE (xml, nullptr);
    juce::OwnedArray<juce::PluginDescription> read;
    // Takes XML that is already parsed, so one bad child costs only itself, whereas a text that
    // does not parse is lost as a whole.
    ZLPluginScannerChannel::readDescriptions (*xml, read);
    ASSERT_EQ (read.size(), 1);
    EXPECT_EQ (read[0]->name, "Only");
}
