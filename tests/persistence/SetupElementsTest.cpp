// The elements of the working setup: the instrument, the MIDI routing and mappings, and the
// performance manager's slots and zones.
#include <gtest/gtest.h>

#include "StateFixtures.h"
#include "persistence/StepNoteArrays.h"
#include "persistence/ZLStoredIds.h"
#include "support/engine/ProcessorHarness.h"

#include <cmath>
#include <optional>

using kestro::test::ProcessorHarness;
using namespace kestro::test;
namespace instrumentIds = ZLStoredIds::instrument;
namespace midiIds = ZLStoredIds::midi;
namespace performanceIds = ZLStoredIds::performance;

namespace
{
// Sends the written elements through a round trip: StateDocument splits them and joins them into a
// new blob, which the target loads through a vorn reader. For the instrument it returns the list
// of plug-ins that could not be restored; for other targets it returns nothing. Exceptions from
// the load pass through to the caller.
template <typename Target>
auto read (Target& target, const std::function<void (vorn::Writer&)>& write)
{
    const auto blob = StateDocument::written (write).toBlob();
    // The stream refers to the blob without copying it, so the blob has to outlive the load.
    juce::MemoryInputStream stream (blob, false);
    const vorn::Reader reader (stream);
    if constexpr (std::is_same_v<Target, ZLAudioTrackManager>)
        return target.loadInstrument (reader);
    else
        target.deserialize_V2 (reader);
}

// Gives the XML text that the framework itself makes of a description; fields other than these
// three keep their defaults.
juce::String descriptionText (const juce::String& name, const juce::String& format, const juce::String& file)
{
    juce::PluginDescription description;
    description.name = name;
    description.pluginFormatName = format;
    description.fileOrIdentifier = file;
    return description.createXml()->toString();
}

/** A "midiManager" element with the routing records and mapping records given. */
void routing (vorn::Writer& w, std::vector<std::tuple<juce::String, uint8_t>> outputs,
              std::vector<std::tuple<ZLMidiCommandId, bool, uint8_t>> mappings)
{
    // Both lists are written even when a vector is empty, because the loader wants the elements to
    // be there. The callbacks refer to the parameters, which last until this function returns.
    w.writeTupleList<juce::String, uint8_t> (midiIds::riffOutputs, outputs.size(),
                                            [&outputs] (size_t i) { return outputs[i]; });
    w.writeTupleList<ZLMidiCommandId, bool, uint8_t> (midiIds::midiMappings, mappings.size(),
                                                     [&mappings] (size_t i) { return mappings[i]; });
}

constexpr auto commandA = static_cast<ZLMidiCommandId> (0x0A24E631u);
constexpr auto commandB = static_cast<ZLMidiCommandId> (0x963A1E26u);
} // namespace

TEST (InstrumentElement, GainAndInternalSound)
{
    struct Case
    {
        std::function<void (vorn::Writer&)> write;
        float gain;
        int sound;
    };
    // Each helper returns a function that writes one property. The argument is captured by value,
    // since that function runs later, inside read.
    const auto gain = [] (float g) { return [g] (vorn::Writer& w) { w.writeProperty ({instrumentIds::masterGain}, g); }; };
    const auto sound = [] (const char* s)
    { return [s] (vorn::Writer& w) { w.writeProperty ({instrumentIds::internalInstrument}, juce::String (s)); }; };
    // Gain is held between 0 and 2, so 2.5 becomes 2 and -1 becomes 0; NaN becomes 0 as well. A
    // missing gain gives 0.75. A missing sound gives the saw, while a name that is not known, such
    // as "organ", gives none.
    const Case cases[] = {
        {gain (2.5f), 2.0f, ZLAudioTrackManager::basicSaw},
        {gain (-1.0f), 0.0f, ZLAudioTrackManager::basicSaw},
        {gain (std::nanf ("")), 0.0f, ZLAudioTrackManager::basicSaw},
        {[] (vorn::Writer&) {}, 0.75f, ZLAudioTrackManager::basicSaw},
        {sound ("synth"), 0.75f, ZLAudioTrackManager::basicSaw},
        {sound ("basic_triangle"), 0.75f, ZLAudioTrackManager::basicTriangle},
        {sound ("none"), 0.75f, ZLAudioTrackManager::none},
        {sound ("organ"), 0.75f, ZLAudioTrackManager::none},
    };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        ZLAudioTrackManager instrument;
        // 1.0 is neither the default nor an expected result, so the cases without a gain show that
        // the load sets 0.75 and does not leave the old value in place.
        instrument.setGain (1.0f);
        EXPECT_TRUE (read (instrument, cases[i].write).empty()) << i;
        EXPECT_EQ (instrument.getGain(), cases[i].gain) << i;
        EXPECT_EQ (instrument.getInternalInstrument(), cases[i].sound) << i;
    }

    // a gain of the float kind in another length is malformed, not absent
    ZLAudioTrackManager instrument;
    // 1.5 without an f is a double, so the property holds eight bytes where a float has four.
    EXPECT_THROW (read (instrument, [] (vorn::Writer& w) { w.writeProperty ({instrumentIds::masterGain}, 1.5); }),
                  vorn::SerializationElementTypeError);
}

