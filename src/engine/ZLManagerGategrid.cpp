/*
 * Edits the gate blocks of the riffs: resizes the grid, switches its mode and complexity, fills it
 * at random and rotates it. A random fill gathers the unlocked riffs among the selected and linked
 * ones, clears their free blocks and passes them to the poly or the mono filler, which write the
 * flags directly; the gathered riffs are notified once at the end. Fill and rotation leave locked
 * riffs and locked blocks inside the grid alone. In mono mode enforceMonoBlock runs last, block by
 * block, because riffs are changed one at a time and may end up on the same block.
 */
#include "engine/ZLManager.h"

#include <algorithm>
#include <random>

namespace
{
struct ComplexityRow
{
    // Chance that a chosen riff plays any one of its free blocks.
    float blockChance;
    // Chance that a gathered riff is chosen at all; nextFloat() stays below 1, so 1.0 chooses each
    // of them.
    float riffChance;
    // The range aimed at for blocks shared by two or more riffs. Locks, a short grid or a single
    // gathered riff can keep the result outside it.
    int leastOverlaps;
    int mostOverlaps;
};

// Indexed by the numeric value of GategridComplexity, so the rows must stay in the order of that
// enum.
constexpr std::array<ComplexityRow, 3> complexityTable{{
    {0.25f, 0.3f, 1, 2},
    {0.5f, 0.6f, 3, 4},
    {0.7f, 1.0f, 5, 6},
}};

// A list of at most 16 entries kept on the stack.
template <typename T>
struct SmallList
{
    std::array<T, 16> items{};
    size_t size = 0;

    // A full list drops the entry silently. Lists of blocks always fit, since the block count is
    // clamped to 16.
    void push (T v) noexcept
    {
        if (size < items.size())
            items[size++] = v;
    }
    bool empty() const noexcept { return size == 0; }
    // The list must not be empty: nextInt needs a positive bound, so callers test empty() or the
    // size first.
    T pick (juce::Random& random) const noexcept
    {
        return items[static_cast<size_t> (random.nextInt (static_cast<int> (size)))];
    }
    T* begin() noexcept { return items.data(); }
    T* end() noexcept { return items.data() + size; }
};

// std::shuffle needs a standard random engine, which juce::Random is not; it only supplies the
// seed here.
template <typename T>
void shuffle (SmallList<T>& list)
{
    // Seeded once per thread: seeding a twister costs more than the shuffle, under the callback lock.
    thread_local std::mt19937 engine = []
    {
        juce::Random seeder;
        seeder.setSeedRandomly();
        return std::mt19937 (static_cast<std::mt19937::result_type> (seeder.nextInt()));
    }();
    std::shuffle (list.begin(), list.end(), engine);
}

// Looks at the block's own lock, not at riff.locked or at whether the block is on. Callers leave
// out locked riffs beforehand.
bool isFreeBlock (const ZLSequencer& riff, int block, int count) noexcept
{
    return block < count && riff.gategridLocks[static_cast<size_t> (block)] == 0;
}

// Holds the riff's own lock for one write and notifies nobody, so that a fill of many blocks can
// end in one notifyGategridChanged() per riff.
void writeBlock (ZLSequencer& riff, int block, bool on)
{
    const ZLRiffLock::ScopedLockType sl (riff.getLock());
    riff.gategridBlocks[static_cast<size_t> (block)] = on ? 1 : 0;
}
} // namespace

// Clamps the count to 1..16, so 0 becomes 1 and 40 becomes 16. The old count is read before the
// new one is stored because resampling needs both.
void ZLManager::setGategridBlockCount (uint8_t count)
{
    const ZLNotificationDeferral deferral; // listeners after the lock
    const juce::ScopedLock sl (getCallbackLock());
    const auto n = static_cast<uint8_t> (juce::jlimit (1, 16, static_cast<int> (count)));
    const auto o = getGategridBlockCount();
    if (n == o)
        return;

    riffGategridBlockCount = n;
    for (auto& riff : riffs)
        riff->resampleGategridBlocks (o, n);

    listeners.call (&Listener::gategridBlockCountChanged, n);
    // Each riff was resampled on its own, so the one-riff rule is applied again to each block of
    // the new grid.
    if (getGategridMode() == GategridMode::mono)
        for (uint8_t b = 0; b < n; ++b)
            enforceMonoBlock (b, std::nullopt);

    sendHostDisplayUpdate();
}

