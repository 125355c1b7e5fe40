#pragma once

#include "persistence/ZLPackArchive.h"
#include "persistence/ZLPresetManager.h"

/** Writes one pack archive on the pool from what the message thread gathered when the export began.
    The archive is made in memory and replaces the target only once it is whole. */
class ExportPackJob : public juce::ThreadPoolJob
{
public:
    ExportPackJob (ZLPresetManager::Poster post, ZLPackArchive::Contents contents, juce::File target,
                   std::function<void()> onDone);

    /** Pool thread only. */
    JobStatus runJob() override;

private:
    ZLPresetManager::Poster post;
    ZLPackArchive::Contents contents;
    juce::File target;
    std::function<void()> onDone;
};
