// The commands of one riff ("riff-N-...") and the aspect commands ("mode-X...").
#include "midi/ZLMidiMapping.h"

#include "engine/ZLManager.h"
#include "midi/ZLMidiCommand.h"

namespace
{
// The order is part of the command layout: riffKindOf casts a block number straight to this enum.
// The twelve kinds times six rows give the 72 rows checked there, so a kind that is added, removed
// or moved needs the same change in the command rows.
enum class RiffKind
{
    select,
    solo,
    mute,
    link,
    lock,
    regenerate,
    remix,
    speedHalf,
    speedDouble,
    exportRiff,
    octave,
    clear
};

// The order must match the four consecutive command rows of an aspect, because aspectKindOf casts
// the remainder of the row to this enum.
enum class AspectKind
{
    mode,
    randomize,
    reset,
    enable
};

// Finds the kind of a riff command from its distance to the first riff row. Ids outside the 72
// riff rows return false and leave kind untouched.
bool riffKindOf (ZLMidiCommandId id, RiffKind& kind)
{
    const int row = getMidiCommandRow (id) - firstRiffCommandRow;
    if (row < 0 || row >= 72)
        return false;
    // Rows are grouped by kind, six to a block: rows 0..5 are select, row 13 gives 13 / 6 = 2,
    // mute, and row 71 gives 11, clear.
    kind = static_cast<RiffKind> (row / 6);
    return true;
}

// Counterpart of riffKindOf for the 20 aspect rows, which are grouped the other way round: the
// four kinds of one aspect follow each other, so the kind is the remainder and not the quotient.
bool aspectKindOf (ZLMidiCommandId id, AspectKind& kind)
{
    const int row = getMidiCommandRow (id) - firstAspectCommandRow;
    if (row < 0 || row >= 20)
        return false;
    // Row 6 gives 6 % 4 = 2, reset, in the second group of four.
    kind = static_cast<AspectKind> (row % 4);
    return true;
}

/** The dice lock of an aspect that the "-enable" commands switch; null for duration, which has none. */
void setAspectLock (ZLSequencer& riff, ZLMode aspect, bool locked)
{
    auto& dice = riff.getDice();
    switch (aspect)
    {
        case ZLMode::pitch:
            dice.setPitchLock (locked);
            break;
        case ZLMode::volume:
            dice.setVolumeLock (locked);
            break;
        case ZLMode::density:
            dice.setDensityLock (locked);
            break;
        case ZLMode::bend:
            dice.setBendLock (locked);
            break;
        // Neither value has a lock to set here, so the call leaves the dice unchanged.
        case ZLMode::duration:
        case ZLMode::wholeRiff:
            break;
    }
}

// Reads the lock that setAspectLock writes; the two switches must pair the same aspect with the
// same lock, or the toggle in runRiffKey would copy one lock into another. Duration and wholeRiff
// report false.
bool aspectLock (ZLSequencer& riff, ZLMode aspect)
{
    auto& dice = riff.getDice();
    switch (aspect)
    {
        case ZLMode::pitch:
            return dice.getPitchLock();
        case ZLMode::volume:
            return dice.getVolumeLock();
        case ZLMode::density:
            return dice.getDensityLock();
        case ZLMode::bend:
            return dice.getBendLock();
        case ZLMode::duration:
        case ZLMode::wholeRiff:
            break;
    }
    return false;
}

// Splits 0..127 into five octave steps, 0..4, by truncation: 25 gives 0, 26 gives 1 and 64 gives
// 2.
int octaveOf (const ZLMidiCommandValue& value)
{
    // 1/128 rather than 1/127, so that 127 still lands on 4.
    return static_cast<int> (static_cast<float> (value.v) * 0.0078125f * 5.0f);
}
} // namespace