void ZLManager::setGategridMode (GategridMode mode)
{
    if (mode == gategridMode.load())
        return;
    // Has to be stored before the loop, as enforceMonoBlock returns at once unless the mode is
    // already mono.
    gategridMode = mode;
    if (mode == GategridMode::mono)
        for (uint8_t b = 0; b < getGategridBlockCount(); ++b)
            enforceMonoBlock (b, std::nullopt);
    listeners.call (&Listener::gategridModeChanged, mode);
    sendHostDisplayUpdate();
}

// Only stores the choice: the blocks stay as they are until the next random fill reads it.
void ZLManager::setGategridComplexity (GategridComplexity complexity)
{
    if (complexity == gategridComplexity.load())
        return;
    gategridComplexity = complexity;
    listeners.call (&Listener::gategridComplexityChanged, complexity);
    sendHostDisplayUpdate();
}

// Leaves one riff on the block in mono mode. The keeper is the first protected holder in riff
// order, else the preferred riff if it plays the block, else a random holder. Protected riffs are
// never switched off, so two of them on one block both stay.
void ZLManager::enforceMonoBlock (uint8_t block, std::optional<uint8_t> preferredRiff)
{
    if (getGategridMode() != GategridMode::mono)
        return;

    SmallList<ZLSequencer*> holders;
    for (auto& riff : riffs)
        if (riff->isGategridBlockActive (block))
            holders.push (riff.get());
    if (holders.size < 2)
        return;

    auto isProtected = [block] (const ZLSequencer* riff)
    { return riff->locked || riff->gategridLocks[block] != 0; };

    ZLSequencer* keeper = nullptr;
    for (auto* riff : holders)
        if (isProtected (riff))
        {
            keeper = riff;
            break;
        }

    // The preferred riff counts only if it holds the block itself; otherwise keeping it would
    // switch off the unprotected holders and leave the block silent.
    if (keeper == nullptr && preferredRiff.has_value() && *preferredRiff < numRiffs &&
        riffs[*preferredRiff]->isGategridBlockActive (block))
        keeper = riffs[*preferredRiff].get();

    if (keeper == nullptr)
    {
        juce::Random random;
        random.setSeedRandomly();
        keeper = holders.pick (random);
    }

    for (auto* riff : holders)
        if (riff != keeper && !isProtected (riff))
            riff->setGategridBlockActive (block, false, true, false, true);
}

// Clears and refills the free blocks of the gathered riffs, all inside the callback lock so that
// the cleared state in between stays within it.
void ZLManager::randomizeGategridBlocksForSelected()
{
    juce::Random random;
    random.setSeedRandomly();
    const ZLNotificationDeferral deferral; // listeners after the lock
    const juce::ScopedLock sl (getCallbackLock());

    std::array<ZLSequencer*, numRiffs> gathered{};
    size_t numGathered = 0;
    forEachSelectedAndLinkedRiff (
        [&gathered, &numGathered] (ZLSequencer& riff)
        {
            if (!riff.locked)
                gathered[numGathered++] = &riff;
        });
    // With nothing gathered the fillers would draw from an empty range, so they must not be
    // reached.
    if (numGathered == 0)
        return;

    const int count = getGategridBlockCount();
    // Locked blocks keep their state, on or off, and the fillers have to work around them.
    for (size_t i = 0; i < numGathered; ++i)
        for (int b = 0; b < count; ++b)
            if (isFreeBlock (*gathered[i], b, count))
                writeBlock (*gathered[i], b, false);

    if (getGategridMode() == GategridMode::poly)
        randomizePolyBlocks (random, gathered, numGathered);
    else
        randomizeMonoBlocks (random, gathered, numGathered);

    for (size_t i = 0; i < numGathered; ++i)
        gathered[i]->notifyGategridChanged();
}

