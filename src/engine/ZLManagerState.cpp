// The stored state: the processor's whole state and every preset body in one "zlst" document.
#include "engine/ZLManager.h"

#include "app/ZLPluginManager.h"
#include "persistence/ZLPresetManager.h"
#include "persistence/ZLStoredIds.h"
#include "vorn/Reader.h"
#include "vorn/SerializationError.h"
#include "vorn/Writer.h"

#include <map>

namespace ids = ZLStoredIds::state;

namespace
{
/** How the dice mode is stored: one enumeration byte. */
enum class StoredDiceMode : uint8_t
{
    // Other modes are stored too: the enumeration has a fixed byte type, so a cast can carry a
    // value without a name here.
    random = 0
};

constexpr uint8_t stateVersion = 2;
constexpr int32_t pluginVersion = 0x00040000;
// Wider than a mask of six riffs, so it cannot be confused with a stored one and marks the
// property as absent.
constexpr uint16_t noMask = 0xFFFF;
// Both limits are 16:9, but width and height are clamped separately: 1000 by 1000 stays as it is.
constexpr int minEditorWidth = 256, maxEditorWidth = 4096;
constexpr int minEditorHeight = 144, maxEditorHeight = 2304;

// Accepts 0 to last and otherwise gives the fallback: with last 1, a stored 2 is not cast.
template <typename Enum>
Enum storedEnum (int value, int last, Enum fallback)
{
    return value >= 0 && value <= last ? static_cast<Enum> (value) : fallback;
}
} // namespace

void ZLManager::saveState (vorn::Writer& writer, bool presetOnly)
{
    writeState (writer, presetOnly, ZLPerformanceManager::SlotRecords::included);
}

// With presetOnly the instrument, preset labels, editor, MIDI, tags and scale lock are left out,
// the same parts that applyState skips for a preset. The slots argument decides whether the remix
// slots go along.
void ZLManager::writeState (vorn::Writer& writer, bool presetOnly, ZLPerformanceManager::SlotRecords slots)
{
    for (size_t i = 0; i < riffs.size(); ++i)
    {
        auto element = writer.element ({ids::sequencer[i]});
        riffs[i]->serialize_V2 (element);
    }
    {
        auto element = writer.element ({ids::performanceManager});
        performanceManager.serialize_V2 (element, slots);
    }

    writer.writeProperty ({ids::allMode}, allMode);
    writer.writeProperty ({ids::selectedRiff}, getSelectedRiff());
    writer.writeProperty ({ids::selectedRiffsMask}, getSelectionMask());
    writer.writeProperty ({ids::gategridBlocksCount}, getGategridBlockCount());
    writer.writeProperty ({ids::gategridMode}, static_cast<int32_t> (getGategridMode()));
    writer.writeProperty ({ids::gategridComplexity}, static_cast<int32_t> (getGategridComplexity()));
    writer.writeProperty ({ids::gategridInfinityMode}, static_cast<int32_t> (getGategridInfinityMode()));
    writer.writeProperty ({ids::gategridInfinitySteps}, getGategridInfinityCounter());
    writer.writeProperty ({ids::gategridInfinityActive}, isGategridInfinityActive());
    writer.writeProperty ({ids::gategridInfinityRate}, getGategridInfinityRate());
    writer.writeProperty ({ids::gategridCopyMode}, getGategridDragCopies());
    writer.writeProperty ({ids::globalOctaveState}, getOctaveShift());
    writer.writeProperty ({ids::globalPlaybackSpeed}, getPlaybackSpeed());
    writer.writeProperty ({ids::randomLink}, getRandomLink());
    writer.writeProperty ({ids::globalRootGhostFill}, getRootGhostFill());

    if (!presetOnly)
    {
        {
            auto element = writer.element ({ids::audioTrackManager});
            audioTrackManager.saveInstrument (element);
        }

        writer.writeProperty ({ids::loadedPreset}, presetManager->getCurrentPresetId());
        for (uint8_t i = 0; i < numRiffs; ++i)
            writer.writeProperty ({ids::sequencerLoadedRiff[i]}, presetManager->getRiffLabel (i));

        writer.writeProperty ({ids::editorSize}, std::make_pair (int (editorWidth), int (editorHeight)));
        writer.writeProperty ({ids::lockMode}, getLockMode());
        writer.writeProperty ({ids::diceMode}, static_cast<StoredDiceMode> (getDiceMode()));
        {
            auto element = writer.element ({ids::midiManager});
            midiManager.serialize_V2 (element);
        }

        // The map can also hold tags that are switched off, so the selected ones are gathered
        // first, to be stored as one byte each.
        std::vector<uint8_t> selectedTags;
        for (const auto& [tag, selected] : presetManager->smartTags)
            if (selected)
                selectedTags.push_back (tag);
        writer.writeTupleList<uint8_t> (ids::selectedSmartTags, selectedTags.size(),
                                        [&selectedTags] (size_t i) { return std::make_tuple (selectedTags[i]); });

        writer.writeProperty ({ids::keyScaleLock}, getScaleLock());
    }

    // Written for presets and full states alike; applyState reads none of the three.
    writer.writeProperty ({ids::plugin}, "Kestro 4");
    writer.writeProperty ({ids::stateVersion}, stateVersion);
    writer.writeProperty ({ids::pluginVersion}, pluginVersion);
}

