// A riff's generation from the library: the pick of a preset by complexity and genre tag, and the
// reading of one of its riffs.
#include "persistence/ZLPresetManager.h"

#include "app/platform/ZLStoredFile.h"
#include "engine/ZLManager.h"
#include "persistence/ZLLegacyConversion.h"
#include "persistence/ZLPresetFileHeader.h"
#include "persistence/ZLStoredIds.h"
#include "vorn/Reader.h"
#include "persistence/StepNoteArrays.h"

#include <juce_events/juce_events.h>

namespace
{
// Picks a library preset whose level lies near a riff's dice complexity and loads that riff from
// it. Presets are sorted into four levels by their header, optionally filtered by a tag, and one
// is drawn at random from the nearest level that has any. The direct path does this within the
// call. The later path copies the ids on the message thread, reads files on the pool and returns
// to the message thread with a loader. An id is one bank letter, 'F' for the factory folder,
// followed by the file name without its extension.
juce::String nameOf (const juce::String& presetId)
{
    return presetId.substring (1);
}
} // namespace

// Maps complexity 0 to 100 onto levels 0 to 3 by rounding: 16 gives 0.48 and level 0, 17 gives
// 0.51 and level 1, 50 gives 1.5 and level 2, 84 gives 2.52 and level 3. Values above 100 are held
// at 3.
uint8_t ZLPresetManager::levelForComplexity (uint8_t complexity)
{
    return (uint8_t) juce::jlimit (0, 3, juce::roundToInt ((float) complexity / 100.0f * 3.0f));
}

// For target 2 the levels are tried in the order 2, 1, 3, 0. The result is empty only when all
// four lists are.
std::optional<juce::String> ZLPresetManager::chooseFromLevels (const LevelLists& levels, uint8_t target)
{
    const auto drawFrom = [] (const std::vector<juce::String>& list)
    {
        juce::Random random;
        random.setSeedRandomly();
        // The list must not be empty, since nextInt needs a positive bound; the callers below
        // check that first.
        return list[(size_t) random.nextInt ((int) list.size())];
    };

    const int t = juce::jlimit (0, 3, (int) target);
    if (!levels[(size_t) t].empty())
        return drawFrom (levels[(size_t) t]);

    // Nearest level first; below wins over above at the same distance.
    for (int d = 1; d <= 3; ++d)
    {
        if (t - d >= 0 && !levels[(size_t) (t - d)].empty())
            return drawFrom (levels[(size_t) (t - d)]);
        if (t + d <= 3 && !levels[(size_t) (t + d)].empty())
            return drawFrom (levels[(size_t) (t + d)]);
    }
    return std::nullopt;
}

std::vector<juce::String> ZLPresetManager::libraryIdsForPick() const
{
    std::vector<juce::String> ids;
    for (const auto* set : {&factoryPresets, &userPresets})
        for (const auto& id : *set)
            if (id != zeroStateId)
                ids.push_back (id);
    return ids;
}

// Without a tag every header passes; with one, the header must list it.
void ZLPresetManager::addToLevels (LevelLists& levels, const juce::String& id, const ZLPresetHeader& header,
                                   std::optional<uint8_t> tag)
{
    if (tag.has_value() && std::find (header.tags.begin(), header.tags.end(), *tag) == header.tags.end())
        return;
    // A kind above 3 counts as level 3, which keeps the index inside the four lists.
    levels[std::min<size_t> (header.kind, 3)].push_back (id);
}

ZLPresetManager::RiffLoadResult ZLPresetManager::loadRiffElement (const juce::MemoryBlock& presetFile, uint8_t riff,
                                                                  ZLSequencer& target)
{
    try
    {
        // The stream reads straight from presetFile without copying it, so the block has to
        // outlive the reader.
        juce::MemoryInputStream stream (presetFile, false);
        const vorn::Reader reader (stream);
        const auto elementId = ZLStoredIds::state::sequencer[riff % 6];
        // Asked first so that a preset without this riff is told apart from a damaged one; the two
        // get different messages.
        if (!reader.hasElement ({elementId}))
            return RiffLoadResult::noRiff;

        target.deserializeContent_V2 (reader.elementById (elementId));
        return RiffLoadResult::loaded;
    }
    catch (const std::exception&) // a damaged preset is reported by the caller
    {
        return RiffLoadResult::unreadable;
    }
}

// Turns the result into a message for the user where one is due, and returns true only for a
// loaded riff.
bool ZLPresetManager::reportRiffLoad (RiffLoadResult result, const juce::String& presetId)
{
    if (result == RiffLoadResult::noRiff)
        manager.addPopupMessage (ZLPopupType::stateFromNewerVersion, {}, nullptr);
    else if (result == RiffLoadResult::unreadable)
        reportPresetLoadFailure (presetId);
    return result == RiffLoadResult::loaded;
}

bool ZLPresetManager::loadRiffFromPreset (uint8_t riff, std::optional<uint8_t> tag)
{
    const auto load = pickRiffFromPreset (riff, tag);
    // The order of the test matters: a riff number out of range gives a null loader, so getRiff is
    // not called with it.
    return load != nullptr && load (manager.getRiff (riff));
}

