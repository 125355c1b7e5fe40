// Legacy XML states and preset files: the state loader, the format probe and the file conversion.
#include "StateFixtures.h"
#include "persistence/PresetTestSupport.h"
#include "persistence/ZLLegacyConversion.h"
#include "support/FileFaults.h"
#include "support/engine/ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace kestro::test;

namespace
{
// Takes presets and states in the old XML form through the version probe, the file conversion and
// the state loader, and checks what reaches the riffs, randomisers and performance slots. The
// preset tests put XML into the user folder and load it by an id made of "U" and the file name;
// loading converts the file on disk, which the probe shows by falling from 1 to 0. Pending popups
// are taken out before a load, so that those found afterwards belong to it. The state tests need
// no file and pass parsed XML to loadLegacyState.
struct Legacy : PresetsFolderTest {};

// The stream reads the caller's block without copying it, which is enough because the stream ends
// with this call.
uint8_t probe (const juce::MemoryBlock& bytes)
{
    juce::MemoryInputStream stream (bytes, false);
    return ZL::probeFileFormatVersion (stream);
}

// The byte count leaves out the terminating zero, so the block holds the same bytes as a file with
// this text.
juce::MemoryBlock textBlock (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// The result of the load is not checked: a file that cannot be read gives an empty block, which
// then fails the comparison with the earlier content.
juce::MemoryBlock fileBytes (const juce::File& f)
{
    juce::MemoryBlock b;
    f.loadFileAsData (b);
    return b;
}

// Deliberately incomplete: the third tag, the empty flags of riffs 2 to 5 and most attributes of
// the second riff are absent, so loading it also shows the defaults. The second riff's step count
// of 0 tests the division behind the randomiser's shares.
const char* const legacyPreset =
    "<ZephlorvaneKestro_Preset v=\"1\" t0=\"38\" t1=\"12\" riffIsEmpty0=\"0\" riffIsEmpty1=\"0\" "
    "selectedRiff=\"1\" allMode=\"0\">"
    "<Sequencer0 quantization=\"7\" shuffle=\"20\" steps-count=\"16\">"
    "<Scale key=\"2\" type=\"3\"/><Range start=\"0\" end=\"15\"/>"
    "<Steps><S volume=\"100\" density=\"2\"/><S volume=\"0\"/></Steps>"
    "<Dice lock-pitch=\"1\" pitch-start=\"40\" pitch-end=\"70\" active-notes=\"8\" root-notes=\"4\"/>"
    "</Sequencer0>"
    "<Sequencer1 steps-count=\"0\"><Dice density-steps=\"64\"/></Sequencer1>"
    "</ZephlorvaneKestro_Preset>";
} // namespace

TEST (LegacyProbe, VersionsOfTheKindsOfContent)
{
    // The inner scope ends the writer and its stream before the block is used, since a memory
    // stream trims its target block to the written size when it is destroyed. No value is written,
    // so what the writer leaves by itself must already probe as 0.
    juce::MemoryBlock current;
    {
        juce::MemoryOutputStream out (current, false);
        vorn::Writer writer (out);
    }

    // Version 0 covers both current content and content that is not recognised; the probe does not
    // tell them apart. Any root tag will do, as it is the v attribute that decides.
    struct Case
    {
        juce::MemoryBlock bytes;
        uint8_t version;
    };
    const Case cases[] = {
        {current, 0},
        {textBlock ("<Anything v=\"1\"/>"), 1},
        {textBlock ("<Anything v=\"2\"/>"), 2},
        {textBlock ("<Anything/>"), 0},
        {textBlock ("no document"), 0},
        // an instruction inside an element never returns from the framework's parser: refused unread
        {textBlock ("<Anything v=\"1\"><?x?>/"), 0},
        {textBlock ("<?xml version=\"1.0\"?>\r\n<Anything v=\"1\"/>"), 1},
        {juce::MemoryBlock(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ (probe (c.bytes), c.version) << c.bytes.toString();
}

TEST_F (Legacy, AConvertedPresetProbesAsCurrentAndLoads)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    auto& presets = m.getPresetManager();
    // The scale's root and type are compared below, so the scale lock is off before the preset is
    // loaded.
    m.setScaleLock (false);

    const auto file = presets.userFolder.getChildFile ("Old Song.zlp");
    ASSERT_TRUE (file.replaceWithText (legacyPreset));
    presets.rescanUserPresets();
    EXPECT_EQ (probe (fileBytes (file)), 1);

    // a legacy file's header cannot be read until the file is converted; a scan says nothing of it
    EXPECT_TRUE (takePopups (m).empty());

    // The probe above still gave 1 after the rescan, so it is this load that converts the file and
    // not the scan.
    presets.loadPreset ("UOld Song", false);

    EXPECT_TRUE (takePopups (m).empty());
    EXPECT_EQ (probe (fileBytes (file)), 0);
    EXPECT_EQ (presets.currentPresetId, "UOld Song");
    EXPECT_EQ (presets.currentPresetTags, (std::array<uint8_t, 3>{38, 12, 0}));
    // The two flags in the XML are 0; the four riffs it does not mention count as empty and read
    // 1.
    EXPECT_EQ (presets.info.riffEmpty, (std::array<uint8_t, 6>{0, 0, 1, 1, 1, 1}));

    auto& riff = m.getRiff (0);
    // The stored quantization of 7 becomes 9, as the conversion adds two. The scale type below
    // moves as well, from 3 to 4, while the root stays 2.
    EXPECT_EQ (riff.getNoteLength(), (ZLNoteLength) 9);
    EXPECT_EQ (riff.getShuffle(), 20);
    EXPECT_EQ (riff.getScale().getRoot(), 2);
    EXPECT_EQ (riff.getScale().getTypeId(), 4);
    EXPECT_EQ (riff.getDice().getPitchRange(), juce::Range<int> (40, 70));
    EXPECT_TRUE (riff.getDice().getPitchLock());
    EXPECT_EQ (riff.getDice().getComplexity(), 50);  // 8 active notes of 16 steps
    EXPECT_EQ (riff.getDice().getRootNotes(), 25);   // 4 of 16
    EXPECT_EQ (m.getRiff (1).getDice().getDensityNoteAmount(), 100); // 64 of 32 steps (0 counts as 32), at most 100

    // a converted file is never converted again
    const auto converted = fileBytes (file);
    // False means that the file was not converted, whether there was nothing to do, as here, or
    // the write failed, as in the next test. The comparison of the bytes is what shows the file
    // untouched.
    EXPECT_FALSE (ZL::convertLegacyFileIfNeeded (file));
    EXPECT_EQ (fileBytes (file), converted);
}

TEST_F (Legacy, AConversionThatCannotBeWrittenLeavesTheOriginalFile)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    auto& presets = m.getPresetManager();
    const auto file = presets.userFolder.getChildFile ("Old Song.zlp");
    ASSERT_TRUE (file.replaceWithText (legacyPreset));
    const auto original = fileBytes (file);
    takePopups (m);

    // The conversion is first done in memory to learn how large its result is; the size limit
    // below is worked out from that.
    juce::MemoryBlock converted;
    {
        juce::MemoryInputStream in (original, false);
        juce::MemoryOutputStream out (converted, false);
        ASSERT_TRUE (ZL::convertLegacyFileToV2 (in, out));
    }
    // Makes sure the halfway limit lies clearly between both sizes. With 600 and 700 bytes, for
    // example, it would be 650: the original fits and the conversion breaks off. At equal sizes
    // the limit would prove nothing.
    ASSERT_GT (converted.getSize(), original.getSize() + 64);

    {
        // Room for the legacy file, not for its conversion: the disk fills up half-way.
        const ScopedFileSizeLimit limit ((original.getSize() + converted.getSize()) / 2);

        EXPECT_FALSE (ZL::convertLegacyFileIfNeeded (file));
        EXPECT_EQ (fileBytes (file), original);

        // The same failure once more through the preset manager, which reports it to the user
        // instead of by a return value.
        presets.loadPreset ("UOld Song", false);
        EXPECT_EQ (fileBytes (file), original);
    }
    const auto popups = takePopups (m);
    // The direct call and the load both failed, yet one popup is expected between them.
    ASSERT_EQ (popups.size(), 1u);
    EXPECT_EQ (popups[0].type, ZLPopupType::presetLoadFailed);
    EXPECT_EQ (popups[0].text, "Old Song");
    EXPECT_NE (presets.currentPresetId, "UOld Song");
    // Searches for files and folders of any name, so a temporary file left by the broken write
    // would raise the count above one.
    const auto inFolder = presets.userFolder.findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                             juce::File::FollowSymlinks::no);
    EXPECT_EQ (inFolder.size(), 1) << "nothing left beside it";

    // With room again, the same file converts and loads.
    presets.loadPreset ("UOld Song", false);
    EXPECT_TRUE (takePopups (m).empty());
    EXPECT_EQ (presets.currentPresetId, "UOld Song");
    EXPECT_EQ (probe (fileBytes (file)), 0);
}

// A converted preset's performance element holds no remix record and no zone: loading one used to empty
// every unlocked slot and give all 24 slots, locked ones included, the loaded riffs.
TEST_F (Legacy, AConvertedPresetLeavesTheRemixSlotsAndZonesAsTheyAre)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    auto& performance = m.getPerformanceManager();
    using Zone = ZLPerformanceManager::PerformanceFeature;
    // Sets up three kinds of slot that a load could disturb: 2 is filled and unlocked, 9 is filled
    // and locked, and 15 is empty but locked.
    performance.storeRemix (2);
    performance.storeRemix (9);
    performance.toggleRemixLock (9);
    performance.toggleRemixLock (15); // empty and locked
    performance.setKeyZoneStart (Zone::remixes, 84);
    performance.setKeyZoneChannel (Zone::riffs, 3);
    const auto zone = performance.getKeyZone (Zone::remixes);
    // The distance from the zone's start picks the slot, so start plus 2 selects slot 2. The start
    // is read back from the zone rather than assumed to be the 84 set above.
    performance.handleMidiMessage (juce::MidiMessage::noteOn (1, zone.startNote + 2, (uint8_t) 100), false);
    ASSERT_EQ (performance.getSelectedRemix(), 2);
    // Taken after the slots, locks, zones and selection are set, so the comparison at the end
    // covers all of this preparation.
    const auto before = PerformanceFields::of (performance);
    const auto riffBefore = m.getRiff (0).captureSnapshot();

