// The session kept across a close: it comes back whole, a damaged one never stops a start or changes
// anything, and a save killed half-way never leaves part of one.
#include "app/ZLSessionFile.h"
#include "engine/ZLPlayhead.h"
#include "engine/ZLProcessor.h"
#include "support/FailFast.h"
#include "support/engine/AppTestFolders.h"
#include "support/engine/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using kestro::test::ProcessorHarness;
using kestro::test::ScratchFolder;
using Restored = ZLSessionFile::Restored;

namespace
{
// Two equal blobs are how these tests show that two processors hold the same state, or that a
// refused restore left one as it was. The tempo is checked apart from this, through the playhead.
juce::MemoryBlock stateOf (ZLProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

// The result of the load is dropped: a missing file gives an empty block, which then fails the
// comparison with real session bytes.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// Drains the queue until popNext reports nothing more, so a second call on the same manager sees
// just the popups raised since the first. The texts and button callbacks are thrown away.
std::vector<ZLPopupType> takePopups (ZLManager& manager)
{
    std::vector<ZLPopupType> types;
    ZLPopupType type{};
    juce::String text;
    std::function<void (int)> onButton;
    while (manager.getPopupController().popNext (type, text, onButton))
        types.push_back (type);
    return types;
}

// Uses lstat because it looks at the name itself. A FIFO, or a link whatever it points to, counts
// as an entry, where a check that follows links would answer for the target.
bool hasEntry (const juce::File& file)
{
    struct stat info
    {
    };
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
}

/** A processor whose riffs, tempo and setup differ from a fresh one's. */
void change (ProcessorHarness& harness)
{
    auto& m = harness.manager();
    m.rollGlobalDice();
    m.getRiff (4).addNote (700, 200, 66, 0, 0);
    m.setEditorSize (1280, 960);
    m.getAudioTrackManager().setInternalInstrument (ZLAudioTrackManager::basicTriangle);
    m.getMidiManager().setRiffOutputChannel (2, 9);
    m.getPerformanceManager().storeRemix (4);
    // Must differ from the 120 a fresh processor reports, or a restore that lost the tempo would
    // still pass.
    harness.playhead().setTempo (97.5);
}
} // namespace

TEST (SessionFile, ASavedSessionComesBackWithItsTempo)
{
    ScratchFolder folder;
    ProcessorHarness before;
    change (before);
    // Saved through one ZLSessionFile and restored below through another on the same folder, so
    // nothing but the disk can carry the session across.
    ASSERT_TRUE (ZLSessionFile (folder.get()).save (before.processor()));

    ProcessorHarness after;
    ZLSessionFile session (folder.get());
    EXPECT_EQ (session.restore (after.processor()), Restored::restored);
    EXPECT_TRUE (takePopups (after.manager()).empty());
    EXPECT_TRUE (stateOf (after.processor()) == stateOf (before.processor()));
    EXPECT_EQ (after.playhead().getBpm(), 97.5);
    EXPECT_TRUE (session.getFile().existsAsFile()) << "the session stays for the next start";
    // A successful restore leaves neither of the two side files: a marker left here would make the
    // next start treat this good session as one that had ended the program.
    EXPECT_FALSE (hasEntry (session.getMarkerFile()));
    EXPECT_FALSE (hasEntry (session.getSetAsideFile()));

    // No session, or a folder in its place, is no session: nothing changes and nothing is said.
    ScratchFolder empty;
    ProcessorHarness fresh;
    const auto freshState = stateOf (fresh.processor());
    EXPECT_EQ (ZLSessionFile (empty.get()).restore (fresh.processor()), Restored::nothing);
    // Creating "mine" also creates its parent, so the session's own name now belongs to a folder
    // with something in it. The checks after this show that neither restore nor save touches that
    // content.
    ASSERT_TRUE (empty.get().getChildFile (ZLSessionFile::fileName).getChildFile ("mine").create());
    EXPECT_EQ (ZLSessionFile (empty.get()).restore (fresh.processor()), Restored::nothing);
    EXPECT_TRUE (empty.get().getChildFile (ZLSessionFile::fileName).getChildFile ("mine").existsAsFile());
    EXPECT_TRUE (stateOf (fresh.processor()) == freshState);
    EXPECT_TRUE (takePopups (fresh.manager()).empty());
    EXPECT_FALSE (ZLSessionFile (empty.get()).save (fresh.processor())) << "a folder is never replaced";
}

TEST (SessionFile, ADamagedSessionStartsWithTheDefaultsAndIsSetAside)
{
    ScratchFolder source;
    ProcessorHarness saved;
    change (saved);
    ASSERT_TRUE (ZLSessionFile (source.get()).save (saved.processor()));
    // These intact bytes are the raw material for the truncated and refused cases below.
    const auto whole = bytesOf (source.get().getChildFile (ZLSessionFile::fileName));

    // The processor's own state inside the session, with its root header damaged: the session
    // reads, the processor refuses it.
    auto refusedState = whole;
    {
        const auto* bytes = static_cast<const char*> (whole.getData());
        // The search starts four bytes in, so a match at the very start of the file cannot be
        // taken for the inner state.
        const auto* inner = std::search (bytes + 4, bytes + whole.getSize(), "zlst", "zlst" + 4);
        ASSERT_NE (inner, bytes + whole.getSize());
        // Points just past the four-byte tag. With the tag at offset 20, for example, bytes 24 to
        // 31 get damaged and the tag itself stays readable.
        const auto at = (size_t) (inner - bytes) + 4;
        // XOR with a value other than zero changes all eight bytes whatever they held, so the
        // damage can't happen to be a no-op.
        for (size_t i = at; i < at + 8; ++i)
            refusedState[i] = (char) (refusedState[i] ^ 0x5A);
    }

    const auto writes = [] (const juce::MemoryBlock& bytes) {
        // The block is captured by value because the returned function outlives the temporaries
        // passed to writes in the table below.
        return [bytes] (const juce::File& f) { return f.replaceWithData (bytes.getData(), bytes.getSize()); };
    };
    const struct
    {
        const char* what;
        // Puts the damaged entry under the session's name and returns false if the system refused,
        // which stops the test rather than letting a missing session pass for a damaged one.
        std::function<bool (const juce::File&)> make;
    } cases[] = {
        {"0 bytes", [] (const juce::File& f) { return f.create().wasOk(); }},
        {"not a session", writes (juce::MemoryBlock ("just some text", 14))},
        {"truncated", writes (juce::MemoryBlock (whole.getData(), whole.getSize() / 2))},
        {"a state the processor refuses", writes (refusedState)},
        {"a FIFO",
         [] (const juce::File& f) { return ::mkfifo (f.getFullPathName().toRawUTF8(), 0600) == 0; }},
        {"a link to /dev/zero",
         [] (const juce::File& f) { return juce::File ("/dev/zero").createSymbolicLink (f, true); }},
    };

    for (const auto& c : cases)
    {
        // A new folder for each case, so a marker or a set-aside file from one case cannot affect
        // the next.
        ScratchFolder folder;
        ZLSessionFile session (folder.get());
        ASSERT_TRUE (c.make (session.getFile())) << c.what;
        struct stat made
        {
        };
        // Remembers the inode before the restore. lstat gives the link's own inode in the
        // /dev/zero case, which is the one that a rename keeps.
        ASSERT_EQ (::lstat (session.getFile().getFullPathName().toRawUTF8(), &made), 0);

        ProcessorHarness fresh;
        const auto freshState = stateOf (fresh.processor());
        {
            // Opening a FIFO can wait for a writer and /dev/zero has no end, so a restore that
            // simply read them would hang. The scope holds the restore alone, which keeps the
            // other checks out of the time limit.
            const kestro::test::FinishWithin bound (20000, c.what);
            EXPECT_EQ (session.restore (fresh.processor()), Restored::setAside) << c.what;
        }
        EXPECT_TRUE (stateOf (fresh.processor()) == freshState) << c.what << ": the defaults stay";
        EXPECT_EQ (fresh.playhead().getBpm(), 120.0) << c.what;
        // Comparing the whole list checks the kind of popup and that there is exactly one.
        EXPECT_EQ (takePopups (fresh.manager()), std::vector<ZLPopupType>{ZLPopupType::stateFromNewerVersion})
            << c.what << ": one popup";

        EXPECT_FALSE (hasEntry (session.getFile())) << c.what;
        EXPECT_FALSE (hasEntry (session.getMarkerFile())) << c.what;
        struct stat aside
        {
        };
        ASSERT_EQ (::lstat (session.getSetAsideFile().getFullPathName().toRawUTF8(), &aside), 0) << c.what;
        // An equal inode rules out a copy followed by a delete, which for the FIFO or the link
        // would have meant reading it.
        EXPECT_EQ (aside.st_ino, made.st_ino) << c.what << ": the same file, renamed";

        // The next start finds nothing to restore, and a quit keeps a new session.
        ProcessorHarness next;
        // The same folder again, now with a set-aside file in it: that file must neither be picked
        // up as a session nor get in the way of the save that follows.
        EXPECT_EQ (session.restore (next.processor()), Restored::nothing) << c.what;
        EXPECT_TRUE (session.save (next.processor())) << c.what;
    }

    // Only the newest refused session is kept.
    ScratchFolder folder;
    ZLSessionFile session (folder.get());
    for (const char* text : {"first", "second"})
    {
        // In the second round the set-aside name is already taken by "first", so moving "second"
        // there has to replace it.
        ASSERT_TRUE (session.getFile().replaceWithText (text));
        ProcessorHarness fresh;
        EXPECT_EQ (session.restore (fresh.processor()), Restored::setAside);
    }
    EXPECT_EQ (session.getSetAsideFile().loadFileAsString(), "second");
}

// A load that ended the program left its marker beside the session: the next start must not read that
// session again, or the program could never start.
TEST (SessionFile, ASessionWhoseLoadEndedTheLastStartIsSetAsideUnread)
{
    ScratchFolder folder;
    ProcessorHarness saved;
    change (saved);
    ZLSessionFile session (folder.get());
    // This session is whole and would restore, so the refusal below can come from the marker
    // alone.
    ASSERT_TRUE (session.save (saved.processor()));
    const auto whole = bytesOf (session.getFile());
    // Written by hand to stand for a start that died between setting the marker and removing it.
    ASSERT_TRUE (session.getMarkerFile().replaceWithText ("loading"));

    ProcessorHarness fresh;
    const auto freshState = stateOf (fresh.processor());
    EXPECT_EQ (session.restore (fresh.processor()), Restored::setAside);
    EXPECT_TRUE (stateOf (fresh.processor()) == freshState);
    EXPECT_EQ (takePopups (fresh.manager()), std::vector<ZLPopupType>{ZLPopupType::stateFromNewerVersion});
    EXPECT_FALSE (hasEntry (session.getFile()));
    EXPECT_FALSE (hasEntry (session.getMarkerFile()));
    // Set aside byte for byte: the user's session is kept although it was not loaded.
    EXPECT_TRUE (bytesOf (session.getSetAsideFile()) == whole);

    // A marker without a session only goes.
    ASSERT_TRUE (session.getMarkerFile().replaceWithText ("loading"));
    // With no session beside it the marker blames nothing, so the result is "nothing" and no popup
    // appears, yet the marker is cleared for the next start.
    EXPECT_EQ (session.restore (fresh.processor()), Restored::nothing);
    EXPECT_FALSE (hasEntry (session.getMarkerFile()));
    EXPECT_TRUE (takePopups (fresh.manager()).empty());
}

// A damaged session the system will not let go of (an immutable file) is reported at one start, and
// at the next start it is neither read nor reported again.
TEST (SessionFile, ADamagedSessionThatCannotBeMovedIsReportedOnce)
{
    ScratchFolder folder;
    ZLSessionFile session (folder.get());
    ASSERT_TRUE (session.getFile().replaceWithText ("not a session"));
    const auto path = session.getFile().getFullPathName();
    // Setting the immutable flag needs privileges and a file system that supports it. Where it
    // works, the file can be neither renamed nor deleted.
    if (std::system (("chattr +i '" + path + "' 2>/dev/null").toRawUTF8()) != 0)
        GTEST_SKIP() << "this file system or user cannot make a file immutable";
    // Clears the flag on all ways out of the test, including the skip below and a failed
    // assertion. It is declared after the folder, so it is destroyed first, while the path still
    // exists.
    struct Unlock
    {
        juce::String path;
        ~Unlock() { [[maybe_unused]] const int r = std::system (("chattr -i '" + path + "'").toRawUTF8()); }
    } unlock{path};
    // Checks that the flag really holds. If the move succeeds, the session is gone from its place
    // and the rest would test nothing.
    if (session.getFile().moveFileTo (session.getSetAsideFile()))
        GTEST_SKIP() << "the immutable file could still be moved";

    // Both rounds use the same folder but a new processor, like two starts of the program. What
    // the first leaves on disk decides the second.
    for (const bool first : {true, false})
    {
        ProcessorHarness fresh;
        const auto freshState = stateOf (fresh.processor());
        const auto restored = session.restore (fresh.processor());
        EXPECT_TRUE (stateOf (fresh.processor()) == freshState);
        EXPECT_TRUE (hasEntry (session.getFile()));
        if (first)
        {
            // The result says that the session was refused, not that it moved: the file is still
            // in its place, as checked just above.
            EXPECT_EQ (restored, Restored::setAside);
            EXPECT_EQ (takePopups (fresh.manager()),
                       std::vector<ZLPopupType>{ZLPopupType::stateFromNewerVersion});
        }
        else
        {
            EXPECT_EQ (restored, Restored::nothing) << "the kept marker stops a second read";
            EXPECT_TRUE (takePopups (fresh.manager()).empty()) << "reported again without a new action";
        }
    }
}

// The session is written at every quit; a quit killed half-way must leave the previous session whole.
TEST (SessionFile, AKilledSaveNeverLeavesAPartialSession)
{
    ScratchFolder folder;
    ProcessorHarness harness;
    change (harness);
    ZLSessionFile session (folder.get());

    // The two sessions the writer below takes turns with, as whole files.
    std::array<juce::MemoryBlock, 2> written;
    for (size_t i = 0; i < written.size(); ++i)
    {
        // Apart from the tempo both sessions are equal, so these two blocks are the complete set
        // of contents the child may leave behind.
        harness.playhead().setTempo (i == 0 ? 100.0 : 140.0);
        ASSERT_TRUE (session.save (harness.processor()));
        written[i] = bytesOf (session.getFile());
    }
    // If the tempo did not reach the file, the child would rewrite identical bytes and a mix of
    // old and new content could not be noticed.
    ASSERT_FALSE (written[0] == written[1]);

    // A fixed seed gives the same series of delays in each run, though where a kill lands still
    // depends on the machine.
    juce::Random random (44);
    for (int kill = 0; kill < 40; ++kill)
    {
        // The child works on its own copy of the harness, so the parent's tempo stays put. The
        // session file is the one thing they share.
        const pid_t child = ::fork();
        ASSERT_GE (child, 0);
        if (child == 0)
        {
            // Has no way out on purpose: a child that left the loop would go on to run the rest of
            // the test beside its parent. SIGKILL ends it after 0 to 29,999 microseconds.
            for (int i = 0;; ++i)
            {
                harness.playhead().setTempo (i % 2 == 0 ? 100.0 : 140.0);
                session.save (harness.processor());
            }
        }

        ::usleep ((useconds_t) random.nextInt (30000));
        ::kill (child, SIGKILL);
        int status = 0;
        // Waiting makes sure that the child is gone before the file is read, and leaves no zombie
        // behind.
        ASSERT_EQ (::waitpid (child, &status, 0), child);

        // A child killed before its first save finished leaves the content from before the fork,
        // which is one of the two as well.
        const auto now = bytesOf (session.getFile());
        EXPECT_TRUE (now == written[0] || now == written[1])
            << "kill " << kill << ": " << now.getSize() << " bytes";
    }

    // Whatever the forty kills left beside the session must not stop the next start from restoring
    // it.
    ProcessorHarness next;
    EXPECT_EQ (session.restore (next.processor()), Restored::restored);
}
