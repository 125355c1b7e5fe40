// The preset file: its header, the complexity level and the tag rewrite.
#include "midi/ZLPerformanceManager.h"
#include "persistence/PresetTestSupport.h"
#include "persistence/ZLPresetFileHeader.h"
#include "support/engine/ProcessorHarness.h"
#include "vorn/Reader.h"

#include <gtest/gtest.h>

using namespace kestro::test;

namespace
{
// Checks the saved preset file byte by byte and through ZLPresetFileHeader, along with the values
// the manager derives for it. A test shapes the riffs, saves through the preset manager, then
// reads the file back with the helpers below. headerOf gives the parsed header, while u32At and
// byteAt look at fixed offsets, so a change of layout shows even if reader and writer change
// together. The three tags sit at bytes 28 to 30, which the tag rewrite tests depend on.
uint32_t u32At (const juce::MemoryBlock& b, size_t at)
{
    // Joining single bytes, lowest first, makes the result independent of the host's byte order
    // and alignment: C9 D5 30 06 gives 0x0630D5C9. There is no bounds check, so the caller must
    // know the block is long enough.
    const auto* p = static_cast<const uint8_t*> (b.getData()) + at;
    return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
}

uint8_t byteAt (const juce::MemoryBlock& b, size_t at)
{
    return static_cast<const uint8_t*> (b.getData())[at];
}

juce::MemoryBlock fileBytes (const juce::File& f)
{
    juce::MemoryBlock b;
    // The result of the load is not looked at; a file that does not exist gives an empty block.
    f.loadFileAsData (b);
    return b;
}

ZLPresetHeader headerOf (const juce::File& f)
{
    const auto bytes = fileBytes (f);
    // The stream refers to bytes without copying them, so the block must outlive it.
    juce::MemoryInputStream stream (bytes, false);
    ZLPresetHeader header;
    // 7 is neither of the flag values the tests expect, so flags or tags that the read leaves
    // untouched show up as a mismatch instead of passing as zeros.
    header.riffEmpty.fill (7);
    header.tags.fill (7);
    ZLPresetFileHeader::read (vorn::Reader (stream), header);
    return header;
}

void clearAllRiffs (ZLManager& m)
{
    for (int i = 0; i < ZLManager::numRiffs; ++i)
        m.getRiff (i).clearNotesAndSilence();
}

/** Riff 2 alone: 16 notes on 16 pitches over two octaves in 32 steps, every gate block on or off. */
ZLSequencer& sixteenPitchesOverTwoOctaves (ZLManager& m, bool blocksOn)
{
    clearAllRiffs (m);
    auto& riff = m.getRiff (1);
    // Notes start at 0, 200 and so on up to 3000, on pitches 48 to 63, so the last one still lies
    // inside the grid that ends at 3200.
    for (int i = 0; i < 16; ++i)
        riff.addNote ((uint16_t) (i * 200), 100, (uint8_t) (48 + i), 0, 0);
    for (uint8_t b = 0; b < m.getGategridBlockCount(); ++b)
        riff.setGategridBlockActive (b, blocksOn, true, false, false);
    return riff;
}

struct PresetFile : PresetsFolderTest {};
} // namespace

TEST_F (PresetFile, StartsWithTheTagThenTheThreeHeaderPropertiesInOrder)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    ASSERT_TRUE (presets.savePreset ("UHeader", {38, 60, 0}));

    const auto bytes = fileBytes (presets.getPresetFile ("UHeader"));
    // The size is asserted before the offsets are read, because the byte helpers do not check
    // their range.
    ASSERT_GT (bytes.getSize(), 60u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes.getData(), 4), "zlst");

    // tag (4) + root header (14); then a long property (10-byte header) of 3 bytes, one of 6 bytes,
    // and a short property (7-byte header) of one byte
    EXPECT_EQ (u32At (bytes, 18), 0x0630D5C9u);
    EXPECT_EQ (byteAt (bytes, 22), 17);
    EXPECT_EQ (u32At (bytes, 23), 3u);
    EXPECT_EQ (byteAt (bytes, 28), 38);
    // The first property starts at 18, and its 10-byte header and 3 bytes of data end at 31. The
    // second starts there and takes 10 + 6 bytes, which puts the third at 47.
    EXPECT_EQ (u32At (bytes, 31), 0x89DFE979u);
    EXPECT_EQ (u32At (bytes, 36), 6u);
    EXPECT_EQ (u32At (bytes, 47), 0xA8A10B6Eu);
    EXPECT_EQ (byteAt (bytes, 51), 16);
}

