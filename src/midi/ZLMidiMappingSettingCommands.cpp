// The commands that change the settings, edits and randomiser values of the selected and linked
// riffs.
#include "midi/ZLMidiMapping.h"

#include "engine/ZLManager.h"

#include <algorithm>

namespace
{
using C = ZLMidiCommandId;

// Clamps before narrowing, since a bare cast would wrap: 300 would become 44 and -1 would become
// 255, where this gives 255 and 0.
uint8_t toByte (int value)
{
    return static_cast<uint8_t> (std::clamp (value, 0, 255));
}
} // namespace

// Runs a setting or edit command as a button press. The switch only chooses an action; the single
// forSelected call at the end applies it. Toggles read the state inside the lambda, so each riff
// flips its own value and not a shared one.
bool ZLMidiMapping::runSettingKey (ZLMidiCommandId id)
{
    // One variable can hold the different lambdas of the cases. It stays empty only on the default
    // path, which returns before forSelected, so a new case must assign it before its break.
    std::function<void (ZLSequencer&)> action;
    switch (id)
    {
        case C::infinityActive:
            action = [] (ZLSequencer& r) { r.setInfinityActive (!r.isInfinityActive()); };
            break;
        case C::infinityModeLeft:
            action = [] (ZLSequencer& r) {
                // Adding 2 modulo 3 steps back without a negative operand: mode 0 goes to 2, mode
                // 2 to 1.
                r.setInfinityMode (
                    static_cast<ZLInfinityMode> ((static_cast<int> (r.getInfinityMode()) + 2) % 3));
            };
            break;
        case C::infinityModeRight:
            action = [] (ZLSequencer& r) {
                // Steps forward with wrap: mode 2 gives 3 % 3 = 0.
                r.setInfinityMode (
                    static_cast<ZLInfinityMode> ((static_cast<int> (r.getInfinityMode()) + 1) % 3));
            };
            break;
        case C::transposeUp:
        case C::overlayTransposeUp:
            action = [] (ZLSequencer& r) { r.transpose (1); };
            break;
        case C::transposeDown:
        case C::overlayTransposeDown:
            action = [] (ZLSequencer& r) { r.transpose (-1); };
            break;
        case C::shiftLeft:
        case C::overlayShiftLeft:
            action = [] (ZLSequencer& r) { r.shiftSequence (-1); };
            break;
        case C::shiftRight:
        case C::overlayShiftRight:
            action = [] (ZLSequencer& r) { r.shiftSequence (1); };
            break;
        case C::reverse:
            action = [] (ZLSequencer& r) { r.reverseSequence(); };
            break;
        case C::rearrange:
            action = [] (ZLSequencer& r) { r.rearrange(); };
            break;
        case C::focus:
            action = [] (ZLSequencer& r) { r.focusPitchRange (true); };
            break;
        case C::fitToScale:
        case C::overlayFitScale:
            action = [] (ZLSequencer& r) { r.fitToScale(); };
            break;
        case C::fold:
        case C::overlayFold:
            action = [] (ZLSequencer& r) { r.setFold (!r.isFolded()); };
            break;
        case C::overlayShowScale:
            action = [] (ZLSequencer& r) { r.setShowScale (!r.isShowingScale()); };
            break;
        case C::resetAllModes:
            // Calls the same clearSequence as the clear command of a single riff, here for the
            // riffs visited by forSelected.
            action = [] (ZLSequencer& r) { r.clearSequence(); };
            break;
        case C::resetLocks:
            action = [] (ZLSequencer& r)
            {
                // Runs before the riff's lock is taken below, so this call is made without that
                // scoped lock held.
                r.resetLocks();
                {
                    const ZLRiffLock::ScopedLockType sl (r.getLock());
                    r.gategridLocks.fill (0);
                }
                // The inner braces end the scoped lock before this call. Without them the
                // notification would run while this lambda still holds the riff's lock, and
                // whatever reacts to it would run under that lock too.
                r.notifyGategridChanged();
            };
            break;
        case C::laneStutterEnable:
            // The lane's enabled state is stored inverted, as a bypass flag. Flipping the flag
            // flips the lane, so no extra negation is needed here, unlike in runSettingController.
            action = [] (ZLSequencer& r) { r.setDensityBypass (!r.isDensityBypassed()); };
            break;
        case C::laneBendEnable:
            action = [] (ZLSequencer& r) { r.setBendBypass (!r.isBendBypassed()); };
            break;
        case C::bypassArticulation:
            action = [] (ZLSequencer& r)
            { r.getDice().setBypassArticulation (!r.getDice().getBypassArticulation()); };
            break;
        case C::laneVolumeFullRange:
            action = [] (ZLSequencer& r) { r.getDice().setVolumeRange ({0, 127}); };
            break;
        default:
            return false;
    }
    // The action is moved because it is not used again; the return in the default case keeps an
    // empty function from getting here.
    forSelected (std::move (action));
    return true;
}

