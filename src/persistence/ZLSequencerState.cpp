// The riff element: one riff's stored form inside a state or a preset.
#include "sequencer/ZLSequencer.h"

#include "engine/ZLManager.h"
#include "persistence/ZLStoredIds.h"
#include "persistence/ZLStoredLimits.h"
#include "vorn/Reader.h"
#include "persistence/StepNoteArrays.h"
#include "vorn/Writer.h"

#include <cmath>

namespace ids = ZLStoredIds::riff;
namespace limits = ZLStoredLimits;

namespace
{
// Tied to the three ids in ids::speedHistory. Both the writing and the reading loop index that
// array up to this count, so raising it needs more ids.
constexpr size_t maxSpeedHistory = 3;
// The level is signed, -3..3, and its magnitude is the number of saved note sets, so this limit
// has to equal maxSpeedHistory.
constexpr int maxSpeedLevel = 3;

// Writes one character per block in index order: flags 1, 0, 1 with a count of 3 give "101". The
// count must not exceed maxBlocks, which callers ensure by capping it.
juce::String blockFlagText (const std::array<uint8_t, ZLSequencerBase::maxBlocks>& flags, int count)
{
    juce::String text;
    text.preallocateBytes ((size_t) count + 1);
    for (int b = 0; b < count; ++b)
        text << (flags[(size_t) b] != 0 ? '1' : '0');
    return text;
}

/** Flag i of the blocks below count takes character i of the text ('1' sets it); blocks without a
    character keep their value. */
void readBlockFlags (const juce::String& text, int count, std::array<uint8_t, ZLSequencerBase::maxBlocks>& flags)
{
    // The shorter of the two bounds the loop: "01" with a count of 8 sets blocks 0 and 1 only. An
    // absent property arrives as empty text and changes nothing, so callers fill in their defaults
    // first.
    const int n = std::min (text.length(), count);
    for (int b = 0; b < n; ++b)
        flags[(size_t) b] = text[b] == '1' ? 1 : 0;
}

// Shared by the riff's notes and the saved speed-history sets, so both get the same limits before
// they reach the model.
void readNoteElement (const vorn::Reader& element, ZLSequencerBase::NoteList& notes)
{
    vorn::readNotes (notes, element);
    for (auto& note : notes)
        limits::limitNote (note);
}

/** Whether a property with the id is present at all, whatever its kind. */
bool hasChild (const vorn::Reader& reader, uint32_t id)
{
    return reader.backend().findElement (id).found;
}

/** The own velocity lane rebuilt from step volumes: 80 where a step is silent. */
void laneFromSteps (const std::array<ZLStep, ZLSequencerBase::numSteps>& steps,
                    std::array<uint8_t, ZLSequencerBase::numSteps>& lane)
{
    for (size_t s = 0; s < steps.size(); ++s)
        lane[s] = steps[s].volume == 0 ? uint8_t{80} : steps[s].volume;
}
} // namespace

// Writes the riff under its lock, so that all fields come from one moment. The step count and the
// range are stored as well, but deserialize_V2 does not read them: it sets 32 steps and the range
// 0..31 whatever the element holds. An id or value type changed here has to change there too.
void ZLSequencer::serialize_V2 (vorn::Writer& writer) const
{
    const ZLRiffLock::ScopedLockType sl (lock);

    writer.writeProperty ({ids::mode}, mode);
    writer.writeProperty ({ids::stepCount}, stepsCount);
    writer.writeProperty ({ids::quantization}, static_cast<ZLNoteLength> (quantization));
    writer.writeProperty ({ids::shuffle}, shuffle);
    writer.writeProperty ({ids::motion}, static_cast<ZLMotion> (motion));
    writer.writeProperty ({ids::infinityMode}, infinityMode);
    writer.writeProperty ({ids::infinityCounter}, infinitySteps);
    writer.writeProperty ({ids::infinityActive}, infinityActive);
    writer.writeProperty ({ids::riffOctave}, octaveState);
    writer.writeProperty ({ids::octaveOffset}, octaveOffset);
    writer.writeProperty ({ids::locked}, locked);
    writer.writeProperty ({ids::active}, enabled);
    writer.writeProperty ({ids::staccatoAll}, staccatoAll);
    writer.writeProperty ({ids::legatoAll}, legatoAll);
    // Stored without inversion; deserialize_V2 hands the flag to setUseOwnVelocities as it is.
    writer.writeProperty ({ids::ownVelocities}, bypassVolume);
    writer.writeProperty ({ids::densityBypass}, bypassDensity);
    writer.writeProperty ({ids::bendBypass}, bypassBend);
    writer.writeProperty ({ids::showScale}, showScaleActive);
    writer.writeProperty ({ids::foldActive}, foldActive);
    writer.writeProperty ({ids::mute}, mute);
    writer.writeProperty ({ids::solo}, solo);
    writer.writeProperty ({ids::range}, std::make_pair (range.start, range.end));
    writer.writeProperty ({ids::key}, scale.getRoot());
    writer.writeProperty ({ids::scaleType}, scale.getTypeId());

    {
        // The block ends the child element's lifetime before the next property is written to the
        // parent.
        auto element = writer.element ({ids::steps});
        vorn::writeStepsArray (element, ZLStoredIds::records::pattern, steps.data(), steps.size());
    }

    writer.writeProperty ({ids::ownVelocityLane}, generatedVolumes);
    writer.writeProperty ({ids::volumeEdited}, manualVolumeOverrides);

    {
        auto element = writer.element ({ids::notes});
        vorn::writeNotes (notes, element);
    }
    {
        auto element = writer.element ({ids::bends});
        vorn::writePitchShapeArray (element, ZLStoredIds::records::pattern, bends.data(), bends.size());
    }
    {
        auto element = writer.element ({ids::dice});
        dice.serialize_V2 (element);
    }

    // The flag arrays hold maxBlocks entries, so a larger count from the manager must not reach
    // blockFlagText.
    const int blockCount = std::min<int> (manager.getGategridBlockCount(), maxBlocks);
    writer.writeProperty ({ids::blockActive}, blockFlagText (gategridBlocks, blockCount));
    writer.writeProperty ({ids::blockManual}, blockFlagText (gategridLocks, blockCount));

    writer.writeProperty ({ids::speed}, gategridPlaybackSpeed);
    writer.writeProperty ({ids::speedLevel}, speedLevel);

    // The reader uses the stored count to decide how many history ids to look up, so it has to be
    // the capped number, not the full size of the list.
    const auto historyCount = std::min (speedHistory.size(), maxSpeedHistory);
    writer.writeProperty ({ids::speedHistoryCount}, static_cast<uint8_t> (historyCount));
    for (size_t i = 0; i < historyCount; ++i)
    {
        auto element = writer.element ({ids::speedHistory[i]});
        vorn::writeNotes (speedHistory[i], element);
    }
}