// Fills the gaps of the serialised copy. applyState gets a pointer to it when it restores after a
// failed load, and a null pointer in a normal load.
struct ZLManager::LoadBackup
{
    /** What one riff holds that its stored element does not say exactly. */
    struct Riff
    {
        ZLSequencerRange range;
        std::array<uint8_t, ZLSequencerBase::maxBlocks> blocks{}, blockLocks{};
        std::array<ZLDice::ByteList, 6> tablesA;
        std::array<ZLDice::ByteList, 8> tablesB;
        juce::Range<int> pitchInfinityRange;
    };

    std::array<Riff, numRiffs> riffs;
    std::array<uint8_t, ZLSequencerBase::numSteps> sharedVolume{}, sharedStutter{};
    std::vector<ZLBend> sharedBends;
    uint8_t selectedRiff = 0;
    std::map<uint8_t, bool> smartTags;
    juce::String currentPresetId, previewPresetId;
    std::array<uint8_t, 3> currentPresetTags{};
};

// Before anything changes, the current state is written to a copy, and what that cannot express
// goes into the backup. applyState records in reached how far it got; if it throws, the restore
// runs through the same stages up to that point and no further.
void ZLManager::loadState (const vorn::Reader& reader, bool presetOnly)
{
    // A state that fails part-way must not leave the model half replaced: what the failed load
    // reached is put back from this copy before the error goes on to the caller. The remix slots,
    // most of a state's bytes, are not in it: the performance manager keeps the slots it replaced.
    // The copy's buffer is kept from load to load.
    auto& copy = loadBackupStream;
    copy.reset();
    {
        vorn::Writer writer (copy);
        writeState (writer, presetOnly, ZLPerformanceManager::SlotRecords::leftOut);
    }

    LoadBackup backup;
    for (size_t i = 0; i < riffs.size(); ++i)
    {
        auto& riff = *riffs[i];
        // The parts of one riff are copied in one hold, so that they belong together.
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        auto& kept = backup.riffs[i];
        kept.range = riff.getStepRange();
        kept.blocks = riff.gategridBlocks;
        kept.blockLocks = riff.gategridLocks;
        kept.tablesA = riff.getDice().byteListsA;
        kept.tablesB = riff.getDice().byteListsB;
        kept.pitchInfinityRange = riff.getDice().getPitchInfinityRange();
    }
    backup.sharedVolume = sharedVolume;
    backup.sharedStutter = sharedStutter;
    backup.sharedBends = getSharedBends();
    backup.selectedRiff = getSelectedRiff();
    backup.smartTags = presetManager->smartTags;
    backup.currentPresetId = presetManager->currentPresetId;
    backup.previewPresetId = presetManager->previewPresetId;
    backup.currentPresetTags = presetManager->currentPresetTags;

    auto reached = LoadStage::settings;
    // Has to come before applyState, because a restore counts on the performance manager for the
    // slots missing from the copy.
    performanceManager.startStateLoad();
    try
    {
        applyState (reader, presetOnly, LoadStage::scaleLock, reached, nullptr);
    }
    catch (...)
    {
        try
        {
            // The false makes the stream read the copy's memory in place, so the copy must stay
            // unchanged until the restore is over.
            juce::MemoryInputStream stream (copy.getData(), copy.getDataSize(), false);
            const vorn::Reader backupReader (stream);
            auto restored = LoadStage::settings;
            // If the MIDI part threw, reached is midi: settings through midi are restored, while
            // the tags and the scale lock, which the load had not touched, are left alone.
            applyState (backupReader, presetOnly, reached, restored, &backup);
        }
        catch (...) // the copy was written just now; should it fail, the original error still counts
        {
        }
        // The inner handler has ended by now, so this passes on the load's own error and not one
        // from the restore.
        throw;
    }
}

