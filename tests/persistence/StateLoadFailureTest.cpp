// A state that cannot be read completely leaves the model as it was and is reported.
#include <gtest/gtest.h>

#include "StateFixtures.h"
#include "persistence/ZLPresetManager.h"
#include "persistence/ZLStoredIds.h"
#include "support/engine/ProcessorHarness.h"

using kestro::test::ProcessorHarness;
using namespace kestro::test;
namespace ids = ZLStoredIds::state;

namespace
{
// Everything a failed load is checked against, held by value so that it does not change with the
// manager. Smart tags are not part of it, which is why several tests compare the state bytes too.
struct Snapshot
{
    std::vector<RiffFields> riffs;
    ManagerFields manager;
    PerformanceFields performance;
    MidiFields midi;
    float gain = 0;
    int instrument = 0;

    static Snapshot of (ZLManager& m)
    {
        Snapshot s;
        for (int r = 0; r < 6; ++r)
            s.riffs.push_back (RiffFields::of (m.getRiff (r)));
        s.manager = ManagerFields::of (m);
        s.performance = PerformanceFields::of (m.getPerformanceManager());
        s.midi = MidiFields::of (m.getMidiManager());
        s.gain = m.getAudioTrackManager().getGain();
        s.instrument = m.getAudioTrackManager().getInternalInstrument();
        return s;
    }

    // Uses the non-fatal EXPECT checks, so one run reports every part that differs. Both sides
    // need the same number of riffs, which holds for snapshots made by of.
    void expectSameAs (const Snapshot& o, const std::string& what) const
    {
        for (size_t r = 0; r < riffs.size(); ++r)
            EXPECT_EQ (riffs[r], o.riffs[r]) << what << ", riff " << r << ": " << differences (riffs[r], o.riffs[r]);
        EXPECT_EQ (manager, o.manager) << what;
        EXPECT_EQ (performance, o.performance) << what;
        EXPECT_EQ (midi, o.midi) << what;
        EXPECT_EQ (gain, o.gain) << what;
        EXPECT_EQ (instrument, o.instrument) << what;
    }
};

/** The state of a processor with distinct values, with one element taken apart. */
class BrokenState : public ::testing::Test
{
protected:
    // The source supplies the state and the target receives the damaged loads. GoogleTest builds a
    // new fixture for each test, so both start fresh every time.
    ProcessorHarness source, target;
    juce::MemoryBlock whole;

    void SetUp() override
    {
        fillWithDistinctValues (source.manager());
        whole = stateOf (source.processor());
    }

    // Parses the blob anew on each call, so the damage done for one case does not carry over to
    // the next.
    StateDocument document() const { return StateDocument::fromBlob (whole); }

    /** The element with the id, with its child of the given id left out. */
    static StateDocument::Child withoutChild (const StateDocument& doc, uint32_t parent, uint32_t child)
    {
        // Works on a separate document and leaves doc as it is; the caller puts the returned
        // element back with replace. Rebuilding it through toNested gives it a new header that
        // fits the remaining children.
        auto inner = StateDocument::fromNested (doc.get (parent));
        inner.remove (child);
        return inner.toNested (parent);
    }
};
} // namespace

