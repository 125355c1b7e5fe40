/*
 * Drives ZLStoredFile against real files, links, FIFOs and locks in scratch folders. Reading goes
 * through three gates, which are the kind and size of the file, its text encoding, and the XML's
 * form and depth, and the Refusal tells which one said no. Writing is judged from outside, by the
 * folder's events, the number of entries left and the old content after a failure. The last test
 * sets up leftovers of interrupted writes next to files that look much like them and checks which
 * ones the cleanup takes.
 */
#include "AppTestFolders.h"

#include "app/platform/ZLStoredFile.h"
#include "support/FailFast.h"
#include "support/FileFaults.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Reading, writing and cleaning up the program's stored files, against damaged and hostile files
// on a real file system.
using kestro::test::FinishWithin;
using kestro::test::FolderEvents;
using kestro::test::ScopedFileSizeLimit;
using kestro::test::ScratchFolder;
using Refusal = ZLStoredFile::Refusal;

namespace
{
// The parse tests below take just maxDepth from this: four open elements pass and five are
// refused.
constexpr ZLStoredFile::Limits limits{4096, 4};

// A chain of elements with nothing else in it: nested (2) is "<a><a></a></a>".
juce::String nested (int depth)
{
    return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
}

std::optional<juce::MemoryBlock> bytesOf (const juce::File& file, size_t maxBytes, Refusal& why)
{
    return ZLStoredFile::readBytes (file, maxBytes, &why);
}

// Hidden entries count too, which matters because the temporary files start with a dot.
int childCount (const juce::File& folder)
{
    return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories);
}
} // namespace

TEST (StoredFile, ReadsRegularFilesOnlyAndNeverBlocks)
{
    ScratchFolder folder;
    const auto dir = folder.get();
    const auto regular = dir.getChildFile ("regular.xml");
    ASSERT_TRUE (regular.replaceWithText ("<a/>"));
    ASSERT_EQ (::mkfifo (dir.getChildFile ("fifo").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (dir.getChildFile ("folder").createDirectory());
    ASSERT_TRUE (regular.createSymbolicLink (dir.getChildFile ("to-regular"), true));
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (dir.getChildFile ("to-zero"), true));
    ASSERT_TRUE (dir.getChildFile ("fifo").createSymbolicLink (dir.getChildFile ("to-fifo"), true));
    ASSERT_TRUE (dir.getChildFile ("nowhere").createSymbolicLink (dir.getChildFile ("dangling"), true));
    ASSERT_TRUE (dir.getChildFile ("empty").create());

    const struct
    {
        const char* name;
        // Links are followed and judged by their target. That is why "dangling" counts as missing,
        // and "to-zero" is refused for what it leads to.
        Refusal expected;
    } cases[] = {{"regular.xml", Refusal::none},
                 {"to-regular", Refusal::none},
                 {"empty", Refusal::none},
                 {"missing", Refusal::missing},
                 {"dangling", Refusal::missing},
                 {"fifo", Refusal::notRegularFile},
                 {"to-fifo", Refusal::notRegularFile},
                 {"to-zero", Refusal::notRegularFile},
                 {"folder", Refusal::notRegularFile}};

    // Opening the FIFO for reading used to wait for a writer for ever.
    const FinishWithin bound (10000, "reading a FIFO, a device and a folder");

    for (const auto& c : cases)
    {
        Refusal why{};
        const auto read = bytesOf (dir.getChildFile (c.name), 100, why);
        EXPECT_EQ (why, c.expected) << c.name;
        // An empty file is a successful read of zero bytes, not a refusal, so callers must not
        // take an empty block for an error.
        EXPECT_EQ (read.has_value(), c.expected == Refusal::none) << c.name;
    }

    Refusal why{};
    EXPECT_EQ (bytesOf (regular, 100, why)->toString(), "<a/>");
    // A default juce::File has an empty path. It is refused like any other unreadable file, and
    // the reason may be left out of the call.
    EXPECT_FALSE (ZLStoredFile::readBytes (juce::File(), 100).has_value());
}

TEST (StoredFile, ReadsNoMoreThanTheLimit)
{
    ScratchFolder folder;
    const auto file = folder.get().getChildFile ("big");

    // 99, 100 and 101 sit around the limit of 100, which is itself allowed. The last size is far
    // beyond it.
    for (const size_t size : {99u, 100u, 101u, 100000u})
    {
        ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("x", (int) size)));
        Refusal why{};
        const auto read = bytesOf (file, 100, why);
        EXPECT_EQ (read.has_value(), size <= 100) << size;
        EXPECT_EQ (why, size <= 100 ? Refusal::none : Refusal::tooLarge) << size;
        // For a read that succeeds this shows that nothing was cut off. For a refused one it
        // compares size with itself and so always holds.
        EXPECT_EQ (read.has_value() ? read->getSize() : size, size);
    }
}