TEST (InstrumentElement, InstrumentsThatCannotBeRestoredAreListed)
{
    const auto withDescription = [] (juce::String text)
    {
        return [text] (vorn::Writer& w)
        {
            // Written beside the plug-in, so the test can check that the internal sound is
            // restored although the plug-in is not.
            w.writeProperty ({instrumentIds::internalInstrument}, juce::String ("basic_sine"));
            w.element ({instrumentIds::instrument}).writeProperty ({instrumentIds::desc}, text);
        };
    };

    ZLAudioTrackManager instrument;
    EXPECT_EQ (read (instrument, withDescription (descriptionText ("Ghost", "VST3", "/nowhere/Ghost.vst3"))),
               std::vector<juce::String> ({"Instrument: Ghost [VST3] (/nowhere/Ghost.vst3) "
                                           "(Reason: Plugin not found on this system)"}));
    EXPECT_EQ (instrument.getInternalInstrument(), ZLAudioTrackManager::basicSine);

    // Text that gives no description has no name, format or path to show, so the entry uses the
    // unknown placeholders and another reason.
    EXPECT_EQ (read (instrument, withDescription ("<NOT A PLUGIN/>")),
               std::vector<juce::String> ({"Instrument: Unknown plugin [Unknown format] (Reason: Invalid plugin data)"}));
    // An empty text counts as no plug-in stored, not as bad data, so nothing is listed.
    EXPECT_TRUE (read (instrument, withDescription ("")).empty());

    // A description comes from outside: text the framework's parser would expand or read past is refused
    // before it is parsed, as stored XML is.
    const auto expanding = descriptionText ("Ghost", "VST3", "/nowhere/Ghost.vst3")
                               .replaceFirstOccurrenceOf ("\"Ghost\"", "\"Gh&zz;ost\"");
    // replaceFirstOccurrenceOf returns the text unchanged when it finds no match. Without this
    // check such a miss would go on as the plain Ghost description, which is reported as a plug-in
    // not found.
    ASSERT_TRUE (expanding.contains ("Gh&zz;ost"));
    EXPECT_EQ (read (instrument, withDescription (expanding)),
               std::vector<juce::String> ({"Instrument: Unknown plugin [Unknown format] (Reason: Invalid plugin data)"}));
}

TEST (InstrumentElement, AStateWithAMissingPlugInStillLoadsAndOffersARescan)
{
    ProcessorHarness source, target;
    fillWithDistinctValues (source.manager());
    auto doc = StateDocument::fromBlob (stateOf (source.processor()));
    // replace puts the new element where the old one stood, so the elements that came after it
    // still do, and the rest of the source's state is there for the checks at the end.
    doc.replace (ZLStoredIds::state::audioTrackManager,
                 StateDocument::written (
                     [] (vorn::Writer& w)
                     { w.element ({instrumentIds::instrument}).writeProperty ({instrumentIds::desc}, descriptionText ("Ghost", "VST3", "/nowhere/Ghost.vst3")); })
                     .toNested (ZLStoredIds::state::audioTrackManager));
    const auto blob = doc.toBlob();

    target.processor().setStateInformation (blob.getData(), (int) blob.getSize());

    const auto popups = drainPopups (target.manager());
    ASSERT_EQ (popups.size(), 1u);
    EXPECT_EQ (popups[0].first, ZLPopupType::pluginsMissing);
    EXPECT_EQ (popups[0].second, "Instrument: Ghost [VST3] (/nowhere/Ghost.vst3) (Reason: Plugin not found on this system)");
    // the load went on past the instrument
    EXPECT_EQ (target.manager().getMidiManager().inputChannel, 5);
    EXPECT_FALSE (target.manager().getScaleLock());
}

