#pragma once

#include "engine/ZLPopupType.h"
#include "persistence/ZLPresetManager.h"

/** Imports one pack archive on the pool. It works on files and on copies made when the import began;
    every change to the preset manager is posted to the message thread. */
class ImportPackJob : public juce::ThreadPoolJob
{
public:
    /** What the job needs of the manager, copied on the message thread. */
    struct Snapshot
    {
        ZLPresetIdSet factoryIds;
        juce::StringArray packNames;
        juce::File userFolder, imageCacheFolder;
        std::function<void()> onStarted, onFinished;
    };

    ImportPackJob (ZLPresetManager::Poster post, juce::URL source, Snapshot snapshot);

    /** Pool thread only. */
    JobStatus runJob() override;

    /** The text of the import-failure popup when presets of an archive could not be read: how many
        of those offered, and, when none could, that the pack was not added. Empty when none was
        refused. */
    static juce::String describeRefusedPresets (int refused, int offered);

private:
    void setProgress (double progress);
    void fail (ZLPopupType popup, const juce::String& text);

    ZLPresetManager::Poster post;
    juce::URL source;
    Snapshot snapshot;
};