// Depth is the number of elements open at once, not a running total. A thousand copies of
// "<a><b><c></c></b></a>" inside "<r>" hold 3001 elements but reach depth 4 and pass. Too much
// depth is reported even when the text is also unclosed, so tooDeep can win over notXml.
TEST (StoredFile, RefusesXmlNestedDeeperThanItsFormatBeforeParsing)
{
    // 50,000 levels used to overflow the stack of the framework's recursive parser.
    const struct
    {
        const char* what;
        juce::String text;
        // Character references are judged by value: 1114111 is 0x10FFFF, the last code point, and
        // passes, while 1114112 is one past it. Leading zeros do no harm, so the twelve digits of
        // "000000000065" pass as 65, but "123456789012" does not.
        Refusal expected;
    } cases[] = {
        {"at the limit", nested (4), Refusal::none},
        {"one too deep", nested (5), Refusal::tooDeep},
        {"50,000 deep", nested (50000), Refusal::tooDeep},
        {"unclosed, deep", juce::String::repeatedString ("<a>", 50000), Refusal::tooDeep},
        {"empty elements do not nest", "<a>" + juce::String::repeatedString ("<b/><c x='1'/>", 1000) + "</a>",
         Refusal::none},
        {"siblings do not nest",
         "<r>" + juce::String::repeatedString ("<a><b><c></c></b></a>", 1000) + "</r>", Refusal::none},
        {"markup in attributes, comments, CDATA and the declaration",
         "<?xml version=\"1.0\"?><!-- <a><a><a><a> --><r v=\"<a>>\" w='/>'><![CDATA[<a><a><a><a>]]><s/></r>",
         Refusal::none},
        {"a document type", "<!DOCTYPE r [<!ENTITY e SYSTEM \"/etc/passwd\">]><r>&e;</r>", Refusal::notXml},
        {"not XML", "settings", Refusal::notXml},
        // The framework's parser never returned on these.
        {"an inner processing instruction", "<a><?" "?>/", Refusal::notXml},
        {"a named inner processing instruction", "<a><?x?>/", Refusal::notXml},
        {"an instruction after a comment inside a tag", "<r <!-- \" -->><?x?>c</r>\">", Refusal::notXml},
        {"depth hidden behind a quote in a comment inside a tag",
         "<r <!-- ' -->>" + nested (5) + "</r>'>", Refusal::notXml},
        {"a quote outside an attribute value", "<r><P a=\"x\" \"><?x?>c</r>\"/>", Refusal::notXml},
        {"a second declaration after the root", "<?xml version=\"1.0\"?><r/><?xml version=\"1.0\"?>",
         Refusal::notXml},
        // The parser stepped past the end of these: a reference cut off, or a named one it expands.
        {"a hexadecimal reference cut off by the end", "<a>n<l>&#xce", Refusal::notXml},
        {"the same in an attribute", "<a v=\"&#X1", Refusal::notXml},
        {"a reference with no digits at the end", "<a>&#x", Refusal::notXml},
        {"a reference the parser would expand", "<a>&<<&;<a>&#xc</a>", Refusal::notXml},
        {"a bare ampersand", "<a>b & c</a>", Refusal::notXml},
        {"a reference with too many digits", "<a>&#x123456789;</a>", Refusal::notXml},
        // Strings holding these made the framework's own string functions write past their end.
        {"a reference past the last code point", "<a>&#X50065ac;</a>", Refusal::notXml},
        {"the same in decimal", "<a v=\"&#1114112;\"/>", Refusal::notXml},
        {"a twelve-digit reference", "<a>&#123456789012;</a>", Refusal::notXml},
        {"a surrogate", "<a>&#xD800;</a>", Refusal::notXml},
        {"a zero", "<a>&#0;</a>", Refusal::notXml},
        {"every reference the writer makes",
         "<a v=\"&amp;&QUOT;&apos;&lt;&gt;&#9;&#x1F600;\">&#000000000065;&#x10FFFF;&#1114111;&amp;</a>",
         Refusal::none},
        {"spaces around '=', single quotes, a comment after the root",
         "\n<r a = 'x' b=\"y\" >t<!--<?x?>-->u</r > <!-- end -->\n", Refusal::none},
        {"text after the root", "<r/>t", Refusal::notXml},
        {"two roots", "<r/><s/>", Refusal::notXml},
        {"an unclosed root", "<r><s/>", Refusal::notXml},
        {"an attribute with no value", "<r a/>", Refusal::notXml},
        {"a gap after the opening bracket", "< r/>", Refusal::notXml},
        {"text beyond ASCII", juce::String ("<r n=\"") + juce::String::charToString (0xff) + "\"/>",
         Refusal::none},
    };

    for (const auto& c : cases)
    {
        const auto* utf8 = c.text.toRawUTF8();
        Refusal why{};
        const auto parsed = ZLStoredFile::parseXml (utf8, std::strlen (utf8), limits.maxDepth, &why);
        // The reason is compared as well as the result, since a text refused for the wrong reason
        // would otherwise look right.
        EXPECT_EQ (why, c.expected) << c.what;
        EXPECT_EQ (parsed != nullptr, c.expected == Refusal::none) << c.what;
    }

    // Bytes that are no UTF-8 are refused rather than guessed at.
    const char latin1[] = "<r n=\"\xe9t\xe9\"/>";
    Refusal why{};
    // sizeof counts the closing zero, hence the minus one. In UTF-8, 0xE9 announces a three-byte
    // character, but the "t" after it is no continuation byte.
    EXPECT_EQ (ZLStoredFile::parseXml (latin1, sizeof (latin1) - 1, 4, &why), nullptr);
    EXPECT_EQ (why, Refusal::notXml);

    // UTF-16 with its byte order mark is read, and checked after conversion.
    const auto utf16 = [] (const juce::String& text)
    {
        // writeShort puts the low byte first, which matches the mark FF FE: "<" becomes 3C 00. One
        // short per character is enough because these texts are plain ASCII.
        juce::MemoryOutputStream out;
        out.writeByte ((char) 0xFF);
        out.writeByte ((char) 0xFE);
        for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
            out.writeShort ((short) *p);
        return out.getMemoryBlock();
    };
    // Depths 3 and 5 lie on either side of the limit of 4, so the same depth rule is seen to hold
    // for converted text.
    const auto shallow = utf16 (nested (3));
    const auto deep = utf16 (nested (5));
    EXPECT_NE (ZLStoredFile::parseXml (shallow.getData(), shallow.getSize(), 4), nullptr);
    EXPECT_EQ (ZLStoredFile::parseXml (deep.getData(), deep.getSize(), 4), nullptr);
}