TEST (MidiRoutingElement, ChannelsOutputRiffAndDevices)
{
    ProcessorHarness harness;
    auto& midi = harness.manager().getMidiManager();
    // The starting values tell a kept value from a reset one: the stored channel 17 is refused and
    // leaves 4 in place, while the absent output riff does not leave 3 but goes to 6.
    midi.inputChannel = 4;
    midi.setPluginOutputRiff (3);

    read (midi, [] (vorn::Writer& w)
          {
              w.writeProperty ({midiIds::inputChannel}, uint8_t{17}); // past 16: kept
              // There are seven records for the six riffs read back below. An output channel is
              // clamped where the input channel is refused: 0 becomes 1 and 40 becomes 16, while
              // 9, 16, 1 and 2 pass unchanged.
              routing (w, {{"Gone Port", 9}, {"", 0}, {"", 40}, {"", 16}, {"", 1}, {"", 2}, {"Extra", 3}}, {});
          });

    EXPECT_EQ (midi.inputChannel.load(), 4);
    EXPECT_EQ (midi.getPluginOutputRiff(), 6); // absent: all riffs
    std::vector<int> channels;
    for (uint8_t r = 0; r < 6; ++r)
        channels.push_back (midi.getStoredRiffOutputChannel (r));
    EXPECT_EQ (channels, std::vector<int> ({9, 1, 16, 16, 1, 2}));
    // no device of that name: the riff keeps the output it had (none)
    EXPECT_FALSE (midi.hasRiffOutputDevice (0));
    EXPECT_TRUE (midi.getRiffOutputName (0).isEmpty());
}

TEST (MidiRoutingElement, MappingsReplaceEveryBinding)
{
    ProcessorHarness harness;
    auto& mapping = harness.manager().getMidiManager().getMapping();
    // A binding and a pending learn target are set up first, so that the load has something to
    // clear.
    mapping.learnNote (commandA, 60);
    mapping.setLearnTarget (commandA);

    // The bool tells notes from controllers: false with 7 is read back below as controller 7. MIDI
    // data values end at 127, so 200 cannot be a note, and the entry gets 255, the number that
    // marks it as unbound.
    read (harness.manager().getMidiManager(),
          [] (vorn::Writer& w) { routing (w, {}, {{commandB, false, 7}, {ZLMidiCommandId::triggerHold, true, 200}}); });

    EXPECT_EQ (mapping.getLearnTarget(), ZLMidiCommandId::none);
    EXPECT_EQ (mapping.getMapping (commandA), (ZLMidiMappingEntry{true, 255})); // not in the state: unbound
    EXPECT_EQ (mapping.getControllerNumber (commandB), 7);
    EXPECT_EQ (mapping.getMapping (ZLMidiCommandId::triggerHold).number, 255); // 200 binds nothing
}

// The first state has neither list and the second has an empty output list but no mappings; both
// throw. The input channel and the output riff are optional, as the mapping test above loads
// without them.
TEST (MidiRoutingElement, TheElementsOfTheRoutingAreRequired)
{
    ProcessorHarness harness;
    auto& midi = harness.manager().getMidiManager();
    EXPECT_THROW (read (midi, [] (vorn::Writer&) {}), vorn::SerializationElementNotFoundError);
    EXPECT_THROW (read (midi,
                        [] (vorn::Writer& w)
                        {
                            w.writeTupleList<juce::String, uint8_t> (midiIds::riffOutputs, 0,
                                                                    [] (size_t) { return std::make_tuple (juce::String(), uint8_t{}); });
                        }),
                  vorn::SerializationElementNotFoundError);
}