// Elements are missing at the root and one level down, and each case must end in the same error.
// All cases run on one target, so a load that leaves something behind could also disturb the cases
// after it.
TEST_F (BrokenState, AMissingRequiredElementFailsAndLeavesEverythingAsItWas)
{
    struct Case
    {
        const char* what;
        std::function<void (StateDocument&)> damage;
    };
    const Case cases[] = {
        {"no midiManager", [] (StateDocument& d) { d.remove (ids::midiManager); }},
        {"no selectedSmartTags", [] (StateDocument& d) { d.remove (ids::selectedSmartTags); }},
        {"no performanceManager", [] (StateDocument& d) { d.remove (ids::performanceManager); }},
        {"no riff 4", [] (StateDocument& d) { d.remove (ids::sequencer[3]); }},
        {"riff 3 without its dice",
         [] (StateDocument& d) { d.replace (ids::sequencer[2], withoutChild (d, ids::sequencer[2], ZLStoredIds::riff::dice)); }},
        {"no mappings",
         [] (StateDocument& d) { d.replace (ids::midiManager, withoutChild (d, ids::midiManager, ZLStoredIds::midi::midiMappings)); }},
        {"no remix records",
         [] (StateDocument& d)
         { d.replace (ids::performanceManager, withoutChild (d, ids::performanceManager, ZLStoredIds::performance::remixes)); }},
    };

    // The snapshot is retaken for each case, so a failure is reported under the case that caused
    // it.
    for (const auto& c : cases)
    {
        auto doc = document();
        c.damage (doc);
        const auto before = Snapshot::of (target.manager());

        // Written out instead of EXPECT_THROW because the message is checked too. Any other
        // serialization error would mean that the load failed for a reason the case did not
        // intend.
        try
        {
            loadState (target.manager(), doc.toBlob(), false);
            ADD_FAILURE() << c.what << ": the load went through";
        }
        catch (const vorn::SerializationError& e)
        {
            EXPECT_STREQ (e.what(), "element not found") << c.what;
        }

        Snapshot::of (target.manager()).expectSameAs (before, c.what);
    }
}

// Cases that fail before and after the slot records run against the same target, whose slots are
// set up to differ from those in the stored state.
TEST_F (BrokenState, RemixSlotsTheLoadAlreadyReplacedComeBack)
{
    // The target's own slots: filled, locked filled, locked empty, and a filled one recalled (a load
    // empties unlocked slots and forgets a recall of one).
    auto& performance = target.manager().getPerformanceManager();
    // An extra note in the target's riff gives its remixes content of their own to store.
    target.manager().getRiff (1).addNote (40, 30, 77, 0, 1);
    for (uint32_t slot : {2u, 5u, 9u})
        performance.storeRemix (slot);
    // Slot 5 is filled and slot 11 is empty when they are locked; slots 2 and 9 stay filled and
    // unlocked.
    performance.toggleRemixLock (5);
    performance.toggleRemixLock (11);
    const int remixStart = performance.getKeyZone (ZLPerformanceManager::PerformanceFeature::remixes).startNote;
    // Remix keys count up from the start of their zone, so start plus 9 recalls slot 9. The
    // selection has to outlast the note-off that follows.
    performance.handleMidiMessage (juce::MidiMessage::noteOn (1, remixStart + 9, (uint8_t) 100), false);
    performance.handleMidiMessage (juce::MidiMessage::noteOff (1, remixStart + 9), false);
    // Fatal on purpose: without a recalled slot the later checks on the selection would prove
    // nothing.
    ASSERT_EQ (performance.getSelectedRemix(), 9);

    // Keeps the performance element and its slot records and takes out just the key zones, so the
    // load has already replaced slots when it fails.
    const auto withoutZones = [] (StateDocument& d)
    {
        d.replace (ids::performanceManager,
                   withoutChild (d, ids::performanceManager, ZLStoredIds::performance::featureRootNotes));
    };
    struct Case
    {
        const char* what;
        std::function<void (StateDocument&)> damage;
    };
    const Case cases[] = {
        {"no zones, read after the slots", withoutZones},
        {"no midiManager", [] (StateDocument& d) { d.remove (ids::midiManager); }},
        {"no selectedSmartTags", [] (StateDocument& d) { d.remove (ids::selectedSmartTags); }},
        {"no remix records",
         [] (StateDocument& d)
         { d.replace (ids::performanceManager, withoutChild (d, ids::performanceManager, ZLStoredIds::performance::remixes)); }},
        {"no riff 4", [] (StateDocument& d) { d.remove (ids::sequencer[3]); }},
    };

    for (const auto& c : cases)
    {
        auto doc = document();
        c.damage (doc);
        const auto before = Snapshot::of (target.manager());
        const auto beforeBytes = stateOf (target.processor());

        EXPECT_THROW (loadState (target.manager(), doc.toBlob(), false), vorn::SerializationError) << c.what;

        Snapshot::of (target.manager()).expectSameAs (before, c.what);
        // Compared with the fixed 9 and not just with the snapshot, which is retaken for every
        // case.
        EXPECT_EQ (performance.getSelectedRemix(), 9) << c.what;
        EXPECT_TRUE (stateOf (target.processor()) == beforeBytes) << c.what;
    }

    // A good load after the failures takes the stored slots, not the ones put back.
    loadState (target.manager(), whole, false);
    // Compares every slot, so the target's slots 2 and 9 and the lock on 11 must have given way to
    // the source's slots 0, 5 and 23 and the lock on 7.
    EXPECT_EQ (PerformanceFields::of (performance), PerformanceFields::of (source.manager().getPerformanceManager()));
}