// Works through the state in stages. The LoadStage values have to ascend in the order used here,
// because begin compares them with last. A normal load runs to scaleLock, while a restore stops
// after the stage that the failed load reached.
void ZLManager::applyState (const vorn::Reader& reader, bool presetOnly, LoadStage last, LoadStage& reached,
                            const LoadBackup* restoring)
{
    const auto& root = reader.backend();
    const auto begin = [&reached, last] (LoadStage stage)
    {
        if (stage > last)
            return false;
        // Noted before the stage does its work, so that a stage that throws half-way counts as
        // reached and is restored too.
        reached = stage;
        return true;
    };

    begin (LoadStage::settings);
    // The defaults in this stage are the current values, so a property that the document lacks
    // leaves its setting unchanged.
    setGategridBlockCount (root.readProperty (ids::gategridBlocksCount, getGategridBlockCount()));
    setGategridMode (storedEnum (root.readProperty<int32_t> (ids::gategridMode, (int32_t) getGategridMode()), 1,
                                 getGategridMode()));
    setGategridComplexity (storedEnum (
        root.readProperty<int32_t> (ids::gategridComplexity, (int32_t) getGategridComplexity()), 2,
        getGategridComplexity()));
    {
        const bool active = root.readProperty (ids::gategridInfinityActive, isGategridInfinityActive());
        const auto steps = root.readProperty (ids::gategridInfinitySteps, getGategridInfinityCounter());
        const auto mode = storedEnum (
            root.readProperty<int32_t> (ids::gategridInfinityMode, (int32_t) getGategridInfinityMode()), 2,
            getGategridInfinityMode());
        // The infinity values go in with one call, the counter held to 1 to 16: a stored 0 becomes
        // 1, a 40 becomes 16.
        setGategridInfinityState (mode, (uint8_t) juce::jlimit (1, 16, (int) steps), active);
    }
    setGategridInfinityRate (root.readProperty (ids::gategridInfinityRate, getGategridInfinityRate()));
    setGategridDragCopies (root.readProperty (ids::gategridCopyMode, getGategridDragCopies()));
    setOctaveShift (root.readProperty (ids::globalOctaveState, getOctaveShift()));
    setPlaybackSpeed (root.readProperty (ids::globalPlaybackSpeed, getPlaybackSpeed()));
    setRandomLink (root.readProperty (ids::randomLink, getRandomLink()));
    setRootGhostFill (root.readProperty (ids::globalRootGhostFill, getRootGhostFill()));

    if (!begin (LoadStage::riffs))
    {
        // The settings above resample and rewrite the riffs' gate blocks: a load that failed among
        // them gets the blocks back as they were, not resampled back and forth.
        if (restoring != nullptr)
            restoreUnstoredRiffParts (*restoring);
        return;
    }
    for (size_t i = 0; i < riffs.size(); ++i)
    {
        if (restoring != nullptr)
        {
            // stored tables only fill the slots they name
            auto& dice = riffs[i]->getDice();
            const juce::ScopedLock sl (dice.getLock());
            dice.byteListsA = {};
            dice.byteListsB = {};
        }
        riffs[i]->deserialize_V2 (reader.elementById (ids::sequencer[i]));
    }
    // Comes after the riffs were deserialised, so that the exact values from the backup are the
    // ones that stay.
    if (restoring != nullptr)
        restoreUnstoredRiffParts (*restoring);
    else
        // A riff's step volumes are its own (a note drawn on a silent step, its own dice, a recalled
        // remix): taking riff 1's would change what the loaded riffs play.
        rebuildSharedLanesFromFirstRiff (StepVolumes::keptPerRiff);

    if (!begin (LoadStage::performance))
        return;
    // The flag has to match how the document was written: the copy made by loadState has no slots.
    performanceManager.deserialize_V2 (reader.elementById (ids::performanceManager),
                                       restoring != nullptr ? ZLPerformanceManager::SlotRecords::leftOut
                                                            : ZLPerformanceManager::SlotRecords::included);

    if (!begin (LoadStage::selection))
        return;
    if (const auto mask = root.readProperty<uint16_t> (ids::selectedRiffsMask, noMask); mask != noMask)
    {
        // the mask alone does not say which of its riffs is the selected one
        if (restoring != nullptr)
            selectRiff (restoring->selectedRiff);
        // The selected riff stays when the mask contains it. To restore riff 2 with mask 5,
        // selectRiff first narrows the mask to 4, and widening it to 5 leaves riff 2 selected.
        setRiffSelectionMask (static_cast<uint8_t> (mask & 0xFF));
    }
    else
    {
        setAllMode (root.readProperty (ids::allMode, true), false);
        selectRiff (root.readProperty<uint8_t> (ids::selectedRiff, 0));
    }

    // A preset body ends here, so loading one leaves the instrument, the editor size and the MIDI
    // settings as they are.
    if (presetOnly || !begin (LoadStage::instrument))
        return;
    // Without this element the current instrument stays.
    if (reader.hasElement ({ids::audioTrackManager}))
        reportUnrestoredInstruments (
            audioTrackManager.loadInstrument (reader.elementById (ids::audioTrackManager)));

    if (!begin (LoadStage::presets))
        return;
    if (restoring != nullptr)
    {
        // a preset whose file has gone could not be made current again through its file
        presetManager->putBackCurrentPreset (restoring->currentPresetId, restoring->previewPresetId,
                                             restoring->currentPresetTags);
    }
    else
    {
        presetManager->restoreCurrentPreset (root.readProperty (ids::loadedPreset, ZLPresetManager::zeroStateId));
    }
    for (uint8_t i = 0; i < numRiffs; ++i)
        presetManager->notifyRiffPresetChanged (i, root.readProperty (ids::sequencerLoadedRiff[i], juce::String()));

    if (!begin (LoadStage::editor))
        return;
    {
        const auto size = root.readProperty (ids::editorSize, std::make_pair (int (editorWidth), int (editorHeight)));
        editorWidth = juce::jlimit (minEditorWidth, maxEditorWidth, size.first);
        editorHeight = juce::jlimit (minEditorHeight, maxEditorHeight, size.second);
        listeners.call (&Listener::editorSizeChanged, editorWidth, editorHeight);
    }
    // Unlike in the settings stage, a missing lock or dice mode becomes none or random instead of
    // keeping the current one.
    setLockMode (root.readProperty (ids::lockMode, ZLLockMode::none));
    setDiceMode (static_cast<uint8_t> (root.readProperty (ids::diceMode, StoredDiceMode::random)));

    if (!begin (LoadStage::midi))
        return;
    midiManager.deserialize_V2 (reader.elementById (ids::midiManager));

    // Selected tags cannot be taken back, so none is selected before the whole list was read.
    if (last < LoadStage::smartTags)
        return;
    // If the reading throws, reached still says midi, and a restore leaves the tags as they are.
    std::vector<uint8_t> tags;
    reader.readTupleList<uint8_t> (ids::selectedSmartTags,
                                   [&tags] (size_t, std::tuple<uint8_t> tag) { tags.push_back (std::get<0> (tag)); });
    // Read ahead of its stage, so that a failing read throws before a tag is selected.
    const bool scaleLocked = root.readProperty (ids::keyScaleLock, true);
    if (!begin (LoadStage::smartTags))
        return;
    if (restoring != nullptr)
    {
        // Replacing the whole map can switch off tags that the failed load had selected; the
        // filter is then set to match.
        presetManager->smartTags = restoring->smartTags;
        presetManager->setSmartFilterActive (presetManager->hasSelectedSmartTags());
    }
    else
    {
        for (auto tag : tags)
            presetManager->selectSmartTag (tag);
    }

    if (!begin (LoadStage::scaleLock))
        return;
    setScaleLock (scaleLocked);
}

