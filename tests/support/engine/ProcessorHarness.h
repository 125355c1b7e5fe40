#pragma once

#include "engine/ZLProcessor.h"

#include <memory>
#include <vector>

namespace kestro::test
{
/** A MIDI event at a sample position counted from the start of a run. */
struct TimedMidiEvent
{
    int64_t sample = 0;
    juce::MidiMessage message;
};

/** A headless host: one stand-alone ZLProcessor prepared at 44100 Hz, 512 samples per
    block and 120 BPM, driven block by block the way the stand-alone player drives it
    (callback lock held, silent input, MIDI at positions 0 to n - 1). */
class ProcessorHarness
{
public:
    static constexpr double sampleRate = 44100.0;
    static constexpr int blockSize = 512;

    ProcessorHarness();
    ~ProcessorHarness();

    ZLProcessor& processor() noexcept { return *proc; }
    ZLPlayhead& playhead() noexcept { return proc->getPlayhead(); }
    ZLManager& manager() noexcept { return proc->getManager(); }

    /** Runs numBlocks blocks. Incoming events are timed in samples from the start of
        this run (they need not be sorted; events past the last block are ignored).
        Returns every event the processor emitted, timed the same way, in order. */
    std::vector<TimedMidiEvent> run (int numBlocks, const std::vector<TimedMidiEvent>& incoming = {});

    /** Runs one block with exactly these events (positions inside the block); returns the
        emitted buffer as the processor left it. */
    const juce::MidiBuffer& runBlock (const juce::MidiBuffer& incoming);

    /** The audio of the last block. */
    const juce::AudioBuffer<float>& lastAudio() const noexcept { return audio; }

private:
    std::unique_ptr<ZLProcessor> proc;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
};
} // namespace kestro::test