TEST (PerformanceElement, SlotsZonesAndTheCurrentRemix)
{
    ProcessorHarness harness;
    auto& performance = harness.manager().getPerformanceManager();
    // Taken before the load, to compare with the slot that is marked active but comes without
    // stored riffs.
    const auto live = harness.manager().getRiff (0).captureSnapshot();

    read (performance,
          [] (vorn::Writer& w)
          {
              w.writeRecordArray (performanceIds::remixes, 3,
                                  [] (vorn::RecordWriter& r, size_t i)
                                  {
                                      // A record goes to the slot its index names, not to its
                                      // place in the array: the second record sets slot 2 and the
                                      // third slot 9. Slots run from 0 to 23, so 24 is the first
                                      // index past the end.
                                      const uint8_t index[] = {24, 2, 9};
                                      r.writeField<uint8_t> ({ZLStoredIds::remix::remixIndex}, index[i]);
                                      r.writeField<bool> ({ZLStoredIds::remix::active}, i != 2);
                                      r.writeField<bool> ({ZLStoredIds::remix::locked}, true);
                                  });
              // 30 names no slot, so the selection ends as -1, which means none.
              w.writeProperty ({performanceIds::selectedRemix}, int32_t{30});
              w.writeTupleList<uint8_t, uint8_t, uint8_t> (
                  performanceIds::featureRootNotes, 4,
                  [] (size_t i)
                  {
                      // The tuples hold root note, channel and length and are matched to the
                      // features by position. The values are judged one by one: in the second
                      // tuple channel 20 is refused and the old 0 stays, yet root 40 is taken; in
                      // the third, length 40 is cut to 24.
                      const uint8_t zones[4][3] = {{24, 3, 12}, {40, 20, 12}, {70, 16, 40}, {90, 1, 5}};
                      return std::make_tuple (zones[i][0], zones[i][1], zones[i][2]);
                  });
          });

    // slot 24 does not exist; slot 2 is filled with the live riffs; slot 9 is locked and empty
    EXPECT_TRUE (performance.getRemixSlot (2).active && performance.getRemixSlot (2).locked);
    EXPECT_TRUE (performance.getRemixSlot (2).snapshots[0] == live);
    EXPECT_TRUE (!performance.getRemixSlot (9).active && performance.getRemixSlot (9).locked);
    // Slot 0 stays unlocked, so the record for slot 24 was not wrapped round to the start.
    EXPECT_FALSE (performance.getRemixSlot (0).locked);
    EXPECT_EQ (performance.getSelectedRemix(), -1);

    using Zone = ZLPerformanceManager::PerformanceFeature;
    EXPECT_EQ (performance.getKeyZone (Zone::riffs), (ZLKeyZone{24, 3, 12}));
    EXPECT_EQ (performance.getKeyZone (Zone::sequencer), (ZLKeyZone{40, 0, 12})); // channel 20: kept
    EXPECT_EQ (performance.getKeyZone (Zone::remixes), (ZLKeyZone{70, 16, 24}));  // longer than the slots
}

TEST (PerformanceElement, TheOlderPerRiffRemixSelection)
{
    ProcessorHarness harness;
    // The older property holds one int32 for each of six riffs, and the load takes the entry of
    // the selected riff: index 2 starts at byte 2 * 4 = 8. The other entries are 0, so reading a
    // wrong one would select slot 0 and fail the check.
    harness.manager().selectRiff (2);
    auto& performance = harness.manager().getPerformanceManager();

    // 5 is a real slot and is taken; 40 is past the last one and gives -1. The second pass starts
    // with 5 still selected, so it also shows that a bad entry clears the selection.
    for (int32_t stored : {5, 40})
    {
        read (performance,
              [stored] (vorn::Writer& w)
              {
                  w.writeRecordArray (performanceIds::remixes, 0, [] (vorn::RecordWriter&, size_t) {});
                  // With -1 in the newer property, the choice is left to the per-riff array below.
                  w.writeProperty ({performanceIds::selectedRemix}, int32_t{-1});
                  std::array<uint8_t, 24> perRiff{};
                  perRiff[8] = (uint8_t) stored; // riff 3's entry, little-endian
                  w.writeProperty ({performanceIds::selectedRemixes}, perRiff);
                  w.writeTupleList<uint8_t, uint8_t, uint8_t> (performanceIds::featureRootNotes, 0,
                                                               [] (size_t) { return std::make_tuple (uint8_t{}, uint8_t{}, uint8_t{}); });
              });
        EXPECT_EQ (performance.getSelectedRemix(), stored == 5 ? 5 : -1) << stored;
    }
}