    auto& presets = m.getPresetManager();
    ASSERT_TRUE (presets.userFolder.getChildFile ("Old Song.zlp").replaceWithText (legacyPreset));
    presets.rescanUserPresets();
    takePopups (m);
    presets.loadPreset ("UOld Song", false);
    ASSERT_TRUE (takePopups (m).empty());
    // Guards the comparison below: had the preset not been loaded, the performance fields would be
    // unchanged for the wrong reason.
    ASSERT_FALSE (m.getRiff (0).captureSnapshot() == riffBefore) << "the preset was loaded";

    EXPECT_EQ (PerformanceFields::of (performance), before);
}

// The randomiser's amounts are a share of the riff's steps; one far past any riff (or far below zero)
// is the largest (or smallest) share rather than a number with no integer.
TEST_F (Legacy, HugeRandomiserAmountsConvertToTheirLimits)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    auto& presets = m.getPresetManager();
    const auto file = presets.userFolder.getChildFile ("Huge.zlp");
    // With a single step the share is at its most extreme: 2000000000 of 1 step is 200000000000
    // per cent, which a 32-bit integer cannot hold. The value has to be limited to 0 to 100 before
    // it becomes an integer.
    ASSERT_TRUE (file.replaceWithText (
        "<P v=\"1\"><Sequencer0 steps-count=\"1\"><Dice active-notes=\"2000000000\" root-notes=\"-2000000000\""
        " density-steps=\"2147483647\"/></Sequencer0></P>"));
    presets.rescanUserPresets();
    takePopups (m); // the unconverted file's header

    presets.loadPreset ("UHuge", false);
    EXPECT_TRUE (takePopups (m).empty());
    const auto& dice = m.getRiff (0).getDice();
    EXPECT_EQ (dice.getComplexity(), 100);
    EXPECT_EQ (dice.getRootNotes(), 0);
    EXPECT_EQ (dice.getDensityNoteAmount(), 100);
}

