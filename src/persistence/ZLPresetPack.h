#pragma once

#include "persistence/ZLPresetIdSet.h"

#include <juce_graphics/juce_graphics.h>

#include <utility>

/** A named group of presets with an author, a description and an image. A new pack has empty
    texts, a null image and no presets. */
struct ZLPresetPack
{
    juce::String name;
    juce::String author;
    juce::String description;
    /** The image's file name in the image-cache folder (without ".png") and the loaded image. */
    std::pair<juce::String, juce::Image> image;
    ZLPresetIdSet presetIds;
};