// Runs a setting command from a controller value. Numbers that depend on the value alone are
// worked out once and captured as copies, so the riffs receive the same setting; what depends on a
// riff, such as its step count, is worked out inside the lambda.
bool ZLMidiMapping::runSettingController (ZLMidiCommandId id, const ZLMidiCommandValue& value)
{
    const bool on = value.on;
    std::function<void (ZLSequencer&)> action;
    switch (id)
    {
        case C::scaleRoot:
            action = [n = toByte (value.scaled (11.0f))] (ZLSequencer& r) { r.setScaleRoot (n); };
            break;
        case C::scaleType:
            // Scale ids start at 1: the lowest value picks the first scale, never the id 0.
            action = [n = static_cast<uint16_t> (1 + value.scaled (66.0f))] (ZLSequencer& r)
            {
                // The type is set before the fit, so that the notes are fitted to the new scale
                // and not to the previous one.
                r.setScaleType (n);
                r.fitToScale();
            };
            break;
        case C::quantization:
            action = [n = value.scaled (13.0f)] (ZLSequencer& r)
            { r.setNoteLength (static_cast<ZLNoteLength> (n)); };
            break;
        case C::steps:
            action = [n = toByte (value.scaled (127.0f, 1.0f))] (ZLSequencer& r) { r.setSteps (n); };
            break;
        case C::motionDirection:
            // Three bands of 42 values: 41 gives 0, 42 gives 1, 84 gives 2. Without std::min, 126
            // and 127 would give 3, one past the last of the three choices used here.
            action = [n = std::min (value.v / 42, 2)] (ZLSequencer& r)
            { r.setMotion (static_cast<ZLMotion> (n)); };
            break;
        case C::shuffle:
            action = [n = toByte (value.scaled (100.0f))] (ZLSequencer& r) { r.setShuffle (n); };
            break;
        case C::stepRangeStart:
        case C::stepRangeEnd:
            // Both ends share this lambda; the captured start flag keeps which command it was, as
            // id is not available inside.
            action = [f = value.f, start = id == C::stepRangeStart] (ZLSequencer& r)
            {
                // A riff without steps counts as having one, so that count - 1 below is 0 and not
                // -1.
                const int count = std::max (1, static_cast<int> (r.stepsCount));
                // The fraction is applied to each riff's own length, so one controller position
                // can give different steps. With 16 steps, 0.5 gives step 8, while 1.0 gives 16
                // and is capped to 15, the last index.
                const auto step =
                    toByte (std::min (static_cast<int> (static_cast<float> (count) * f), count - 1));
                if (start)
                    r.setStepRangeStart (step);
                else
                    r.setStepRangeEnd (step);
            };
            break;
        case C::infinityMode:
            // Same three bands as motionDirection, so a controller picks a mode directly where the
            // left and right keys step through them.
            action = [n = std::min (value.v / 42, 2)] (ZLSequencer& r)
            { r.setInfinityMode (static_cast<ZLInfinityMode> (n)); };
            break;
        case C::infinityCounter:
            action = [n = toByte (value.scaled (15.0f, 1.0f))] (ZLSequencer& r) { r.setInfinityCounter (n); };
            break;
        case C::infinityActive:
            action = [on] (ZLSequencer& r) { r.setInfinityActive (on); };
            break;
        case C::fold:
        case C::overlayFold:
            action = [on] (ZLSequencer& r) { r.setFold (on); };
            break;
        case C::overlayShowScale:
            action = [on] (ZLSequencer& r) { r.setShowScale (on); };
            break;
        case C::instantRandom:
            action = [on] (ZLSequencer& r) { r.setInstantRandom (on); };
            break;
        case C::modeVolumeAdjust:
            action = [n = toByte (value.scaled (100.0f))] (ZLSequencer& r) { r.setAllStepVolumes (n); };
            break;
        case C::modeDensityAdjust:
            action = [n = toByte (value.scaled (7.0f, 1.0f))] (ZLSequencer& r) { r.setAllStepStutters (n); };
            break;
        case C::modeDensityBypass:
            action = [on] (ZLSequencer& r) { r.setDensityBypass (on); };
            break;
        case C::modeBendBypass:
            action = [on] (ZLSequencer& r) { r.setBendBypass (on); };
            break;
        case C::laneStutterEnable:
            // Writes the same flag as modeDensityBypass but with the opposite sense: on clears the
            // bypass here and sets it there. If both commands are bound, the last one received
            // decides.
            action = [on] (ZLSequencer& r) { r.setDensityBypass (!on); };
            break;
        case C::laneBendEnable:
            // Inverted for the same reason as the stutter lane: an enabled bend lane is one whose
            // bypass is off.
            action = [on] (ZLSequencer& r) { r.setBendBypass (!on); };
            break;
        default:
            return false;
    }
    forSelected (std::move (action));
    return true;
}

