/*
 * Exercises ZLCustomScales on its own, without a manager: how ids are handed out, how notes become
 * pitch classes, and how a list of scales goes through createDocument and writeFile to disk and
 * back through readFile. Two outcomes of reading are kept apart throughout. An empty optional
 * means the document as a whole was refused, while a list, even an empty one, means it was
 * accepted, possibly with single entries left out. The tests of failing writes and of special
 * files also check that what stood on disk is still there afterwards.
 */
#include <gtest/gtest.h>

#include "engine/ZLCustomScales.h"
#include "sequencer/ZLNote.h"
#include "support/FailFast.h"
#include "support/FileFaults.h"
#include "support/engine/AppTestFolders.h"

#include <sys/stat.h>

#include <optional>
#include <vector>

using kestro::test::ScratchFolder;

namespace
{
using Scales = std::vector<ZLUserScale>;

// The notes differ only in pitch and all start at 0. The cast narrows to uint8_t, so pitches must
// lie within 0 to 255.
std::vector<ZLNote> notesAt (std::initializer_list<int> pitches)
{
    std::vector<ZLNote> notes;
    for (int p : pitches)
        notes.push_back ({0, 100, static_cast<uint8_t> (p), 0, 0, 0});
    return notes;
}

// Each call overwrites the same scales.xml, which lets a loop reuse one folder. The write is
// checked with EXPECT because ASSERT macros return void and cannot be used in a function with a
// result.
std::optional<Scales> readText (const juce::File& folder, const juce::String& text)
{
    const auto file = folder.getChildFile ("scales.xml");
    EXPECT_TRUE (file.replaceWithText (text));
    return ZLCustomScales::readFile (file);
}

// The body goes in unescaped, so a caller can pass broken markup on purpose.
juce::String doc (const juce::String& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZephlorvaneKestro_Scales>" + body +
           "</ZephlorvaneKestro_Scales>";
}
} // namespace

// GoogleTest uses this to print a scale when a comparison fails. It stands outside the unnamed
// namespace, beside the global ZLUserScale, so that argument-dependent lookup finds it.
inline std::ostream& operator<< (std::ostream& os, const ZLUserScale& s)
{
    os << "{\"" << s.name << "\", {";
    // Degrees are uint8_t, which a stream would print as raw characters, hence the int.
    for (auto d : s.degrees)
        os << int (d) << " ";
    return os << "}, " << s.id << "}";
}

//==============================================================================
TEST (CustomScalesFile, NextIdIsOneAboveTheHighestAndNeverWrapsIntoBuiltInIds)
{
    struct Case
    {
        std::vector<uint16_t> ids;
        std::optional<uint16_t> next;
    };
    // The normal answer is the highest id plus one, whatever the order of the list. With {68,
    // 65535, 69} that would be 65536, which does not fit 16 bits, so the lowest free id from 68 up
    // is taken instead: 70.
    for (const auto& c : std::vector<Case>{{{}, 68},
                                           {{68, 69, 70}, 71},
                                           {{70}, 71}, // 68 and 69 were removed
                                           {{68, 70, 69}, 71},
                                           {{65534}, 65535},
                                           {{65535}, 68},
                                           {{68, 65535, 69}, 70}})
    {
        Scales scales;
        for (auto id : c.ids)
            scales.push_back ({"s", {0}, id});
        EXPECT_EQ (ZLCustomScales::nextId (scales), c.next)
            << "last id " << (c.ids.empty() ? 0 : c.ids.back());
    }

    // Takes all 65468 ids from 68 to 65535. The counter is an int because a uint16_t could never
    // exceed 65535 and the loop would not end.
    Scales full;
    for (int id = 68; id <= 65535; ++id)
        full.push_back ({"s", {0}, static_cast<uint16_t> (id)});
    EXPECT_FALSE (ZLCustomScales::nextId (full).has_value());
}