// Puts back what reloading the copy does not reproduce exactly. The lanes' master copies are
// written directly and not sent out through applySharedLanesToRiffs, which would overwrite the
// riffs' own stutters and bends.
void ZLManager::restoreUnstoredRiffParts (const LoadBackup& backup)
{
    for (size_t i = 0; i < riffs.size(); ++i)
    {
        auto& riff = *riffs[i];
        const auto& kept = backup.riffs[i];
        riff.setStepRange (kept.range);
        riff.getDice().setPitchInfinityRange (kept.pitchInfinityRange);
        {
            // The riff's lock comes first and the dice lock inside it; code that needs both has to
            // keep this order.
            const ZLRiffLock::ScopedLockType sl (riff.getLock());
            riff.gategridBlocks = kept.blocks;
            riff.gategridLocks = kept.blockLocks;
            const juce::ScopedLock diceLock (riff.getDice().getLock());
            riff.getDice().byteListsA = kept.tablesA;
            riff.getDice().byteListsB = kept.tablesB;
        }
        // Sent after both locks are released, so that this call does not hold them.
        riff.notifyGategridChanged();
    }

    // The riffs' steps and bends came back as they were; the lanes' own copies come back as well.
    sharedVolume = backup.sharedVolume;
    sharedStutter = backup.sharedStutter;
    {
        const juce::SpinLock::ScopedLockType sl (sharedBendsLock);
        sharedBends.assign (backup.sharedBends.begin(), backup.sharedBends.end());
    }
    listeners.call (&Listener::volumeLaneChanged);
    listeners.call (&Listener::stutterLaneChanged);
    listeners.call (&Listener::bendLaneChanged);
}

