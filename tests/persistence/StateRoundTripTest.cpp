// A state written by one processor and read by a fresh one gives back everything it holds.
#include <gtest/gtest.h>

#include "StateFixtures.h"
#include "engine/ZLPlayhead.h"
#include "persistence/ZLPresetManager.h"
#include "persistence/ZLStoredIds.h"
#include "support/MessagePump.h"
#include "support/engine/ProcessorHarness.h"

using kestro::test::ProcessorHarness;
using namespace kestro::test;

namespace
{
// Two independent processors: tests fill or play the source, write its state and load that into
// the target. The test framework builds a new fixture for each test, so the target starts from its
// defaults and a value found in it after a load can be told from one left by another test.
class StateRoundTrip : public ::testing::Test
{
protected:
    ProcessorHarness source;
    ProcessorHarness target;
};
} // namespace

TEST_F (StateRoundTrip, AFreshProcessorGetsEverythingBackAndWritesTheSameBytes)
{
    fillWithDistinctValues (source.manager());
    // The target already lists the three tags, all off. The map expected after the load has the
    // same keys with 3 and 12 turned on, so the load has to set the flags of listed tags and leave
    // 9 off.
    target.manager().getPresetManager().smartTags = {{3, false}, {9, false}, {12, false}};

    const auto first = stateOf (source.processor());
    target.processor().setStateInformation (first.getData(), (int) first.getSize());
    // A load that succeeds raises no popup, so a message waiting here means the state was refused
    // or only partly understood.
    EXPECT_TRUE (drainPopups (target.manager()).empty());

    auto& from = source.manager();
    auto& to = target.manager();
    for (int r = 0; r < 6; ++r)
    {
        // Both riffs are turned into field snapshots so that a mismatch can be reported through
        // differences() by field instead of as two unequal objects.
        const auto restored = RiffFields::of (to.getRiff (r)), original = RiffFields::of (from.getRiff (r));
        EXPECT_EQ (restored, original) << "riff " << r << ": " << differences (restored, original);
    }

    EXPECT_EQ (ManagerFields::of (to), ManagerFields::of (from));
    EXPECT_EQ (PerformanceFields::of (to.getPerformanceManager()), PerformanceFields::of (from.getPerformanceManager()));
    EXPECT_EQ (MidiFields::of (to.getMidiManager()), MidiFields::of (from.getMidiManager()));

    EXPECT_EQ (to.getAudioTrackManager().getGain(), from.getAudioTrackManager().getGain());
    // Compared with a literal because a fresh target holds basicSaw, as the preset test below
    // shows; basicSquare can only have come from the state.
    EXPECT_EQ (to.getAudioTrackManager().getInternalInstrument(), ZLAudioTrackManager::basicSquare);

    auto& presets = to.getPresetManager();
    EXPECT_EQ (presets.getCurrentPresetId(), "UMy Song");
    EXPECT_EQ (presets.currentPresetTags, (std::array<uint8_t, 3>{4, 5, 6}));
    for (uint8_t r = 0; r < 6; ++r)
        EXPECT_EQ (presets.getRiffLabel (r), from.getPresetManager().getRiffLabel (r));
    EXPECT_EQ (presets.smartTags, (std::map<uint8_t, bool>{{3, true}, {9, false}, {12, true}}));

    // Writing the target again catches what the snapshots above don't compare, including the order
    // and size of the elements.
    const auto second = stateOf (target.processor());
    EXPECT_TRUE (second == first) << "sizes " << first.getSize() << " and " << second.getSize();
}

TEST_F (StateRoundTrip, EveryStateEndsWithTheVersionElements)
{
    // The version elements close both forms, the whole state and the preset body, so a reader can
    // find them whichever form it was given.
    for (bool presetOnly : {false, true})
    {
        const auto blob = writeState (source.manager(), presetOnly);
        // The tail is cut by stepping back 11 bytes from the end, which needs a blob at least that
        // long; the assertion stops the test before that pointer arithmetic.
        ASSERT_GT (blob.getSize(), 40u);

        // pluginVersion is the last element: a short signed property in exactly four bytes
        const auto* end = static_cast<const uint8_t*> (blob.getData()) + blob.getSize();
        // Eleven bytes: the id 0xF4C12F06 with its lowest byte first (06 2F C1 F4), three header
        // bytes, then the value 0x00040000, also lowest byte first (00 00 04 00).
        const std::vector<uint8_t> tail (end - 11, end);
        EXPECT_EQ (tail, (std::vector<uint8_t>{0x06, 0x2F, 0xC1, 0xF4, 16, 4, 1, 0x00, 0x00, 0x04, 0x00}));

        // Passing false makes the stream read the blob's own memory without copying it, so the
        // blob has to outlive both the stream and the reader.
        juce::MemoryInputStream stream (blob, false);
        const vorn::Reader reader (stream);
        // The fallbacks here and below (an empty string and zeros) differ from the expected
        // values, so a missing property fails the test instead of passing by default.
        EXPECT_EQ (reader.readProperty ({ZLStoredIds::state::plugin}, juce::String()), "Kestro 4");
        EXPECT_EQ (reader.readProperty<uint8_t> ({ZLStoredIds::state::stateVersion}, 0), 2);
        EXPECT_EQ (reader.readProperty<int32_t> ({ZLStoredIds::state::pluginVersion}, 0), 0x00040000);
    }
}