// Works in passes whose order matters: a first draw, cover for empty blocks, at least one shared
// block, a limit of two riffs per block, and last the number of shared blocks. The last pass
// relies on the limit, since it takes just one riff off a block to end its overlap.
void ZLManager::randomizePolyBlocks (juce::Random& random, const std::array<ZLSequencer*, numRiffs>& gathered,
                                     size_t numGathered)
{
    const auto& row = complexityTable[static_cast<size_t> (getGategridComplexity())];
    const int count = getGategridBlockCount();
    const auto block = [] (int b) { return static_cast<uint8_t> (b); };

    // Counts all riffs, also locked and unselected ones, whereas the candidate lists below hold
    // gathered riffs only.
    auto playerCount = [this, &block] (int b)
    {
        int k = 0;
        for (auto& riff : riffs)
            if (riff->isGategridBlockActive (block (b)))
                ++k;
        return k;
    };

    // Choose riffs, then give each chosen riff some of its free blocks.
    SmallList<ZLSequencer*> chosen;
    for (size_t i = 0; i < numGathered; ++i)
        if (row.riffChance > random.nextFloat())
            chosen.push (gathered[i]);
    // The draw can leave out every riff; one is then taken so that the block chances apply to
    // somebody.
    if (chosen.empty())
        chosen.push (gathered[static_cast<size_t> (random.nextInt (static_cast<int> (numGathered)))]);

    for (auto* riff : chosen)
        for (int b = 0; b < count; ++b)
            if (isFreeBlock (*riff, b, count) && row.blockChance > random.nextFloat())
                writeBlock (*riff, b, true);

    // Cover every block that no gathered riff plays.
    for (int b = 0; b < count; ++b)
    {
        bool played = false;
        SmallList<ZLSequencer*> candidates;
        for (size_t i = 0; i < numGathered; ++i)
        {
            played = played || gathered[i]->isGategridBlockActive (block (b));
            if (isFreeBlock (*gathered[i], b, count))
                candidates.push (gathered[i]);
        }
        if (!played && !candidates.empty())
            writeBlock (*candidates.pick (random), b, true);
    }

    auto candidatesToAdd = [&] (int b)
    {
        SmallList<ZLSequencer*> candidates;
        for (size_t i = 0; i < numGathered; ++i)
            if (!gathered[i]->isGategridBlockActive (block (b)) && isFreeBlock (*gathered[i], b, count))
                candidates.push (gathered[i]);
        return candidates;
    };
    auto candidatesToRemove = [&] (int b)
    {
        SmallList<ZLSequencer*> candidates;
        for (size_t i = 0; i < numGathered; ++i)
            if (gathered[i]->isGategridBlockActive (block (b)) && isFreeBlock (*gathered[i], b, count))
                candidates.push (gathered[i]);
        return candidates;
    };

    // Make sure at least one block is shared.
    bool anyOverlap = false;
    for (int b = 0; b < count; ++b)
        anyOverlap = anyOverlap || playerCount (b) >= 2;
    if (!anyOverlap)
    {
        // Blocks that a gathered riff plays and another gathered riff could join. With one
        // gathered riff the list stays empty and no overlap is made.
        SmallList<int> open;
        for (int b = 0; b < count; ++b)
        {
            bool playedByGathered = false;
            for (size_t i = 0; i < numGathered; ++i)
                playedByGathered = playedByGathered || gathered[i]->isGategridBlockActive (block (b));
            if (playedByGathered && !candidatesToAdd (b).empty())
                open.push (b);
        }
        if (!open.empty())
        {
            const int b = open.pick (random);
            writeBlock (*candidatesToAdd (b).pick (random), b, true);
        }
    }

    // No block for more than two riffs.
    for (int b = 0; b < count; ++b)
    {
        const int k = playerCount (b);
        if (k <= 2)
            continue;
        auto players = candidatesToRemove (b);
        shuffle (players);
        // Only free blocks of gathered riffs can be dropped. With four players, three of them
        // removable, two go; with five players and two removable, three remain.
        const auto drop = std::min (players.size, static_cast<size_t> (k - 2));
        for (size_t i = 0; i < drop; ++i)
            writeBlock (*players.items[i], b, false);
    }

    // Bring the number of shared blocks into the complexity's range.
    SmallList<int> overlaps, singles;
    for (int b = 0; b < count; ++b)
    {
        const int k = playerCount (b);
        if (k >= 2)
            overlaps.push (b);
        else if (k == 1)
            singles.push (b);
    }
    const int m = static_cast<int> (overlaps.size);

    if (m < row.leastOverlaps)
    {
        // Only blocks with a single player can become new overlaps. With a least of 3 and one
        // overlap present, up to two of them gain a second riff; those without a candidate are
        // passed over.
        shuffle (singles);
        int made = 0;
        for (int b : singles)
        {
            if (made >= row.leastOverlaps - m)
                break;
            const auto candidates = candidatesToAdd (b);
            if (candidates.empty())
                continue;
            writeBlock (*candidates.pick (random), b, true);
            ++made;
        }
    }
    else if (m > row.mostOverlaps)
    {
        shuffle (overlaps);
        // The first mostOverlaps entries of the shuffled list stay shared. With six overlaps and a
        // most of 4, the entries at 4 and 5 each lose one riff.
        for (size_t i = static_cast<size_t> (row.mostOverlaps); i < overlaps.size; ++i)
        {
            const int b = overlaps.items[i];
            const auto candidates = candidatesToRemove (b);
            if (!candidates.empty())
                writeBlock (*candidates.pick (random), b, false);
        }
    }
}