ZLPresetManager::RiffLoader ZLPresetManager::pickRiffFromPreset (uint8_t riff, std::optional<uint8_t> tag)
{
    if (riff >= ZLManager::numRiffs)
        return {};

    const auto level = levelForComplexity (manager.getRiff (riff).getDice().getComplexity());

    LevelLists levels;
    for (const auto& id : libraryIdsForPick())
        if (readHeaderOf (id))
            addToLevels (levels, id, info, tag);

    const auto chosen = chooseFromLevels (levels, level);
    if (!chosen.has_value())
        return {};

    // The file is read at the time of the pick and the loader carries the bytes, so running it
    // later needs no file access. A failed read is reported when the loader runs, not here.
    const auto bytes = readPresetBytes (*chosen);
    return [this, riff, chosen = *chosen, bytes] (ZLSequencer& target)
    {
        const auto result = bytes.has_value() ? loadRiffElement (*bytes, riff, target) : RiffLoadResult::unreadable;
        return reportRiffLoad (result, chosen);
    };
}

void ZLPresetManager::loadRiffFromPresetLater (uint8_t riff, std::optional<uint8_t> tag, LaterRiffHandler onPicked)
{
    // The range check comes first because riff indexes the flags. exchange sets the flag and
    // returns its old value in one step, so of two calls at once only one goes on.
    if (riff >= ZLManager::numRiffs || pendingRiffPicks[riff].exchange (true))
        return; // one pick per riff at a time: loop boundaries do not pile up file reads

    // The level is fixed at the time of the call; a change of complexity while the files are read
    // does not affect this pick.
    const auto level = levelForComplexity (manager.getRiff (riff).getDice().getComplexity());
    std::weak_ptr<std::atomic<bool>> alive = aliveFlag;

    // The id sets belong to the message thread: they are copied there, the files are read on the pool.
    juce::MessageManager::callAsync (
        [this, alive, riff, tag, level, onPicked]
        {
            if (auto a = alive.lock(); a == nullptr || !a->load())
                return;

            auto ids = libraryIdsForPick();
            auto folders = std::make_pair (factoryFolder, userFolder);
            manager.getThreadPool().addJob (
                [this, alive, riff, tag, level, onPicked, ids = std::move (ids), folders]
                {
                    LevelLists levels;
                    for (const auto& id : ids)
                    {
                        const auto file = (id[0] == 'F' ? folders.first : folders.second)
                                              .getChildFile (nameOf (id) + ".zlp");
                        try
                        {
                            // A file that gives no bytes is turned into an exception, so it leaves
                            // by the same way as one with a damaged header and the loop goes on.
                            const auto bytes = ZLStoredFile::readBytes (file, ZL::maxPresetFileBytes);
                            if (!bytes.has_value())
                                throw std::runtime_error ("unreadable");
                            juce::MemoryInputStream stream (*bytes, false);
                            ZLPresetHeader header;
                            ZLPresetFileHeader::read (vorn::Reader (stream), header);
                            addToLevels (levels, id, header, tag);
                        }
                        catch (const std::exception&) // a damaged file is left out, as by the header scan
                        {
                        }
                    }

                    const auto chosen = chooseFromLevels (levels, level);
                    std::optional<juce::MemoryBlock> bytes;
                    // Only headers were kept from the scan, so the chosen file is read again. If
                    // that fails, bytes stays empty and the loader reports the preset as
                    // unreadable.
                    if (chosen.has_value())
                        bytes = ZLStoredFile::readBytes (
                            (chosen->startsWithChar ('F') ? folders.first : folders.second)
                                .getChildFile (nameOf (*chosen) + ".zlp"),
                            ZL::maxPresetFileBytes);

                    juce::MessageManager::callAsync (
                        [this, alive, riff, onPicked, chosen, bytes]
                        {
                            if (auto a = alive.lock(); a == nullptr || !a->load())
                                return;

                            // Cleared before the test for a choice, so that a search that found
                            // nothing still lets the next pick for this riff start. In that case
                            // onPicked is not called.
                            pendingRiffPicks[riff] = false;
                            if (!chosen.has_value())
                                return;

                            onPicked ([this, riff, chosen, bytes] (ZLSequencer& target)
                                      {
                                          const auto result = bytes.has_value()
                                                                  ? loadRiffElement (*bytes, riff, target)
                                                                  : RiffLoadResult::unreadable;
                                          return reportRiffLoad (result, *chosen);
                                      });
                        });
                });
        });
}

// Reads one riff's steps and notes without touching a sequencer. Failure shows no message; the
// caller learns of it only from the false result.
bool ZLPresetManager::readRiffTables (const juce::String& presetId, uint8_t riff,
                                      std::array<ZLStep, ZLSequencerBase::numSteps>& steps,
                                      ZLSequencerBase::NoteList& notes) const
{
    try
    {
        const auto bytes = readPresetBytes (findStoredId (presetId));
        if (!bytes.has_value())
            return false;

        juce::MemoryInputStream stream (*bytes, false);
        const vorn::Reader reader (stream);
        const auto element = reader.elementById (ZLStoredIds::state::sequencer[riff % 6]);

        // Read whole before anything is replaced: a damaged riff leaves the tables as they were.
        std::array<ZLStep, ZLSequencerBase::numSteps> newSteps{};
        ZLSequencerBase::NoteList newNotes;
        vorn::readStepsArray (element.elementById (ZLStoredIds::riff::steps), vorn::patternArrayId, newSteps);
        vorn::readNotes (newNotes, element.elementById (ZLStoredIds::riff::notes));
        // Both reads have succeeded by this point, so steps and notes are replaced together or not
        // at all.
        steps = newSteps;
        notes = newNotes;
        return true;
    }
    catch (const std::exception&) // an unreadable preset leaves the tables alone
    {
        return false;
    }
}
