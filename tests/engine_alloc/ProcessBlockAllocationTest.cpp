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

TEST (ProcessBlockAllocation, WorstCaseLoadAllocatesNothing)
{
    // Six riffs of 128 notes at "1/64" and 200 BPM, stutter 8 and a bend on every step, 64
    // incoming events per block.
    ProcessorHarness harness;
    auto& manager = harness.manager();
    manager.setGategridMode (ZLManager::GategridMode::poly);
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        auto& riff = manager.getRiff (r);
        riff.setNoteLength (ZLNoteLength::sixtyFourth);
        const juce::ScopedLock sl (riff.getLock());
        riff.gategridBlocks.fill (1);
        riff.notes.clear();
        for (int i = 0; i < 128; ++i)
            riff.notes.push_back ({(uint16_t) (i * 25), 25, (uint8_t) (40 + (i * 7) % 48), 0, 0, 0});
        riff.bends.clear();
        for (int s = 0; s < 32; ++s)
        {
            riff.steps[(size_t) s] = ZLStep{100, 8, false, false};
            riff.bends.push_back ({(uint8_t) s, 1, (uint8_t) (s % 13), 12});
        }
    }
    harness.playhead().setTempo (200.0);
    harness.playhead().setPlaying (true, false);

    juce::MidiBuffer incoming;
    for (int i = 0; i < 64; ++i)
        incoming.addEvent (i % 2 == 0 ? juce::MidiMessage::noteOn (1, 40 + i % 40, (uint8_t) 100)
                                      : juce::MidiMessage::noteOff (1, 40 + i % 40),
                           i * 8);

    for (int i = 0; i < 4; ++i)
        harness.runBlock (incoming); // the first blocks after the start post notifications

    int total = 0;
    for (int i = 0; i < 200; ++i) // more than a whole pass over the 32 steps
        total += allocationsOfOneBlock (harness, incoming);
    EXPECT_EQ (total, 0);
}