// Walks the grid in runs, giving each run to one riff. Complexity sets how long a run lasts and
// whether the riff changes at its start.
void ZLManager::randomizeMonoBlocks (juce::Random& random, const std::array<ZLSequencer*, numRiffs>& gathered,
                                     size_t numGathered)
{
    const auto complexity = getGategridComplexity();
    const int count = getGategridBlockCount();
    const auto pickGathered = [&]
    { return gathered[static_cast<size_t> (random.nextInt (static_cast<int> (numGathered)))]; };

    auto* current = pickGathered();
    auto switchRiff = [&]
    {
        // With a single gathered riff the loop below would never find another one.
        if (numGathered < 2)
            return;
        ZLSequencer* next = current;
        while (next == current)
            next = pickGathered();
        current = next;
    };

    int run = 0, length = 0;
    for (int b = 0; b < count; ++b)
    {
        // Both counters start at 0, so the first block already draws a length and may switch the
        // riff.
        if (run >= length)
        {
            if (complexity == GategridComplexity::low)
            {
                // The floor of 5 keeps the bound of nextInt at 1 or more. Sixteen blocks give h =
                // 8 and runs of 4 to 7; eight blocks give h = 5 and runs of exactly 4.
                const int h = std::max (5, count / 2);
                length = 4 + random.nextInt (h - 4);
                if (0.3f > random.nextFloat())
                    switchRiff();
            }
            else if (complexity == GategridComplexity::medium)
            {
                length = 2 + random.nextInt (3);
                switchRiff();
            }
            else
            {
                length = 1;
                switchRiff();
            }
            run = 0;
        }

        // A protected active block of any riff, gathered or not, wins in enforceMonoBlock anyway,
        // so nothing is written beside it.
        bool taken = false;
        for (auto& riff : riffs)
            if ((riff->locked || riff->gategridLocks[static_cast<size_t> (b)] != 0) &&
                riff->gategridBlocks[static_cast<size_t> (b)] != 0)
                taken = true;

        if (!taken && isFreeBlock (*current, b, count))
            writeBlock (*current, b, true);
        // Skipped blocks count towards the run too, so locks do not lengthen it.
        ++run;
    }

    // Low complexity switches riffs rarely, so one riff may have got everything. One of its free
    // blocks is then moved to another gathered riff.
    if (complexity == GategridComplexity::low && numGathered >= 2)
    {
        SmallList<ZLSequencer*> playing;
        for (size_t i = 0; i < numGathered; ++i)
            for (int b = 0; b < count; ++b)
                if (gathered[i]->isGategridBlockActive (static_cast<uint8_t> (b)))
                {
                    playing.push (gathered[i]);
                    break;
                }

        if (playing.size == 1)
        {
            auto* single = playing.items[0];
            auto candidatesFor = [&] (int b)
            {
                SmallList<ZLSequencer*> candidates;
                for (size_t i = 0; i < numGathered; ++i)
                    if (gathered[i] != single &&
                        !gathered[i]->isGategridBlockActive (static_cast<uint8_t> (b)) &&
                        isFreeBlock (*gathered[i], b, count))
                        candidates.push (gathered[i]);
                return candidates;
            };

            // Only blocks that some other riff can take over, so that switching one off never
            // leaves it without a player.
            SmallList<int> movable;
            for (int b = 0; b < count; ++b)
                if (isFreeBlock (*single, b, count) &&
                    single->isGategridBlockActive (static_cast<uint8_t> (b)) && !candidatesFor (b).empty())
                    movable.push (b);

            if (!movable.empty())
            {
                const int b = movable.pick (random);
                writeBlock (*single, b, false);
                writeBlock (*candidatesFor (b).pick (random), b, true);
            }
        }
    }

    // Settles the blocks still shared, for instance with an unlocked riff outside the selection,
    // whose blocks the loop above did not look at.
    for (uint8_t b = 0; b < count; ++b)
        enforceMonoBlock (b, std::nullopt);
}