// Mode, note length and motion are enumerations in the stored form, a kind of their own: converted
// as plain bytes they read back as the defaults, and every converted riff played "1/16".
TEST_F (Legacy, AConvertedRiffKeepsItsModeNoteLengthAndMotion)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    auto& presets = m.getPresetManager();
    const auto file = presets.userFolder.getChildFile ("Kinds.zlp");
    ASSERT_TRUE (file.replaceWithText ("<P v=\"1\"><Sequencer0 mode=\"2\" quantization=\"11\" motion=\"2\"/>"
                                       "<Sequencer1 mode=\"0\" quantization=\"2147483647\" motion=\"1\"/></P>"));
    presets.rescanUserPresets();
    takePopups (m); // the unconverted file's header
    // Duration and quarter are values that neither converted riff should end up with, so a mode or
    // length that the load failed to set cannot pass by chance.
    for (auto* riff : {&m.getRiff (0), &m.getRiff (1)})
    {
        riff->setMode (ZLMode::duration);
        riff->setNoteLength (ZLNoteLength::quarter);
    }

    presets.loadPreset ("UKinds", false);
    EXPECT_TRUE (takePopups (m).empty());
    EXPECT_EQ (m.getRiff (0).getMode(), ZLMode::volume);
    // 11 plus two is exactly 13, the highest length, so this riff reaches it without being
    // limited, whereas the other one gets there through the limit.
    EXPECT_EQ (m.getRiff (0).getNoteLength(), ZLNoteLength::sixtyFourth);
    EXPECT_EQ (m.getRiff (0).getMotion(), ZLMotion::pingPong);
    EXPECT_EQ (m.getRiff (1).getMode(), ZLMode::pitch);
    EXPECT_EQ (m.getRiff (1).getNoteLength(), ZLNoteLength::sixtyFourth); // the largest value, plus two, at most 13
    EXPECT_EQ (m.getRiff (1).getMotion(), ZLMotion::backwards);
}