// Runs a riff or aspect command as a button press. The id is tried as a riff command first, then
// as an aspect command, and false means it is neither. Riff commands act on the riff named by the
// id, whatever is selected, while aspect commands go through forSelected.
bool ZLMidiMapping::runRiffKey (ZLMidiCommandId id)
{
    RiffKind kind{};
    if (riffKindOf (id, kind))
    {
        const auto index = getRiffIndexForCommand (id);
        auto& riff = manager.getRiff (index);
        switch (kind)
        {
            case RiffKind::select:
                manager.selectRiff (index);
                break;
            case RiffKind::solo:
                riff.setRiffSolo (!riff.isRiffSoloed());
                break;
            case RiffKind::mute:
                riff.setRiffMute (!riff.isRiffMuted());
                break;
            case RiffKind::link:
                riff.setRiffLink (!riff.isRiffLinked());
                break;
            case RiffKind::lock:
            {
                // The flag is read and written under one hold of the riff's lock, so another
                // thread that takes this lock cannot change it between the two steps.
                const ZLRiffLock::ScopedLockType sl (riff.getLock());
                riff.setLocked (!riff.locked);
                break;
            }
            case RiffKind::regenerate:
                riff.generateSequence (static_cast<uint8_t> (ZLMode::wholeRiff));
                break;
            case RiffKind::remix:
            {
                // The dice mode belongs to the manager, not to the riff, so it is saved, set to 1
                // for this one generation and put back. Keep the three steps in this order:
                // leaving before the last call would keep mode 1 for later generations.
                const auto previousMode = manager.getDiceMode();
                manager.setDiceMode (1);
                riff.generateSequence (static_cast<uint8_t> (ZLMode::wholeRiff));
                manager.setDiceMode (previousMode);
                break;
            }
            case RiffKind::speedHalf:
                riff.applySpeedChange (0.5);
                break;
            case RiffKind::speedDouble:
                riff.applySpeedChange (2.0);
                break;
            case RiffKind::clear:
                riff.clearSequence();
                break;
            case RiffKind::exportRiff:
            case RiffKind::octave:
                break;
        }
        return true;
    }

    AspectKind aspectKind{};
    if (!aspectKindOf (id, aspectKind))
        return false;

    // The id holds two answers: aspectKind says what to do, and this index says to which aspect.
    const auto aspect = static_cast<ZLMode> (getModeIndexForCommand (id));
    switch (aspectKind)
    {
        case AspectKind::mode:
            forSelected ([aspect] (ZLSequencer& riff) { riff.setMode (aspect); });
            break;
        case AspectKind::randomize:
            forSelected ([aspect] (ZLSequencer& riff)
                         { riff.generateSequence (static_cast<uint8_t> (aspect)); });
            break;
        case AspectKind::reset:
            forSelected ([aspect] (ZLSequencer& riff) { riff.resetMode (aspect); });
            break;
        case AspectKind::enable:
            // The lock is read inside the lambda, so each visited riff flips its own state and a
            // mixed selection stays mixed.
            forSelected ([aspect] (ZLSequencer& riff)
                         { setAspectLock (riff, aspect, !aspectLock (riff, aspect)); });
            break;
    }
    return true;
}

bool ZLMidiMapping::runRiffController (ZLMidiCommandId id, const ZLMidiCommandValue& value)
{
    RiffKind kind{};
    if (riffKindOf (id, kind))
    {
        auto& riff = manager.getRiff (getRiffIndexForCommand (id));
        switch (kind)
        {
            case RiffKind::solo:
                riff.setRiffSolo (value.on);
                return true;
            case RiffKind::mute:
                riff.setRiffMute (value.on);
                return true;
            case RiffKind::link:
                riff.setRiffLink (value.on);
                return true;
            case RiffKind::lock:
                riff.setLocked (value.on);
                return true;
            case RiffKind::octave:
                riff.setOctave (static_cast<uint8_t> (octaveOf (value)), true);
                return true;
            case RiffKind::exportRiff:
                return true;
            default:
                return false; // buttons: at 127 only, through the key action
        }
    }

    AspectKind aspectKind{};
    // Enable is the only aspect command with a controller form. The comparison comes second
    // because aspectKind is filled in only when aspectKindOf succeeds.
    if (!aspectKindOf (id, aspectKind) || aspectKind != AspectKind::enable)
        return false;

    // Only 127 enables the aspect; every other value locks it.
    const auto aspect = static_cast<ZLMode> (getModeIndexForCommand (id));
    const bool locked = !value.trigger;
    forSelected ([aspect, locked] (ZLSequencer& riff) { setAspectLock (riff, aspect, locked); });
    return true;
}
