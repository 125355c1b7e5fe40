// The randomiser's element and the flat snapshot element of the remix slots.
#include <gtest/gtest.h>

#include "StateFixtures.h"
#include "persistence/ZLStoredIds.h"
#include "support/engine/ProcessorHarness.h"

using kestro::test::ProcessorHarness;
using namespace kestro::test;
namespace diceIds = ZLStoredIds::dice;
namespace snapIds = ZLStoredIds::snapshot;

namespace
{
// Record callback for arrays of length zero, which have no record to fill in.
void noRecord (vorn::RecordWriter&, size_t) {}

/** A dice element with empty table arrays and whatever the function adds before them. */
juce::MemoryBlock diceElement (const std::function<void (vorn::Writer&)>& write, bool withTables = true)
{
    // Reading a dice element throws when the table arrays are absent, so they are added by
    // default. Pass false for withTables when the function writes the arrays itself or when their
    // absence is the point.
    return StateDocument::written (
               [&] (vorn::Writer& w)
               {
                   write (w);
                   if (withTables)
                   {
                       w.writeRecordArray (diceIds::tablesA, 0, noRecord);
                       w.writeRecordArray (diceIds::tablesB, 0, noRecord);
                   }
               })
        .toBlob();
}

// Works for any type with deserialize_V2, here both ZLDice and ZLRiffSnapshot. It reads into the
// object as it stands, so fields the element leaves out can keep their earlier values.
template <typename Target>
void read (Target& target, const juce::MemoryBlock& blob)
{
    // With false the stream refers to the blob's memory instead of copying it. The blob has to
    // outlive the stream, which it does because both reader and stream end with this call.
    juce::MemoryInputStream stream (blob, false);
    const vorn::Reader reader (stream);
    target.deserialize_V2 (reader);
}

// The counterpart of read: wraps the output of serialize_V2 in a document, so that read (b,
// written (a)) carries the state of a over to b.
template <typename Source>
juce::MemoryBlock written (const Source& source)
{
    return StateDocument::written ([&source] (vorn::Writer& w) { source.serialize_V2 (w); }).toBlob();
}

// Gives a full table of 128 consecutive bytes from the seed, so tables of different seeds differ
// in every position. Seed 30 gives 30 to 157; sums above 255 would wrap to 0.
std::array<uint8_t, 128> table (uint8_t seed)
{
    std::array<uint8_t, 128> values{};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<uint8_t> (seed + i);
    return values;
}

class DiceElement : public ::testing::Test
{
protected:
    ProcessorHarness harness;
    // Initialised from harness, so it must stay declared after it. The fixture is built anew for
    // each test, but within one test successive reads act on the same dice.
    ZLDice& dice = harness.manager().getRiff (2).getDice();
};
} // namespace

TEST_F (DiceElement, RangesAreOrderedAndThePitchWindowKeptInsideTheNotes)
{
    struct Case
    {
        uint32_t id;
        juce::Range<int> stored, expected;
    };
    // juce::Range lifts an end below its start up to the start, so 90, 40 becomes 90..90 and 5, 2
    // becomes 5..5. Only the pitch window is also cut to the note numbers 0 to 127.
    const Case cases[] = {
        {diceIds::pitchRange, {90, 40}, {90, 90}},
        {diceIds::pitchRange, {-5, 200}, {0, 127}},
        {diceIds::densityRange, {5, 2}, {5, 5}},
        {diceIds::bendRange, {-3, 40}, {-3, 40}}, // no limits of its own
    };
    for (const auto& c : cases)
    {
        read (dice, diceElement ([&] (vorn::Writer& w) { w.writeProperty ({c.id}, c.stored); }));
        const auto range = c.id == diceIds::pitchRange     ? dice.getPitchRange()
                           : c.id == diceIds::densityRange ? dice.getDensityRange()
                                                           : dice.getBendRange();
        EXPECT_EQ (range, c.expected) << c.stored.getStart() << ".." << c.stored.getEnd();
        // Holds after every case, also after those that store no pitch range.
        EXPECT_EQ (dice.getPitchInfinityRange(), dice.getPitchRange());
    }
}

