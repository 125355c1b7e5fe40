/*
 * Clears the blocks of the candidate riffs that are not set by hand and draws them again at
 * random, straight into the caller's snapshots. Without candidates nothing changes. In every mode
 * but mono, riffs may share blocks, and later passes steer the number of shared blocks towards a
 * range that depends on the complexity. In mono mode one riff at a time plays a run of blocks, and
 * resolveMonoBlock then settles each block. Both ways read and write through Blocks.
 */
#include "midi/ZLRemixGategrid.h"

#include "engine/ZLManager.h"
#include "sequencer/ZLSequencer.h"

#include <algorithm>
#include <random>

namespace
{
// A list of at most 16 entries on the stack.
struct SmallList
{
    std::array<int, 16> items{};
    int size = 0;

    // A value pushed onto a full list is dropped.
    void push (int v) noexcept
    {
        if (size < 16)
            items[static_cast<size_t> (size++)] = v;
    }
    bool empty() const noexcept { return size == 0; }
    int operator[] (int i) const noexcept { return items[static_cast<size_t> (i)]; }
    // The list must not be empty, as nextInt needs a range above zero. Callers test for that or
    // push a fallback first.
    int pick (juce::Random& random) const noexcept { return items[static_cast<size_t> (random.nextInt (size))]; }
    void shuffle()
    {
        juce::Random seeder (1);
        seeder.setSeedRandomly();
        std::mt19937 engine (static_cast<std::mt19937::result_type> (seeder.nextInt()));
        std::shuffle (items.begin(), items.begin() + size, engine);
    }
};

// A view of the six snapshots: set writes into the caller's data, while riff locks are read from
// the manager. set itself tests neither kind of lock, so callers must rule out locked riffs and
// hand-set blocks beforehand.
struct Blocks
{
    ZLRemixGategrid::Snapshots& s;
    const ZLManager& manager;
    int count;

    bool active (int riff, int b) const { return s[static_cast<size_t> (riff)].gategridBlocks[static_cast<size_t> (b)] != 0; }
    bool manual (int riff, int b) const { return s[static_cast<size_t> (riff)].gategridLocks[static_cast<size_t> (b)] != 0; }
    bool locked (int riff) const { return manager.getRiff (riff).locked; }
    void set (int riff, int b, bool on) { s[static_cast<size_t> (riff)].gategridBlocks[static_cast<size_t> (b)] = on ? 1 : 0; }

