#pragma once

#include "AllocationCounting.h"
#include "LockCounting.h"

#include "engine/ZLProcessor.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace kestro::test
{
/** What the user does on the message thread while the audio thread plays: the action runs once
    the audio thread has finished block `block`, every `everyBlocks` blocks. */
struct MessageThreadAction
{
    int everyBlocks = 0;
    std::function<void (int block)> action;
    /** The audio thread plays on until the action ran this often (a slow action, a busy machine). */
    int atLeast = 0;
};

/** Runs a prepared processor's blocks on an audio thread of its own while the calling thread, the
    message thread, runs the message loop and whatever the user does meanwhile, as a real device
    does. Counts the allocations made inside processBlock on the audio thread and records the
    mutexes it locks. The audio thread is marked as such, as the device's thread marks itself. */
class AudioThreadRig
{
public:
    static constexpr int blockSize = 512;

    /** What one run saw. */
    struct Result
    {
        int blocks = 0;
        AllocationCounts allocations;
        /** Call stacks of the first allocations, for the failure message. */
        std::string stacks;
        /** Notifications the queue had to drop (it was full). */
        size_t droppedNotifications = 0;
        /** The mutexes processBlock asked for with a blocking lock. */
        std::vector<LockedMutex> locks;
    };

    /** Fills the incoming MIDI of a block, on the audio thread, before the block is counted. */
    using IncomingMidi = std::function<void (int block, juce::MidiBuffer& midi)>;
    explicit AudioThreadRig (ZLProcessor& processor);

    /** Runs numBlocks blocks (more while the user's action has not run often enough), pausing
        about pauseMs between two of them so the message thread keeps up, and returns what the
        audio thread allocated. */
    Result run (int numBlocks, const IncomingMidi& incoming = {}, const MessageThreadAction& user = {},
                int pauseMs = 1);

private:
    ZLProcessor& processor;
};
} // namespace kestro::test
