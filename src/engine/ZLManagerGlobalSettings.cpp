// The settings that act on all six riffs at once: octave shift, playback speed, dice mode, random link,
// root/ghost fill and the note length for all riffs.
#include "engine/ZLManager.h"

#include "vorn/Fnv1a.h"

#include <cmath>
#include <limits>

namespace
{
constexpr uint32_t diceModeId = vorn::fnv1a ("dice-mode");

// The newer framework's rule: absolute for tiny differences, relative otherwise.
bool approximatelyEqual (double a, double b) noexcept
{
    const double diff = std::abs (a - b);
    return diff <= std::numeric_limits<double>::min() ||
           diff <= std::numeric_limits<double>::epsilon() * std::max (std::abs (a), std::abs (b));
}

// Each thread draws from its own source, so the audio thread never shares one with the editor.
juce::Random& threadRandom()
{
    thread_local juce::Random random = []
    {
        juce::Random r;
        r.setSeedRandomly();
        return r;
    }();
    return random;
}
} // namespace

void ZLManager::setOctaveShift (uint8_t index)
{
    const auto value = std::min<uint8_t> (index, 4);
    if (value == riffOctaveShift.load())
        return;

    const ZLNotificationDeferral deferral; // listeners after the lock
    const juce::ScopedLock sl (getCallbackLock());
    riffOctaveShift.store (value);
    listeners.call (&Listener::octaveShiftChanged, value);
    sendHostDisplayUpdate();
}

void ZLManager::setPlaybackSpeed (double speed)
{
    // A NaN from a host or a damaged state would otherwise pass both comparisons.
    const double value = std::isnan (speed) ? 1.0 : juce::jlimit (0.25, 4.0, speed);
    if (approximatelyEqual (value, riffPlaybackSpeed.load()))
        return;

    const ZLNotificationDeferral deferral; // listeners after the lock
    const juce::ScopedLock sl (getCallbackLock());
    riffPlaybackSpeed.store (value);
    listeners.call (&Listener::playbackSpeedChanged, value);
    sendHostDisplayUpdate();
}

void ZLManager::setRandomLink (bool on)
{
    if (on == randomLink.load())
        return;

    const ZLNotificationDeferral deferral; // listeners after the lock
    const juce::ScopedLock sl (getCallbackLock());
    randomLink.store (on);
    listeners.call (&Listener::randomLinkChanged, on);
    sendHostDisplayUpdate();
}

void ZLManager::setRootGhostFill (bool on)
{
    if (on == rootGhostFill.load())
        return;

    const ZLNotificationDeferral deferral; // listeners after the lock
    const juce::ScopedLock sl (getCallbackLock());
    rootGhostFill.store (on);
    listeners.call (&Listener::rootGhostFillChanged, on);
    sendHostDisplayUpdate();
}

void ZLManager::setDiceMode (uint8_t mode)
{
    // "Smart" is never stored; anything that is not "Remix" is "Random".
    const uint8_t value = mode == 1 ? 1 : 0;
    if (value == riffDiceMode.load())
        return;

    riffDiceMode.store (value);
    listeners.call (&Listener::diceModeChanged, value);
    notifyParameterChanged (diceModeId);
    sendHostDisplayUpdate();
}

void ZLManager::setNoteLengthForAllRiffs (ZLNoteLength length)
{
    const ZLNotificationDeferral deferral; // listeners after the lock
    const juce::ScopedLock sl (getCallbackLock());
    for (auto& riff : riffs)
        if (riff != nullptr && riff->getNoteLength() != length)
            riff->setNoteLength (length); // moves the step count for triplets and pushes "quantization"
}

uint8_t ZLManager::randomizeRootGhostFill (uint8_t riff)
{
    const auto amount = (uint8_t) threadRandom().nextInt (101);
    if (riff < numRiffs && riffs[riff] != nullptr)
        riffs[riff]->getDice().setRootGhostFill (amount);
    sendHostDisplayUpdate();
    return amount;
}

uint8_t ZLManager::randomizeRootGhostFillForSelectedAndLinked()
{
    const auto amount = (uint8_t) threadRandom().nextInt (101);
    forEachSelectedAndLinkedRiff ([amount] (ZLSequencer& riff)
                                  { riff.getDice().setRootGhostFill (std::min<uint8_t> (amount, 100)); });
    sendHostDisplayUpdate();
    return amount;
}
