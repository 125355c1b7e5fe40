#pragma once

#include <juce_core/juce_core.h>

#include <set>

/** Orders preset ids naturally ("Preset 2" before "Preset 10"), ignoring letter case, so two ids
    that differ only in case are one element of a set. */
struct ZLPresetIdLess
{
    bool operator() (const juce::String& a, const juce::String& b) const
    {
        return a.compareNatural (b, false) < 0;
    }
};

/** A set of preset ids ("F" + name for factory presets, "U" + name for user presets). */
using ZLPresetIdSet = std::set<juce::String, ZLPresetIdLess>;
