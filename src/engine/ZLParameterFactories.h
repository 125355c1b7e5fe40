#pragma once

#include "engine/ZLExposedParameter.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

/** Helpers shared by the parameter factories. */
namespace ZLParameterMapping
{
/** The last normalised value the host wrote, until the model is found to hold another value.
    Shared by a parameter's setter and getter; the host may touch it from any thread. */
using Cache = std::shared_ptr<std::atomic<float>>;

inline Cache makeCache()
{
    return std::make_shared<std::atomic<float>> (0.0f);
}

/** The bucket of v among n buckets of width w: v / w truncated toward zero, limited to 0..n-1.
    Anything that is not a number reads as bucket 0. */
inline int bucketIndex (float v, float w, int n) noexcept
{
    const float q = v / w;
    if (!(q >= 1.0f)) // below the second bucket, negative or not a number
        return 0;
    if (q >= static_cast<float> (n - 1))
        return n - 1;
    return static_cast<int> (q);
}

/** round(span * v + lo) with halves away from zero, wrapped into T the way a narrowing integer
    conversion does (its low 8 bits for uint8). A host value that is not a number reads as lo. */
template <typename T>
T rangedModelValue (float v, T lo, T hi) noexcept
{
    const double x = static_cast<double> (hi - lo) * static_cast<double> (v) + static_cast<double> (lo);
    if (!std::isfinite (x))
        return lo;
    // Wider than any value T can take and still exact in an int64, so the low bits survive.
    const double limited = juce::jlimit (-1.0e15, 1.0e15, std::round (x));
    return static_cast<T> (static_cast<uint64_t> (static_cast<int64_t> (limited)));
}

/** The text's leading decimal integer (leading white space and one sign allowed; reading stops at
    the first other character; no digits read as 0), wrapped into T. */
template <typename T>
T leadingInteger (const juce::String& text) noexcept
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    // Unsigned arithmetic wraps, which keeps exactly the low bits that the conversion to T keeps.
    uint64_t value = 0;
    while (juce::CharacterFunctions::isDigit (*p))
    {
        value = value * 10u + static_cast<uint64_t> (*p - '0');
        ++p;
    }
    if (negative)
        value = 0u - value;
    return static_cast<T> (value);
}

/** The index of the first label equal to the text ignoring case, or -1. */
template <typename Labels>
int findLabel (const Labels& labels, const juce::String& text)
{
    int i = 0;
    for (const auto& label : labels)
    {
        if (label.equalsIgnoreCase (text))
            return i;
        ++i;
    }
    return -1;
}
} // namespace ZLParameterMapping

/** A two-state parameter: "ON" above 0.5, "OFF" at or below it. The caller owns the result
    until it registers it with a processor. */
ZLExposedParameter* createBoolParameter (juce::String name, bool defaultValue,
                                         std::function<void (bool)> setter, std::function<bool()> getter,
                                         bool meta);

/** An enumeration of N entries: entry i's model value is values[i] and its text labels[i]; the host
    value v selects entry v * N (truncated, limited to the entries). The caller owns the result. */
template <typename E, size_t N>
ZLExposedParameter* createEnumParameter (juce::String name, size_t defaultIndex,
                                         const std::array<E, N>& values,
                                         const std::array<juce::String, N>& labels,
                                         std::function<void (E)> setter, std::function<E()> getter)
{
    static_assert (N > 0, "an enumeration needs entries");
    using namespace ZLParameterMapping;

    const float w = 1.0f / static_cast<float> (N);
    const int n = static_cast<int> (N);
    auto cache = makeCache();

    ZLExposedParameter::Descriptor d;
    d.name = std::move (name);
    d.numSteps = n;
    d.discrete = true;
    d.defaultValue = static_cast<float> (std::min (defaultIndex, N - 1)) * w;
    d.meta = false;
    d.setter = [cache, values, w, n, set = std::move (setter)] (float v)
    {
        cache->store (v);
        set (values[static_cast<size_t> (bucketIndex (v, w, n))]);
    };
    d.getter = [cache, values, w, n, get = std::move (getter)]
    {
        const E e = get();
        for (int i = 0; i < n; ++i)
        {
            if (values[static_cast<size_t> (i)] == e)
            {
                if (bucketIndex (cache->load(), w, n) != i)
                    cache->store (static_cast<float> (i) * w + w * 0.5f);
                break;
            }
        }
        return cache->load();
    };
    d.text = [labels, w, n] (float v, int) { return labels[static_cast<size_t> (bucketIndex (v, w, n))]; };
    d.valueForText = [labels, w] (const juce::String& text)
    {
        const int i = findLabel (labels, text);
        return i < 0 ? 0.0f : static_cast<float> (i) * w;
    };

    cache->store (d.getter());
    return new ZLExposedParameter (d);
}

