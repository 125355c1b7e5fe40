// The riff element: defaults of what a stored riff leaves out, block flags, speed history, layouts
// and the limits that keep stored values inside the model.
#include <gtest/gtest.h>

#include "StateFixtures.h"
#include "persistence/StepNoteArrays.h"
#include "persistence/ZLStoredIds.h"
#include "support/engine/ProcessorHarness.h"

using kestro::test::ProcessorHarness;
using namespace kestro::test;
namespace riffIds = ZLStoredIds::riff;
// The id under which the records of steps, notes and bends are stored; the dice tables have ids of
// their own.
constexpr auto pattern = ZLStoredIds::records::pattern;

namespace
{
// Writes no field. With a count of 1 it yields a record that exists but is bare, which makes the
// reader fill in the default of each field.
void noRecord (vorn::RecordWriter&, size_t) {}

/** The nested elements a riff element may not leave out, all empty, but for those the test writes
    itself (a reader finds the first element of an id). */
void requiredElements (vorn::Writer& w, std::initializer_list<uint32_t> writtenByTest = {})
{
    const auto wanted = [&] (uint32_t id)
    { return std::find (writtenByTest.begin(), writtenByTest.end(), id) == writtenByTest.end(); };
    for (auto id : {riffIds::steps, riffIds::notes, riffIds::bends})
        if (wanted (id))
            w.element ({id}).writeRecordArray (pattern, 0, noRecord);
    // The dice element is written in each case, with both of its tables present but holding no
    // records.
    auto dice = w.element ({riffIds::dice});
    dice.writeRecordArray (ZLStoredIds::dice::tablesA, 0, noRecord);
    dice.writeRecordArray (ZLStoredIds::dice::tablesB, 0, noRecord);
}

/** A document whose root is the riff element the function writes. */
juce::MemoryBlock element (const std::function<void (vorn::Writer&)>& write)
{
    return StateDocument::written (write).toBlob();
}

// Reads the blob's root element into the riff, either whole or, with contentOnly, just its steps,
// notes and shapes. The stream refers to the blob's memory without copying it, so the blob must
// outlive the call.
void read (ZLSequencer& riff, const juce::MemoryBlock& blob, bool contentOnly = false)
{
    juce::MemoryInputStream stream (blob, false);
    const vorn::Reader reader (stream);
    if (contentOnly)
        riff.deserializeContent_V2 (reader);
    else
        riff.deserialize_V2 (reader);
}

// The counterpart of read: the riff becomes the root element of a blob, which can then be read
// into the same riff or another one.
juce::MemoryBlock written (const ZLSequencer& riff)
{
    return element ([&riff] (vorn::Writer& w) { riff.serialize_V2 (w); });
}

class RiffElement : public ::testing::Test
{
protected:
    // The harness owns the processor that the two references below reach into. Members are
    // initialised in the order of their declaration, so it has to stay first.
    ProcessorHarness harness;
    ZLManager& manager = harness.manager();
    ZLSequencer& riff = manager.getRiff (1);
};
} // namespace