    // Counts over all six riffs, so locked and unselected ones are players too, unlike in free and
    // owners, which look only at the list they are given.
    int activeCount (int b) const
    {
        int n = 0;
        for (int r = 0; r < 6; ++r)
            n += active (r, b) ? 1 : 0;
        return n;
    }
    SmallList free (const SmallList& candidates, int b) const // neither active nor manual
    {
        SmallList list;
        for (int i = 0; i < candidates.size; ++i)
            if (!active (candidates[i], b) && !manual (candidates[i], b))
                list.push (candidates[i]);
        return list;
    }
    SmallList owners (const SmallList& candidates, int b) const // active and not manual
    {
        SmallList list;
        for (int i = 0; i < candidates.size; ++i)
            if (active (candidates[i], b) && !manual (candidates[i], b))
                list.push (candidates[i]);
        return list;
    }
};

SmallList gatherCandidates (const ZLManager& manager)
{
    const auto mask = manager.getSelectionMask();
    bool selectedLinked = false;
    // A selected riff that is locked still counts here: it can bring in the riffs linked with it
    // without becoming a candidate itself.
    for (int r = 0; r < 6; ++r)
        if ((mask >> r) & 1)
            selectedLinked = selectedLinked || manager.getRiff (r).isRiffLinked();

    SmallList candidates;
    for (int r = 0; r < 6; ++r)
    {
        const auto& riff = manager.getRiff (r);
        // With only bit 2 set and riffs 2 and 5 linked, both are wanted.
        const bool wanted = mask == 0 || ((mask >> r) & 1) || (selectedLinked && riff.isRiffLinked());
        if (wanted && !riff.locked)
            candidates.push (r);
    }
    return candidates;
}

void randomizePoly (Blocks& k, const SmallList& candidates, juce::Random& random, int complexity)
{
    float blockChance = 0.5f, riffChance = 0.6f;
    int low = 1, high = 2;
    // low and high bound the number of blocks with two or more players that the last step aims
    // for.
    switch (complexity)
    {
        case 0: blockChance = 0.25f; riffChance = 0.3f; low = 1; high = 2; break;
        case 1: blockChance = 0.5f; riffChance = 0.6f; low = 3; high = 4; break;
        case 2: blockChance = 0.7f; riffChance = 1.0f; low = 5; high = 6; break;
        default: break;
    }

    SmallList chosen;
    for (int i = 0; i < candidates.size; ++i)
        if (random.nextFloat() < riffChance)
            chosen.push (candidates[i]);
    // Every candidate can miss its draw, and the fill below needs at least one riff.
    if (chosen.empty())
        chosen.push (candidates.pick (random));

    for (int i = 0; i < chosen.size; ++i)
        for (int b = 0; b < k.count; ++b)
            if (!k.manual (chosen[i], b) && random.nextFloat() < blockChance)
                k.set (chosen[i], b, true);

    // A block that no candidate plays goes to a random one of them, unless all of them have it set
    // by hand.
    for (int b = 0; b < k.count; ++b)
    {
        bool played = false;
        SmallList open;
        for (int i = 0; i < candidates.size; ++i)
        {
            played = played || k.active (candidates[i], b);
            if (!k.manual (candidates[i], b))
                open.push (candidates[i]);
        }
        if (!played && !open.empty())
            k.set (open.pick (random), b, true);
    }

    bool anyShared = false;
    for (int b = 0; b < k.count; ++b)
        anyShared = anyShared || k.activeCount (b) >= 2;
    // With no shared block at all, one block that a candidate already plays gets a second player.
    if (!anyShared)
    {
        SmallList blocks;
        for (int b = 0; b < k.count; ++b)
        {
            bool played = false;
            for (int i = 0; i < candidates.size; ++i)
                played = played || k.active (candidates[i], b);
            if (played && !k.free (candidates, b).empty())
                blocks.push (b);
        }
        if (!blocks.empty())
        {
            const int b = blocks.pick (random);
            k.set (k.free (candidates, b).pick (random), b, true);
        }
    }

    // Brings blocks down to two players where it can. Locked, unselected and hand-set riffs count
    // but cannot be removed: with 5 players of which 2 are removable, min (2, 3) = 2 go and 3
    // stay.
    for (int b = 0; b < k.count; ++b)
    {
        const int players = k.activeCount (b);
        if (players <= 2)
            continue;
        auto owners = k.owners (candidates, b);
        const int n = std::min (owners.size, players - 2);
        owners.shuffle();
        for (int i = 0; i < n; ++i)
            k.set (owners[i], b, false);
    }

    // Sorted only now, because the cap above has changed the player counts.
    SmallList singles, shared;
    for (int b = 0; b < k.count; ++b)
    {
        const int players = k.activeCount (b);
        if (players == 1)
            singles.push (b);
        else if (players >= 2)
            shared.push (b);
    }
    if (shared.size < low)
    {
        singles.shuffle();
        int added = 0;
        // shared is not updated in this loop, so the goal stays fixed: with low 3 and one shared
        // block, up to two singles gain a player. Singles without a free candidate are passed
        // over, so the count may stay below low.
        for (int i = 0; i < singles.size && added < low - shared.size; ++i)
        {
            const auto open = k.free (candidates, singles[i]);
            if (open.empty())
                continue;
            k.set (open.pick (random), singles[i], true);
            ++added;
        }
    }
    else if (shared.size > high)
    {
        // The shuffle makes the blocks beyond the first high a random choice. With 7 shared and
        // high 4, the last three each lose one player, if they have one that may be removed.
        shared.shuffle();
        for (int i = high; i < shared.size; ++i)
        {
            const auto owners = k.owners (candidates, shared[i]);
            if (!owners.empty())
                k.set (owners.pick (random), shared[i], false);
        }
    }
}

void randomizeMono (Blocks& k, const SmallList& candidates, juce::Random& random, int complexity)
{
    // An index into candidates, not a riff number.
    int current = random.nextInt (candidates.size);
    int runLength = 0, position = 0;

    for (int b = 0; b < k.count; ++b)
    {
        if (position >= runLength)
        {
            bool change = true;
            if (complexity == 0)
            {
                // The floor of 5 keeps the argument of nextInt at 1 or more. 16 blocks give h = 8
                // and runs of 4 to 7; with 11 blocks or fewer, h is 5 and each run is 4 long.
                const int h = std::max (5, k.count / 2);
                runLength = 4 + random.nextInt (h - 4);
                change = random.nextFloat() < 0.3f;
            }
            else if (complexity == 2)
            {
                runLength = 1;
            }
            else
            {
                runLength = 2 + random.nextInt (3);
            }
            position = 0;

            if (change)
            {
                int next = 0;
                // With a single candidate the loop would never find a different index, so next
                // stays 0.
                if (candidates.size > 1)
                    do
                        next = random.nextInt (candidates.size);
                    while (next == current);
                current = next;
            }
        }

        // A locked riff or a hand-set block that is active already fills this block, so the
        // current riff stays out. The run still advances, so such blocks use up its length.
        bool taken = false;
        for (int r = 0; r < 6; ++r)
            taken = taken || ((k.locked (r) || k.manual (r, b)) && k.active (r, b));
        if (!taken && !k.manual (candidates[current], b))
            k.set (candidates[current], b, true);
        ++position;
    }

    // Long runs that seldom change can leave one candidate with everything. One of its blocks is
    // then moved to another candidate, not shared, so the block still has one player from this
    // draw.
    if (complexity == 0 && candidates.size >= 2)
    {
        int owner = -1, ownersFound = 0;
        for (int i = 0; i < candidates.size; ++i)
        {
            bool any = false;
            for (int b = 0; b < k.count; ++b)
                any = any || k.active (candidates[i], b);
            if (any)
            {
                owner = candidates[i];
                ++ownersFound;
            }
        }
        if (ownersFound == 1)
        {
            SmallList others;
            for (int i = 0; i < candidates.size; ++i)
                if (candidates[i] != owner)
                    others.push (candidates[i]);

            SmallList blocks;
            for (int b = 0; b < k.count; ++b)
                if (k.active (owner, b) && !k.manual (owner, b) && !k.free (others, b).empty())
                    blocks.push (b);
            if (!blocks.empty())
            {
                const int b = blocks.pick (random);
                k.set (k.free (others, b).pick (random), b, true);
                k.set (owner, b, false);
            }
        }
    }
}
} // namespace