TEST_F (DiceElement, AmountsAndCurves)
{
    read (dice, diceElement ([] (vorn::Writer& w)
                             {
                                 w.writeProperty ({diceIds::rootGhostFill}, uint8_t{150});
                                 // 0x1FFF has its lowest 13 bits set, one for each curve in the
                                 // set.
                                 w.writeProperty ({diceIds::bendShapes}, std::bitset<13> (0x1FFF));
                             }));
    EXPECT_EQ (dice.getRootGhostFill(), 100);
    EXPECT_EQ (dice.getBendShapes().count(), 13u);

    // an empty set leaves the allowed curves as they are
    read (dice, diceElement ([] (vorn::Writer& w) { w.writeProperty ({diceIds::bendShapes}, std::bitset<13>()); }));
    EXPECT_EQ (dice.getBendShapes().count(), 13u);
}

TEST_F (DiceElement, StoredTablesFillOnlyTheSlotsOfTheirRecords)
{
    // Filled beforehand, since a slot without a record keeps its table rather than being emptied.
    dice.byteListsA[0] = table (7);
    const auto tables = [] (uint32_t id, std::vector<std::pair<uint8_t, uint8_t>> records)
    {
        // The returned function holds its own copy of id and records, so it stays valid after the
        // outer call has ended. The record callback inside may refer to them because it is only
        // used while the array is being written.
        return [id, records] (vorn::Writer& w)
        {
            w.writeRecordArray (id, records.size(),
                                [&records] (vorn::RecordWriter& r, size_t i)
                                {
                                    r.writeField<uint8_t> ({ZLStoredIds::diceTable::index}, records[i].first);
                                    r.writeField ({ZLStoredIds::diceTable::values}, table (records[i].second));
                                });
        };
    };

    read (dice, diceElement (
                    [&] (vorn::Writer& w)
                    {
                        // Group A takes indices 0 to 5 and group B 0 to 7. Records beyond that are
                        // skipped without an error, and the valid ones beside them still load.
                        tables (diceIds::tablesA, {{3, 30}, {6, 60}, {255, 1}}) (w); // 6 lies past group A
                        tables (diceIds::tablesB, {{7, 70}, {8, 80}}) (w);          // 8 lies past group B
                    },
                    false));

    EXPECT_EQ (dice.byteListsA[0], table (7)); // no record: kept
    EXPECT_EQ (dice.byteListsA[3], table (30));
    for (size_t slot : {1u, 2u, 4u, 5u})
        EXPECT_FALSE (dice.byteListsA[slot].has_value()) << slot;
    EXPECT_EQ (dice.byteListsB[7], table (70));
    EXPECT_FALSE (dice.byteListsB[0].has_value());

    // ... and come back out as they went in
    auto& other = harness.manager().getRiff (5).getDice();
    // The comparison covers empty slots as well, so the second dice must end up with the same gaps
    // and not just the same tables.
    read (other, written (dice));
    EXPECT_EQ (other.byteListsA, dice.byteListsA);
    EXPECT_EQ (other.byteListsB, dice.byteListsB);
}

TEST_F (DiceElement, TablesAreRequiredAndTheirValuesFull)
{
    // An absent array and a field of the wrong type are told apart by the exception: not found
    // here, type error below.
    EXPECT_THROW (read (dice, diceElement ([] (vorn::Writer&) {}, false)), vorn::SerializationElementNotFoundError);

    const auto shortValues = diceElement (
        [] (vorn::Writer& w)
        {
            w.writeRecordArray (diceIds::tablesA, 1,
                                [] (vorn::RecordWriter& r, size_t)
                                {
                                    r.writeField<uint8_t> ({ZLStoredIds::diceTable::index}, 0);
                                    // A single byte stands where the 128-byte array belongs. The
                                    // index is valid, so the values field is what makes the read
                                    // fail.
                                    r.writeField<uint8_t> ({ZLStoredIds::diceTable::values}, 9);
                                });
            w.writeRecordArray (diceIds::tablesB, 0, noRecord);
        },
        false);
    EXPECT_THROW (read (dice, shortValues), vorn::SerializationElementTypeError);
}

TEST_F (DiceElement, TheVolumeRangeSurvivesEitherScale)
{
    for (bool fullRange : {false, true})
    {
        dice.setVolumeRange ({20, 90});
        dice.setVolumeFullRange (fullRange, false);
        const auto blob = written (dice);

        // Replaces the range after writing, so 20..90 can only come back from the blob.
        dice.setVolumeRange ({1, 2});
        read (dice, blob);
        EXPECT_EQ (dice.getVolumeFullRange(), fullRange);
        EXPECT_EQ (dice.getVolumeRange(), juce::Range<int> (20, 90));
    }
}