TEST_F (RiffElement, WhatAnElementLeavesOutTakesTheDefaults)
{
    // The riff starts with values of its own, so a default found afterwards was set by the read
    // and isn't a leftover of construction.
    fillWithDistinctValues (manager);
    read (riff, element ([] (vorn::Writer& w) { requiredElements (w); }));

    EXPECT_EQ (riff.getMode(), ZLMode::bend);
    EXPECT_EQ (riff.stepsCount, 32);
    EXPECT_EQ (riff.getNoteLength(), ZLNoteLength (9));
    EXPECT_EQ (riff.getShuffle(), 0);
    EXPECT_EQ (riff.getMotion(), ZLMotion::forward);
    EXPECT_EQ (riff.getInfinityMode(), ZLInfinityMode::infinity);
    EXPECT_EQ (riff.getInfinityCounter(), 1);
    EXPECT_FALSE (riff.isInfinityActive());
    EXPECT_EQ (riff.getOctave(), 2);
    EXPECT_EQ (riff.getOctaveOffset(), 0);
    EXPECT_FALSE (riff.locked);
    EXPECT_TRUE (riff.isEnabled());
    EXPECT_FALSE (riff.isStaccatoAll() || riff.isLegatoAll() || riff.isDensityBypassed() || riff.isBendBypassed()
                  || riff.isShowingScale() || riff.isFolded() || riff.isRiffMuted() || riff.isRiffSoloed());
    EXPECT_TRUE (riff.isUsingOwnVelocities());
    // The range counts from zero and includes its end, so 0 to 31 covers the 32 default steps.
    EXPECT_EQ (riff.getStepRange(), (ZLSequencerRange{0, 31}));
    EXPECT_EQ (riff.getScale().getRoot(), 0);
    EXPECT_EQ (riff.getScale().getTypeId(), 4);
    for (size_t s = 0; s < riff.steps.size(); ++s)
    {
        // The generated volume follows the step's own volume, except that a silent step gets 80: a
        // volume of 100 gives 100, a volume of 0 gives 80.
        EXPECT_EQ (riff.generatedVolumes[s], riff.steps[s].volume == 0 ? 80 : riff.steps[s].volume) << s;
        EXPECT_EQ (riff.manualVolumeOverrides[s], 0) << s;
    }
    EXPECT_TRUE (riff.notes.empty());
    EXPECT_TRUE (riff.bends.empty());
    for (int b = 0; b < 16; ++b)
        EXPECT_TRUE (riff.gategridBlocks[(size_t) b] == 1 && riff.gategridLocks[(size_t) b] == 0) << b;
    EXPECT_EQ (riff.getPlaybackSpeed(), 1.0);
    EXPECT_EQ (riff.getSpeedLevel(), 0);
    EXPECT_EQ (riff.getSpeedHistorySize(), 0u);

    const auto& dice = riff.getDice();
    EXPECT_FALSE (dice.getPitchLock() || dice.getVolumeLock() || dice.getDensityLock() || dice.getBendLock()
                  || dice.getCustomPitchRange() || dice.getVolumeFullRange());
    EXPECT_EQ (dice.getPitchRange(), juce::Range<int> (48, 84));
    EXPECT_EQ (dice.getVolumeRange(), juce::Range<int> (60, 127));
    EXPECT_EQ (dice.getDensityRange(), juce::Range<int> (1, 4));
    EXPECT_EQ (dice.getBendRange(), juce::Range<int> (1, 3));
    EXPECT_EQ (std::vector<int> ({dice.getComplexity(), dice.getRootNotes(), dice.getRootGhostFill(),
                                  dice.getNoteLength(), dice.getStaccatoNotes(), dice.getLegatoNotes(),
                                  dice.getDensityNoteAmount(), dice.getBendNoteAmount()}),
               std::vector<int> ({40, 35, 0, 50, 50, 50, 0, 0}));
    EXPECT_TRUE (dice.getRepeatNotes());
    EXPECT_EQ (dice.getBendShapes(), std::bitset<13> (1));
    EXPECT_TRUE (dice.byteListsA[1].has_value()); // stored tables without records stay as they were
}

TEST_F (RiffElement, RequiredElementsAreRequired)
{
    for (auto id : {riffIds::steps, riffIds::notes, riffIds::bends, riffIds::dice})
    {
        // The document is built anew for each id, so exactly one element is missing per pass and
        // the error can be put down to that one.
        auto doc = StateDocument::written ([] (vorn::Writer& w) { requiredElements (w); });
        doc.remove (id);
        EXPECT_THROW (read (riff, doc.toBlob()), vorn::SerializationElementNotFoundError) << std::hex << id;
    }
}

