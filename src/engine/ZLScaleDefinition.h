#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <set>

/** One entry of the built-in scale table. */
struct ZLScaleDefinition
{
    juce::String name;
    std::set<uint8_t> degrees; // pitch classes 0..11 above the root
    uint16_t id = 0;           // 1..67 built in; custom scales start at 68

    /** True when the pitch class (0..11) belongs to the scale. */
    bool containsPitchClass (int pitchClass) const { return degrees.count ((uint8_t) pitchClass) != 0; }
};

/** Number of built-in scales; their ids are 1 to this value. */
constexpr int kNumBuiltInScales = 67;

/** First id of the user's custom scales. */
constexpr uint16_t kFirstCustomScaleId = 68;

/** The built-in scales in id order (entry i has id i + 1). Built during static
    initialisation and never changed: safe to read from any thread, but not from
    another global's initialiser. */
extern const std::array<ZLScaleDefinition, kNumBuiltInScales> kBuiltInScales;
