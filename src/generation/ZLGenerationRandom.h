#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

/** The draws every style generator makes on its std::mt19937 (any source of 32-bit words works, which
    lets tests script the words). The number of raw draws each one takes is part of the generators'
    results, so none of them may be replaced by a library distribution. */
struct ZLGenerationRandom
{
    /** One draw: the top 24 bits as a float in [0, 1). */
    template <typename Source>
    static float unitFloat (Source& rng)
    {
        const auto x = (uint32_t) rng();
        return (float) (x >> 8) * (1.0f / 16777216.0f);
    }

    /** Two draws: a 53-bit double in [0, 1), the second draw giving the high bits. */
    template <typename Source>
    static double unitDouble (Source& rng)
    {
        const uint64_t a = (uint32_t) rng();
        const uint64_t b = (uint32_t) rng();
        return (double) ((b << 21) + (a >> 11)) * (1.0 / 9007199254740992.0);
    }

    /** A uniform integer in lo..hi (lo <= hi) by the multiply-and-reject bounded draw: the high word of
        draw x n, redrawn while the low word falls below (2^32 - n) mod n. */
    template <typename Source>
    static int32_t uniformInt (Source& rng, int32_t lo, int32_t hi)
    {
        const auto n = (uint32_t) ((int64_t) hi - (int64_t) lo + 1);

        if (n == 0)
            return (int32_t) ((uint32_t) lo + (uint32_t) rng());

        uint64_t m = (uint64_t) (uint32_t) rng() * n;

        if ((uint32_t) m < n)
        {
            const uint32_t t = (uint32_t) (0u - n) % n;

            while ((uint32_t) m < t)
                m = (uint64_t) (uint32_t) rng() * n;
        }

        return (int32_t) ((int64_t) lo + (int64_t) (m >> 32));
    }

    /** As uniformInt, but returns lo without drawing when hi < lo. */
    template <typename Source>
    static int32_t uniformIntRange (Source& rng, int32_t lo, int32_t hi)
    {
        return hi < lo ? lo : uniformInt (rng, lo, hi);
    }

    /** A uniform index 0..n-1 (n >= 1). */
    template <typename Source>
    static int32_t uniformIndex (Source& rng, int32_t n)
    {
        return uniformInt (rng, 0, n - 1);
    }

    /** One unitFloat u; true when u < min(p, 1), never for p < 0. Always takes exactly one draw. */
    template <typename Source>
    static bool chance (Source& rng, float p)
    {
        const float u = unitFloat (rng);
        return p >= 0.0f && u < std::min (p, 1.0f);
    }

    /** A weighted pick: one draw when the positive weights sum above 0, else a uniform index;
        0 without a draw for an empty list. */
    template <typename Source>
    static int32_t pickWeighted (Source& rng, const std::vector<float>& weights)
    {
        if (weights.empty())
            return 0;

        float total = 0.0f;
        for (auto w : weights)
            total += std::max (w, 0.0f);

        if (total <= 0.0f)
            return uniformIndex (rng, (int32_t) weights.size());

        const float r = unitFloat (rng) * total;
        float running = 0.0f;

        for (size_t i = 0; i < weights.size(); ++i)
        {
            running += std::max (weights[i], 0.0f);
            if (running >= r)
                return (int32_t) i;
        }

        return (int32_t) weights.size() - 1;
    }

    /** The pitch of the list nearest to the target, the lower one on a tie; the target for an empty list. */
    static int32_t nearestPitch (const std::vector<int>& pitches, int32_t target)
    {
        if (pitches.empty())
            return target;

        int32_t best = pitches.front();
        for (auto p : pitches)
        {
            const auto d = std::llabs ((int64_t) p - target);
            const auto bestDistance = std::llabs ((int64_t) best - target);
            if (d < bestDistance || (d == bestDistance && p < best))
                best = p;
        }
        return best;
    }
};