/** A whole number in lo..hi (lo < hi), spread evenly over 0..1; its text is the decimal number.
    The caller owns the result. */
template <typename T>
ZLExposedParameter* createRangedParameter (juce::String name, T defaultValue, std::pair<T, T> range,
                                           std::function<void (T)> setter, std::function<T()> getter)
{
    using namespace ZLParameterMapping;

    const T lo = range.first;
    const T hi = range.second;
    const int span = static_cast<int> (hi) - static_cast<int> (lo);
    const float s = static_cast<float> (span);
    auto cache = makeCache();

    ZLExposedParameter::Descriptor d;
    d.name = std::move (name);
    d.numSteps = span;
    d.discrete = true;
    d.defaultValue = static_cast<float> (static_cast<int> (defaultValue) - static_cast<int> (lo)) / s;
    d.meta = false;
    d.setter = [cache, lo, hi, set = std::move (setter)] (float v)
    {
        cache->store (v);
        set (rangedModelValue (v, lo, hi));
    };
    d.getter = [cache, lo, hi, s, get = std::move (getter)]
    {
        const T g = get();
        if (rangedModelValue (cache->load(), lo, hi) != g)
            cache->store (static_cast<float> (static_cast<int> (g) - static_cast<int> (lo)) / s);
        return cache->load();
    };
    d.text = [lo, hi] (float v, int)
    { return juce::String (static_cast<int64_t> (rangedModelValue (v, lo, hi))); };
    d.valueForText = [lo, s] (const juce::String& text)
    {
        const T value = leadingInteger<T> (text);
        return static_cast<float> (static_cast<int64_t> (value) - static_cast<int64_t> (lo)) / s;
    };

    cache->store (d.getter());
    return new ZLExposedParameter (d);
}

/** One of a list of choices; the model value is the choice's index, its text the choice.
    The caller owns the result. */
template <typename T>
ZLExposedParameter* createChoiceParameter (juce::String name, T defaultValue, juce::StringArray choices,
                                           std::function<void (T)> setter, std::function<T()> getter)
{
    using namespace ZLParameterMapping;

    const int n = std::max (1, choices.size());
    const float w = 1.0f / static_cast<float> (n);
    auto cache = makeCache();

    ZLExposedParameter::Descriptor d;
    d.name = std::move (name);
    d.numSteps = n;
    d.discrete = true;
    d.defaultValue = static_cast<float> (static_cast<int> (defaultValue)) * w;
    d.meta = false;
    d.setter = [cache, w, n, set = std::move (setter)] (float v)
    {
        cache->store (v);
        set (static_cast<T> (bucketIndex (v, w, n)));
    };
    d.getter = [cache, w, n, get = std::move (getter)]
    {
        const int g = static_cast<int> (get());
        // A model value outside the choices has no bucket; the host keeps what it has.
        if (g >= 0 && g < n && bucketIndex (cache->load(), w, n) != g)
            cache->store (static_cast<float> (g) * w + w * 0.5f);
        return cache->load();
    };
    d.text = [choices, w, n] (float v, int) { return choices[bucketIndex (v, w, n)]; };
    d.valueForText = [choices, w] (const juce::String& text)
    {
        const int i = findLabel (choices, text);
        return i < 0 ? 0.0f : static_cast<float> (i) * w;
    };

    cache->store (d.getter());
    return new ZLExposedParameter (d);
}