TEST_F (PresetFile, SixEmptyRiffsGiveSixEmptyFlagsAndKindZero)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    clearAllRiffs (m);
    ASSERT_TRUE (m.getPresetManager().savePreset ("UEmpty", {0, 0, 0}));

    const auto header = headerOf (m.getPresetManager().getPresetFile ("UEmpty"));
    EXPECT_EQ (header.riffEmpty, (std::array<uint8_t, 6>{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ (header.kind, 0);
    EXPECT_EQ (header.tags, (std::array<uint8_t, 3>{0, 0, 0}));
}

TEST_F (PresetFile, WorkedExampleGivesKindThree)
{
    ProcessorHarness harness;
    auto& m = harness.manager();

    // 16 notes on 16 pitches over two octaves, 32 steps, every gate block on: (2 + 2 + 0.5 + 1) / 6
    auto& riff = sixteenPitchesOverTwoOctaves (m, true);

    // The sum in the comment above is 5.5 / 6, about 0.92, and gives level 3. This call reads the
    // live riffs; the save below must put the same level into the header.
    EXPECT_EQ (m.getPresetManager().computePresetKind(), 3);
    ASSERT_TRUE (m.getPresetManager().savePreset ("UDense", {0, 0, 0}));
    const auto header = headerOf (m.getPresetManager().getPresetFile ("UDense"));
    EXPECT_EQ (header.kind, 3);
    // Only riff 2 holds notes, so only the flag at position 1 is 0.
    EXPECT_EQ (header.riffEmpty, (std::array<uint8_t, 6>{1, 0, 1, 1, 1, 1}));

    // one note, every block off: (0.5 + 2 / 16 + 0 + 0) / 6 rounds to level 0
    riff.clearNotesAndSilence();
    riff.addNote (0, 100, 60, 0, 0);
    for (uint8_t b = 0; b < m.getGategridBlockCount(); ++b)
        riff.setGategridBlockActive (b, false, true, false, false);
    EXPECT_EQ (m.getPresetManager().computePresetKind(), 0);
}

TEST_F (PresetFile, TheKindCountsTheStoredBlocksWhileARiffsKeyIsHeld)
{
    ProcessorHarness harness;
    auto& m = harness.manager();

    // As the worked example but with every gate block off: (2 + 2 + 0.5 + 0) / 6 gives level 2. A held
    // Riffs key plays every block; the preset it saves is no more complex for it.
    auto& riff = sixteenPitchesOverTwoOctaves (m, false);
    // With the blocks off the sum is 4.5 / 6 = 0.75, one level below the worked example, so a
    // count that took in the held key would be seen.
    EXPECT_EQ (m.getPresetManager().computePresetKind(), 2);

    auto& keys = m.getPerformanceManager().riffKeys;
    for (const int key : {1, ZLPerformanceManager::allRiffsKey})
    {
        keys[(size_t) key] = true;
        // Guards the test itself: if the key did not switch the blocks on, the equal levels below
        // would prove nothing.
        ASSERT_TRUE (riff.isGategridBlockActive (0)) << "the key plays the blocks";
        EXPECT_EQ (m.getPresetManager().computePresetKind(), 2) << "key " << key;
        ASSERT_TRUE (m.getPresetManager().savePreset ("UHeld", {0, 0, 0}));
        EXPECT_EQ (headerOf (m.getPresetManager().getPresetFile ("UHeld")).kind, 2) << "key " << key;
        // Releases the key so that the next pass tests its own key alone.
        keys[(size_t) key] = false;
    }
}

TEST_F (PresetFile, ANoteStartingPastTheGridLeavesTheRiffEmpty)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    clearAllRiffs (m);
    // 3199 is the last start inside the grid and 3200 the first one past it. Riff 5 therefore
    // counts as filled and riff 6 as empty, though both were given a note.
    m.getRiff (4).addNote (3199, 1, 60, 0, 0);
    m.getRiff (5).addNote (3200, 100, 60, 0, 0);
    ASSERT_TRUE (m.getPresetManager().savePreset ("UEdge", {0, 0, 0}));
    const auto header = headerOf (m.getPresetManager().getPresetFile ("UEdge"));
    EXPECT_EQ (header.riffEmpty, (std::array<uint8_t, 6>{1, 1, 1, 1, 0, 1}));
}

TEST_F (PresetFile, TagRewriteOnAFileWithoutTagsFailsAndLeavesTheBytes)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();

    // a body without the header, as a preview backup is written
    const auto body = presetBody (harness.manager());
    const auto file = presets.userFolder.getChildFile ("Bare.zlp");
    ASSERT_TRUE (file.replaceWithData (body.getData(), body.getSize()));
    // The file was put into the folder behind the manager's back, so a scan has to make it known
    // as "UBare" first.
    presets.rescanUserPresets();

    EXPECT_FALSE (presets.setPresetTags ("UBare", {1, 2, 3}));
    EXPECT_EQ (fileBytes (file), body);
    // Tag 0 matches a known preset even when its file has no tags, while a real tag does not.
    EXPECT_TRUE (presets.presetHasTag ("UBare", 0));
    EXPECT_FALSE (presets.presetHasTag ("UBare", 1));
}

