#pragma once

#include "engine/ZLSequencerMode.h"

#include <array>
#include <cstdint>

/** The performance keyboard's key flags that decide whether a riff may start notes. */
struct ZLTriggerKeys
{
    bool riffsAll = false;            // the Riffs zone's C key
    bool sequencerAll = false;        // the Sequencer zone's C key
    bool remixAny = false;            // the Remixes zone's last key
    std::array<bool, 6> riffs{};      // the Riffs zone's key of each riff
    std::array<bool, 6> sequencer{};  // the Sequencer zone's key of each riff
    bool playbackTriggersAll = false; // the transport plays in Playback mode with no riff key held

    /** Whether the keys trigger the riff under the trigger mode. Safe from any thread. */
    bool triggers (ZLSequencerMode mode, uint8_t riff) const noexcept
    {
        return decide (
            mode, riff, [this] { return riffsAll || sequencerAll || remixAny; },
            [this] (size_t r) { return riffs[r] || sequencer[r]; }, [this] { return playbackTriggersAll; });
    }

    /** The rule of triggers, asking for each key only when the answer depends on it: anyAllKey()
        for the three keys that trigger every riff, riffKey(r) for riff r's own keys (r < 6). */
    template <typename AnyAllKey, typename RiffKey, typename PlaybackAll>
    static bool decide (ZLSequencerMode mode, uint8_t riff, AnyAllKey&& anyAllKey, RiffKey&& riffKey,
                        PlaybackAll&& playbackTriggersAll) noexcept
    {
        if (mode != ZLSequencerMode::Playback && mode != ZLSequencerMode::Keyboard)
            return false;
        if (anyAllKey())
            return true;
        if (riff < 6 && riffKey (static_cast<size_t> (riff)))
            return true;
        if (mode == ZLSequencerMode::Playback && playbackTriggersAll())
        {
            for (size_t i = 0; i < 6; ++i)
                if (riffKey (i))
                    return false;
            return true;
        }
        return false;
    }

    /** Whether the Riffs zone holds every block of the riff open. */
    bool holdsBlocks (uint8_t riff) const noexcept { return riffsAll || (riff < 6 && riffs[riff]); }
};