TEST_F (Legacy, ACurrentPresetIsNeverRewritten)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    ASSERT_TRUE (presets.savePreset ("UNew", {1, 0, 0}));
    const auto file = presets.getPresetFile ("UNew");
    const auto before = fileBytes (file);
    // Dates the file far back, so that a rewrite with identical bytes would still be noticed by
    // its new time. Months count from 0 here, so this is January.
    file.setLastModificationTime (juce::Time (2001, 0, 1, 0, 0));

    EXPECT_FALSE (ZL::convertLegacyFileIfNeeded (file));
    presets.loadPreset ("UNew", false);
    EXPECT_EQ (fileBytes (file), before);
    EXPECT_EQ (file.getLastModificationTime(), juce::Time (2001, 0, 1, 0, 0));
}

TEST_F (Legacy, StateOfAnotherVersionIsRefusedBeforeAnythingChanges)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    m.selectRiff (3);
    m.setEditorSize (1200, 900);
    // Captured after the riff and editor size are changed, so it is this state, and not the
    // defaults, that must survive.
    const auto before = presetBody (m);

    // One text has a version that is not supported, the other has none. Both ask for riff 1 while
    // 3 is selected, so a loader that applied attributes before checking the version would be
    // caught.
    for (const char* text : {"<ZephlorvaneKestro_State v=\"2\" selectedRiff=\"1\"/>",
                             "<ZephlorvaneKestro_State selectedRiff=\"1\"/>"})
    {
        const auto xml = juce::parseXML (text);
        EXPECT_FALSE (m.loadLegacyState (*xml)) << text;
    }
    EXPECT_EQ (m.getSelectedRiff(), 3);
    EXPECT_EQ (m.getEditorWidth(), 1200);
    EXPECT_EQ (presetBody (m), before);
}

TEST_F (Legacy, StateWithoutChildrenKeepsTheRiffsAndTakesTheDefaults)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    fillRiffs (m, 60);
    // The selection and the size are moved away from their defaults first; otherwise the checks
    // for 0, 1024 and 768 would hold even if nothing had been loaded.
    m.selectRiff (3);
    m.setEditorSize (1200, 900);

    struct SizeLog : ZLManager::Listener
    {
        int sizes = 0;
        // Counts calls and checks their values in one number: the right size adds 1 and any other
        // adds 100. A total of 1 therefore means one call with 1024 by 768; a wrong call followed
        // by a right one would give 101.
        void editorSizeChanged (int32_t w, int32_t h) override { sizes += (w == 1024 && h == 768) ? 1 : 100; }
    } log;
    m.addListener (&log);

    const auto xml = juce::parseXML ("<ZephlorvaneKestro_State v=\"1\"/>");
    ASSERT_TRUE (m.loadLegacyState (*xml));
    // The log is a local object that the manager outlives, so it is taken off the listeners before
    // it goes out of scope.
    m.removeListener (&log);

    EXPECT_EQ (m.getSelectedRiff(), 0);
    EXPECT_EQ (m.getEditorWidth(), 1024);
    EXPECT_EQ (m.getEditorHeight(), 768);
    EXPECT_EQ (log.sizes, 1);
    for (int i = 0; i < ZLManager::numRiffs; ++i)
    {
        // Stays at -1 if the riff has no note, so a riff emptied by the load fails as surely as
        // one with a changed pitch.
        int pitch = -1;
        m.getRiff (i).forEachNote ([&] (uint8_t, ZLNote& n) { pitch = n.pitch; });
        EXPECT_EQ (pitch, 60 + i);
    }
}
