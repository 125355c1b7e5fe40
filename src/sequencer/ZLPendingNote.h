#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

/** One held note of the emission engine. Copying copies the note-on message's data. */
struct ZLPendingNote
{
    bool active = false;
    juce::MidiMessage message; // the note-on that started it; the note-off reads it back
    int32_t stepsLeft = 0;     // step starts still to pass before the last step
    int32_t gate = 0;          // 0: ends at end; > 0 share of the last step; < 0 legato overshoot
    int32_t counter = 0;       // samples counted inside the last step
    uint16_t start = 0;        // hundredths
    uint16_t end = 0;          // hundredths
};