TEST (StoredFile, OnlyWellFormedUtf8IsText)
{
    // The framework's own check let overlong forms through; its strings then copied them into room
    // counted for the short form.
    const struct
    {
        const char* what;
        // An overlong form spends more bytes than its value needs. E0 8C 8B decodes to U+030B,
        // which fits in two bytes, and C0 AF to "/", which fits in one. ED A0 80 would be the
        // surrogate D800, and F4 90 80 80 would be 110000, one past the last code point.
        const char* bytes;
        bool plain;
    } cases[] = {
        {"ASCII", "<r/>", true},
        {"two, three and four bytes", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf", true},
        {"an overlong three-byte form", "\xe0\x8c\x8b", false},
        {"an overlong two-byte form", "\xc0\xaf", false},
        {"an overlong four-byte form", "\xf0\x8f\xbf\xbf", false},
        {"a surrogate", "\xed\xa0\x80", false},
        {"past U+10FFFF", "\xf4\x90\x80\x80", false},
        {"a stray continuation byte", "a\x80", false},
        {"cut off", "\xe2\x82", false},
        {"a bad second continuation byte", "\xe2\x82\x41", false},
        {"no lead byte of any length", "\xf8\x88\x80\x80\x80", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (ZLStoredFile::isPlainUtf8 (c.bytes, std::strlen (c.bytes)), c.plain) << c.what;

    // The same overlong bytes inside XML that is otherwise well formed, to show that parseXml
    // applies the check as well.
    const char overlong[] = "<r n=\"\xe0\x8c\x8b\"/>";
    Refusal why{};
    EXPECT_EQ (ZLStoredFile::parseXml (overlong, sizeof (overlong) - 1, 4, &why), nullptr);
    EXPECT_EQ (why, Refusal::notXml);
}

TEST (StoredFile, ReadXmlLeavesARefusedFileAlone)
{
    ScratchFolder folder;
    const auto file = folder.get().getChildFile ("settings.zlx");
    const auto deep = nested (50000);
    ASSERT_TRUE (file.replaceWithText (deep));

    Refusal why{};
    // The text is 350,000 bytes long and the size limit is 1,048,576, so the refusal can come from
    // the depth alone.
    EXPECT_EQ (ZLStoredFile::readXml (file, {1 << 20, 8}, &why), nullptr);
    EXPECT_EQ (why, Refusal::tooDeep);
    EXPECT_EQ (file.loadFileAsString(), deep);

    ASSERT_TRUE (file.replaceWithText ("<KestroSettings a=\"1\"/>"));
    // The variable still holds tooDeep from the call before, so the check for none below also
    // shows that a success resets it.
    const auto xml = ZLStoredFile::readXml (file, {1 << 20, 8}, &why);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (why, Refusal::none);
    EXPECT_EQ (xml->getIntAttribute ("a"), 1);
}

TEST (StoredFile, AWriteReplacesTheTargetInOneStepAndLeavesNothingBehind)
{
    ScratchFolder folder;
    const auto target = folder.get().getChildFile ("scales.xml");
    // The old text is 20,000 bytes and the new one 6, so an overwrite in place that did not
    // shorten the file would leave a visible tail.
    ASSERT_TRUE (target.replaceWithText (juce::String::repeatedString ("old ", 5000)));
    // A mode that new files are unlikely to get by default, so finding it later means that it was
    // carried over.
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0640), 0);

    // Watching starts once the old file is in place, so the events of the setup are not recorded.
    FolderEvents events (folder.get());
    const juce::String text = "<new/>";
    // The character count serves as the byte count because the text is ASCII.
    ASSERT_TRUE (ZLStoredFile::writeBytes (target, text.toRawUTF8(), (size_t) text.length()));

    EXPECT_EQ (target.loadFileAsString(), text);
    // Never removed, emptied or written in place: a whole new file took the name.
    EXPECT_EQ (events.eventsFor (target.getFileName()), (std::vector<std::string>{"renamed here"}));
    // One entry in the folder means that the temporary file is gone too.
    EXPECT_EQ (childCount (folder.get()), 1);

    struct stat info
    {
    };
    ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ (info.st_mode & 0777, 0640u) << "the old file's permissions are kept";

    // A new file is written the same way.
    const auto fresh = folder.get().getChildFile ("fresh.zlx");
    ASSERT_TRUE (ZLStoredFile::writeXml (fresh, juce::XmlElement ("KestroSettings")));
    EXPECT_EQ (events.eventsFor (fresh.getFileName()), (std::vector<std::string>{"renamed here"}));
    EXPECT_TRUE (fresh.loadFileAsString().contains ("<KestroSettings/>"));
}

TEST (StoredFile, AFailedWriteIsReportedAndKeepsTheOldFileWhole)
{
    ScratchFolder folder;
    const auto target = folder.get().getChildFile ("settings.zlx");
    const auto old = juce::String::repeatedString ("old content ", 10);
    ASSERT_TRUE (target.replaceWithText (old));
    // 120,000 bytes against a limit of 8192, so the write fails after it has begun rather than at
    // its start.
    const auto big = juce::String::repeatedString ("new content ", 10000);

    {
        // The disk "fills up" half-way through the new content.
        const ScopedFileSizeLimit full (8192);
        EXPECT_FALSE (ZLStoredFile::writeBytes (target, big.toRawUTF8(), (size_t) big.length()));
    }
    // Checked after the limit's scope has closed, so the checks run under normal conditions.
    EXPECT_EQ (target.loadFileAsString(), old);
    EXPECT_EQ (childCount (folder.get()), 1) << "the partial temporary file is removed";

    // Targets that cannot be written.
    const auto asFolder = folder.get().getChildFile ("folder.zlx");
    ASSERT_TRUE (asFolder.createDirectory());
    ASSERT_TRUE (asFolder.getChildFile ("keep").replaceWithText ("keep"));
    // The target is a folder with content. The write has to fail without moving or emptying it,
    // which "keep" shows.
    EXPECT_FALSE (ZLStoredFile::writeBytes (asFolder, "x", 1));
    EXPECT_EQ (asFolder.getChildFile ("keep").loadFileAsString(), "keep");
    EXPECT_FALSE (
        ZLStoredFile::writeBytes (folder.get().getChildFile ("missing").getChildFile ("a.zlx"), "x", 1));
    EXPECT_FALSE (folder.get().getChildFile ("missing").exists()) << "no folder is made";
    // With an empty path there is neither a name nor a folder to write into, and the call reports
    // failure like the others.
    EXPECT_FALSE (ZLStoredFile::writeBytes (juce::File(), "x", 1));
}

TEST (StoredFile, StaleTemporaryFilesGoAndEverythingElseStays)
{
    ScratchFolder folder;
    const auto dir = folder.get();
    // Two levels down, so a cleanup that looked just one level below the top would miss these
    // files.
    const auto sub = dir.getChildFile ("Presets").getChildFile ("Bass");
    ASSERT_TRUE (sub.createDirectory());

    // What a killed save leaves, here and below, and what the framework's writes used to leave.
    const juce::StringArray stale{".settings.zlx.kestro-tmp-a1B2c3", ".scales.xml.kestro-tmp-zzzzzz"};
    // These names have "_temp" and hexadecimal digits before the extension, from one digit up to
    // eight.
    const juce::StringArray legacy{"settings_temp1a2b3c4d.zlx", ".zlvnkest_tempffffffff.pgl",
                                   "scales_temp7.xml"};
    // Near misses. "_temporary" and "_tempo" go on with letters that are not hexadecimal digits.
    // Of the last three, one has no file name before the marker, one has three characters after it
    // where the stale names have six, and one lacks the leading dot.
    const juce::StringArray kept{"settings.zlx",       "notes_temporary.txt", "x_tempo.txt",
                                 ".kestro-tmp-abcdef", ".x.kestro-tmp-abc",   "x.kestro-tmp-abcdef"};

    for (const auto& name : stale)
    {
        ASSERT_TRUE (dir.getChildFile (name).replaceWithText ("partial"));
        ASSERT_TRUE (sub.getChildFile (name).replaceWithText ("partial"));
    }
    for (const auto& name : legacy)
    {
        ASSERT_TRUE (dir.getChildFile (name).replaceWithText ("partial"));
        // Below the top folder such a name may be something a user chose, so the cleanup must
        // leave it alone.
        ASSERT_TRUE (sub.getChildFile (name).replaceWithText ("a user's preset"));
    }
    for (const auto& name : kept)
        ASSERT_TRUE (dir.getChildFile (name).replaceWithText ("mine"));

    // A write still running in another instance holds its file; a link is never followed or removed.
    const auto running = dir.getChildFile (".presets.zlx.kestro-tmp-RUNnin");
    ASSERT_TRUE (running.replaceWithText ("being written"));
    // A lock taken with flock belongs to this one opening of the file, so it also blocks a second
    // opening in the same process. The test can therefore play the other instance by itself.
    const int held = ::open (running.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE (held, 0);
    ASSERT_EQ (::flock (held, LOCK_EX), 0);
    const auto outside = dir.getChildFile ("outside");
    ASSERT_TRUE (outside.replaceWithText ("outside"));
    // The link's own name fits the pattern of a stale file, so it has to be spared for being a
    // link.
    ASSERT_TRUE (outside.createSymbolicLink (dir.getChildFile (".link.kestro-tmp-abcdef"), true));

    // Two stale names in two folders and three framework names at the top make 2 * 2 + 3 = 7. The
    // locked file and the link are not in the count.
    EXPECT_EQ (ZLStoredFile::removeStaleTemporaryFiles (dir, ZLStoredFile::Depth::withSubfolders,
                                                        ZLStoredFile::FrameworkNames::yes),
               stale.size() * 2 + legacy.size());
    ::close (held);

    for (const auto& name : stale)
    {
        EXPECT_FALSE (dir.getChildFile (name).exists()) << name;
        EXPECT_FALSE (sub.getChildFile (name).exists()) << name;
    }
    for (const auto& name : legacy)
    {
        EXPECT_FALSE (dir.getChildFile (name).exists()) << name;
        EXPECT_TRUE (sub.getChildFile (name).existsAsFile())
            << "framework names count only at the top: " << name;
    }
    for (const auto& name : kept)
        EXPECT_TRUE (dir.getChildFile (name).existsAsFile()) << name;
    EXPECT_TRUE (running.existsAsFile());
    EXPECT_TRUE (dir.getChildFile (".link.kestro-tmp-abcdef").isSymbolicLink());
    EXPECT_EQ (outside.loadFileAsString(), "outside");

    // Without the framework's names only our own go.
    ASSERT_TRUE (dir.getChildFile (legacy[0]).replaceWithText ("partial"));
    // The lock went when the descriptor was closed, so the file spared before is now a leftover
    // like any other. The link stays out of the count again, and the framework name written just
    // above is ignored because this call does not ask for those.
    EXPECT_EQ (ZLStoredFile::removeStaleTemporaryFiles (dir, ZLStoredFile::Depth::folderOnly),
               1); // the released one
    EXPECT_TRUE (dir.getChildFile (legacy[0]).existsAsFile());
    EXPECT_FALSE (running.exists());
}