TEST_F (BrokenState, AFailureBeforeTheSlotRecordsKeepsTheSlotsOfTheLastGoodLoad)
{
    // Two good loads: the second one's slots are live, the first one's are only room. A load that
    // fails before it reads any slot must not bring that room back as slots.
    auto& performance = target.manager().getPerformanceManager();
    target.manager().getRiff (1).addNote (40, 30, 77, 0, 1);
    for (uint32_t slot : {2u, 5u})
        performance.storeRemix (slot);
    // Taken before the source's state goes in. Loading whole and then mine leaves the target with
    // its own slots 2 and 5, while the source's 0, 5 and 23 belong to the load before, so slots
    // wrongly brought back would be recognisable.
    const auto mine = stateOf (target.processor());
    loadState (target.manager(), whole, false);
    loadState (target.manager(), mine, false);
    const auto before = Snapshot::of (target.manager());
    const auto beforeBytes = stateOf (target.processor());

    const std::pair<const char*, std::function<void (StateDocument&)>> cases[] = {
        {"no performanceManager", [] (StateDocument& d) { d.remove (ids::performanceManager); }},
        {"a performanceManager that is no element",
         [] (StateDocument& d)
         {
             // Puts a one-byte property under the id of the element. The id is found this time, so
             // this load fails on the kind of value and not on its absence.
             d.remove (ids::performanceManager);
             d.replaceWith ([] (vorn::Writer& w) { w.writeProperty ({ids::performanceManager}, (uint8_t) 1); });
         }},
    };
    for (const auto& [what, damage] : cases)
    {
        auto doc = document();
        damage (doc);
        EXPECT_THROW (loadState (target.manager(), doc.toBlob(), false), vorn::SerializationError) << what;
        Snapshot::of (target.manager()).expectSameAs (before, what);
        EXPECT_TRUE (stateOf (target.processor()) == beforeBytes) << what;
    }
}

TEST_F (BrokenState, ASettingThatFailsAfterTheBlockCountChangedLeavesTheGateBlocksAsTheyWere)
{
    // The block count is read first and resamples every riff's blocks; a setting after it that
    // cannot be read must not leave them resampled there and back.
    auto& manager = target.manager();
    // Eight differs from the 3 stored below, so the load really has to resample.
    manager.setGategridBlockCount (8);
    for (int r = 0; r < 6; ++r)
    {
        auto& riff = manager.getRiff (r);
        riff.gategridBlocks.fill (0);
        // Each riff has one block on and a lock at the mirrored place: riff 0 has block 0 and lock
        // 7, riff 5 has block 5 and lock 2. Going from eight blocks to three and back could easily
        // move such a single block.
        riff.gategridBlocks[(size_t) r] = 1;
        riff.gategridLocks[(size_t) (7 - r)] = 1;
    }
    const auto before = Snapshot::of (manager);
    const auto beforeBytes = stateOf (target.processor());

    auto doc = document();
    doc.replaceWith (
        [] (vorn::Writer& w)
        {
            // replaceWith swaps out the properties the document already has, so everything else in
            // it stays readable and the speed is the one value that fails.
            w.writeProperty ({ids::gategridBlocksCount}, (uint8_t) 3);
            w.writeProperty ({ids::globalPlaybackSpeed}, 2.0f); // read as eight bytes
        });
    EXPECT_THROW (loadState (manager, doc.toBlob(), false), vorn::SerializationError);

    Snapshot::of (manager).expectSameAs (before, "playback speed unreadable");
    EXPECT_TRUE (stateOf (target.processor()) == beforeBytes);
}