// Replaces the whole riff under its lock. Scalars come first, each with a default for a missing
// property; then steps, notes and bends are read into locals, limited and only then assigned. The
// velocity lane may be derived from the steps and the speed level is checked against the history,
// so those parts have to keep their order.
void ZLSequencer::deserialize_V2 (const vorn::Reader& reader)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    const auto& element = reader.backend();

    // maxMode leaves out wholeRiff: a stored value above 4 is brought down to 4.
    setMode (limits::limit (element.readProperty (ids::mode, ZLMode::bend), 0, limits::maxMode));
    setSteps (32);

    setNoteLength (limits::limit (element.readProperty (ids::quantization, ZLNoteLength (9)), 0,
                                  limits::maxNoteLength));
    setShuffle (limits::limit (element.readProperty<uint8_t> (ids::shuffle, 0), 0, limits::maxShuffle));
    setMotion (limits::limit (element.readProperty (ids::motion, ZLMotion::forward), 0, limits::maxMotion));
    setInfinityMode (limits::limit (element.readProperty (ids::infinityMode, ZLInfinityMode::infinity), 0,
                                    limits::maxInfinityMode));
    // A stored 0 becomes 1 and anything above 16 becomes 16, the same range the legacy loader
    // applies.
    setInfinityCounter (limits::limit (element.readProperty<uint8_t> (ids::infinityCounter, 1), 1, 16));
    setInfinityActive (element.readProperty<bool> (ids::infinityActive, false));

    setOctave (element.readProperty<uint8_t> (ids::riffOctave, 2), false);
    setOctaveOffset (element.readProperty<int32_t> (ids::octaveOffset, 0), false);

    setLocked (element.readProperty<bool> (ids::locked, false));

    setEnabled (element.readProperty<bool> (ids::active, true));
    setStaccatoAll (element.readProperty<bool> (ids::staccatoAll, false));
    setLegatoAll (element.readProperty<bool> (ids::legatoAll, false));
    setUseOwnVelocities (element.readProperty<bool> (ids::ownVelocities, true));
    setDensityBypass (element.readProperty<bool> (ids::densityBypass, false));
    setBendBypass (element.readProperty<bool> (ids::bendBypass, false));
    setShowScale (element.readProperty<bool> (ids::showScale, false));
    setFold (element.readProperty<bool> (ids::foldActive, false));
    setRiffMute (element.readProperty<bool> (ids::mute, false));
    setRiffSolo (element.readProperty<bool> (ids::solo, false));

    setStepRange ({0, 31});

    setScaleRoot (limits::limit (element.readProperty<uint8_t> (ids::key, 0), 0, limits::maxScaleRoot));
    setScaleType (element.readProperty<uint16_t> (ids::scaleType, 4));

    {
        // Starts as a copy of the present steps, so an entry the reader leaves untouched keeps its
        // value. Limiting the copy keeps out-of-range values out of the riff.
        auto stored = steps;
        vorn::readStepsArray (reader.elementById (ids::steps), ZLStoredIds::records::pattern, stored);
        for (auto& step : stored)
            limits::limitStep (step);
        steps = stored;
    }

    // The lane is rebuilt only when its property is absent altogether; one that is present but
    // fails to read does not trigger the rebuild. The steps must already be assigned, because
    // laneFromSteps takes the volumes from them.
    if (!element.readByteArray (ids::ownVelocityLane, generatedVolumes) && !hasChild (reader, ids::ownVelocityLane))
        laneFromSteps (steps, generatedVolumes);
    if (!element.readByteArray (ids::volumeEdited, manualVolumeOverrides) && !hasChild (reader, ids::volumeEdited))
        manualVolumeOverrides.fill (0);

    {
        NoteList stored;
        readNoteElement (reader.elementById (ids::notes), stored);
        notes = stored;
        // Whatever was cached for the previous notes no longer matches once the list is replaced.
        invalidateNoteCache();
    }

    {
        std::vector<ZLBend> stored;
        // The move below hands this vector's storage to the riff. Reserving the old capacity first
        // keeps the riff's bend list from shrinking its room and having to allocate on a later
        // insert.
        stored.reserve (bends.capacity());
        vorn::readPitchShapeArray (reader.elementById (ids::bends), ZLStoredIds::records::pattern, stored);
        for (auto& bend : stored)
            limits::limitBend (bend);
        bends = std::move (stored);
    }

    dice.deserialize_V2 (reader.elementById (ids::dice));

    // Defaults for blocks the texts do not cover: active and not manual. They have to be set
    // before readBlockFlags, which overwrites just the blocks that have a character.
    gategridBlocks.fill (1);
    gategridLocks.fill (0);
    const int blockCount = std::min<int> (manager.getGategridBlockCount(), maxBlocks);
    readBlockFlags (element.readProperty (ids::blockActive, juce::String()), blockCount, gategridBlocks);
    readBlockFlags (element.readProperty (ids::blockManual, juce::String()), blockCount, gategridLocks);

    const auto speed = element.readProperty (ids::speed, 1.0);
    // NaN or infinity in the stored speed falls back to normal speed, 1.0.
    setPlaybackSpeed (std::isfinite (speed) ? speed : 1.0);

    speedLevel = static_cast<int8_t> (
        std::clamp<int> (element.readProperty<int8_t> (ids::speedLevel, 0), -maxSpeedLevel, maxSpeedLevel));

    speedHistory.clear();
    const auto historyCount = std::min<size_t> (element.readProperty<uint8_t> (ids::speedHistoryCount, 0),
                                                maxSpeedHistory);
    for (size_t i = 0; i < historyCount; ++i)
    {
        // A missing element is skipped, so the list can end up shorter than the stored count; the
        // check against the level below handles that.
        if (!reader.hasElement ({ids::speedHistory[i]}))
            continue;
        NoteList saved;
        readNoteElement (reader.elementById (ids::speedHistory[i]), saved);
        speedHistory.push_back (saved);
    }

    // The level counts the saved note sets it can be undone through; the two must agree.
    const auto levels = (size_t) std::abs (speedLevel);
    // Too few sets for the level cannot be undone, so both are reset: level 2 with one saved set
    // becomes level 0 with none. Level 0 also drops any sets that were stored.
    if (levels == 0 || speedHistory.size() < levels)
    {
        speedLevel = 0;
        speedHistory.clear();
    }
    else if (speedHistory.size() > levels)
    {
        // Surplus sets go from the back: level -2 with three saved sets keeps the first two.
        speedHistory.resize (levels);
    }
}

