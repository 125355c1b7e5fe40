/*
 * Feeds hand-written XML to the known-plug-in reader and counts the entries that survive. One test
 * passes parsed documents straight to the filter and covers one kind of bad entry at a time; the
 * other goes through a file on disk and covers the limits on number, size and depth. Entries are
 * built as text from one valid plug-in, so each case differs from it only in the attribute under
 * test. A null result stands for a document refused whole, which differs from a document with no
 * entries left.
 */
#include "AppTestFolders.h"

#include "app/ZLKnownPluginFile.h"
#include "support/FailFast.h"

#include <gtest/gtest.h>

// The known-plug-in file as the manager reads it: only entries that make sense, each once, and no
// more than a plug-in folder could hold.
using kestro::test::ScratchFolder;

namespace
{
// The formats counted as supported; an entry that names another one is dropped.
const juce::StringArray formats{"VST3"};

// The attributes go in as raw XML, so special characters must already be escaped.
juce::String plugin (const juce::String& attributes)
{
    return "<PLUGIN " + attributes + "/>";
}

// The cases replace exact pieces of this text. If its spelling or spacing changes, a replace may
// find nothing and its case would test an unaltered entry.
const juce::String good = "name=\"Sine\" format=\"VST3\" file=\"/usr/lib/vst3/Sine.vst3\" uniqueId=\"1a\" "
                          "numInputs=\"0\" numOutputs=\"2\" isInstrument=\"1\"";

// The null check follows the expectation because a failed EXPECT does not return, and the document
// is dereferenced next.
std::unique_ptr<juce::XmlElement> sanitised (const juce::String& entries)
{
    const auto document = juce::parseXML ("<KNOWNPLUGINS>" + entries + "</KNOWNPLUGINS>");
    EXPECT_NE (document, nullptr);
    return document == nullptr ? nullptr : ZLKnownPluginFile::sanitise (*document, formats);
}
} // namespace

TEST (KnownPluginFile, EntriesThatMakeNoSenseAreDropped)
{
    const struct
    {
        const char* what;
        juce::String entries;
        // Counts all children of the result, blacklist entries included.
        int kept;
    } cases[] = {
        {"a scanned plug-in", plugin (good), 1},
        {"no name", plugin (good.replace ("name=\"Sine\"", "name=\"  \"")), 0},
        {"a format this program has not", plugin (good.replace ("VST3", "AudioUnit")), 0},
        {"a relative path", plugin (good.replace ("/usr/lib/vst3/Sine.vst3", "Sine.vst3")), 0},
        {"no file", plugin (good.replace ("file=\"/usr/lib/vst3/Sine.vst3\"", "")), 0},
        {"negative inputs", plugin (good.replace ("numInputs=\"0\"", "numInputs=\"-3\"")), 0},
        {"absurd outputs", plugin (good.replace ("numOutputs=\"2\"", "numOutputs=\"2000000000\"")), 0},
        {"a name of 100,000 characters",
         plugin (
             good.replace ("name=\"Sine\"", "name=\"" + juce::String::repeatedString ("n", 100000) + "\"")),
         0},
        {"the same plug-in twice", plugin (good) + plugin (good.replace ("Sine\" format", "Other\" format")),
         1},
        {"two plug-ins in one file",
         plugin (good) + plugin (good.replace ("uniqueId=\"1a\"", "uniqueId=\"1b\"")), 2},
        {"an unknown element", "<THING name=\"x\"/>" + plugin (good), 1},
        {"blacklisted files, empty and repeated",
         "<BLACKLISTED id=\"/a.vst3\"/><BLACKLISTED id=\"\"/><BLACKLISTED id=\"/a.vst3\"/>", 1},
    };

    for (const auto& c : cases)
    {
        const auto result = sanitised (c.entries);
        ASSERT_NE (result, nullptr) << c.what;
        EXPECT_EQ (result->getNumChildElements(), c.kept) << c.what;
    }

    // A wrong root element gives null, not an empty list.
    EXPECT_EQ (ZLKnownPluginFile::sanitise (juce::XmlElement ("OTHER"), formats), nullptr);
}

TEST (KnownPluginFile, ReadingIsBoundedAndRefusesWhatNoScanWrites)
{
    ScratchFolder folder;
    const auto file = folder.get().getChildFile (".zlvnkest.pgl");

    // 50,000 distinct plug-ins: only the first ones are kept.
    juce::MemoryOutputStream text;
    text << "<KNOWNPLUGINS>";
    // The file path differs in each entry, which keeps them from being dropped as duplicates.
    for (int i = 0; i < 50000; ++i)
        text << "<PLUGIN name=\"P" << i << "\" format=\"VST3\" file=\"/p/" << i
             << ".vst3\" numOutputs=\"2\"/>";
    // Placed after all the plug-ins, so it survives only if reading goes on past the plug-in
    // limit.
    text << "<BLACKLISTED id=\"/p/bad.vst3\"/></KNOWNPLUGINS>";
    ASSERT_TRUE (file.replaceWithData (text.getData(), text.getDataSize()));

    const auto read = ZLKnownPluginFile::read (file, formats);
    ASSERT_NE (read, nullptr);
    // The plug-ins up to the limit, plus the one blacklist entry.
    EXPECT_EQ (read->getNumChildElements(), ZLKnownPluginFile::maxPlugins + 1);
    EXPECT_EQ (read->getChildElement (0)->getStringAttribute ("name"), "P0");
    EXPECT_EQ (read->getChildByName ("BLACKLISTED")->getStringAttribute ("id"), "/p/bad.vst3");

    // Files beyond the size or depth of the format are refused whole and left alone.
    const kestro::test::FinishWithin bound (20000, "reading damaged known-plug-in files");
    // The padding alone is as long as the byte limit, so the whole exceeds it. The XML is well
    // formed and its plug-in valid, which leaves size as the reason to refuse it.
    const auto tooBig = "<KNOWNPLUGINS>" + plugin (good) + "<!-- " +
                        juce::String::repeatedString ("x", (int) ZLKnownPluginFile::limits.maxBytes) +
                        " --></KNOWNPLUGINS>";
    // Opens 50,000 elements inside one another and closes none of them.
    const auto tooDeep = "<KNOWNPLUGINS>" + plugin (good) + juce::String::repeatedString ("<PLUGIN>", 50000);
    for (const auto& content : {tooBig, tooDeep})
    {
        ASSERT_TRUE (file.replaceWithText (content));
        EXPECT_EQ (ZLKnownPluginFile::read (file, formats), nullptr);
        // An unchanged size shows that a refused file is not rewritten or cut. The content has no
        // line breaks that writing it as text could convert, so the byte counts compare exactly.
        EXPECT_EQ (file.getSize(), (juce::int64) content.getNumBytesAsUTF8());
    }
}
