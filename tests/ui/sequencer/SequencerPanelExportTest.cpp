/*
 * Covers the export of all riffs into one MIDI file, from the file name through the direct write
 * to the button and its save dialog. Each test gets its own manager, panel and scratch folder.
 * Written files are read back by an external Python reader, so the exporter is not checked against
 * its own code, and a failure is observed through the manager's popup queue.
 */
#include "ChooserDriver.h"
#include "MidiReadBack.h"
#include "SequencerTestSupport.h"
#include "support/MessagePump.h"
#include "support/engine/AppTestFolders.h"

#include <gtest/gtest.h>

#include <map>

using namespace kestro::test;

namespace
{
struct SequencerPanelExportTest : ::testing::Test
{
    ImageCacheHold images;
    ProcessorHarness harness;
    ZLManager& m = harness.manager();
    // Members are destroyed in reverse order, so the panel in the host declared below goes before
    // this folder and before the manager it works on.
    ScratchFolder folder;
    std::unique_ptr<PanelHost> host;
    ZLSequencerPanel* panel = nullptr;

    SequencerPanelExportTest()
    {
        quietRiffs (m);
        host = std::make_unique<PanelHost> (m);
        panel = host->panel.get();
    }

    // Empties the popup queue and keeps only the types, in order. A second call would return just
    // what was queued since the first.
    std::vector<ZLPopupType> takePopups()
    {
        std::vector<ZLPopupType> types;
        ZLPopupType type{};
        juce::String text;
        std::function<void (int)> callback;
        while (m.getPopupController().popNext (type, text, callback))
            types.push_back (type);
        return types;
    }
};
} // namespace

TEST_F (SequencerPanelExportTest, TheFileNameCarriesTheMinuteOfTheExport)
{
    // juce::Time counts months from 0, so 2 gives "03" and 11 gives "12". Seconds are dropped
    // rather than rounded, which keeps 23:59:59.999 at 23-59. The last argument selects local
    // time, so the result does not depend on the machine's time zone.
    EXPECT_EQ (ZLSequencerPanel::getExportAllFileName (juce::Time (2024, 2, 7, 21, 5, 42, 0, true)),
               "kestro_all_riffs_2024-03-07_21-05.mid");
    EXPECT_EQ (ZLSequencerPanel::getExportAllFileName (juce::Time (2025, 11, 31, 23, 59, 59, 999, true)),
               "kestro_all_riffs_2025-12-31_23-59.mid");
}

TEST_F (SequencerPanelExportTest, EveryRiffIsOneTrackWithinItsStepRange)
{
    if (!canReadMidiWithMido())
        GTEST_SKIP() << "/usr/bin/python3 cannot import mido";

    harness.playhead().setTempo (120.0);
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        // Every gate block is switched on so that the grid silences no note, and each riff gets
        // its own pitch, 60 to 65, to show which riff ended up in which track.
        m.getRiff (r).gategridBlocks.fill (1);
        m.getRiff (r).addNote (0, 100, static_cast<uint8_t> (60 + r), 0, 0);
    }
    // Riff 2 plays only steps 8..15 (a step is 100 note units): its note at step 0 stays out.
    m.getRiff (1).addNote (800, 100, 72, 0, 0);
    m.getRiff (1).setStepRange ({8, 15});

    // The name has no extension; the export adds "mid" itself.
    const auto target = folder.get().getChildFile ("all");
    ASSERT_TRUE (panel->exportAllToFile (target));
    const auto written = target.withFileExtension ("mid");
    ASSERT_TRUE (written.existsAsFile());

    juce::StringArray lines;
    lines.addLines (readMidiWithMido (written).trimEnd());
    EXPECT_TRUE (lines[0].startsWith ("type 1 division 960 tracks 6")) << lines[0];
    // Each event line starts with its track number, and the word after "note_on" is the pitch. A
    // track without notes gives an empty string in the comparison below and fails it.
    std::map<int, juce::StringArray> pitchesByTrack;
    for (const auto& line : lines)
        if (line.contains (" note_on "))
            pitchesByTrack[line.upToFirstOccurrenceOf (" ", false, false).getIntValue()].add (
                line.fromFirstOccurrenceOf ("note_on ", false, false).upToFirstOccurrenceOf (" ", false, false));
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        EXPECT_EQ (pitchesByTrack[r].joinIntoString (","), juce::String (r == 1 ? 72 : 60 + r)) << "track " << r;
    EXPECT_TRUE (takePopups().empty());
}

TEST_F (SequencerPanelExportTest, AFailedWriteSaysSoAndKeepsTheOldFile)
{
    // A directory that is not empty occupies the target path, so the write fails without any need
    // for special file permissions.
    const auto occupied = folder.get().getChildFile ("taken.mid");
    ASSERT_TRUE (occupied.createDirectory());
    ASSERT_TRUE (occupied.getChildFile ("inside").replaceWithText ("old"));
    EXPECT_FALSE (panel->exportAllToFile (occupied));
    // The content must survive: an export that cleared its target before writing would lose it.
    EXPECT_EQ (occupied.getChildFile ("inside").loadFileAsString(), "old");
    EXPECT_EQ (takePopups(), std::vector<ZLPopupType>{ZLPopupType::midiExportFailed});
}

TEST_F (SequencerPanelExportTest, AClickOpensTheDialogAndWritesTheChosenFile)
{
    panel->exportAllButton->onClickWithoutDrag();
    auto* box = ChooserDriver::waitForDialog();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "Export all riffs as MIDI");
    const auto target = folder.get().getChildFile ("chosen");
    ASSERT_TRUE (ChooserDriver::save (target));
    // The dialog's answer arrives through the message loop, so messages are pumped until the file
    // appears. The check after it reports the case where the wait ended without a file.
    pumpUntil ([&] { return target.withFileExtension ("mid").existsAsFile(); });
    EXPECT_TRUE (target.withFileExtension ("mid").existsAsFile());
}