TEST (SnapshotElement, AWrittenSnapshotReadsBackWhole)
{
    ProcessorHarness harness;
    fillWithDistinctValues (harness.manager());
    for (int r = 0; r < 6; ++r)
    {
        const auto original = harness.manager().getRiff (r).captureSnapshot();
        // Starts from defaults, so whatever differs from them in the original has to arrive
        // through the element.
        ZLRiffSnapshot copy;
        read (copy, written (original));
        EXPECT_TRUE (copy == original) << "riff " << r;
    }
}

TEST (SnapshotElement, AnEmptyElementClearsOnlyTheBlocksAndTheLanes)
{
    ProcessorHarness harness;
    fillWithDistinctValues (harness.manager());
    const auto original = harness.manager().getRiff (1).captureSnapshot();

    // Starts as a full copy, which lets the comparison show both what the empty read resets and
    // what it leaves alone.
    auto copy = original;
    read (copy, StateDocument{}.toBlob());

    auto expected = original;
    expected.gategridBlocks.fill (0);
    expected.gategridLocks.fill (0);
    expected.manualVolumeOverrides.fill (0);
    // Generated volumes are not zeroed but rebuilt from the steps: a step volume of 64 gives 64,
    // while 0 gives 80.
    for (size_t s = 0; s < expected.steps.size(); ++s)
        expected.generatedVolumes[s] = expected.steps[s].volume == 0 ? 80 : expected.steps[s].volume;
    EXPECT_TRUE (copy == expected);
}

TEST (SnapshotElement, RangesBlockStringsAndCurveSets)
{
    ZLRiffSnapshot snapshot;
    // All 16 blocks start on, so the short string below shows that blocks past its end are
    // switched off: "101" leaves 1, 0, 1 and thirteen zeros.
    snapshot.gategridBlocks.fill (1);
    read (snapshot, StateDocument::written (
                        [] (vorn::Writer& w)
                        {
                            // A plain pair keeps 84, 48 in this order, whereas juce::Range would
                            // raise the end before it was written. The reader turns it into
                            // 84..84.
                            w.writeProperty ({snapIds::dicePitchRange}, std::pair<int, int> (84, 48));
                            w.writeProperty ({snapIds::blockActive}, juce::String ("101"));
                            // The set is stored here as a plain byte: 5 is binary 101, which
                            // selects curves 0 and 2.
                            w.writeProperty ({snapIds::diceBendShapes}, uint8_t{5});
                        })
                        .toBlob());

    EXPECT_EQ (snapshot.pitchRange, juce::Range<int> (84, 84));
    EXPECT_EQ (snapshot.gategridBlocks, (std::array<uint8_t, 16>{1, 0, 1}));
    EXPECT_EQ (snapshot.selectedBendShapes, std::bitset<13> (0b101));
}

// Too large values are brought down to the highest one allowed instead of being refused: 99
// becomes 13, motion 9 becomes 2, root 40 becomes 11, and both ends of 200..250 become 127. An
// infinite speed comes back as 1.0.
TEST (SnapshotElement, ValuesThatIndexTablesAreLimited)
{
    ZLRiffSnapshot snapshot;
    read (snapshot, StateDocument::written (
                        [] (vorn::Writer& w)
                        {
                            w.writeProperty ({snapIds::quantization}, ZLNoteLength (99));
                            w.writeProperty ({snapIds::range}, std::pair<uint8_t, uint8_t> (200, 250));
                            w.writeProperty ({snapIds::motion}, ZLMotion (9));
                            w.writeProperty ({snapIds::scaleRoot}, uint8_t{40});
                            w.writeProperty ({snapIds::speed}, std::numeric_limits<double>::infinity());
                        })
                        .toBlob());

    EXPECT_EQ (snapshot.quantization, 13);
    EXPECT_EQ (snapshot.range, (ZLSequencerRange{127, 127}));
    EXPECT_EQ (snapshot.motion, 2);
    EXPECT_EQ (snapshot.scaleKey, 11);
    EXPECT_EQ (snapshot.gategridPlaybackSpeed, 1.0);
}