TEST_F (StateRoundTrip, TheRootElementsComeInTheirOrderUnderTheirIds)
{
    namespace s = ZLStoredIds::state;
    // The music elements open both forms in this order. Adding or moving a root element in the
    // writer means changing these lists too.
    const std::vector<uint32_t> music{s::sequencer[0], s::sequencer[1], s::sequencer[2], s::sequencer[3],
                                      s::sequencer[4], s::sequencer[5], s::performanceManager, s::allMode,
                                      s::selectedRiff, s::selectedRiffsMask, s::gategridBlocksCount,
                                      s::gategridMode, s::gategridComplexity, s::gategridInfinityMode,
                                      s::gategridInfinitySteps, s::gategridInfinityActive, s::gategridInfinityRate,
                                      s::gategridCopyMode, s::globalOctaveState, s::globalPlaybackSpeed,
                                      s::randomLink, s::globalRootGhostFill};
    // The working setup sits between the music and the versions in a whole state, and a preset
    // body leaves this group out entirely.
    const std::vector<uint32_t> setup{s::audioTrackManager, s::loadedPreset, s::sequencerLoadedRiff[0],
                                      s::sequencerLoadedRiff[1], s::sequencerLoadedRiff[2],
                                      s::sequencerLoadedRiff[3], s::sequencerLoadedRiff[4],
                                      s::sequencerLoadedRiff[5], s::editorSize, s::lockMode, s::diceMode,
                                      s::midiManager, s::selectedSmartTags, s::keyScaleLock};
    const std::vector<uint32_t> versions{s::plugin, s::stateVersion, s::pluginVersion};

    auto whole = music;
    whole.insert (whole.end(), setup.begin(), setup.end());
    whole.insert (whole.end(), versions.begin(), versions.end());
    auto preset = music;
    preset.insert (preset.end(), versions.begin(), versions.end());

    EXPECT_EQ (StateDocument::fromBlob (writeState (source.manager(), false)).ids(), whole);
    EXPECT_EQ (StateDocument::fromBlob (writeState (source.manager(), true)).ids(), preset);
    // The lists above use the same constants as the writer, so a changed id would alter both sides
    // and still match. These literals pin two ids to the values that stored states carry.
    EXPECT_EQ (s::sequencer[0], 0xB3075F6Bu);
    EXPECT_EQ (s::pluginVersion, 0xF4C12F06u);
}

TEST_F (StateRoundTrip, APresetBodyLeavesTheWorkingSetupAlone)
{
    fillWithDistinctValues (source.manager());
    auto& to = target.manager();
    // The target gets values of its own before the load, so that a setup field wrongly taken from
    // the source shows up as a change.
    to.setEditorSize (800, 600);
    to.getAudioTrackManager().setGain (0.5f);
    to.getMidiManager().inputChannel = 9;
    to.getPresetManager().smartTags = {{3, false}};
    const auto setupBefore = MidiFields::of (to.getMidiManager());

    // The same flag is given on both sides: the body is written as a preset and read as one.
    loadState (to, writeState (source.manager(), true), true);

    EXPECT_EQ (to.getEditorWidth(), 800);
    EXPECT_EQ (to.getAudioTrackManager().getGain(), 0.5f);
    EXPECT_EQ (to.getAudioTrackManager().getInternalInstrument(), ZLAudioTrackManager::basicSaw);
    EXPECT_EQ (MidiFields::of (to.getMidiManager()), setupBefore);
    // The filled source would give "UMy Song"; this is the id a fresh target holds, so the preset
    // body hasn't renamed the current preset.
    EXPECT_EQ (to.getPresetManager().getCurrentPresetId(), "FZero State");
    EXPECT_FALSE (to.getPresetManager().hasSelectedSmartTags());
    EXPECT_TRUE (to.getScaleLock());
    EXPECT_EQ (to.getDiceMode(), 0);

    // ... while the music arrives
    for (int r = 0; r < 6; ++r)
    {
        const auto loaded = RiffFields::of (to.getRiff (r)), original = RiffFields::of (source.manager().getRiff (r));
        EXPECT_EQ (loaded, original) << "riff " << r << ": " << differences (loaded, original);
    }
    EXPECT_EQ (PerformanceFields::of (to.getPerformanceManager()),
               PerformanceFields::of (source.manager().getPerformanceManager()));
    EXPECT_EQ (to.getPlaybackSpeed(), 1.5);
}