// Makes riff 0 the source of the lanes: its volumes, stutters and bends become the master. With
// keptPerRiff the other riffs then take over the stutters and bends but keep their volumes.
void ZLManager::rebuildSharedLanesFromFirstRiff (StepVolumes volumes)
{
    auto& first = *riffs.front();
    {
        const ZLRiffLock::ScopedLockType sl (first.getLock());
        for (size_t s = 0; s < sharedVolume.size(); ++s)
        {
            sharedVolume[s] = first.steps[s].volume;
            sharedStutter[s] = first.steps[s].stutter;
        }

        // The lane holds one bend per step's worth at most.
        const auto count = std::min (first.bends.size(), (size_t) ZLSequencerBase::numSteps);
        // Nested in the riff's lock: taking a riff's lock while holding this one could deadlock
        // against it.
        const juce::SpinLock::ScopedLockType bendsLock (sharedBendsLock);
        sharedBends.assign (first.bends.begin(), first.bends.begin() + (std::ptrdiff_t) count);
    }
    // Called outside both locks, because applySharedLanesToRiffs takes the bends lock again and a
    // juce::SpinLock is not re-entrant.
    applySharedLanesToRiffs (volumes);
}

void ZLManager::reportUnrestoredInstruments (const std::vector<juce::String>& failures)
{
    if (failures.empty())
        return;

    // The failures share one popup, a line for each, instead of opening one popup after another.
    juce::StringArray lines;
    for (const auto& line : failures)
        lines.add (line);

    addPopupMessage (ZLPopupType::pluginsMissing, lines.joinIntoString ("\r\n"),
                     [] (int result)
                     {
                         // The callback captures nothing, so it does not depend on this manager
                         // when the answer comes. An answer other than 1 starts no scan.
                         if (result == 1)
                             if (auto* plugins = ZLPluginManager::getInstance())
                                 plugins->scanAllFormatsAsync();
                     });
}