// Rotates the contents of each riff's free blocks among themselves, stepping over locked ones.
// With block 1 of 4 locked and a shift of 1, block 0 moves to 2, 2 to 3 and 3 to 0.
void ZLManager::shiftGategridBlocksForSelected (int shift)
{
    const ZLNotificationDeferral deferral; // listeners after the lock
    const juce::ScopedLock sl (getCallbackLock());
    const int count = getGategridBlockCount();

    forEachSelectedAndLinkedRiff (
        [count, shift] (ZLSequencer& riff)
        {
            if (riff.locked)
                return;
            {
                const ZLRiffLock::ScopedLockType riffLock (riff.getLock());
                SmallList<int> free;
                for (int b = 0; b < count; ++b)
                    if (isFreeBlock (riff, b, count))
                        free.push (b);

                const auto u = static_cast<int> (free.size);
                if (u > 0)
                {
                    // The remainder of a negative number is negative in C++, hence the second
                    // step: a shift of -1 over four free blocks gives 3. The test for u > 0 also
                    // prevents a division by zero.
                    const int r = ((shift % u) + u) % u;
                    // Read from a copy, because the loop overwrites blocks it has yet to move.
                    std::array<uint8_t, ZLSequencerBase::maxBlocks> old = riff.gategridBlocks;
                    for (int j = 0; j < u; ++j)
                        riff.gategridBlocks[static_cast<size_t> (
                            free.items[static_cast<size_t> ((j + r) % u)])] =
                            old[static_cast<size_t> (free.items[static_cast<size_t> (j)])];
                }
                // Flags beyond the current grid are cleared, so no old block lingers there.
                for (int b = count; b < ZLSequencerBase::maxBlocks; ++b)
                    riff.gategridBlocks[static_cast<size_t> (b)] = 0;
            }
            // Called once the riff's lock has been released by the scope above.
            riff.notifyGategridChanged();
        });

    if (getGategridMode() == GategridMode::mono)
        for (uint8_t b = 0; b < count; ++b)
            enforceMonoBlock (b, std::nullopt);
}