TEST (CustomScalesFile, PitchClassesOfNotesAreRelativeToTheRootAndIncludeIt)
{
    // The root counts as pitch class 0 of its own scale, so even no notes give {0}.
    EXPECT_EQ (ZLCustomScales::pitchClassesOf (notesAt ({}), 0), (std::set<uint8_t>{0}));
    // With root 2, 62 is 2 above a multiple of 12 and gives 0, 66 gives 6 - 2 = 4 and 69 gives 9 -
    // 2 = 7.
    EXPECT_EQ (ZLCustomScales::pitchClassesOf (notesAt ({62, 66, 69}), 2), (std::set<uint8_t>{0, 4, 7}));
    // Pitches whose class lies below the root must wrap upwards: with root 11, 0 gives 1, 127
    // (class 7) gives 8 and 61 (class 1) gives 2. The 0 is the root itself, which none of the
    // notes plays.
    EXPECT_EQ (ZLCustomScales::pitchClassesOf (notesAt ({0, 127, 61}), 11), (std::set<uint8_t>{0, 1, 2, 8}));
}

//==============================================================================
TEST (CustomScalesFile, WrittenFileReadsBackEqual)
{
    ScratchFolder folder;
    const auto file =
        folder.get().getChildFile ("nested").getChildFile ("scales.xml"); // folder made on write
    // Covers an empty name, a name with a non-ASCII letter and characters XML must escape, all
    // twelve pitch classes, and an id that needs more than one byte and leaves a gap in the
    // numbering.
    const Scales scales{
        {"Triad", {0, 4, 7}, 68},
        {"", {0}, 69},
        {juce::String::fromUTF8 ("B\xc3\xa4r & <\"Quote\">"), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 300}};

    const auto document = ZLCustomScales::createDocument (scales);
    ASSERT_TRUE (ZLCustomScales::writeFile (*document, file));
    EXPECT_EQ (ZLCustomScales::readFile (file), std::optional<Scales> (scales));

    // An empty list is a valid document: it replaces the three scales and reads back as a list of
    // size 0, not as a failed read.
    EXPECT_EQ (ZLCustomScales::writeFile (*ZLCustomScales::createDocument ({}), file), true);
    EXPECT_EQ (ZLCustomScales::readFile (file), std::optional<Scales> (Scales{}));
}

TEST (CustomScalesFile, DocumentLayout)
{
    ScratchFolder folder;
    const auto file = folder.get().getChildFile ("scales.xml");
    ASSERT_TRUE (
        ZLCustomScales::writeFile (*ZLCustomScales::createDocument ({{"Mine", {0, 7, 3}, 68}}), file));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_TRUE (text.contains ("<Scale id=\"68\" name=\"Mine\">")) << text;
    // Once all CR LF pairs are removed, a remaining LF would be one written without its CR.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";

    const auto root = juce::parseXML (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "ZephlorvaneKestro_Scales");
    ASSERT_EQ (root->getNumChildElements(), 1);
    const auto* scale = root->getChildElement (0);
    EXPECT_EQ (scale->getTagName(), "Scale");
    EXPECT_EQ (scale->getAttributeName (0), "id");
    EXPECT_EQ (scale->getAttributeName (1), "name");

    juce::StringArray pitchClasses;
    for (auto* i : scale->getChildIterator())
    {
        EXPECT_EQ (i->getTagName(), "I");
        // JUCE keeps text as a child element, so a count of 1 rules out extra whitespace nodes or
        // nested tags around the number.
        EXPECT_EQ (i->getNumChildElements(), 1); // the text and nothing else
        pitchClasses.add (i->getAllSubText());
    }
    // The degrees were given as 0, 7, 3 but are held in a std::set, so they are written in
    // ascending order.
    EXPECT_EQ (pitchClasses, (juce::StringArray{"0", "3", "7"}));
}

