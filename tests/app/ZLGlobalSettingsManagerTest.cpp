/*
 * Drives the settings manager against real files and compares its public atomic values with what
 * is on disk. The manager reads its file while it is being constructed, so a test first puts a
 * file, a folder, a FIFO or a link at the fixture's path, or leaves it empty, and then builds the
 * manager. Setters save and then notify. Assigning an atomic value directly does neither, so the
 * tests that do so call save() themselves and look at its result.
 */
#include "AppTestFolders.h"

#include "app/ZLGlobalSettingsManager.h"
#include "support/FailFast.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace
{
// Turns each callback into a short string such as "font 10", so one vector comparison checks the
// kind, value, order and number of notifications.
struct Heard : ZLGlobalSettingsManager::Listener
{
    std::vector<juce::String> calls;
    void displayHintsChanged (bool v) override { calls.push_back ("hints " + juce::String ((int) v)); }
    void extraFontHeightChanged (int v) override { calls.push_back ("font " + juce::String (v)); }
    void autosaveRemixChanged (bool v) override { calls.push_back ("autosave " + juce::String ((int) v)); }
    // The uint8_t promotes to int, so 1 is logged as "engine 1" and not as a character.
    void randomizationEngineChanged (uint8_t v) override { calls.push_back ("engine " + juce::String (v)); }
    void gategridPreviewNotesAsDotsChanged (bool v) override
    {
        calls.push_back ("dots " + juce::String ((int) v));
    }
};

class SettingsFile : public testing::Test
{
protected:
    juce::File file() const { return scratch.get().getChildFile ("settings.zlx"); }

    // The attributes go into the root tag as raw text, so callers supply their own quotes. A
    // failed ASSERT_TRUE returns from this helper but does not end the calling test.
    void store (const juce::String& attributes) const
    {
        ASSERT_TRUE (file().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KestroSettings " +
                                             attributes + "/>\n"));
    }

    // Gives null when the file cannot be parsed, which is why callers assert on the pointer before
    // using it.
    std::unique_ptr<juce::XmlElement> stored() const { return juce::XmlDocument::parse (file()); }

    // googletest builds a new fixture object for each test, so no test sees a file that another
    // one stored.
    kestro::test::ScratchFolder scratch;
};
} // namespace

TEST_F (SettingsFile, NoFileGivesTheDefaultsAndCreatesNothing)
{
    ZLGlobalSettingsManager settings (file());

    EXPECT_EQ (settings.extraFontHeight.load(), 0);
    EXPECT_TRUE (settings.displayHints.load());
    EXPECT_FALSE (settings.autosaveRemix.load());
    EXPECT_FALSE (settings.gategridPreviewNotesAsDots.load());
    EXPECT_EQ (settings.randomizationEngine.load(), 0);
    EXPECT_FALSE (file().exists());
}

