/*
 * Drives ZL::exportMidiFile through the dialog it opens and checks when the writer callback runs.
 * The chooser lives in the slot the caller passes in, and the dialog is answered later on the
 * message loop, so the tests pump messages before they judge the outcome. The writer used here
 * only records the files it is given.
 */
#include "ChooserDriver.h"
#include "support/engine/AppTestFolders.h"
#include "ui/sequencer/ZLMidiExportChooser.h"

#include <gtest/gtest.h>

using kestro::test::ChooserDriver;

namespace
{
struct MidiExportChooserTest : ::testing::Test
{
    juce::Component caller;
    std::unique_ptr<juce::FileChooser> slot;
    kestro::test::ScratchFolder folder;
    juce::Array<juce::File> written;

    // The returned function captures the fixture by pointer, so it must not outlive the test.
    std::function<bool (const juce::File&)> writer()
    {
        return [this] (const juce::File& f)
        {
            written.add (f);
            return true;
        };
    }
};
} // namespace

TEST_F (MidiExportChooserTest, TheChosenFileReachesTheWriter)
{
    ZL::exportMidiFile (caller, "Export sequencer as MIDI", "riff_1_2026-03-02_14-05.mid", writer(), slot);
    ASSERT_NE (slot, nullptr);
    // The call returns before anything is chosen, so the result is still an empty file.
    EXPECT_EQ (slot->getResult(), juce::File());

    auto* box = ChooserDriver::waitForDialog();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "Export sequencer as MIDI");
    auto* browser = ChooserDriver::findIn<juce::FileBrowserComponent> (*box);
    ASSERT_NE (browser, nullptr);
    EXPECT_TRUE (browser->isSaveMode());
    EXPECT_EQ (browser->getSelectedFile (0).getFileName(), "riff_1_2026-03-02_14-05.mid")
        << "the dialog opens with the proposed name filled in";

    const auto target = folder.get().getChildFile ("chosen.mid");
    ASSERT_TRUE (ChooserDriver::save (target));
    kestro::test::pumpUntil ([this] { return written.size() == 1; });
    ASSERT_EQ (written.size(), 1);
    EXPECT_EQ (written[0], target);
}

TEST_F (MidiExportChooserTest, CancellingCallsNothing)
{
    ZL::exportMidiFile (caller, "Export sequencer as MIDI", "a.mid", writer(), slot);
    ASSERT_TRUE (ChooserDriver::cancel());
    // Leaves 100 ms for a late callback; an immediate check could pass before the writer had a
    // chance to run.
    kestro::test::pumpFor (100);
    EXPECT_TRUE (written.isEmpty());
}

TEST_F (MidiExportChooserTest, AnEmptyWriterOpensNoDialogAndASecondCallReplacesTheFirst)
{
    ZL::exportMidiFile (caller, "t", "a.mid", nullptr, slot);
    EXPECT_EQ (slot, nullptr);
    kestro::test::pumpFor (100);
    EXPECT_EQ (ChooserDriver::findDialog(), nullptr);

    ZL::exportMidiFile (caller, "first", "a.mid", writer(), slot);
    ASSERT_NE (ChooserDriver::waitForDialog(), nullptr);
    const auto* first = slot.get();
    ZL::exportMidiFile (caller, "second", "b.mid", writer(), slot);
    EXPECT_NE (slot.get(), first);

    // Waits for the title, not just for a dialog, because the first one may still be found until
    // it has closed.
    kestro::test::pumpUntil ([] { auto* b = ChooserDriver::findDialog(); return b != nullptr && b->getName() == "second"; });
    auto* box = ChooserDriver::findDialog();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "second") << "the first dialog went with its chooser";
    ASSERT_TRUE (ChooserDriver::cancel());
    EXPECT_TRUE (written.isEmpty());
}
