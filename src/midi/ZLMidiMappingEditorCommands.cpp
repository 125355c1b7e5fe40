// The riff editor's commands (pitch window, lane infinity, generation) and the shared lanes.
#include "midi/ZLMidiMapping.h"

#include "engine/ZLManager.h"

#include <algorithm>

namespace
{
using C = ZLMidiCommandId;

/** Switches the dice to a window of its own, then sets it. */
void setPitchWindow (ZLDice& dice, int start, int end)
{
    dice.setCustomPitchRange (true);
    dice.setPitchRange (start, end);
}

enum class Lane
{
    pitch,
    volume,
    bend
};

ZLSequencer::LaneInfinity laneInfinity (const ZLSequencer& r, Lane lane)
{
    switch (lane)
    {
        case Lane::pitch:
            return r.getPitchInfinity();
        case Lane::volume:
            return r.getVolumeInfinity();
        case Lane::bend:
            break;
    }
    return r.getBendInfinity();
}

void setLaneInfinityActive (ZLSequencer& r, Lane lane, bool active)
{
    switch (lane)
    {
        case Lane::pitch:
            r.setPitchInfinityActive (active);
            return;
        case Lane::volume:
            r.setVolumeInfinityActive (active);
            return;
        case Lane::bend:
            r.setBendInfinityActive (active);
            return;
    }
}

void setLaneInfinitySteps (ZLSequencer& r, Lane lane, int steps)
{
    // Clamping comes before the narrowing: a step down from 1 asks for 0 and stays at 1, and a
    // step up from 16 asks for 17 and stays at 16.
    const auto clamped = static_cast<uint8_t> (std::clamp (steps, 1, 16));
    switch (lane)
    {
        case Lane::pitch:
            r.setPitchInfinitySteps (clamped);
            return;
        case Lane::volume:
            r.setVolumeInfinitySteps (clamped);
            return;
        case Lane::bend:
            r.setBendInfinitySteps (clamped);
            return;
    }
}
} // namespace

// Handles the button commands; false means the id belongs to no case here. Riff settings go
// through forSelected, while the shared lanes are changed once through the manager.
bool ZLMidiMapping::runEditorKey (ZLMidiCommandId id)
{
    switch (id)
    {
        case C::overlayPitchZoomIn:
            forSelected (
                [] (ZLSequencer& r)
                {
                    auto& dice = r.getDice();
                    const auto window = dice.getPitchRange();
                    const int s = window.getStart(), e = window.getEnd();
                    // Both edges move in by one: 40 to 60 becomes 41 to 59. For 40 to 41 the end
                    // would fall below the new start, so max gives 41 to 41, and from there the
                    // window no longer shrinks.
                    if (e > s)
                        setPitchWindow (dice, s + 1, std::max (s + 1, e - 1));
                });
            return true;
        case C::overlayPitchZoomOut:
            forSelected (
                [] (ZLSequencer& r)
                {
                    auto& dice = r.getDice();
                    const auto window = dice.getPitchRange();
                    const int s = window.getStart(), e = window.getEnd();
                    // A full window returns before setPitchWindow, so this command does not switch
                    // the riff to a custom range when there is nothing to widen.
                    if (s <= 0 && e >= 127)
                        return;
                    // Each edge moves out by one and stops at its limit, so 0 to 100 becomes 0 to
                    // 101 and 10 to 127 becomes 9 to 127.
                    const int start = std::max (s - 1, 0);
                    setPitchWindow (dice, start, std::max (start, std::min (e + 1, 127)));
                });
            return true;
        case C::overlayPitchInfinity:
        case C::overlayVolumeInfinity:
        case C::overlayBendInfinity:
        {
            const auto lane = id == C::overlayPitchInfinity    ? Lane::pitch
                              : id == C::overlayVolumeInfinity ? Lane::volume
                                                               : Lane::bend;
            // Each riff flips its own state, so riffs that differ before the key press still
            // differ after it.
            forSelected ([lane] (ZLSequencer& r)
                         { setLaneInfinityActive (r, lane, !laneInfinity (r, lane).active); });
            return true;
        }
        case C::overlayPitchInfinityInc:
        case C::overlayPitchInfinityDec:
        case C::overlayVolumeInfinityInc:
        case C::overlayVolumeInfinityDec:
        case C::overlayBendInfinityInc:
        case C::overlayBendInfinityDec:
        {
            const auto lane =
                (id == C::overlayPitchInfinityInc || id == C::overlayPitchInfinityDec)     ? Lane::pitch
                : (id == C::overlayVolumeInfinityInc || id == C::overlayVolumeInfinityDec) ? Lane::volume
                                                                                           : Lane::bend;
            const int step = (id == C::overlayPitchInfinityInc || id == C::overlayVolumeInfinityInc ||
                              id == C::overlayBendInfinityInc)
                                 ? 1
                                 : -1;
            // passes is read per riff, so each one counts from its own value; setLaneInfinitySteps
            // holds the result within 1 to 16.
            forSelected ([lane, step] (ZLSequencer& r)
                         { setLaneInfinitySteps (r, lane, laneInfinity (r, lane).passes + step); });
            return true;
        }
        case C::overlayRandom:
            regenerateSelected (false);
            return true;
        case C::overlayRemix:
            regenerateSelected (true);
            return true;
        case C::overlayVolumeInc:
        case C::overlayVolumeDec:
        {
            const int delta = id == C::overlayVolumeInc ? 1 : -1;
            // Each step is clamped by itself, so reaching a limit flattens the lane: 126 and 127
            // raised once become 127 and 127, and lowering them again gives 126 and 126.
            for (int step = 0; step < ZLSequencerBase::numSteps; ++step)
            {
                const auto s = static_cast<uint8_t> (step);
                const int volume = std::clamp (manager.getSharedVolume (s) + delta, 0, 127);
                manager.setVolumeStep (s, static_cast<uint8_t> (volume), true, false);
            }
            return true;
        }
        case C::laneVolumeRandom:
            manager.randomizeVolumeLane();
            return true;
        case C::laneVolumeReset:
            manager.resetVolumeLane();
            return true;
        case C::laneStutterRandom:
            manager.randomizeStutterLane();
            return true;
        case C::laneStutterReset:
            manager.resetStutterLane();
            return true;
        case C::laneBendRandom:
            manager.randomizeBendLane();
            return true;
        case C::laneBendReset:
            manager.clearPitchBends();
            return true;
        default:
            return false;
    }
}