TEST_F (SettingsFile, AChangeWritesTheFiveAttributesInOrder)
{
    ZLGlobalSettingsManager settings (file());
    // 10 differs from the default 0, so the setter saves. The other four attributes are written
    // too, with their defaults.
    settings.setExtraFontHeight (10);

    auto xml = stored();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "KestroSettings");
    EXPECT_EQ (xml->getNumChildElements(), 0);

    const juce::StringArray expectedNames{"extraFontHeight", "autosaveRemix", "displayHints",
                                          "gategridPreviewNotesAsDots", "randomizationEngine"};
    const juce::StringArray expectedValues{"10", "0", "1", "0", "0"};
    // Fatal on purpose: the loop below indexes both lists by position and relies on equal lengths.
    ASSERT_EQ (xml->getNumAttributes(), expectedNames.size());
    for (int i = 0; i < expectedNames.size(); ++i)
    {
        EXPECT_EQ (xml->getAttributeName (i), expectedNames[i]);
        EXPECT_EQ (xml->getAttributeValue (i), expectedValues[i]);
    }

    // Compared as raw text, because the parsed element no longer shows the declaration or its CR
    // LF line end.
    const auto text = file().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ (scratch.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (SettingsFile, StoredEnlargementIsClampedAndReadLikeAtoi)
{
    // Blanks are skipped, leading digits count and the result is held to 0..20: "15px" gives 15,
    // "35" gives 20, "abc" gives 0. Numbers too big for an int must land on the limit of their own
    // sign and not wrap round.
    const std::vector<std::pair<const char*, int>> cases{
        {"-5", 0},
        {"35", 20},
        {"12", 12},
        {"abc", 0},
        {"", 0},
        {" 7", 7},
        {"15px", 15},
        {"99999999999999999999", 20},
        {"-99999999999999999999", 0},
    };

    for (const auto& [text, expected] : cases)
    {
        store ("extraFontHeight=\"" + juce::String (text) + "\"");
        ZLGlobalSettingsManager settings (file());
        EXPECT_EQ (settings.extraFontHeight.load(), expected) << "stored: \"" << text << "\"";
    }
}

TEST_F (SettingsFile, StoredFlagsAreReadTheFrameworksWay)
{
    // JUCE judges a bool attribute by its first character, so "yes" and "true" count like "1".
    const std::vector<std::pair<const char*, bool>> cases{
        {"true", true}, {"1", true}, {"yes", true}, {"no", false}, {"0", false}, {"false", false},
    };

    for (const auto& [text, expected] : cases)
    {
        // The first literal is wrapped in a juce::String because two plain char pointers cannot be
        // joined with +.
        store (juce::String ("displayHints=\"") + text + "\" gategridPreviewNotesAsDots=\"" + text +
               "\" autosaveRemix=\"" + text + "\"");
        ZLGlobalSettingsManager settings (file());
        EXPECT_EQ (settings.displayHints.load(), expected) << text;
        EXPECT_EQ (settings.gategridPreviewNotesAsDots.load(), expected) << text;
        EXPECT_EQ (settings.autosaveRemix.load(), expected) << text;
    }

    // Missing attributes take their defaults, whatever the root is called.
    ASSERT_TRUE (file().replaceWithText ("<Other extraFontHeight=\"20\"/>"));
    ZLGlobalSettingsManager settings (file());
    // The 20 proves that the file was read. The default of displayHints alone would look the same
    // if the file had been refused.
    EXPECT_EQ (settings.extraFontHeight.load(), 20);
    EXPECT_TRUE (settings.displayHints.load());
}

TEST_F (SettingsFile, StoredEngineIsNeverTakenOver)
{
    struct Case
    {
        const char* stored;
        bool rewritten;
    };
    // A rewrite follows when the stored number comes out as 1 in eight bits: 257 is 256 + 1 and
    // counts as 1, while 2, 0 and "x" do not.
    const std::vector<Case> cases{{"1", true}, {"257", true}, {"2", false}, {"0", false}, {"x", false}};

    for (const auto& c : cases)
    {
        store ("extraFontHeight=\"35\" displayHints=\"0\" randomizationEngine=\"" + juce::String (c.stored) +
               "\"");
        const auto before = file().loadFileAsString();

        ZLGlobalSettingsManager settings (file());
        EXPECT_EQ (settings.randomizationEngine.load(), 0) << c.stored;

        if (c.rewritten)
        {
            auto xml = stored();
            ASSERT_NE (xml, nullptr);
            EXPECT_EQ (xml->getStringAttribute ("randomizationEngine"), "0") << c.stored;
            // Written with the values just read, the enlargement already clamped.
            EXPECT_EQ (xml->getStringAttribute ("extraFontHeight"), "20");
            EXPECT_EQ (xml->getStringAttribute ("displayHints"), "0");
        }
        else
        {
            // The text still says 35 here although 20 is the upper limit, so clamping a value
            // while reading is no reason to write.
            EXPECT_EQ (file().loadFileAsString(), before) << c.stored;
        }
    }
}

TEST_F (SettingsFile, UnreadableFilesGiveTheDefaultsAndAreLeftAlone)
{
    ASSERT_TRUE (file().replaceWithText ("this is <not xml"));
    {
        // The inner scope ends this manager before the path is turned into a folder.
        ZLGlobalSettingsManager settings (file());
        EXPECT_EQ (settings.extraFontHeight.load(), 0);
        EXPECT_EQ (file().loadFileAsString(), "this is <not xml");
    }

    ASSERT_TRUE (file().deleteFile());
    ASSERT_TRUE (file().createDirectory());
    ASSERT_TRUE (file().getChildFile ("keep.txt").replaceWithText ("mine"));
    ZLGlobalSettingsManager settings (file());
    EXPECT_TRUE (settings.displayHints.load());
    // A folder in the file's place is not read, and its contents are never lost to a write.
    settings.displayHints = false;
    // The assignment above bypasses the setter, so the save is asked for by hand and has to report
    // the failure.
    EXPECT_FALSE (settings.save());
    EXPECT_EQ (file().getChildFile ("keep.txt").loadFileAsString(), "mine");
}

// Files that used to crash or block the start: very deep nesting (the parser's recursion), a FIFO
// (open waits for a writer), a link to an endless device, a file far too big for settings.
TEST_F (SettingsFile, DamagedOrSpecialFilesGiveTheDefaultsAtOnceAndAreLeftAlone)
{
    // Both contents carry a valid enlargement of 10, so reading 0 later shows that the file was
    // refused as a whole and not partly used.
    const auto deep = juce::String::repeatedString ("<KestroSettings extraFontHeight=\"10\">", 50000);
    const auto huge =
        "<KestroSettings extraFontHeight=\"10\" pad=\"" + juce::String::repeatedString ("x", 100000) + "\"/>";
    // Stays alive to the end of the test, so the FIFO and the device link fall under the same
    // bound as the two text files.
    const kestro::test::FinishWithin bound (20000, "reading damaged settings files");

    for (const auto& content : {deep, huge})
    {
        ASSERT_TRUE (file().replaceWithText (content));
        ZLGlobalSettingsManager settings (file());
        EXPECT_EQ (settings.extraFontHeight.load(), 0) << content.length();
        EXPECT_EQ (file().loadFileAsString(), content);
    }

    // mkfifo fails if the path already exists, so the text file has to go first.
    ASSERT_TRUE (file().deleteFile());
    ASSERT_EQ (::mkfifo (file().getFullPathName().toRawUTF8(), 0600), 0);
    {
        ZLGlobalSettingsManager settings (file());
        EXPECT_TRUE (settings.displayHints.load());
    }

    ASSERT_TRUE (file().deleteFile());
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (file(), true));
    ZLGlobalSettingsManager settings (file());
    EXPECT_TRUE (settings.displayHints.load());
    // Still a link: loading did not put a regular file in its place.
    EXPECT_TRUE (file().isSymbolicLink());
}

