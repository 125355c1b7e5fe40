#include <gtest/gtest.h>

#include "support/engine/ProcessorHarness.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Counts heap allocations made by the thread that switched counting on. Lives in its own test
// program because it replaces the global operator new for everything linked with it.
namespace
{
thread_local bool countingOnThisThread = false;
std::atomic<int> allocations{0};

void* allocate (std::size_t size)
{
    if (countingOnThisThread)
        allocations.fetch_add (1);
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

/** Counts allocations of this thread for its lifetime. */
struct AllocationCounter
{
    AllocationCounter()
    {
        allocations = 0;
        countingOnThisThread = true;
    }
    ~AllocationCounter() { countingOnThisThread = false; }
    int count() const { return allocations.load(); }
};
} // namespace

void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}

using kestro::test::ProcessorHarness;

namespace
{
int allocationsOfOneBlock (ProcessorHarness& harness, const juce::MidiBuffer& incoming)
{
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    midi.addEvents (incoming, 0, ProcessorHarness::blockSize, 0);
    juce::AudioBuffer<float> audio (2, ProcessorHarness::blockSize);

    const juce::ScopedLock sl (harness.processor().getCallbackLock());
    const AllocationCounter counter;
    harness.processor().processBlock (audio, midi);
    return counter.count();
}
} // namespace

TEST (ProcessBlockAllocation, CountingOperatorNewSeesAllocations)
{
    const AllocationCounter counter;
    auto p = std::make_unique<int> (3);
    EXPECT_EQ (counter.count(), 1);
}

TEST (ProcessBlockAllocation, SteadyBlocksAllocateNothing)
{
    ProcessorHarness harness;
    juce::MidiBuffer incoming;
    for (int i = 0; i < 16; ++i)
        incoming.addEvent (juce::MidiMessage::noteOn (1 + i % 16, 40 + i, 0.7f), i * 31);
    incoming.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 300);
    incoming.addEvent (juce::MidiMessage::pitchWheel (1, 9000), 511);

    struct Case
    {
        const char* what;
        bool playing;
        bool withMidi;
    };
    const Case cases[] = {
        {"stopped, empty", false, false},
        {"stopped, MIDI", false, true},
        {"playing, empty", true, false},
        {"playing, MIDI", true, true},
    };

    for (const auto& c : cases)
    {
        harness.playhead().setPlaying (c.playing, false);
        const juce::MidiBuffer none;
        const auto& in = c.withMidi ? incoming : none;

        harness.runBlock (in); // the first block after a change may post notifications
        EXPECT_EQ (allocationsOfOneBlock (harness, in), 0) << c.what;
        EXPECT_EQ (allocationsOfOneBlock (harness, in), 0) << c.what;
    }
}