// Takes over only steps, notes and bends; mode, scale, dice, blocks and the other settings stay as
// they are. Locks and volume edit marks are cleared, so the new content starts unlocked.
void ZLSequencer::deserializeContent_V2 (const vorn::Reader& reader)
{
    const ZLRiffLock::ScopedLockType sl (lock);

    auto stored = steps;
    vorn::readStepsArray (reader.elementById (ids::steps), ZLStoredIds::records::pattern, stored);
    for (auto& step : stored)
    {
        limits::limitStep (step);
        // Clears locks from the element as well as those copied from the riff's present steps.
        step.volumeLock = step.stutterLock = false;
    }
    steps = stored;

    manualVolumeOverrides.fill (0);
    // The element's own lane is not consulted here; the lane follows the new step volumes, with 80
    // for silent steps, and so must come after the steps are assigned.
    laneFromSteps (steps, generatedVolumes);

    NoteList storedNotes;
    readNoteElement (reader.elementById (ids::notes), storedNotes);
    for (auto& note : storedNotes)
        note.locked = 0;
    notes = storedNotes;
    invalidateNoteCache();

    std::vector<ZLBend> shapes;
    shapes.reserve (bends.capacity());
    vorn::readPitchShapeArray (reader.elementById (ids::bends), ZLStoredIds::records::pattern, shapes);
    for (auto& bend : shapes)
        limits::limitBend (bend);
    bends = std::move (shapes);

    // The saved sets belong to the notes just replaced, and undoing through them would bring those
    // back. Level and history are reset together because they must agree.
    speedLevel = 0;
    speedHistory.clear();
}
