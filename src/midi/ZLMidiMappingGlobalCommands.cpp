// The manager-wide commands: dice, trigger and selection modes, speed, gategrid, remixes, holds
// and the instrument.
#include "midi/ZLMidiMapping.h"

#include "engine/ZLManager.h"

#include <algorithm>

namespace
{
using C = ZLMidiCommandId;

// Wraps through the three modes by remainder: mode 2 with step 1 gives 3 % 3 = 0. The step must
// not be negative, because % keeps the sign in C++ and mode 0 with -1 would give -1, so a step
// back is passed as 2.
ZLInfinityMode stepInfinityMode (ZLInfinityMode mode, int step)
{
    return static_cast<ZLInfinityMode> ((static_cast<int> (mode) + step) % 3);
}
} // namespace

// Runs a manager-wide command as a button press and returns false for ids it does not handle. A
// press carries no value, so the hold commands read the current state and set its opposite;
// runGlobalController sets the same states from the value instead.
bool ZLMidiMapping::runGlobalKey (ZLMidiCommandId id)
{
    switch (id)
    {
        case C::globalDice:
            forSelected ([] (ZLSequencer& riff)
                         { riff.generateSequence (static_cast<uint8_t> (ZLMode::pitch)); });
            // These three calls sit outside forSelected, so each lane is randomised by one manager
            // call and not once per visited riff.
            manager.randomizeVolumeLane();
            manager.randomizeStutterLane();
            manager.randomizeBendLane();
            return true;
        case C::gategridMono:
            manager.setGategridMode (ZLManager::GategridMode::mono);
            return true;
        case C::gategridPoly:
            manager.setGategridMode (ZLManager::GategridMode::poly);
            return true;
        case C::gategridRandom:
            manager.randomizeGategridBlocksForSelected();
            return true;
        case C::gategridInfinityLeft:
        case C::gategridInfinityRight:
            // Left passes 2, which is one step back modulo 3: mode 0 goes to 2 and mode 1 to 0.
            // The setter takes mode, counter and active flag together, so the last two are read
            // and handed back to keep them unchanged.
            manager.setGategridInfinityState (
                stepInfinityMode (manager.getGategridInfinityMode(), id == C::gategridInfinityLeft ? 2 : 1),
                manager.getGategridInfinityCounter(), manager.isGategridInfinityActive());
            return true;
        case C::openInstrumentUi:
            manager.invokeInstrumentUI();
            return true;
        case C::remixesGenerate:
            manager.getPerformanceManager().generateRemixes();
            return true;
        case C::remixesClear:
            manager.getPerformanceManager().clearUnlockedRemixes();
            return true;
        case C::remixesQuantize:
            return true;
        case C::riffsHold:
        {
            auto& performance = manager.getPerformanceManager();
            performance.setRiffsHold (!performance.getRiffsHold());
            return true;
        }
        case C::sequencerHold:
        {
            auto& performance = manager.getPerformanceManager();
            performance.setSequencerHold (!performance.getSequencerHold());
            return true;
        }
        case C::remixesHold:
        {
            auto& performance = manager.getPerformanceManager();
            performance.setRemixesHold (!performance.getRemixesHold());
            return true;
        }
        default:
            return false;
    }
}

// Runs a manager-wide command from a controller value. On/off commands follow value.on, so
// repeating the same value keeps the state, where a repeated key press would flip it.
bool ZLMidiMapping::runGlobalController (ZLMidiCommandId id, const ZLMidiCommandValue& value)
{
    switch (id)
    {
        case C::diceMode:
            // Integer division makes three bands: 0..41 gives 0, 42..83 gives 1, 84 and up gives
            // 2. The values 126 and 127 divide to 3, which std::min brings back to 2.
            manager.setDiceMode (static_cast<uint8_t> (std::min (value.v / 42, 2)));
            return true;
        case C::triggerMode:
            manager.getPerformanceManager().setTriggerMode (value.on ? ZLSequencerMode::Keyboard
                                                                     : ZLSequencerMode::Playback);
            return true;
        case C::allSequencersMode:
            manager.setAllMode (value.on, false);
            return true;
        case C::octaveTranspose:
            // Same scaling as octaveOf for a single riff: 25 gives 0.98 and so 0, 26 gives 1.02
            // and so 1, and 127 gives 4.
            manager.setOctaveShift (static_cast<uint8_t> (static_cast<float> (value.v) * 0.0078125f * 5.0f));
            return true;
        case C::playbackSpeed:
        {
            static constexpr double speeds[] = {0.25, 0.5, 1.0, 2.0};
            // The cap protects the table index: a scaled result of 4 would read past the four
            // entries, so it picks the last one, 2.0.
            manager.setPlaybackSpeed (speeds[std::min (value.scaled (4.0f), 3)]);
            return true;
        }
        case C::gategridDivision:
        {
            static constexpr uint8_t counts[] = {4, 8, 16};
            // A scaled result of 3 is capped to index 2, which keeps 16 as the highest count.
            manager.setGategridBlockCount (counts[std::min (value.scaled (3.0f), 2)]);
            return true;
        }
        case C::gategridComplexity:
            manager.setGategridComplexity (
                static_cast<ZLManager::GategridComplexity> (std::min (value.scaled (3.0f), 2)));
            return true;
        case C::remixesQuantize:
            manager.getPerformanceManager().setQuantizeRemixes (value.on);
            return true;
        case C::riffsHold:
            manager.getPerformanceManager().setRiffsHold (value.on);
            return true;
        case C::sequencerHold:
            manager.getPerformanceManager().setSequencerHold (value.on);
            return true;
        case C::remixesHold:
            manager.getPerformanceManager().setRemixesHold (value.on);
            return true;
        case C::synthVolume:
        {
            // The gain and its notification belong to the message thread.
            const float gain = value.f;
            // The gain is captured as a copy, so the posted lambda does not depend on the value
            // reference, which belongs to the caller and may be gone when the lambda runs.
            manager.postToMessageThread ([gain] (ZLManager& m) { m.getAudioTrackManager().setGain (gain); });
            return true;
        }
        default:
            return false;
    }
}
