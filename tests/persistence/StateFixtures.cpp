/*
 * Fills a ZLManager with non-default values and turns managers, riffs, performance and MIDI
 * settings into plain value objects that tests can compare and print. A test usually fills one
 * manager, saves it to a blob, loads that blob or a damaged copy elsewhere, and compares what the
 * two sides hold. The of functions copy the values out, so a captured object stays as it was while
 * the live manager is loaded again. Blobs come either from the processor or straight from the
 * manager's saveState, and loadState here feeds them back to the manager without the processor in
 * between.
 */
#include "StateFixtures.h"

#include "midi/ZLMidiCommand.h"
#include "persistence/ZLPresetManager.h"
#include "persistence/ZLStoredIds.h"

namespace kestro::test
{
namespace
{
// Most values depend on r, the riff index 0 to 5, so riffs that a load mixes up show as well as
// values it drops. Booleans can't differ six ways, so many are true for a single riff, and which
// riff varies from flag to flag.
void fillRiff (ZLSequencer& riff, int r)
{
    riff.setMode (ZLMode::density);
    // straight lengths only: a triplet length moves the playing range, which a load resets to 0..31
    riff.setNoteLength (static_cast<ZLNoteLength> (r == 5 ? 3 : 5 + 2 * r));
    // Shuffle is 30 for riff 0 and rises to 35 for riff 5.
    riff.setShuffle (static_cast<uint8_t> (30 + r));
    riff.setMotion (ZLMotion::pingPong);
    riff.setInfinityMode (ZLInfinityMode::disintegration);
    riff.setInfinityCounter (static_cast<uint8_t> (3 + r));
    riff.setInfinityActive (r % 2 == 0);
    riff.setOctave (3, false);
    // The offset runs from -7 for riff 0 to -2 for riff 5, so the sign has to survive storage too.
    riff.setOctaveOffset (-7 + r, true);
    riff.setStaccatoAll (r == 1);
    riff.setLegatoAll (r == 3);
    riff.setUseOwnVelocities (r % 2 == 1);
    riff.setDensityBypass (true);
    riff.setBendBypass (r == 4);
    riff.setShowScale (true);
    riff.setFold (r == 5);
    riff.setRiffMute (r == 4);
    riff.setRiffSolo (r == 5);
    // Just riff 3 is switched off; the others keep the enabled state they came with.
    if (r == 3)
        riff.setEnabled (false);
    riff.setScaleRoot (static_cast<uint8_t> (r + 1));
    riff.setScaleType (static_cast<uint16_t> (7 + r));
    // r % 3 gives the speeds 0.75, 1.0 and 1.25, then repeats: riff 4 has remainder 1 and gets
    // 1.0.
    riff.setPlaybackSpeed (0.75 + 0.25 * (r % 3));

    {
        // The members below are written directly and not through setters, so the riff's lock is
        // taken here by hand. The block ends before the note calls further down, which releases it
        // again.
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        riff.locked = r == 2;
        for (size_t s = 0; s < riff.steps.size(); ++s)
        {
            // Adding r shifts the lock pattern from riff to riff: volumeLock is set at steps 0, 6,
            // 12 and so on for riff 0, but at 5, 11, 17 for riff 1.
            auto& step = riff.steps[s];
            step.volumeLock = (s + (size_t) r) % 6 == 0;
            step.stutterLock = (s + (size_t) r) % 7 == 0;
            // From step 32 on the whole step is replaced, so the two locks just set last only for
            // steps 0 to 31. For r = 2 and s = 40 the first two values are 50 and 1.
            if (s >= 32)
                step = {static_cast<uint8_t> ((s + (size_t) r * 5) % 128), static_cast<uint8_t> (1 + s % 8),
                        s % 3 == 0, false};
            // The remainder is at most 126, so the value stays within 1 to 127 and is never 0. For
            // r = 0, step 42 gives 127 and step 43 gives 3.
            riff.generatedVolumes[s] = static_cast<uint8_t> (1 + (s * 3 + (size_t) r) % 127);
            riff.manualVolumeOverrides[s] = s % 9 == 0 ? 1 : 0;
        }
        for (int b = 0; b < 12; ++b)
        {
            // Riff 0 has blocks 0, 3, 6 and 9 off and the other eight on; each further riff moves
            // the gaps down by one.
            riff.gategridBlocks[(size_t) b] = (b + r) % 3 != 0 ? 1 : 0;
            // Riff 1 locks blocks 1, 6 and 11, riff 2 locks 3 and 8. For riffs 0 and 5 the product
            // is a multiple of 5, so none of their blocks is locked.
            riff.gategridLocks[(size_t) b] = (b * r) % 5 == 1 ? 1 : 0;
        }
    }

    // Starting from an empty riff makes the note count predictable, from 40 additions for riff 0
    // to 90 for riff 5. The first argument wraps at 3200: i = 42 gives 3150 and i = 43 gives 25.
    // The second stays within 50 to 349 and the third within 36 to 83, because % binds before the
    // additions outside it.
    riff.clearNotesAndSilence();
    for (int i = 0; i < 40 + r * 10; ++i)
        riff.addNote (static_cast<uint16_t> (i * 75 % 3200), static_cast<uint16_t> (50 + i * 13 % 300),
                      static_cast<uint8_t> (36 + (i * 7 + r) % 48), i % 5 == 0 ? 1 : 0, i % 4 == 0 ? 1 : 0);
    // Riffs 0 and 2 get one speed change, riff 1 gets two and riffs 3 to 5 none, which gives
    // RiffFields different speed histories to compare.
    if (r < 3)
        riff.applySpeedChange (0.5);
    if (r == 1)
        riff.applySpeedChange (0.5);

    auto& dice = riff.getDice();
    dice.setPitchLock (r % 2 == 0);
    dice.setVolumeLock (r % 2 == 1);
    dice.setDensityLock (r == 2);
    dice.setBendLock (r == 3);
    dice.setCustomPitchRange (true);
    dice.setPitchRange (30 + r, 90);
    dice.setVolumeRange ({10, 100 + r});
    dice.setVolumeFullRange (r == 1, false);
    dice.setDensityRange ({2, 5});
    dice.setBendRange ({2, 6});
    dice.setComplexity (static_cast<uint8_t> (70 + r));
    dice.setRootNotes (20);
    dice.setRootGhostFill (static_cast<uint8_t> (15 + r));
    dice.setNoteLength (33);
    dice.setRepeatNotes (false);
    dice.setStaccatoNotes (11);
    dice.setLegatoNotes (22);
    dice.setDensityNoteAmount (44);
    dice.setBendNoteAmount (55);
    // The base pattern is 85, and adding r changes its low bits: riff 1 gets 86 (1010110) and riff
    // 5 gets 90 (1011010).
    dice.setBendShapes (std::bitset<13> (0b1010101 + r));

    // The cast keeps the low eight bits, so the table wraps: for r = 2, entry 100 is 302 and is
    // stored as 46. One table goes into one slot of each list, so a load that shifts the slots is
    // noticed.
    std::array<uint8_t, 128> table{};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<uint8_t> (i * 3 + (size_t) r);
    dice.byteListsA[1] = table;
    dice.byteListsB[7] = table;
}

// Collects what the callback writes and returns it as a block of exactly the written size.
juce::MemoryBlock writtenWith (const std::function<void (vorn::Writer&)>& write)
{
    juce::MemoryBlock blob;
    {
        // JUCE lets the block grow ahead of the data and trims it on flush or when the stream is
        // destroyed. Both scopes therefore end before the return: first the writer goes, then the
        // stream is flushed and destroyed, and just then is the block final.
        juce::MemoryOutputStream stream (blob, false);
        {
            vorn::Writer writer (stream);
            write (writer);
        }
        stream.flush();
    }
    return blob;
}
} // namespace

void fillWithDistinctValues (ZLManager& m)
{
    m.setGategridMode (ZLManager::GategridMode::poly);
    // Changing the block count resamples the blocks of every riff, so it is set before fillRiff
    // writes its twelve. Done afterwards it could rework those patterns.
    m.setGategridBlockCount (12);
    m.setGategridComplexity (ZLManager::GategridComplexity::low);
    m.setGategridInfinityState (ZLInfinityMode::disintegration, 5, true);
    m.setGategridInfinityRate (4);
    m.setGategridDragCopies (false);
    m.setOctaveShift (3);
    m.setPlaybackSpeed (1.5);
    m.setRandomLink (false);
    m.setRootGhostFill (true);

    for (int r = 0; r < 6; ++r)
        fillRiff (m.getRiff (r), r);

    // The lanes every riff shares, as a load rebuilds them from riff 1.
    for (uint8_t s = 0; s < 128; ++s)
    {
        // The values run from 20 to 119 and start over at step 100, which gets 20 again. The
        // stutter values repeat 1 to 8.
        m.setVolumeStep (s, static_cast<uint8_t> (20 + s % 100), false, false);
        m.setStutterStep (s, static_cast<uint8_t> (1 + s % 8));
    }
    m.clearPitchBends();
    m.addPitchBend ({2, 3, 5, 7});
    m.addPitchBend ({10, 1, 12, 2});

    // Bits 1, 2 and 4 are set, a selection of several riffs with a gap in it, which a single
    // selected index could not express.
    m.setRiffSelectionMask (0b010110);
    m.setEditorSize (1280, 960);
    m.setDiceMode (1);
    m.setScaleLock (false);

    m.getAudioTrackManager().setGain (1.25f);
    m.getAudioTrackManager().setInternalInstrument (ZLAudioTrackManager::basicSquare);

    auto& presets = m.getPresetManager();
    {
        // A real file stands behind the preset name before it is restored below. JUCE's
        // FileOutputStream appends to an existing file, and replaceWithData with no bytes deletes
        // it, so a file left by an earlier run doesn't end up in front of the new header. The
        // block closes the writer and the stream before the preset is used.
        const auto file = presets.getPresetFile ("UMy Song");
        file.getParentDirectory().createDirectory();
        file.replaceWithData (nullptr, 0);
        juce::FileOutputStream out (file);
        vorn::Writer writer (out);
        writer.writeProperty ({ZLStoredIds::presetHeader::tags}, std::array<uint8_t, 3>{4, 5, 6});
    }
    presets.restoreCurrentPreset ("UMy Song");
    for (uint8_t r = 0; r < 6; ++r)
        presets.notifyRiffPresetChanged (r, "URiff " + juce::String (r + 1));
    // Assigned after the preset is restored, so these three entries are what the manager holds,
    // whatever the restore did to the tags.
    presets.smartTags = {{3, true}, {9, false}, {12, true}};

    auto& midi = m.getMidiManager();
    midi.inputChannel = 5;
    midi.setPluginOutputRiff (2);
    // The riffs get channels 11 to 16, up to the highest MIDI channel.
    for (int r = 0; r < 6; ++r)
        midi.setRiffOutputChannel (r, 11 + r);
    auto& mapping = midi.getMapping();
    // The first 128 rows of the command table each get their own number, i, which covers the whole
    // MIDI data range. Buttons at every third row are learned as notes and the rest as
    // controllers, so both kinds of binding are stored. The table must have at least 128 rows.
    for (uint8_t i = 0; i < 128; ++i)
    {
        const auto& row = midiCommandTable[i];
        if (row.isButton && i % 3 == 0)
            mapping.learnNote (row.id, i);
        else
            mapping.learnController (row.id, i);
    }

    auto& performance = m.getPerformanceManager();
    performance.setTriggerMode (ZLSequencerMode::Keyboard);
    performance.setRiffsHold (true);
    performance.setRemixesHold (true);
    performance.setQuantizeRemixes (true);
    // Remixes are stored once the riffs have their values. Slot 5 is then both filled and toggled,
    // while slot 7 is toggled without being filled, so a lock on an empty slot is part of the
    // state as well.
    for (uint32_t slot : {0u, 5u, 23u})
        performance.storeRemix (slot);
    performance.toggleRemixLock (5);
    performance.toggleRemixLock (7);
}

// Tests also compare two of these blobs byte by byte, which catches changes in stored parts that
// the field structs leave out, such as the smart tags.
juce::MemoryBlock stateOf (ZLProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

juce::MemoryBlock writeState (ZLManager& manager, bool presetOnly)
{
    return writtenWith ([&] (vorn::Writer& writer) { manager.saveState (writer, presetOnly); });
}

void loadState (ZLManager& manager, const juce::MemoryBlock& blob, bool presetOnly)
{
    // The false tells the stream to read from the blob without copying it, so the blob has to
    // outlive the stream, as it does here. An exception from the load passes straight through to
    // the caller.
    juce::MemoryInputStream stream (blob, false);
    const vorn::Reader reader (stream);
    manager.loadState (reader, presetOnly);
}

// Ends when popNext returns false. The popups come out in the order they are handed over; their
// callbacks are dropped without being called.
std::vector<std::pair<ZLPopupType, juce::String>> drainPopups (ZLManager& manager)
{
    std::vector<std::pair<ZLPopupType, juce::String>> out;
    ZLPopupType type{};
    juce::String text;
    std::function<void (int)> callback;
    while (manager.getPopupController().popNext (type, text, callback))
        out.emplace_back (type, text);
    return out;
}

RiffFields RiffFields::of (ZLSequencer& riff)
{
    // Held for the whole capture, so that the snapshot and the values read one by one after it
    // belong to the same moment.
    const ZLRiffLock::ScopedLockType sl (riff.getLock());
    RiffFields f;
    f.snapshot = riff.captureSnapshot();
    f.mode = riff.getMode();
    f.octaveOffset = riff.getOctaveOffset();
    f.locked = riff.locked;
    f.staccatoAll = riff.isStaccatoAll();
    f.legatoAll = riff.isLegatoAll();
    f.showScale = riff.isShowingScale();
    f.mute = riff.isRiffMuted();
    f.solo = riff.isRiffSoloed();
    f.speedLevel = riff.getSpeedLevel();
    f.speedHistory = riff.getSpeedHistorySize();
    f.diceNoteLength = riff.getDice().getNoteLength();
    f.tablesA = riff.getDice().byteListsA;
    f.tablesB = riff.getDice().byteListsB;
    return f;
}

// A field added here also belongs in differences, or riffs can be unequal while the failure
// message names nothing.
bool RiffFields::operator== (const RiffFields& o) const
{
    return snapshot == o.snapshot && mode == o.mode && octaveOffset == o.octaveOffset && locked == o.locked
           && staccatoAll == o.staccatoAll && legatoAll == o.legatoAll && showScale == o.showScale
           && mute == o.mute && solo == o.solo && speedLevel == o.speedLevel && speedHistory == o.speedHistory
           && diceNoteLength == o.diceNoteLength && tablesA == o.tablesA && tablesB == o.tablesB;
}

ManagerFields ManagerFields::of (ZLManager& m)
{
    // Twenty settings in a fixed order, all as double so that whole numbers and the fractional
    // speed fit one vector. The position is the only name a value has in a printed failure: the
    // fourth is the block count and the thirteenth the playback speed, 12 and 1.5 after
    // fillWithDistinctValues.
    return {{(double) m.isAllMode(), (double) m.getSelectedRiff(), (double) m.getSelectionMask(),
             (double) m.getGategridBlockCount(), (double) m.getGategridMode(), (double) m.getGategridComplexity(),
             (double) m.getGategridInfinityMode(), (double) m.getGategridInfinityCounter(),
             (double) m.isGategridInfinityActive(), (double) m.getGategridInfinityRate(),
             (double) m.getGategridDragCopies(), (double) m.getOctaveShift(), m.getPlaybackSpeed(),
             (double) m.getRandomLink(), (double) m.getRootGhostFill(), (double) m.getEditorWidth(),
             (double) m.getEditorHeight(), (double) m.getLockMode(), (double) m.getDiceMode(),
             (double) m.getScaleLock()}};
}

PerformanceFields PerformanceFields::of (ZLPerformanceManager& p)
{
    PerformanceFields f;
    // Seven settings come first, then start note, channel and length of three key zones, so the
    // vector has 16 entries.
    f.values = {(int) p.getTriggerMode(), p.getTriggerHold(),    p.getRiffsHold(), p.getSequencerHold(),
                p.getRemixesHold(),       p.getQuantizeRemixes(), p.getSelectedRemix()};
    for (auto zone : {ZLPerformanceManager::PerformanceFeature::riffs, ZLPerformanceManager::PerformanceFeature::sequencer,
                      ZLPerformanceManager::PerformanceFeature::remixes})
    {
        const auto z = p.getKeyZone (zone);
        f.values.insert (f.values.end(), {z.startNote, z.channel, z.length});
    }
    for (int i = 0; i < ZLPerformanceManager::numRemixSlots; ++i)
    {
        // A copy, so emptying its snapshots below does not touch the manager. Left in, old
        // contents of an inactive slot would count as a difference after a load.
        auto slot = p.getRemixSlot (i);
        if (!slot.active)
            slot.snapshots = {}; // an empty slot's riffs are not stored
        f.slots.push_back (slot);
    }
    return f;
}

bool PerformanceFields::operator== (const PerformanceFields& o) const
{
    // Comparing the sizes first keeps o.slots[i] in range in the loop.
    if (values != o.values || slots.size() != o.slots.size())
        return false;
    for (size_t i = 0; i < slots.size(); ++i)
    {
        const auto &a = slots[i], &b = o.slots[i];
        if (a.active != b.active || a.locked != b.locked || a.user != b.user || a.fullState != b.fullState
            || a.snapshots != b.snapshots)
            return false;
    }
    return true;
}

MidiFields MidiFields::of (ZLMidiManager& midi)
{
    MidiFields f;
    f.values = {midi.inputChannel.load(), midi.getPluginOutputRiff()};
    for (uint8_t r = 0; r < 6; ++r)
    {
        f.values.push_back (midi.getStoredRiffOutputChannel (r));
        f.names.push_back (midi.getRiffOutputName (r));
    }
    // Walks the command table and not the stored bindings, so a binding for an id outside the
    // table does not appear here. Comparing the state bytes is the way to see those.
    for (const auto& row : midiCommandTable)
    {
        const auto entry = midi.getMapping().getMapping (row.id);
        f.mappings[static_cast<uint32_t> (row.id)] = {entry.isNote, entry.number};
    }
    f.learnTarget = static_cast<uint32_t> (midi.getMapping().getLearnTarget());
    return f;
}

// Returns the names separated by spaces, or an empty string when the riffs are equal. Related
// fields share one name, so a name can stand for several values.
std::string differences (const RiffFields& a, const RiffFields& b)
{
    std::string out;
    const auto check = [&out] (bool same, const char* name)
    {
        if (!same)
            out += std::string (name) + " ";
    };
    const auto &x = a.snapshot, &y = b.snapshot;
    check (x.steps == y.steps, "steps");
    // The four-iterator form also compares the lengths, so a missing or extra note counts as a
    // difference and nothing is read past the shorter list.
    check (std::equal (x.notes.begin(), x.notes.end(), y.notes.begin(), y.notes.end()), "notes");
    check (x.bends == y.bends, "bends");
    check (x.generatedVolumes == y.generatedVolumes, "ownLane");
    check (x.manualVolumeOverrides == y.manualVolumeOverrides, "volumeEdited");
    check (x.quantization == y.quantization, "quantization");
    check (x.stepsCount == y.stepsCount, "stepCount");
    // Puts both ranges into the name, as in "range 0-31 vs 0-15". The temporary string lives until
    // the call is over, so the pointer from c_str() is valid while check uses it.
    check (x.range == y.range, ("range " + std::to_string (x.range.start) + "-" + std::to_string (x.range.end) + " vs " + std::to_string (y.range.start) + "-" + std::to_string (y.range.end)).c_str());
    check (x.shuffle == y.shuffle && x.motion == y.motion, "shuffle/motion");
    check (x.infinityMode == y.infinityMode && x.infinitySteps == y.infinitySteps
               && x.infinityActive == y.infinityActive,
           "infinity");
    check (x.scaleType == y.scaleType && x.scaleKey == y.scaleKey, "scale");
    check (x.octave == y.octave && x.enabled == y.enabled, "octave/enabled");
    check (x.bypassVolume == y.bypassVolume && x.bypassDensity == y.bypassDensity && x.bypassBend == y.bypassBend
               && x.foldActive == y.foldActive,
           "bypass/fold");
    check (x.gategridBlocks == y.gategridBlocks, "blocks");
    check (x.gategridLocks == y.gategridLocks, "blockLocks");
    check (x.gategridPlaybackSpeed == y.gategridPlaybackSpeed, "speed");
    check (x.lockPitch == y.lockPitch && x.lockVolume == y.lockVolume && x.lockDensity == y.lockDensity
               && x.lockBend == y.lockBend && x.pitchRangeLocked == y.pitchRangeLocked,
           "diceLocks");
    check (x.pitchRange == y.pitchRange, "pitchRange");
    check (x.volumeRange == y.volumeRange && x.volumeRangeUseFull == y.volumeRangeUseFull, "volumeRange");
    check (x.densityRange == y.densityRange && x.bendRange == y.bendRange, "density/bendRange");
    check (x.rootNotesPercent == y.rootNotesPercent && x.rootGhostFillPercent == y.rootGhostFillPercent
               && x.complexity == y.complexity && x.repeatNotes == y.repeatNotes,
           "diceAmounts");
    check (x.staccatoStepsPercent == y.staccatoStepsPercent && x.legatoStepsPercent == y.legatoStepsPercent
               && x.densityStepsPercent == y.densityStepsPercent && x.bendStepsPercent == y.bendStepsPercent,
           "diceNoteAmounts");
    check (x.selectedBendShapes == y.selectedBendShapes, "bendShapes");
    check (a.mode == b.mode && a.octaveOffset == b.octaveOffset, "mode/offset");
    check (a.locked == b.locked && a.staccatoAll == b.staccatoAll && a.legatoAll == b.legatoAll
               && a.showScale == b.showScale && a.mute == b.mute && a.solo == b.solo,
           "flags");
    check (a.speedLevel == b.speedLevel && a.speedHistory == b.speedHistory, "speedHistory");
    check (a.diceNoteLength == b.diceNoteLength && a.tablesA == b.tablesA && a.tablesB == b.tablesB, "diceStored");
    return out;
}

// GoogleTest prints this when EXPECT_EQ fails. It is a summary, so two unequal riffs can print the
// same text; differences tells them apart.
std::ostream& operator<< (std::ostream& out, const RiffFields& f)
{
    // The casts matter for the eight-bit values: speedLevel is an int8_t and would otherwise be
    // printed as a character.
    return out << "{mode " << (int) f.mode << ", notes " << f.snapshot.notes.size() << ", bends "
               << f.snapshot.bends.size() << ", speed level " << (int) f.speedLevel << ", history " << f.speedHistory
               << ", scale " << f.snapshot.scaleType << "/" << (int) f.snapshot.scaleKey << "}";
}

std::ostream& operator<< (std::ostream& out, const ManagerFields& f)
{
    for (auto v : f.values)
        out << v << " ";
    return out;
}

// Lists the indices of active slots, with an L behind locked ones: slots 0, 5 and 23 with 5 locked
// end the line in "active: 0 5L 23". A locked but empty slot is not shown.
std::ostream& operator<< (std::ostream& out, const PerformanceFields& f)
{
    for (auto v : f.values)
        out << v << " ";
    out << "| active:";
    for (size_t i = 0; i < f.slots.size(); ++i)
        if (f.slots[i].active)
            out << " " << i << (f.slots[i].locked ? "L" : "");
    return out;
}

// Prints the number of mappings and not the bindings, and leaves out names and learn target, so
// unequal objects can look alike in a failure message.
std::ostream& operator<< (std::ostream& out, const MidiFields& f)
{
    for (auto v : f.values)
        out << v << " ";
    return out << "| " << f.mappings.size() << " mappings";
}
} // namespace kestro::test