//==============================================================================
TEST (CustomScalesFile, FilesThatAreNoScalesDocumentLoadNothing)
{
    ScratchFolder folder;
    EXPECT_FALSE (ZLCustomScales::readFile (folder.get().getChildFile ("missing.xml")).has_value());
    EXPECT_FALSE (ZLCustomScales::readFile (folder.get()).has_value()); // a folder, not a file

    // The last two texts are well-formed XML and are refused for their root tag alone.
    for (const char* text : {"", "not XML at all", "\x01\x02garbage",
                             "<ZephlorvaneKestro_Scales><Scale id=\"68\" name=\"cut",         // cut short
                             "<Scales><Scale id=\"68\" name=\"a\"><I>0</I></Scale></Scales>", // another root
                             "<ZephlorvaneKestro_State/>"})
        EXPECT_FALSE (readText (folder.get(), text).has_value()) << text;
}

TEST (CustomScalesFile, DamagedEntriesAreLeftOutAndTheRestIsRead)
{
    ScratchFolder folder;
    const juce::String good = "<Scale id=\"68\" name=\"Good\"><I>0</I><I>4</I></Scale>";
    const ZLUserScale goodScale{"Good", {0, 4}, 68};

    struct Case
    {
        const char* what;
        juce::String body;
        Scales expected;
    };
    // One bad pitch class drops its whole scale, even beside a valid 0. Some numbers would look
    // valid if cut to fewer bits: 65604 is 65536 + 68, and 256 would become 0 in a byte. Order
    // matters for ids: in "id 0 takes the next" the unnumbered scale comes first and gets 68, so
    // the good scale that follows counts as a repeat and is dropped.
    for (const auto& c : std::vector<Case>{
             {"id not a number", good + "<Scale id=\"abc\" name=\"x\"><I>0</I></Scale>", {goodScale}},
             {"negative id", good + "<Scale id=\"-70\" name=\"x\"><I>0</I></Scale>", {goodScale}},
             {"built-in id", good + "<Scale id=\"4\" name=\"x\"><I>0</I></Scale>", {goodScale}},
             {"id past 16 bits", good + "<Scale id=\"65604\" name=\"x\"><I>0</I></Scale>", {goodScale}},
             {"huge id",
              good + "<Scale id=\"99999999999999999999\" name=\"x\"><I>0</I></Scale>",
              {goodScale}},
             {"repeated id", good + "<Scale id=\"68\" name=\"Again\"><I>0</I></Scale>", {goodScale}},
             {"pitch class 12", good + "<Scale id=\"70\" name=\"x\"><I>0</I><I>12</I></Scale>", {goodScale}},
             {"pitch class 256", good + "<Scale id=\"70\" name=\"x\"><I>256</I></Scale>", {goodScale}},
             {"negative pitch class", good + "<Scale id=\"70\" name=\"x\"><I>-1</I></Scale>", {goodScale}},
             {"pitch class text", good + "<Scale id=\"70\" name=\"x\"><I>four</I></Scale>", {goodScale}},
             {"empty pitch class", good + "<Scale id=\"70\" name=\"x\"><I/></Scale>", {goodScale}},
             {"no pitch class", good + "<Scale id=\"70\" name=\"x\"/>", {goodScale}},
             {"missing name", good + "<Scale id=\"70\"><I>0</I></Scale>", {goodScale, {"", {0}, 70}}},
             {"missing id takes the next",
              good + "<Scale name=\"n\"><I>0</I></Scale>",
              {goodScale, {"n", {0}, 69}}},
             {"id 0 takes the next", "<Scale id=\"0\" name=\"n\"><I>0</I></Scale>" + good, {{"n", {0}, 68}}},
             {"spaces around numbers", "<Scale id=\" 72 \" name=\"s\"><I> 3 </I></Scale>", {{"s", {3}, 72}}},
             {"other elements ignored",
              "<Other id=\"69\"/>" + good + "<Scale id=\"70\" name=\"y\"><X>5</X><I>2</I></Scale>",
              {goodScale, {"y", {2}, 70}}}})
    {
        const auto read = readText (folder.get(), doc (c.body));
        // Must stop the test here, since the next line dereferences the optional.
        ASSERT_TRUE (read.has_value()) << c.what;
        EXPECT_EQ (*read, c.expected) << c.what;
    }
}