TEST_F (RiffElement, BlockFlagStringsFillTheBlocksBelowTheCount)
{
    // Character b of a string belongs to block b: '1' sets the flag, and '0' or another character
    // clears it. Blocks past the end of the string keep their defaults, active 1 and manual 0. So
    // "1x0?1" gives 1, 0, 0, 0, 1 and then 1 for blocks 5 to 7, while "0x1" as the manual string
    // sets block 2 alone.
    struct Case
    {
        const char* active;
        const char* manual;
        std::array<uint8_t, 8> expectedActive, expectedManual;
    };
    const Case cases[] = {
        {"", "", {1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"0101", "1", {0, 1, 0, 1, 1, 1, 1, 1}, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"1x0?1", "0x1", {1, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 1, 0, 0, 0, 0, 0}},
        {"0000000000000000", "1111111111111111", {0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1}},
    };

    // The count has to be set before the read, because it decides how many characters are used.
    // With 8, the sixteen-character strings change blocks 0 to 7 and leave 8 to 15 at their
    // defaults.
    manager.setGategridBlockCount (8);
    for (const auto& c : cases)
    {
        read (riff, element ([&] (vorn::Writer& w)
                             {
                                 requiredElements (w);
                                 w.writeProperty ({riffIds::blockActive}, juce::String (c.active));
                                 w.writeProperty ({riffIds::blockManual}, juce::String (c.manual));
                             }));
        for (size_t b = 0; b < 8; ++b)
        {
            EXPECT_EQ (riff.gategridBlocks[b], c.expectedActive[b]) << c.active << " block " << b;
            EXPECT_EQ (riff.gategridLocks[b], c.expectedManual[b]) << c.manual << " block " << b;
        }
        for (size_t b = 8; b < 16; ++b) // characters past the count are ignored
            EXPECT_TRUE (riff.gategridBlocks[b] == 1 && riff.gategridLocks[b] == 0) << c.active << " block " << b;
    }
}

TEST_F (RiffElement, EightSavedBlocksReadIntoSixteen)
{
    manager.setGategridBlockCount (8);
    {
        // The arrays are changed under the riff's lock, and the inner braces release it before the
        // riff is serialized.
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        // The fill covers all sixteen blocks with the opposite of the defaults. Since 8 blocks are
        // in use when the riff is written, blocks 8 to 15 must come back as active 1 and lock 0
        // even though memory held 0 and 1.
        riff.gategridBlocks.fill (0);
        riff.gategridLocks.fill (1);
    }
    const auto blob = written (riff);

    manager.setGategridBlockCount (16);
    read (riff, blob);
    for (size_t b = 0; b < 16; ++b)
    {
        EXPECT_EQ (riff.gategridBlocks[b], b < 8 ? 0 : 1) << b;
        EXPECT_EQ (riff.gategridLocks[b], b < 8 ? 1 : 0) << b;
    }
}

TEST_F (RiffElement, SpeedLevelAndHistoryAgree)
{
    // The size of the level, whatever its sign, is the number of history sets it needs. Level and
    // stored count are first limited to three, then the sets really present are gathered. Surplus
    // sets are dropped, but with too few both level and history become 0. For level 2, count 3 and
    // one present set, one set is gathered where two are needed, so the result is 0 and 0.
    struct Case
    {
        int level;
        int storedCount;
        int presentSets;
        int expectedLevel;
        size_t expectedSets;
    };
    const Case cases[] = {
        {2, 3, 3, 2, 2},  // more sets than the level: the first ones are kept
        {-2, 1, 1, 0, 0}, // fewer sets than the level: no history
        {0, 2, 2, 0, 0},  // no level: no history
        {-1, 1, 1, -1, 1},
        {3, 9, 3, 3, 3},  // a count past three counts as three
        {2, 3, 1, 0, 0},  // absent sets are skipped
        {7, 3, 3, 3, 3}, // a level past three is three
    };

    for (const auto& c : cases)
    {
        read (riff, element ([&] (vorn::Writer& w)
                             {
                                 requiredElements (w);
                                 w.writeProperty ({riffIds::speedLevel}, (int8_t) c.level);
                                 w.writeProperty ({riffIds::speedHistoryCount}, (uint8_t) c.storedCount);
                                 // The number of sets written doesn't depend on the count stored
                                 // above, so a case can claim three sets and supply one.
                                 for (int i = 0; i < c.presentSets; ++i)
                                 {
                                     vorn::NoteList notes;
                                     // The notes start at 0, 100 and 200, so the sets differ from
                                     // each other and none is empty.
                                     notes.push_back ({(uint16_t) (100 * i), 100, 60, 0, 0, 0});
                                     auto set = w.element ({riffIds::speedHistory[i]});
                                     vorn::writeNotes (notes, set);
                                 }
                             }));
        EXPECT_EQ (riff.getSpeedLevel(), c.expectedLevel) << c.level << "/" << c.storedCount;
        EXPECT_EQ (riff.getSpeedHistorySize(), c.expectedSets) << c.level << "/" << c.storedCount;
    }
}

TEST_F (RiffElement, NotesOfTheFirstLayoutAndBareShapeRecords)
{
    read (riff, element ([] (vorn::Writer& w)
                         {
                             requiredElements (w, {riffIds::notes, riffIds::bends});
                             // No layout version is written here, which marks the first layout. It
                             // stores position and length as whole steps in one byte, while the
                             // model counts 100 units to a step: step 4 becomes 400 and length 2
                             // becomes 200. The pitch is taken as it is.
                             w.element ({riffIds::notes})
                                 .writeRecordArray (pattern, 1,
                                                    [] (vorn::RecordWriter& r, size_t)
                                                    {
                                                        r.writeField<uint8_t> ({ZLStoredIds::note::step}, 4);
                                                        r.writeField<uint8_t> ({ZLStoredIds::note::length}, 2);
                                                        r.writeField<uint8_t> ({ZLStoredIds::note::pitch}, 64);
                                                    });
                             w.element ({riffIds::bends}).writeRecordArray (pattern, 1, noRecord);
                         }));

    ASSERT_EQ (riff.notes.size(), 1u);
    EXPECT_EQ (riff.notes[0], (ZLNote{400, 200, 64, 0, 0, 0}));
    ASSERT_EQ (riff.bends.size(), 1u);
    // These are the defaults of a bend whose record holds no field. The record still counts, so
    // one bend appears rather than none.
    EXPECT_EQ (riff.bends[0], (ZLBend{128, 1, 0, 1}));
}

TEST_F (RiffElement, ACustomScaleTypeSurvives)
{
    ASSERT_TRUE (manager.addUserScale ("Mine")); // given to the selected riff
    auto& selected = manager.getRiff (manager.getSelectedRiff());
    const auto custom = selected.getScale().getTypeId();
    auto& other = manager.getRiff (4);
    // Without this check the test could pass without reading anything. It also fails if riff 4
    // happens to be the selected riff, as both sides would then be the same object.
    ASSERT_NE (other.getScale().getTypeId(), custom);
    read (other, written (selected));
    EXPECT_EQ (other.getScale().getTypeId(), custom);
}

TEST_F (RiffElement, StoredValuesOutsideTheModelAreLimited)
{
    read (riff, element ([] (vorn::Writer& w)
                         {
                             requiredElements (w, {riffIds::steps, riffIds::notes, riffIds::bends});
                             // Each number below lies outside its range and should end at the
                             // nearest limit or at the default: note length 200 becomes 13,
                             // shuffle 250 becomes 100, key 30 becomes 11, and an infinity counter
                             // of 0 becomes 1.
                             w.writeProperty ({riffIds::mode}, ZLMode (9));
                             w.writeProperty ({riffIds::quantization}, ZLNoteLength (200));
                             w.writeProperty ({riffIds::motion}, ZLMotion (7));
                             w.writeProperty ({riffIds::infinityMode}, ZLInfinityMode (5));
                             w.writeProperty ({riffIds::infinityCounter}, uint8_t{0});
                             w.writeProperty ({riffIds::shuffle}, uint8_t{250});
                             w.writeProperty ({riffIds::key}, uint8_t{30});
                             // NaN compares false with both ends of a range, so an ordinary clamp
                             // would let it through. It needs a check of its own and ends as the
                             // default speed, 1.0.
                             w.writeProperty ({riffIds::speed}, std::numeric_limits<double>::quiet_NaN());
                             w.element ({riffIds::steps}).writeRecordArray (
                                 pattern, 130,
                                 [] (vorn::RecordWriter& r, size_t)
                                 {
                                     // Two records more than the 128 steps of the model, each too
                                     // loud and with no density. The surplus has to be ignored,
                                     // volume 200 becomes 127 and density 0 becomes 1.
                                     r.writeField<uint8_t> ({ZLStoredIds::step::volume}, 200);
                                     r.writeField<uint8_t> ({ZLStoredIds::step::density}, 0);
                                 });
                             {
                                 auto notes = w.element ({riffIds::notes});
                                 // Version 2 selects the layout with two-byte positions and
                                 // lengths, already in units of 100 to a step, so these values
                                 // aren't multiplied on reading.
                                 notes.writeProperty ({ZLStoredIds::records::layoutVersion}, uint8_t{2});
                                 notes.writeRecordArray (
                                     pattern, 140,
                                     [] (vorn::RecordWriter& r, size_t)
                                     {
                                         r.writeField<uint16_t> ({ZLStoredIds::note::step}, 9000);
                                         r.writeField<uint16_t> ({ZLStoredIds::note::length}, 100);
                                         r.writeField<uint8_t> ({ZLStoredIds::note::pitch}, 200);
                                     });
                             }
                             w.element ({riffIds::bends}).writeRecordArray (
                                 pattern, 1,
                                 [] (vorn::RecordWriter& r, size_t) { r.writeField<uint8_t> ({ZLStoredIds::bend::shapeIndex}, 40); });
                         }));

    EXPECT_EQ (riff.getMode(), ZLMode::bend);
    EXPECT_EQ (riff.getNoteLength(), ZLNoteLength (13));
    EXPECT_EQ (riff.getMotion(), ZLMotion::pingPong);
    EXPECT_EQ (riff.getInfinityMode(), ZLInfinityMode::grow);
    EXPECT_EQ (riff.getInfinityCounter(), 1);
    EXPECT_EQ (riff.getShuffle(), 100);
    EXPECT_EQ (riff.getScale().getRoot(), 11);
    EXPECT_EQ (riff.getPlaybackSpeed(), 1.0);
    // The last step shows that the limits hold up to the end of the array.
    EXPECT_EQ (riff.steps[127], (ZLStep{127, 1, false, false}));
    ASSERT_EQ (riff.notes.size(), 128u);
    // Of the 140 notes 128 are kept. Position 9000 comes down to 3200, which is 32 steps of 100
    // units, the step count this element leaves at its default. The length of 100 was valid and
    // stays.
    EXPECT_EQ (riff.notes[0], (ZLNote{3200, 100, 127, 0, 0, 0}));
    // Shape 40 becomes 12, the highest index when thirteen shapes are counted from zero.
    EXPECT_EQ (riff.bends[0].shape, 12);
}

TEST_F (RiffElement, TheContentReadTakesStepsNotesAndShapesOnly)
{
    fillWithDistinctValues (manager);
    auto& source = manager.getRiff (0);
    const auto blob = written (source);

    auto& target = manager.getRiff (3);
    // Taken before the read, since the target is changed in place and its earlier settings
    // couldn't be compared afterwards.
    const auto before = RiffFields::of (target);
    read (target, blob, true);
    const auto after = RiffFields::of (target);

    EXPECT_EQ (after.mode, before.mode);
    EXPECT_EQ (after.snapshot.scaleType, before.snapshot.scaleType);
    EXPECT_EQ (after.snapshot.range, before.snapshot.range);
    EXPECT_EQ (after.snapshot.complexity, before.snapshot.complexity);
    EXPECT_EQ (after.snapshot.gategridBlocks, before.snapshot.gategridBlocks);

    // Stops the test on a mismatch, because the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ (target.notes.size(), source.notes.size());
    for (size_t i = 0; i < target.notes.size(); ++i)
    {
        auto expected = source.notes[i];
        // The notes arrive without their locks, so the expected copy has its lock cleared; the
        // other fields must match the source.
        expected.locked = 0;
        EXPECT_EQ (target.notes[i], expected) << i;
    }
    EXPECT_EQ (target.bends, source.bends);
    for (size_t s = 0; s < 128; ++s)
    {
        EXPECT_EQ (target.steps[s].volume, source.steps[s].volume) << s;
        // Volumes come over from the source, but the target ends with neither step locks nor
        // manual overrides, so the new content isn't held by locks from either riff.
        EXPECT_FALSE (target.steps[s].volumeLock || target.steps[s].stutterLock) << s;
        EXPECT_EQ (target.manualVolumeOverrides[s], 0) << s;
    }
    // A content read also leaves the riff without a speed level and, in agreement with that,
    // without history sets.
    EXPECT_EQ (target.getSpeedLevel(), 0);
    EXPECT_EQ (target.getSpeedHistorySize(), 0u);
}