void ZLRemixGategrid::randomizeSnapshotGategridBlocks (const ZLManager& manager, Snapshots& snapshots,
                                                       juce::Random& random)
{
    const auto candidates = gatherCandidates (manager);
    if (candidates.empty())
        return;

    // Blocks beyond the count are neither cleared nor drawn.
    Blocks k{snapshots, manager, juce::jlimit (0, 16, (int) manager.getGategridBlockCount())};
    // Clearing comes first because the drawing code mostly switches blocks on and would otherwise
    // add to the old pattern.
    for (int i = 0; i < candidates.size; ++i)
        for (int b = 0; b < k.count; ++b)
            if (!k.manual (candidates[i], b))
                k.set (candidates[i], b, false);

    const auto complexity = static_cast<int> (manager.getGategridComplexity());
    if (manager.getGategridMode() != ZLManager::GategridMode::mono)
    {
        randomizePoly (k, candidates, random, complexity);
        return;
    }

    randomizeMono (k, candidates, random, complexity);
    // The draw does not look at unlocked riffs outside the candidates. This pass covers all six,
    // so such a riff can lose a block that it shares with a candidate.
    for (int b = 0; b < k.count; ++b)
        resolveMonoBlock (manager, snapshots, static_cast<uint8_t> (b), random);
}

void ZLRemixGategrid::resolveMonoBlock (const ZLManager& manager, Snapshots& snapshots, uint8_t block,
                                        juce::Random& random)
{
    Blocks k{snapshots, manager, 16};
    const int b = std::min<int> (block, 15);
    SmallList listed;
    for (int r = 0; r < 6; ++r)
        if (k.active (r, b))
            listed.push (r);
    if (listed.size < 2)
        return;

    // The random keeper holds only if no listed riff is protected; otherwise the first protected
    // one takes its place. With riffs 1, 3 and 4 active and 3 locked, 3 stays and 1 and 4 are
    // cleared.
    int keeper = listed[random.nextInt (listed.size)];
    for (int i = 0; i < listed.size; ++i)
        if (k.locked (listed[i]) || k.manual (listed[i], b))
        {
            keeper = listed[i];
            break;
        }

    // Further protected riffs stay as well, so more than one can remain active.
    for (int i = 0; i < listed.size; ++i)
        if (listed[i] != keeper && !k.locked (listed[i]) && !k.manual (listed[i], b))
            k.set (listed[i], b, false);
}