//==============================================================================
TEST (CustomScalesFile, WritingReplacesTheOldFileAndLeavesNothingBehind)
{
    ScratchFolder folder;
    const auto file = folder.get().getChildFile ("scales.xml");
    // About 12,000 characters, far longer than the new document, so any remains of the old text
    // would show.
    ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("old content ", 1000)));

    // Created after the old file is written, so that setup does not appear among the events.
    kestro::test::FolderEvents events (folder.get());
    ASSERT_TRUE (ZLCustomScales::writeFile (*ZLCustomScales::createDocument ({{"New", {0, 5}, 68}}), file));
    // The old file was never removed or emptied first: a whole new file took its name.
    EXPECT_EQ (events.eventsFor ("scales.xml"), (std::vector<std::string>{"renamed here"}));
    EXPECT_FALSE (file.loadFileAsString().contains ("old content"));
    EXPECT_EQ (ZLCustomScales::readFile (file), std::optional<Scales> (Scales{{"New", {0, 5}, 68}}));
    // Only scales.xml may remain; a leftover temporary file would make this 2.
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST (CustomScalesFile, AFailedWriteIsReportedAndKeepsWhatWasThere)
{
    ScratchFolder folder;
    const auto document = ZLCustomScales::createDocument ({{"New", {0}, 68}});

    // The disk fills up half-way through a write over the old file.
    const auto old = folder.get().getChildFile ("old.xml");
    const Scales stored{{"Stored", {0, 3, 7}, 70}};
    ASSERT_TRUE (ZLCustomScales::writeFile (*ZLCustomScales::createDocument (stored), old));
    // Two hundred scales of twelve pitch classes need well over the 4096 bytes allowed below, so
    // the write starts but cannot finish.
    Scales many;
    for (int i = 0; i < 200; ++i)
        many.push_back (
            {"Scale " + juce::String (i), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, (uint16_t) (68 + i)});
    {
        const kestro::test::ScopedFileSizeLimit full (4096);
        EXPECT_FALSE (ZLCustomScales::writeFile (*ZLCustomScales::createDocument (many), old));
    }
    EXPECT_EQ (ZLCustomScales::readFile (old), std::optional<Scales> (stored));
    // The half-written new file must be gone too, leaving just old.xml.
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // The target is a folder with something in it.
    const auto asFolder = folder.get().getChildFile ("scales.xml");
    ASSERT_TRUE (asFolder.createDirectory());
    ASSERT_TRUE (asFolder.getChildFile ("keep.txt").replaceWithText ("keep"));
    EXPECT_FALSE (ZLCustomScales::writeFile (*document, asFolder));
    EXPECT_EQ (asFolder.getChildFile ("keep.txt").loadFileAsString(), "keep");

    // The folder cannot be made because a file stands in its place.
    const auto blocker = folder.get().getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("file"));
    EXPECT_FALSE (ZLCustomScales::writeFile (*document, blocker.getChildFile ("scales.xml")));
    EXPECT_EQ (blocker.loadFileAsString(), "file");

    // A default-constructed juce::File has an empty path, so there is nowhere to write.
    EXPECT_FALSE (ZLCustomScales::writeFile (*document, juce::File()));
}