// Handles the commands that follow the controller's value. For other ids it returns false, and
// controllerValueChanged then presses them as keys when value.trigger is set; that is how a
// controller can reach the zoom and randomize commands.
bool ZLMidiMapping::runEditorController (ZLMidiCommandId id, const ZLMidiCommandValue& value)
{
    const int v = value.v;
    const float f = value.f;
    switch (id)
    {
        case C::modePitchRangeStart:
            // The start stops one below the end, which stays put: with the end at 60, a request
            // for 80 gives 59.
            forSelected (
                [n = value.scaled (126.0f)] (ZLSequencer& r)
                {
                    const int e = r.getDice().getPitchRange().getEnd();
                    setPitchWindow (r.getDice(), std::min (n, e - 1), e);
                });
            return true;
        case C::modePitchRangeEnd:
            // The mirror case: with the start at 60, a request for 40 gives 61.
            forSelected (
                [n = value.scaled (126.0f, 1.0f)] (ZLSequencer& r)
                {
                    const int s = r.getDice().getPitchRange().getStart();
                    setPitchWindow (r.getDice(), s, std::max (n, s + 1));
                });
            return true;
        case C::overlayPitchRangeMin:
            // Here the moved edge wins and pushes the other: a minimum of 70 on a window of 40 to
            // 60 gives 70 to 70.
            forSelected (
                [v] (ZLSequencer& r)
                { setPitchWindow (r.getDice(), v, std::max (v, r.getDice().getPitchRange().getEnd())); });
            return true;
        case C::overlayPitchRangeMax:
            // Likewise a maximum of 30 on 40 to 60 pulls the start down, giving 30 to 30.
            forSelected (
                [v] (ZLSequencer& r)
                { setPitchWindow (r.getDice(), std::min (r.getDice().getPitchRange().getStart(), v), v); });
            return true;
        case C::overlayPitchScroll:
            forSelected (
                [f] (ZLSequencer& r)
                {
                    const auto window = r.getDice().getPitchRange();
                    // The width is kept and only the position travels. For 40 to 60 the width is
                    // 20, which leaves 107 to travel, so f = 0.5 gives 53.5, cut to 53, and a
                    // window of 53 to 73. A full window of 0 to 127 cannot move.
                    const int w = window.getEnd() - window.getStart();
                    const int t = static_cast<int> (static_cast<float> (127 - w) * f);
                    setPitchWindow (r.getDice(), t, t + w);
                });
            return true;
        case C::overlayPitchInfinity:
        case C::overlayVolumeInfinity:
        case C::overlayBendInfinity:
        {
            const auto lane = id == C::overlayPitchInfinity    ? Lane::pitch
                              : id == C::overlayVolumeInfinity ? Lane::volume
                                                               : Lane::bend;
            // A controller sets the state outright, where the key toggles it, so the selected and
            // linked riffs end up alike. Returning true also keeps a value of 127 from reaching
            // the toggle in runEditorKey.
            forSelected ([lane, on = value.on] (ZLSequencer& r) { setLaneInfinityActive (r, lane, on); });
            return true;
        }
        case C::overlayPitchInfinitySteps:
        case C::overlayVolumeInfinitySteps:
        case C::overlayBendInfinitySteps:
        {
            const auto lane = id == C::overlayPitchInfinitySteps    ? Lane::pitch
                              : id == C::overlayVolumeInfinitySteps ? Lane::volume
                                                                    : Lane::bend;
            forSelected ([lane, n = value.scaled (15.0f, 1.0f)] (ZLSequencer& r)
                         { setLaneInfinitySteps (r, lane, n); });
            return true;
        }
        default:
            return false;
    }
}
