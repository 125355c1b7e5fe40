/*
 * Answers a hosted instrument's position queries from the program's own transport, reading it
 * afresh each time and keeping no copy.
 */
#include "app/ZLHostedPluginPlayhead.h"

#include "engine/ZLPlayhead.h"

// Only the address is kept, so the given play head must outlive this object.
ZLHostedPluginPlayhead::ZLHostedPluginPlayhead (const ZLPlayhead& p) noexcept
    : playhead (&p)
{
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ZLHostedPluginPlayhead::getPosition() const
{
    PositionInfo info;
    info.setTimeSignature (TimeSignature{});
    info.setBpm (playhead->getBpm());

    const auto position = playhead->getPositionSamples();
    info.setTimeInSamples (position);
    info.setIsPlaying (playhead->isPlaying() ||
                       (playhead->isKeyboardTriggerMode() && playhead->isKeyboardPlaying()));
    info.setIsRecording (false);
    info.setIsLooping (false);

    const auto samplesPerQuarter = playhead->getNoteLengthSamples (ZLNoteLength::quarter);
    const auto sampleRate = playhead->getSampleRate();
    // Guards both divisions. At 44100 Hz and 22050 samples per quarter, position 66150 gives 1.5
    // seconds and quarter 3.
    if (samplesPerQuarter > 0.0 && sampleRate > 0.0)
    {
        info.setTimeInSeconds ((double) position / sampleRate);
        info.setPpqPosition ((double) position / samplesPerQuarter);
    }

    return info;
}