// Goes through the processor's own entry point. There the failure must not come out as an
// exception; it shows as a queued popup.
TEST_F (BrokenState, TheProcessorReportsARefusedStateAndKeepsItsModel)
{
    auto doc = document();
    doc.remove (ids::midiManager);
    const auto blob = doc.toBlob();
    const auto before = Snapshot::of (target.manager());
    const auto beforeBytes = stateOf (target.processor());

    target.processor().setStateInformation (blob.getData(), (int) blob.getSize());

    const auto popups = drainPopups (target.manager());
    // Fatal, because the next line reads popups[0]. Exactly one popup also means that a single
    // failure is not reported twice.
    ASSERT_EQ (popups.size(), 1u);
    EXPECT_EQ (popups[0].first, ZLPopupType::stateFromNewerVersion);
    Snapshot::of (target.manager()).expectSameAs (before, "refused state");
    EXPECT_TRUE (stateOf (target.processor()) == beforeBytes);
}

TEST_F (BrokenState, AMalformedValueDeepInsideAlsoLeavesNothingBehind)
{
    // A one-byte field stored with two bytes is "wrong property size".
    auto doc = document();
    // Takes the riff apart one level down, changes one field and puts it back under the same id.
    // Index 5 is the sixth riff, hence "riff 6" in the message below.
    auto riff = StateDocument::fromNested (doc.get (ids::sequencer[5]));
    riff.replaceWith ([] (vorn::Writer& w) { w.writeProperty<uint16_t> ({ZLStoredIds::riff::shuffle}, 300); });
    doc.replace (ids::sequencer[5], riff.toNested (ids::sequencer[5]));
    const auto before = Snapshot::of (target.manager());

    EXPECT_THROW (loadState (target.manager(), doc.toBlob(), false), vorn::SerializationError);
    Snapshot::of (target.manager()).expectSameAs (before, "wrong size in riff 6");
}

TEST_F (BrokenState, BindingsOfUnknownCommandsFromAFailedLoadDoNotStay)
{
    // The bindings keep every id a stored state names, table or not; one the load named before it
    // failed would otherwise be written into every later state.
    auto doc = document();
    auto midi = StateDocument::fromNested (doc.get (ids::midiManager));
    // The two records take the place of the source's whole mapping list.
    midi.replaceWith (
        [] (vorn::Writer& w)
        {
            const std::tuple<uint32_t, bool, uint8_t> records[] = {{0x13572468u, true, 61}, {0x2468ACE0u, false, 7}};
            w.writeTupleList<uint32_t, bool, uint8_t> (ZLStoredIds::midi::midiMappings, std::size (records),
                                                       [&records] (size_t i) { return records[i]; });
        });
    doc.replace (ids::midiManager, midi.toNested (ids::midiManager));
    doc.remove (ids::selectedSmartTags); // read after the bindings
    // Bytes and not a Snapshot, because MidiFields looks up the ids of the command table and would
    // miss these two.
    const auto beforeBytes = stateOf (target.processor());

    EXPECT_THROW (loadState (target.manager(), doc.toBlob(), false), vorn::SerializationError);
    EXPECT_TRUE (stateOf (target.processor()) == beforeBytes);
    // Looks the first id up directly as well, so the test also fails if the binding is live in the
    // mapping but not written to the state.
    EXPECT_EQ (target.manager().getMidiManager().getMapping().getMapping ((ZLMidiCommandId) 0x13572468u).number,
               ZLMidiMappingEntry::unmapped);
}

// The blob is written and loaded with presetOnly set, so this covers the preset path where the
// other tests load whole states.
TEST_F (BrokenState, APresetThatFailsLeavesTheRiffsAsTheyWere)
{
    auto doc = StateDocument::fromBlob (writeState (source.manager(), true));
    doc.remove (ids::performanceManager);
    const auto before = Snapshot::of (target.manager());

    // Expects the specific exception type, so a load that fails for another reason, such as a
    // wrong size, does not pass.
    EXPECT_THROW (loadState (target.manager(), doc.toBlob(), true), vorn::SerializationElementNotFoundError);
    Snapshot::of (target.manager()).expectSameAs (before, "preset without performance element");
}