// Runs a randomiser command from a controller value on the dice of the selected riffs. Range
// commands change one end and read the other from each dice. The two families differ when the ends
// meet: the "mode" commands stop the moved end one short of the other, while the "lane" commands
// push the other end along.
bool ZLMidiMapping::runDiceController (ZLMidiCommandId id, const ZLMidiCommandValue& value)
{
    const int percent = value.scaled (100.0f);
    const int v = value.v;
    const bool on = value.on;
    std::function<void (ZLDice&)> action;
    switch (id)
    {
        case C::modePitchComplexity:
            action = [percent] (ZLDice& d) { d.setComplexity (toByte (percent)); };
            break;
        case C::modePitchRepeatNotes:
            // Takes value.trigger, where the other switches in this function take value.on, so the
            // two fields must not be swapped when editing.
            action = [on = value.trigger] (ZLDice& d) { d.setRepeatNotes (on); };
            break;
        case C::modeDurationStaccatoNotes:
            action = [percent] (ZLDice& d) { d.setStaccatoNotes (toByte (percent)); };
            break;
        case C::modeDurationLegatoNotes:
            action = [percent] (ZLDice& d) { d.setLegatoNotes (toByte (percent)); };
            break;
        case C::modeDensityNoteAmount:
        case C::laneStutterAmount:
            action = [percent] (ZLDice& d) { d.setDensityNoteAmount (toByte (percent)); };
            break;
        case C::modeBendNoteAmount:
        case C::laneBendAmount:
            action = [percent] (ZLDice& d) { d.setBendNoteAmount (toByte (percent)); };
            break;
        case C::rootNotes:
            action = [percent] (ZLDice& d) { d.setRootNotes (toByte (percent)); };
            break;
        case C::noteLength:
            action = [percent] (ZLDice& d) { d.setNoteLength (toByte (percent)); };
            break;
        case C::bypassArticulation:
            action = [on] (ZLDice& d) { d.setBypassArticulation (on); };
            break;
        case C::modeVolumeFullRange:
            action = [on] (ZLDice& d) { d.setVolumeFullRange (on, true); };
            break;
        case C::modeVolumeRangeStart:
            action = [n = value.scaled (126.0f)] (ZLDice& d)
            {
                // The end stays fixed and the start stops one below it: with 40..80, a value of
                // 100 gives 79..80. The end is read inside the lambda because each dice has its
                // own range.
                const int e = d.getVolumeRange().getEnd();
                d.setVolumeRange ({std::min (n, e - 1), e});
            };
            break;
        case C::modeVolumeRangeEnd:
            action = [n = value.scaled (126.0f, 1.0f)] (ZLDice& d)
            {
                // Mirror of the start command: the start stays fixed and the end stops one above
                // it, so 40..80 with a value of 10 becomes 40..41.
                const int s = d.getVolumeRange().getStart();
                d.setVolumeRange ({s, std::max (n, s + 1)});
            };
            break;
        case C::modeDensityRangeStart:
            action = [n = value.scaled (7.0f, 1.0f)] (ZLDice& d)
            {
                // Same rule as for volume: with an end of 5, a value of 7 is held at 4, so the
                // range keeps a width of at least 1.
                const int e = d.getDensityRange().getEnd();
                d.setDensityRange ({std::min (n, e - 1), e});
            };
            break;
        case C::modeDensityRangeEnd:
            action = [n = value.scaled (7.0f, 1.0f)] (ZLDice& d)
            {
                // With a start of 3, a value of 2 is raised to 4.
                const int s = d.getDensityRange().getStart();
                d.setDensityRange ({s, std::max (n, s + 1)});
            };
            break;
        case C::modeBendRangeStart:
            action = [n = value.scaled (11.0f, 1.0f)] (ZLDice& d)
            {
                // The start gives way to the stored end: with an end of 6, a value of 9 gives
                // 5..6.
                const int e = d.getBendRange().getEnd();
                d.setBendRange ({std::min (n, e - 1), e});
            };
            break;
        case C::modeBendRangeEnd:
            action = [n = value.scaled (11.0f, 1.0f)] (ZLDice& d)
            {
                // The end gives way to the stored start: with a start of 6, a value of 2 gives
                // 6..7.
                const int s = d.getBendRange().getStart();
                d.setBendRange ({s, std::max (n, s + 1)});
            };
            break;
        case C::laneVolumeMin:
            // The minimum wins here and lifts the end when it passes it: 20..60 with 90 becomes
            // 90..90. Equal ends are allowed, unlike with modeVolumeRangeStart.
            action = [v] (ZLDice& d) { d.setVolumeRange ({v, std::max (v, d.getVolumeRange().getEnd())}); };
            break;
        case C::laneVolumeMax:
            // The maximum wins and pulls the start down with it: 40..80 with 10 becomes 10..10.
            action = [v] (ZLDice& d) { d.setVolumeRange ({std::min (d.getVolumeRange().getStart(), v), v}); };
            break;
        case C::laneStutterMin:
        case C::laneStutterMax:
            // Adding 1 moves the lowest controller value from 0 to 1. The captured min flag tells
            // the two commands apart; the std::min call below is qualified, so the flag does not
            // hide it.
            action = [n = value.scaled (7.0f) + 1, min = id == C::laneStutterMin] (ZLDice& d)
            {
                const auto range = d.getDensityRange();
                // The moved end keeps its value and drags the other along if needed: 2..4 with n =
                // 6 becomes 6..6 for the minimum and 2..6 for the maximum.
                d.setDensityRange (min ? juce::Range<int> (n, std::max (n, range.getEnd()))
                                       : juce::Range<int> (std::min (range.getStart(), n), n));
            };
            break;
        case C::laneBendMin:
        case C::laneBendMax:
            // Unlike the stutter lane, nothing is added, so the lowest controller value gives 0.
            action = [b = value.scaled (12.0f), min = id == C::laneBendMin] (ZLDice& d)
            {
                const auto range = d.getBendRange();
                // Same pushing rule as the stutter lane: 3..9 with b = 2 becomes 2..9 for the
                // minimum and 2..2 for the maximum.
                d.setBendRange (min ? juce::Range<int> (b, std::max (b, range.getEnd()))
                                    : juce::Range<int> (std::min (range.getStart(), b), b));
            };
            break;
        default:
            return false;
    }
    // The wrapper turns a dice action into the riff action that forSelected takes. It holds action
    // by reference, so it must not be kept or run after this function returns; a deferred call
    // would need a copy.
    forSelected ([&action] (ZLSequencer& r) { action (r.getDice()); });
    return true;
}
