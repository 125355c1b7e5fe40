#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Placeholder for one riff's gate grid until the sequencer panel lands; it keeps only the suspension of
    its playback painting. */
class ZLGategridView : public juce::Component
{
public:
    ZLGategridView() = default;

    /** True stops the per-frame playback repaints; false resumes them when they were stopped. */
    void setPlaybackPaintingSuspended (bool suspended) { playbackPaintingSuspended = suspended; }
    bool isPlaybackPaintingSuspended() const noexcept { return playbackPaintingSuspended; }

private:
    bool playbackPaintingSuspended = false;
};
