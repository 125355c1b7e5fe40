#pragma once

#include "persistence/ZLPresetManager.h"

/** Scales a pack image to fit the pack-image size on the pool and stores it as a PNG in the image
    cache; the target pair is written on the message thread. */
class CreatePackImageJob : public juce::ThreadPoolJob
{
public:
    CreatePackImageJob (ZLPresetManager::Poster post, int16_t packIndex, juce::File imageFile,
                        juce::Image image, std::pair<juce::String, juce::Image>* target,
                        juce::File imageCacheFolder, float size);

    /** Pool thread only. */
    JobStatus runJob() override;

private:
    ZLPresetManager::Poster post;
    int16_t packIndex;
    juce::File imageFile;
    juce::Image image;
    std::pair<juce::String, juce::Image>* target;
    juce::File imageCacheFolder;
    float size;
};