TEST_F (SettingsFile, ListenersHearEachRealChangeAfterItIsSaved)
{
    ZLGlobalSettingsManager settings (file());
    Heard heard;
    bool savedBeforeNotification = false;

    struct SaveCheck : ZLGlobalSettingsManager::Listener
    {
        juce::File f;
        bool* saved;
        // The folder starts empty, so at the first change the file can exist here only if the
        // setter saved before it notified.
        void extraFontHeightChanged (int) override { *saved = f.existsAsFile(); }
    } check;
    check.f = file();
    check.saved = &savedBeforeNotification;

    settings.addListener (&heard);
    settings.addListener (&check);

    settings.setExtraFontHeight (10);
    settings.setExtraFontHeight (10); // the same again: nothing
    settings.setDisplayHints (false);
    settings.setRandomizationEngine (1);
    settings.setGategridPreviewNotesAsDots (true);
    // Repeats the value set three calls earlier. The six calls therefore make four real changes
    // and four log entries.
    settings.setDisplayHints (false);

    EXPECT_TRUE (savedBeforeNotification);
    EXPECT_EQ (heard.calls, (std::vector<juce::String>{"font 10", "hints 0", "engine 1", "dots 1"}));

    auto xml = stored();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute ("extraFontHeight"), 10);
    EXPECT_EQ (xml->getIntAttribute ("displayHints"), 0);
    EXPECT_EQ (xml->getIntAttribute ("gategridPreviewNotesAsDots"), 1);
    // An engine chosen while running is saved as 1, although a later load starts from 0 again.
    EXPECT_EQ (xml->getIntAttribute ("randomizationEngine"), 1);

    settings.removeListener (&heard);
    settings.setExtraFontHeight (20);
    // The change to 20 is real, but the removed listener no longer hears it, so the count stays at
    // four.
    EXPECT_EQ (heard.calls.size(), 4u);
    settings.removeListener (&check);
}

TEST_F (SettingsFile, SettingAnUnchangedValueWritesNothing)
{
    ZLGlobalSettingsManager settings (file());
    // All four values equal the defaults, so a setter that saved without comparing first would
    // create the file.
    settings.setExtraFontHeight (0);
    settings.setDisplayHints (true);
    settings.setRandomizationEngine (0);
    settings.setGategridPreviewNotesAsDots (false);
    EXPECT_FALSE (file().exists());
}

// A write that fails must not cost the settings already on disk.
TEST_F (SettingsFile, FailedSaveKeepsTheOldFile)
{
    ZLGlobalSettingsManager settings (file());
    settings.setExtraFontHeight (10);
    const auto before = file().loadFileAsString();
    ASSERT_TRUE (before.contains ("extraFontHeight=\"10\""));

    // Limit file sizes so that the next write cannot complete (this holds even for root).
    rlimit old{};
    ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ ends the process by default. Once it is ignored, the oversized write fails with an
    // error that save() can report.
    auto* const oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    // Copying the old limits keeps the hard limit, so the soft one can be raised again afterwards
    // without privileges.
    rlimit tiny = old;
    // 16 bytes is less than the XML declaration alone, so no complete settings file fits.
    tiny.rlim_cur = 16;
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &tiny), 0);

    settings.extraFontHeight = 20;
    // The result is only checked after the limit is lifted, since the test's own output may also
    // go to a file.
    const auto written = settings.save();

    ::setrlimit (RLIMIT_FSIZE, &old);
    std::signal (SIGXFSZ, oldHandler);

    EXPECT_FALSE (written);
    EXPECT_EQ (file().loadFileAsString(), before);
    // One entry means that the failed attempt left no partial file beside the old one.
    EXPECT_EQ (scratch.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}
