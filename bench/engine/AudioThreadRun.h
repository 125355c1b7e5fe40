#pragma once

#include "engine/ZLProcessor.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace kestro::bench
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
/** The real-time period of one block: 11.61 ms. */
constexpr double blockPeriodSeconds = blockSize / sampleRate;

/** Blocks to run: 20,000, or KESTRO_BENCH_BLOCKS (a short run under callgrind). */
int blocksToRun (int defaultBlocks = 20000);

/** A prepared stand-alone processor at 44.1 kHz and 512 samples. */
std::unique_ptr<ZLProcessor> makeProcessor();

/** Six riffs of 128 notes at "1/64" and 200 BPM, stutter 8 and a bend on every step, every gate
    block open, heard through the preview synthesiser: the most one block ever has to do. */
void loadWorstCase (ZLProcessor& processor);

/** The time of every block of a run, and what the caller marked. */
struct BlockTimes
{
    /** Wall-clock time of each block: what the device waits for. */
    std::vector<double> seconds;
    /** The audio thread's own processor time of each block: without the time the system gave
        other programs meanwhile (this machine is shared). */
    std::vector<double> cpuSeconds;
    std::vector<char> marked;
    /** How long each block waited for the callback lock before it ran: a device's deadline covers
        the wait and the block. */
    std::vector<double> waitSeconds;
    /** The longest wait for the callback lock before a block (the player's wait). */
    double longestCallbackLockWait = 0.0;
    /** Whether the audio thread got real-time scheduling: paced runs ask for it; back-to-back runs
        and runs where it is not allowed use normal priority. */
    bool realtime = false;

    /** Over every block, or over the marked ones only; of the wall-clock or the processor times. */
    double mean (bool markedOnly = false, bool cpu = false) const;
    double percentile (double p, bool markedOnly = false, bool cpu = false) const;
    double worst (bool markedOnly = false, bool cpu = false) const;
    size_t count (bool markedOnly = false) const;
};

/** Raises the calling thread to first-in-first-out real-time scheduling, as an audio device's own
    thread runs: other programs then cannot push a block aside, and a lock holder the block waits
    for inherits its priority (the framework's locks inherit priority). False when not allowed. */
bool becomeRealtime();

/** The calling thread's own processor time, in seconds. */
double threadCpuSeconds();

/** How a run spaces its blocks. */
enum class Pace
{
    backToBack, // as fast as the machine goes
    realPeriod  // one block every 11.61 ms, as a device asks
};

/** What to do around each block, on the audio thread. */
struct BlockHooks
{
    /** Fills the block's incoming MIDI before the block is timed. */
    std::function<void (int block, juce::MidiBuffer& midi)> fillMidi;
    /** After the block: whether to mark it (a loop boundary, say). */
    std::function<bool (ZLProcessor& processor)> mark;
    /** Counted up when the audio thread asks for the callback lock and again when it has let go
        of it: odd while a block runs. */
    std::atomic<uint64_t>* activity = nullptr;
    /** Just before the audio thread asks for the callback lock. */
    std::function<void()> asking;
    /** After the block: how long the audio thread waited for the callback lock before it. */
    std::function<void (double seconds)> waited;
};

/** Runs the blocks on an audio thread of its own, taking the callback lock as the player does, while
    this thread runs the message loop and whileWaiting (the user's work) over and over. */
BlockTimes runOnAudioThread (ZLProcessor& processor, int blocks, Pace pace, const BlockHooks& hooks = {},
                             const std::function<void()>& whileWaiting = {});

/** Google Benchmark counters of a run, as fractions of the block period. */
void reportFractions (benchmark::State& state, const BlockTimes& times, bool markedOnly,
                      const char* prefix = "");
} // namespace kestro::bench