TEST (PerformanceElement, ADamagedSlotFallsBackToItsPattern)
{
    // The source gets distinct values and the target is left as created, so steps and notes that
    // match the source must have come through the pattern.
    ProcessorHarness source, target;
    fillWithDistinctValues (source.manager());
    auto& sourceRiff = source.manager().getRiff (3);

    // a slot whose complete form is damaged and whose pattern form holds riff 4's steps and notes
    const auto pattern = StateDocument::written (
                             [&sourceRiff] (vorn::Writer& w)
                             {
                                 auto riff = w.element ({ZLStoredIds::state::sequencer[3]});
                                 {
                                     auto steps = riff.element ({ZLStoredIds::remix::stepPattern});
                                     vorn::writeStepsArray (steps, ZLStoredIds::records::pattern, sourceRiff.steps.data(), 128);
                                 }
                                 auto notes = riff.element ({ZLStoredIds::remix::notePattern});
                                 vorn::writeNotes (sourceRiff.notes, notes);
                             })
                             .toBlob();

    read (target.manager().getPerformanceManager(),
          [&pattern] (vorn::Writer& w)
          {
              w.writeRecordArray (performanceIds::remixes, 1,
                                  [&pattern] (vorn::RecordWriter& r, size_t)
                                  {
                                      r.writeField<uint8_t> ({ZLStoredIds::remix::remixIndex}, 4);
                                      r.writeField<bool> ({ZLStoredIds::remix::active}, true);
                                      r.writeField<bool> ({ZLStoredIds::remix::fullState}, true);
                                      // These 11 bytes begin with the signature of a document but
                                      // are shorter than the 18 bytes that come before its first
                                      // element, so the complete form cannot be read although
                                      // fullState announces it.
                                      r.writeField ({ZLStoredIds::remix::snapshotData}, juce::MemoryBlock ("zlst broken", 11));
                                      r.writeField ({ZLStoredIds::remix::patternData}, pattern);
                                  });
              w.writeTupleList<uint8_t, uint8_t, uint8_t> (performanceIds::featureRootNotes, 0,
                                                           [] (size_t) { return std::make_tuple (uint8_t{}, uint8_t{}, uint8_t{}); });
          });

    const auto& slot = target.manager().getPerformanceManager().getRemixSlot (4);
    EXPECT_TRUE (slot.active);
    EXPECT_EQ (slot.snapshots[3].steps, sourceRiff.steps);
    // The sizes are asserted first because this form of std::equal reads as many notes from the
    // second range as the first one has.
    ASSERT_EQ (slot.snapshots[3].notes.size(), sourceRiff.notes.size());
    EXPECT_TRUE (std::equal (slot.snapshots[3].notes.begin(), slot.snapshots[3].notes.end(), sourceRiff.notes.begin()));
    EXPECT_TRUE (slot.snapshots[0] == target.manager().getRiff (0).captureSnapshot()); // not in the pattern: live
}

TEST (PerformanceElement, TheRemixQuantizeSwitchIsOffUnlessTheStateTurnsItOn)
{
    ProcessorHarness harness;
    auto& performance = harness.manager().getPerformanceManager();
    // Keeps the changes it is told of, so the test can check how often the listener is called as
    // well as with what value.
    struct Log : ZLPerformanceManager::Listener
    {
        std::vector<bool> changes;
        void remixesQuantizeChanged (bool on) override { changes.push_back (on); }
    } log;
    performance.addListener (&log);

    struct Case
    {
        const char* name;
        std::optional<bool> stored;
        bool before, after;
    };
    // An absent property counts as off, so a state without it turns off a switch that was on
    // instead of leaving it alone.
    const Case cases[] = {
        {"absent, was on", std::nullopt, true, false},
        {"absent, was off", std::nullopt, false, false},
        {"stored on", true, false, true},
        {"stored off, was on", false, true, false},
    };
    for (const auto& c : cases)
    {
        performance.setQuantizeRemixes (c.before);
        // Setting the starting value can itself notify the listener, so the log is emptied before
        // the load.
        log.changes.clear();
        read (performance,
              [&c] (vorn::Writer& w)
              {
                  w.writeRecordArray (performanceIds::remixes, 0, [] (vorn::RecordWriter&, size_t) {});
                  if (c.stored.has_value())
                      w.writeProperty ({performanceIds::quantizeRemixes}, *c.stored);
                  w.writeTupleList<uint8_t, uint8_t, uint8_t> (
                      performanceIds::featureRootNotes, 0,
                      [] (size_t) { return std::make_tuple (uint8_t{}, uint8_t{}, uint8_t{}); });
              });
        EXPECT_EQ (performance.getQuantizeRemixes(), c.after) << c.name;
        // A change is reported once, with the new value; a load that leaves the switch as it was
        // reports nothing. On to off gives {false}, off to off an empty list.
        EXPECT_EQ (log.changes, c.before == c.after ? std::vector<bool>{} : std::vector<bool>{c.after})
            << c.name;
    }
    // log is declared after harness and so is destroyed before it; it has to leave the manager's
    // list while it still exists.
    performance.removeListener (&log);
}