// Files that used to crash, block or slow down the start: the parser's recursion on very deep
// nesting, a FIFO that open() waits on, a link to an endless device, a file past the most a good one
// can hold.
TEST (CustomScalesFile, DamagedOrSpecialFilesLoadNothingAndAreLeftAlone)
{
    ScratchFolder folder;
    const auto file = folder.get().getChildFile ("scales.xml");
    const kestro::test::FinishWithin bound (20000, "reading damaged scales files");

    // Well-formed, but larger than the list's most scales with long names can be.
    const auto scale = "<Scale name=\"" + juce::String::repeatedString ("n", 200) + "\"><I>0</I></Scale>";
    // Each scale takes 231 characters, so 20,000 of them make about 4.6 million, past the 4 MiB
    // (4,194,304 bytes) asserted next.
    ASSERT_TRUE (file.replaceWithText (doc (juce::String::repeatedString (scale, 20000))));
    ASSERT_GT (file.getSize(), 4 * 1024 * 1024);
    EXPECT_FALSE (ZLCustomScales::readFile (file).has_value());
    ASSERT_TRUE (file.deleteFile());

    // Opens 50,000 elements and closes none. At about 350,000 characters it is far smaller than
    // the file above, so this one tests depth rather than size.
    ASSERT_TRUE (file.replaceWithText (doc (juce::String::repeatedString ("<Scale>", 50000))));
    const auto deep = file.loadFileAsString();
    EXPECT_FALSE (ZLCustomScales::readFile (file).has_value());
    EXPECT_EQ (file.loadFileAsString(), deep);

    ASSERT_TRUE (file.deleteFile());
    // mkfifo fails if the path exists, hence the deletion before it. No process has the other end
    // open, so an ordinary blocking open for reading would never return.
    ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (ZLCustomScales::readFile (file).has_value());

    ASSERT_TRUE (file.deleteFile());
    // Reading /dev/zero never reaches an end, so a reader that waits for one would not finish.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (file, true));
    EXPECT_FALSE (ZLCustomScales::readFile (file).has_value());
    // The link itself must survive: refusing a file does not mean deleting or replacing it.
    EXPECT_TRUE (file.isSymbolicLink());
}

// Ids used to be found by looking through every scale read so far, for every scale.
TEST (CustomScalesFile, ScalesWithoutIdsGetTheirIdsInOnePass)
{
    // Parsed from text: the framework appends children one by one to the end of a list.
    juce::MemoryOutputStream text;
    text << "<ZephlorvaneKestro_Scales>";
    // The pitch class depends on the position, so the last scale kept can be matched to the entry
    // it came from.
    for (int i = 0; i < 300000; ++i)
        text << "<Scale><I>" << (i % 12) << "</I></Scale>";
    text << "</ZephlorvaneKestro_Scales>";
    const auto root = juce::parseXML (text.toString());
    ASSERT_NE (root, nullptr);

    // Only a hang guard: the time itself is measured in bench/engine.
    const kestro::test::FinishWithin bound (60000, "reading 300,000 scales without ids");
    // Calls parseDocument directly because this text, about 6.9 million characters, is larger than
    // the file readFile refuses in the test above.
    const auto scales = ZLCustomScales::parseDocument (*root);

    // Ids from 68 up, in order, until the list holds its most scales; the rest is left unread.
    ASSERT_TRUE (scales.has_value());
    ASSERT_EQ (scales->size(), ZLCustomScales::maxScales);
    EXPECT_EQ (scales->front().id, 68);
    EXPECT_EQ (scales->back().id, 68 + ZLCustomScales::maxScales - 1);
    EXPECT_EQ (scales->back().degrees, (std::set<uint8_t>{(uint8_t) ((ZLCustomScales::maxScales - 1) % 12)}));

    // Ids given in the file still come first; a missing one takes the next above the highest so
    // far, and once 65535 is taken, the lowest free one.
    const auto mixed =
        readText (ScratchFolder().get(), doc ("<Scale id=\"65535\"><I>0</I></Scale><Scale><I>1</I></Scale>"
                                              "<Scale id=\"68\"><I>2</I></Scale><Scale><I>3</I></Scale>"));
    ASSERT_TRUE (mixed.has_value());
    // 65535 is kept as given. The second scale has no id and nothing lies above 65535, so it gets
    // the lowest free one, 68. The third asks for 68, now taken, and is dropped as a repeat. The
    // fourth gets 69.
    EXPECT_EQ (*mixed, (Scales{{"", {0}, 65535}, {"", {1}, 68}, {"", {3}, 69}}));
}