TEST_F (PresetFile, TagRewriteChangesOnlyTheTagsAndTheRecords)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    ASSERT_TRUE (presets.savePreset ("UTagged", {200, 0, 0}));
    presets.rescanUserPresets();
    // Makes sure tag 200 is recorded before the rewrite, so that its absence at the end means it
    // was removed.
    ASSERT_EQ (presets.smartTags.count (200), 1u);
    const auto before = fileBytes (presets.getPresetFile ("UTagged"));

    ASSERT_TRUE (presets.setPresetTags ("UTagged", {201, 202, 0}));

    auto after = fileBytes (presets.getPresetFile ("UTagged"));
    ASSERT_EQ (after.getSize(), before.getSize());
    EXPECT_EQ (byteAt (after, 28), 201);
    EXPECT_EQ (byteAt (after, 29), 202);
    // Puts the three old tag bytes back into the new content; if the two blocks are then equal,
    // nothing outside bytes 28 to 30 was changed.
    after.copyFrom (before.begin() + 28, 28, 3);
    EXPECT_EQ (after, before);

    // The saved preset is also the current one, so its tags in memory have to follow the file.
    EXPECT_EQ (presets.currentPresetTags, (std::array<uint8_t, 3>{201, 202, 0}));
    EXPECT_EQ (presets.smartTags.count (201), 1u);
    EXPECT_EQ (presets.smartTags.count (200), 0u);
}

TEST_F (PresetFile, HasTagCases)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    ASSERT_TRUE (presets.savePreset ("UOne", {12, 0, 0}));

    struct Case
    {
        const char* id;
        uint8_t tag;
        bool has;
    };
    // Tag 0 is true for a stored preset but false for an id that does not exist, so a lookup has
    // to find the preset before it compares tags.
    const Case cases[] = {
        {"UOne", 12, true}, {"UOne", 0, true}, {"UOne", 13, false}, {"UMissing", 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (presets.presetHasTag (c.id, c.tag), c.has) << c.id << " " << (int) c.tag;
}

TEST_F (PresetFile, ASaveThatCannotReplaceTheTargetFailsAndRemovesNothing)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();

    // an empty folder in the preset's place: the save never deletes what is there first
    const auto inTheWay = presets.userFolder.getChildFile ("Blocked.zlp");
    ASSERT_TRUE (inTheWay.createDirectory());
    EXPECT_FALSE (presets.savePreset ("UBlocked", {0, 0, 0}));
    EXPECT_TRUE (inTheWay.isDirectory());
    // A failed save must leave no trace in memory either: no entry in the user presets and no
    // change of the current preset.
    EXPECT_EQ (presets.userPresets.count ("UBlocked"), 0u);
    EXPECT_NE (presets.currentPresetId, "UBlocked");
}