// A load used to rebuild riffs 2 to 6's step volumes from riff 1's, so the state written after a load
// differed from the one loaded whenever a riff's own volumes had moved away from the lane (a note drawn on
// a silent step, a riff's own dice, a recalled remix): what the riffs played changed with the reload.
TEST_F (StateRoundTrip, AStateLoadedIntoAFreshProcessorIsWrittenAgainByteForByte)
{
    auto& m = source.manager();
    const auto remixKey = [&m] (int slot, bool down)
    {
        // The zone is looked up at each call, so the key follows the manager's current mapping. A
        // zone channel of 0 is sent on channel 1, because JUCE numbers MIDI channels from 1 to 16.
        const auto zone =
            m.getPerformanceManager().getKeyZone (ZLPerformanceManager::PerformanceFeature::remixes);
        const int channel = zone.channel == 0 ? 1 : zone.channel;
        return down ? juce::MidiMessage::noteOn (channel, zone.startNote + slot, (uint8_t) 100)
                    : juce::MidiMessage::noteOff (channel, zone.startNote + slot);
    };

    // The changes build on each other: one source goes through all of them, so each later state
    // also carries what the earlier steps left behind.
    const struct
    {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"fresh", [] {}},
        {"played with every infinity mode",
         [&]
         {
             for (int r = 0; r < 6; ++r)
             {
                 // r % 3 gives each of the three mode values to two riffs: 0, 1, 2, 0, 1, 2.
                 m.getRiff (r).setInfinityMode (static_cast<ZLInfinityMode> (r % 3));
                 m.getRiff (r).setInfinityCounter (1);
                 m.getRiff (r).setInfinityActive (true);
             }
             m.setGategridInfinityState (ZLInfinityMode::grow, 1, true);
             source.playhead().setPlaying (true, false);
             source.run (700);
             // Playback is stopped and run on for a moment before the state is taken, so the
             // source is at rest while it is written and compared.
             source.playhead().setPlaying (false, false);
             source.run (2);
         }},
        {"diced",
         [&]
         {
             m.rollGlobalDice();
             // The mask has bits 2 and 5 set, so the second roll works with a partial selection,
             // after one with the selection as it stood.
             m.setRiffSelectionMask (0b100100);
             m.rollGlobalDice();
             m.getRiff (3).generateSequence (5);
             m.getRiff (4).remixAsUndoStep();
         }},
        {"remixed and recalled",
         [&]
         {
             auto& performance = m.getPerformanceManager();
             performance.generateRemixes();
             // The generated slots arrive over a third of a second; the state holds them all.
             const auto allArrived = [&performance]
             {
                 for (int slot = 0; slot < 24; ++slot)
                     if (!performance.getRemix (slot).active)
                         return false;
                 return true;
             };
             // Waits in at most 200 short rounds of message pumping, so a slot that fails to
             // arrive ends in the assertion below and not in an endless loop.
             for (int i = 0; i < 200 && !allArrived(); ++i)
                 pumpFor (10);
             ASSERT_TRUE (allArrived());
             performance.storeRemix (20);
             performance.toggleRemixLock (20);
             // Slot 3 is recalled the way a player does it, by pressing and releasing its key in
             // the remix zone.
             performance.handleMidiMessage (remixKey (3, true), false);
             performance.handleMidiMessage (remixKey (3, false), false);
         }},
        {"edited",
         [&]
         {
             auto& riff = m.getRiff (2);
             riff.clearNotesAndSilence();
             riff.addNote (500, 100, 60, 0, 0); // a silent step of its own comes back at 80
             m.setVolumeStepEdited (7, 33);
             m.getRiff (5).addNote (1200, 300, 72, 0, 0);
             m.setStutterStep (3, 4);
             m.addPitchBend ({6, 2, 3, 1});
         }},
    };

    for (const auto& step : steps)
    {
        step.change();
        // A new processor for every step, so a value left by an earlier load can't hide a field
        // that the state fails to carry.
        ProcessorHarness fresh;
        const auto first = stateOf (source.processor());
        fresh.processor().setStateInformation (first.getData(), (int) first.getSize());
        ASSERT_TRUE (drainPopups (fresh.manager()).empty()) << step.what;

        const auto second = stateOf (fresh.processor());
        EXPECT_TRUE (second == first)
            << step.what << ": sizes " << first.getSize() << " and " << second.getSize();
        // The byte comparison only says that something differs; this loop names the riff and the
        // fields, which is what helps to find the cause.
        for (int r = 0; r < 6; ++r)
        {
            const auto loaded = RiffFields::of (fresh.manager().getRiff (r)),
                       original = RiffFields::of (m.getRiff (r));
            EXPECT_EQ (loaded, original)
                << step.what << ", riff " << r << ": " << differences (loaded, original);
        }
    }
}
