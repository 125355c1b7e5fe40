// The automatic modes at loop boundaries: the riff infinity regenerates, disintegrates or grows the
// selected and linked riffs at riff cycle ends; the gategrid infinity re-randomises, empties or fills
// their gate blocks at cycle ends and, by its rate, at half or quarter cycles.
#include "engine/ZLManager.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace
{
// The block processing's thread keeps one source for the grid steps' chances.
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

//==============================================================================
void ZLManager::setRiffInfinityState (ZLInfinityMode mode, uint8_t counter, bool active)
{
    // Compared before the new values are stored; afterwards every difference would be gone.
    const bool modeChanged = mode != riffInfinityMode.load();
    const bool counterChanged = counter != riffInfinityCounter.load();
    const bool activeChanged = active != riffInfinityActive.load();
    riffInfinityMode = mode;
    riffInfinityCounter = counter;
    riffInfinityActive = active;

    // Switching on with the same mode and counter needs no reset here, as switching off has
    // already set the progress to 0.
    if (!active || modeChanged || counterChanged)
        riffInfinityProgress = 0;

    const bool anyChanged = modeChanged || counterChanged || activeChanged;
    forEachSelectedAndLinkedRiff (
        [mode, counter, active, anyChanged] (ZLSequencer& riff)
        {
            riff.setInfinityMode (mode);
            riff.setInfinityCounter (counter);
            riff.setInfinityActive (active);
            // Repeating the current settings must not throw a riff back to pass 0 in the middle of
            // its count.
            if (anyChanged)
                riff.setInfinityPass (0, true);
        });

    listeners.call (&Listener::riffInfinityStateChanged, mode, counter, active);
    listeners.call (&Listener::riffInfinityProgressChanged, riffInfinityProgress.load());
}

// Stores the grid's automatic mode and restarts its count when it is switched off or its mode or
// counter changes. The listeners are called even if nothing changed.
void ZLManager::setGategridInfinityState (ZLInfinityMode mode, uint8_t counter, bool active)
{
    const auto oldMode = gategridInfinityMode.load();
    const auto oldCounter = gategridInfinityCounter.load();
    const bool oldActive = gategridInfinityActive.load();
    gategridInfinityMode = mode;
    gategridInfinityCounter = counter;
    gategridInfinityActive = active;

    if (!active || mode != oldMode || counter != oldCounter)
        gategridInfinityProgress = 0;

    // True only on entering an active grow. A new counter during a running grow restarts the
    // progress but keeps the blocks grown so far.
    const bool growStarts =
        mode == ZLInfinityMode::grow && active && !(oldActive && oldMode == ZLInfinityMode::grow);
    if (growStarts)
    {
        // The grid grows from empty. A locked riff keeps its blocks: the grow steps skip it, so
        // nothing cleared there would ever come back.
        const auto count = getGategridBlockCount();
        forEachSelectedAndLinkedRiff (
            [count] (ZLSequencer& riff)
            {
                if (riff.locked)
                    return;
                for (uint8_t b = 0; b < count && b < ZLSequencerBase::maxBlocks; ++b)
                    if (riff.gategridLocks[b] == 0 && riff.isGategridBlockActive (b))
                        riff.setGategridBlockActive (b, false, false, true, true);
            });
    }

    listeners.call (&Listener::gategridInfinityStateChanged, mode, counter, active);
    listeners.call (&Listener::gategridInfinityProgressChanged, gategridInfinityProgress.load());
}

void ZLManager::setGategridInfinityRate (uint8_t rate)
{
    // Only 1, 2 and 4 are stored: 0 becomes 1, and 3 or more becomes 4.
    const uint8_t value = rate <= 1 ? 1 : (rate == 2 ? 2 : 4);
    if (value == gategridInfinityRate.load())
        return;

    gategridInfinityRate = value;
    // Steps counted at the old rate do not carry over, so the count begins again.
    gategridInfinityProgress = 0;
    listeners.call (&Listener::gategridInfinityRateChanged, value);
    listeners.call (&Listener::gategridInfinityProgressChanged, uint8_t{0});
    sendHostDisplayUpdate();
}

//==============================================================================
void ZLManager::handleBoundaries (bool cycleEnded, uint8_t halfwayCount, uint8_t quarterCount)
{
    // The riffs go first, so the grid steps of the same call work on riffs that have already been
    // regenerated or altered.
    if (cycleEnded)
        handleRiffBoundary();

    // The cycle end counts at each rate, and the half or quarter cycles come on top: at rate 4, a
    // cycle end with a quarterCount of 2 makes three steps.
    int gridSteps = cycleEnded ? 1 : 0;
    const auto rate = gategridInfinityRate.load();
    if (rate == 2)
        gridSteps += halfwayCount;
    else if (rate == 4)
        gridSteps += quarterCount;

    // If one of these steps ends a grow or disintegration, it clears the active flag and the
    // remaining ones return at once.
    for (int i = 0; i < gridSteps; ++i)
        handleGridBoundary();
}

void ZLManager::handleRiffBoundary()
{
    if (!riffInfinityActive.load())
        return;

    const auto progress = static_cast<uint8_t> (riffInfinityProgress.load() + 1);
    riffInfinityProgress = progress;

    switch (riffInfinityMode.load())
    {
        case ZLInfinityMode::infinity:
        {
            // A counter of 4 regenerates at every fourth boundary; 0 and 1 both do so at each one.
            if (progress >= riffInfinityCounter.load())
            {
                forEachSelectedAndLinkedRiff ([] (ZLSequencer& riff) { riff.generateSequence (0); });
                randomizeVolumeLane();
                randomizeStutterLane();
                randomizeBendLane();
                riffInfinityProgress = 0;
            }
            // Read again because it may just have gone back to 0, in which case the riffs start at
            // pass 0.
            const auto pass = riffInfinityProgress.load();
            forEachSelectedAndLinkedRiff ([pass] (ZLSequencer& riff) { riff.setInfinityPass (pass, false); });
            break;
        }
        // This mode and grow do not consult the counter: each boundary passes one step on to the
        // riffs, and the mode stays active.
        case ZLInfinityMode::disintegration:
            forEachSelectedAndLinkedRiff ([] (ZLSequencer& riff) { riff.disintegrateSequence(); });
            break;
        case ZLInfinityMode::grow:
            forEachSelectedAndLinkedRiff ([] (ZLSequencer& riff) { riff.growSequence(); });
            break;
    }

    const auto shown = riffInfinityProgress.load();
    // The value is captured now, so the listeners hear the progress of this boundary even if a
    // later one has moved it on by then.
    postToMessageThread ([shown] (ZLManager& m)
                         { m.listeners.call (&Listener::riffInfinityProgressChanged, shown); });
}

// Counts one grid step. Infinity starts over after each new fill, while grow and disintegration
// end themselves once the counter is reached.
void ZLManager::handleGridBoundary()
{
    if (!gategridInfinityActive.load())
        return;

    const auto progress = static_cast<uint8_t> (gategridInfinityProgress.load() + 1);
    gategridInfinityProgress = progress;
    const auto mode = gategridInfinityMode.load();
    const auto counter = gategridInfinityCounter.load();

    if (mode == ZLInfinityMode::infinity)
    {
        if (progress >= counter)
        {
            randomizeGategridBlocksForSelected();
            gategridInfinityProgress = 0;
        }
    }
    else
    {
        // Worked out once for all riffs, so they share the same final step.
        const bool last = progress >= counter;
        const bool grow = mode == ZLInfinityMode::grow;
        forEachSelectedAndLinkedRiff ([this, grow, progress, counter, last] (ZLSequencer& riff)
                                      { runGridStep (riff, grow, progress, counter, last); });

        if (last)
        {
            gategridInfinityActive = false;
            gategridInfinityProgress = 0;
            postToMessageThread (
                [] (ZLManager& m)
                {
                    // Reads the state on delivery, unlike the progress below, so a change made in
                    // the meantime is reported as it then stands.
                    m.listeners.call (&Listener::gategridInfinityStateChanged, m.getGategridInfinityMode(),
                                      m.getGategridInfinityCounter(), m.isGategridInfinityActive());
                });
        }
    }

    const auto shown = gategridInfinityProgress.load();
    postToMessageThread ([shown] (ZLManager& m)
                         { m.listeners.call (&Listener::gategridInfinityProgressChanged, shown); });
}

// Switches some of the riff's free blocks on or off so that they are all done by the last step.
// The number is worked out anew from the blocks still open, so changes made by hand between steps
// are taken into account.
void ZLManager::runGridStep (ZLSequencer& riff, bool grow, uint8_t progress, uint8_t counter, bool last)
{
    if (riff.locked)
        return;

    const auto count = std::min<int> (getGategridBlockCount(), ZLSequencerBase::maxBlocks);
    std::array<uint8_t, ZLSequencerBase::maxBlocks> candidates{};
    int n = 0;
    for (int b = 0; b < count; ++b)
    {
        const auto block = static_cast<uint8_t> (b);
        // Keeps the blocks not yet in their final state: the silent ones when growing, the active
        // ones otherwise.
        if (riff.gategridLocks[block] == 0 && riff.isGategridBlockActive (block) != grow)
            candidates[static_cast<size_t> (n++)] = block;
    }
    if (n == 0)
        return;

    // The steps left including this one; a counter of 0 behaves as 1.
    const int remaining = std::max (1, static_cast<int> (counter) - static_cast<int> (progress) + 1);
    int k = 0;
    // Rounding up spreads the blocks and leaves none over: ten blocks over four steps go 3, 3, 2,
    // 2. With one step remaining, k equals n.
    if (n >= remaining)
        k = (n + remaining - 1) / remaining;
    else if (last)
        k = n;
    else if (threadRandom().nextDouble() < static_cast<double> (n) / static_cast<double> (remaining))
        k = 1;
    else
        return;

    juce::Random seeder;
    seeder.setSeedRandomly();
    std::mt19937 engine (static_cast<std::mt19937::result_type> (seeder.nextInt()));
    // Only the first n entries are shuffled; the rest are zeros from the initialisation and would
    // pass for block 0.
    std::shuffle (candidates.begin(), candidates.begin() + n, engine);

    for (int i = 0; i < std::min (n, k); ++i)
        riff.setGategridBlockActive (candidates[static_cast<size_t> (i)], grow, false, true, true);
}
