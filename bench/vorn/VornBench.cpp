// Writing and reading a document the size of a full saved state: six riffs of 128 steps and 128
// notes, 24 remix slots of six riffs each, and about 200 scalar properties.

#include "persistence/StepNoteArrays.h"
#include "vorn/Vorn.h"

#include <benchmark/benchmark.h>

namespace
{
// Times three jobs on one synthetic document: writing it, reading it back, and rewriting it behind
// a four-byte tag. makeRiffs supplies fixed data, writeState turns it into bytes through
// writeRiff, and readState walks the same ids through readRiff. The two halves agree only through
// the ids and counts declared here, so an id, a type or a scalar flag changed on one side has to
// change on the other. The reader folds what it decodes into a checksum, which keeps the work
// observable and is not compared with anything.
constexpr int numRiffs = 6;
constexpr int numRemixSlots = 24;
constexpr int scalarsAtRoot = 50;
constexpr int scalarsPerRiff = 25;

constexpr uint32_t remixesId = vorn::fnv1a ("remixes");
constexpr uint32_t slotDataId = vorn::fnv1a ("patternData");
constexpr uint32_t slotActiveId = vorn::fnv1a ("active");
constexpr uint32_t stepsId = 0x2C35B134u;
constexpr uint32_t notesId = 0x83815ECAu;

// Adds the riff number to the hash of the prefix instead of hashing a complete name, so riffs 0 to
// 5 get six consecutive ids: riff 2 has the prefix's hash plus 2.
uint32_t riffId (int riff)
{
    return vorn::fnv1a ("sequencer-") + static_cast<uint32_t> (riff);
}
// The index is converted to unsigned for the product, which therefore wraps modulo 2^32 instead of
// overflowing an int. The multiplier is odd, so different indexes give different ids; riffs use 0
// to 24 and the root 1000 to 1049.
uint32_t scalarId (int index)
{
    return vorn::fnv1a ("scalar") ^ static_cast<uint32_t> (index * 2654435761u);
}

struct Riff
{
    std::array<ZLStep, 128> steps{};
    vorn::NoteList notes;
};

// Derives each value from the indexes alone, so every run measures the same document. Step 10 of
// riff 2, for example, becomes {72, 3, true, false}: 70 + 2, 1 + 2, and 10 is a multiple of 5 but
// not of 7.
std::array<Riff, numRiffs> makeRiffs()
{
    std::array<Riff, numRiffs> riffs;
    for (int r = 0; r < numRiffs; ++r)
    {
        for (int i = 0; i < 128; ++i)
        {
            riffs[(size_t) r].steps[(size_t) i] = {static_cast<uint8_t> ((i * 7 + r) % 128),
                                                   static_cast<uint8_t> (1 + i % 8), i % 5 == 0, i % 7 == 0};
            riffs[(size_t) r].notes.push_back (
                {static_cast<uint16_t> (i * 25), static_cast<uint16_t> (50 + i),
                 static_cast<uint8_t> (36 + (i + r) % 48), 0, static_cast<uint8_t> (i % 3 == 0), 0});
        }
    }
    return riffs;
}

void writeRiff (vorn::Writer& riffElement, const Riff& riff, bool withScalars)
{
    {
        // The scope ends this child's writer before the notes element is opened on the same
        // parent.
        auto steps = riffElement.element ({stepsId});
        vorn::writeStepsArray (steps, vorn::patternArrayId, riff.steps.data(), riff.steps.size());
    }
    {
        auto notes = riffElement.element ({notesId});
        vorn::writeNotes (riff.notes, notes);
    }
    if (withScalars)
    {
        for (int i = 0; i < scalarsPerRiff; ++i)
        {
            // The 25 scalars cycle through five types, five of each. readRiff repeats this switch,
            // and both must pick the same type for the same i.
            switch (i % 5)
            {
                case 0:
                    riffElement.writeProperty<uint8_t> ({scalarId (i)}, static_cast<uint8_t> (i));
                    break;
                case 1:
                    riffElement.writeProperty<bool> ({scalarId (i)}, true);
                    break;
                case 2:
                    riffElement.writeProperty<int> ({scalarId (i)}, -i * 1000);
                    break;
                case 3:
                    riffElement.writeProperty<double> ({scalarId (i)}, i * 0.5);
                    break;
                default:
                    riffElement.writeProperty<juce::String> ({scalarId (i)}, "value " + juce::String (i));
                    break;
            }
        }
    }
}

// One remix slot: the six riffs as a nested document carried in a record field.
juce::MemoryBlock makeSlotData (const std::array<Riff, numRiffs>& riffs)
{
    juce::MemoryOutputStream out (256);
    {
        // The inner scope destroys the slot's writer before the bytes are copied out, so anything
        // it still writes on destruction is in the returned block.
        vorn::Writer slot (out);
        for (int r = 0; r < numRiffs; ++r)
        {
            auto riffElement = slot.element ({riffId (r)});
            writeRiff (riffElement, riffs[(size_t) r], false);
        }
    }
    return out.getMemoryBlock();
}

void writeState (juce::OutputStream& out, const std::array<Riff, numRiffs>& riffs)
{
    vorn::Writer root (out);
    for (int i = 0; i < scalarsAtRoot; ++i)
        root.writeProperty<uint16_t> ({scalarId (1000 + i)}, static_cast<uint16_t> (i * 300));

    for (int r = 0; r < numRiffs; ++r)
    {
        auto riffElement = root.element ({riffId (r)});
        writeRiff (riffElement, riffs[(size_t) r], true);
    }

    root.writeRecordArray (remixesId, numRemixSlots,
                           [&] (vorn::RecordWriter& record, size_t)
                           {
                               // each slot's riffs are serialized on every save, like the real state
                               record.writeField<bool> ({slotActiveId}, true);
                               // The slot index is unused, so all 24 slots carry equal bytes, yet
                               // each is built anew: 144 riff writes on top of the six at the
                               // root.
                               record.writeField<juce::MemoryBlock> ({slotDataId}, makeSlotData (riffs));
                           });
}

int64_t readRiff (const vorn::Reader& riffElement, bool withScalars)
{
    int64_t checksum = 0;
    std::array<ZLStep, 128> steps{};
    vorn::readStepsArray (riffElement.elementById (stepsId), vorn::patternArrayId, steps);
    vorn::NoteList notes;
    vorn::readNotes (notes, riffElement.elementById (notesId));
    // One step's volume and the note count stand for the two arrays in the checksum; summing every
    // entry would add work that is not decoding.
    checksum += steps[5].volume + (int64_t) notes.size();

    if (withScalars)
    {
        for (int i = 0; i < scalarsPerRiff; ++i)
        {
            switch (i % 5)
            {
                case 0:
                    checksum += riffElement.readProperty<uint8_t> ({scalarId (i)}, 0);
                    break;
                case 1:
                    checksum += riffElement.readProperty<bool> ({scalarId (i)}, false);
                    break;
                case 2:
                    checksum += riffElement.readProperty<int> ({scalarId (i)}, 0);
                    break;
                case 3:
                    // The cast drops the fraction, so i = 3 adds 1 for its stored 1.5. That is
                    // enough for a sum that only has to depend on the value.
                    checksum += (int64_t) riffElement.backend().readProperty<double> (scalarId (i), 0.0);
                    break;
                default:
                    checksum += riffElement.readProperty<juce::String> ({scalarId (i)}, {}).length();
                    break;
            }
        }
    }
    return checksum;
}

int64_t readState (const void* data, size_t size)
{
    // Reads the caller's bytes in place without a copy, so they must stay alive until this
    // function returns.
    juce::MemoryInputStream in (data, size, false);
    vorn::Reader root (in);
    int64_t checksum = 0;

    for (int i = 0; i < scalarsAtRoot; ++i)
        checksum += root.backend().readProperty<uint16_t> (scalarId (1000 + i), 0);

    for (int r = 0; r < numRiffs; ++r)
        checksum += readRiff (root.elementById (riffId (r)), true);

    root.readRecordArray (remixesId,
                          [&] (size_t, const vorn::RecordReader& record)
                          {
                              bool active = false;
                              juce::MemoryBlock slotData;
                              record.readField<bool> ({slotActiveId}, active, false);
                              record.readField<juce::MemoryBlock> ({slotDataId}, slotData, {});

                              // The nested stream borrows slotData, which is why the block, the
                              // stream and the reader all live inside one callback.
                              juce::MemoryInputStream slotStream (slotData, false);
                              vorn::Reader slot (slotStream);
                              for (int r = 0; r < numRiffs; ++r)
                                  checksum += readRiff (slot.elementById (riffId (r)), false);
                          });
    return checksum;
}

juce::MemoryBlock writeFullState()
{
    // Built on the first call and kept, so later calls pay only for the writing. The benchmarks
    // call this before their timed loops.
    static const auto riffs = makeRiffs();
    juce::MemoryOutputStream out;
    writeState (out, riffs);
    return out.getMemoryBlock();
}

void writeFullStateBenchmark (benchmark::State& state)
{
    const auto riffs = makeRiffs();
    const auto size = writeFullState().getSize();
    // Sized from a trial write with 1024 bytes to spare, so that growing the buffer stays out of
    // the timing.
    juce::MemoryOutputStream out (size + 1024);

    for (auto _ : state)
    {
        // Rewinds the stream but keeps its memory, so each pass overwrites the same buffer.
        out.reset();
        writeState (out, riffs);
        benchmark::DoNotOptimize (out.getData());
    }
    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (size));
    state.counters["documentBytes"] = static_cast<double> (size);
}

void readFullStateBenchmark (benchmark::State& state)
{
    const auto document = writeFullState();
    for (auto _ : state)
        benchmark::DoNotOptimize (readState (document.getData(), document.getSize()));
    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) *
                             static_cast<int64_t> (document.getSize()));
    state.counters["documentBytes"] = static_cast<double> (document.getSize());
}

// What the preset manager does to change a preset's header bytes in place.
void rewriteHeaderBenchmark (benchmark::State& state)
{
    const auto document = writeFullState();
    juce::MemoryOutputStream out (document.getSize() + 64);
    for (auto _ : state)
    {
        // A new stream each pass starts again at the first byte; it borrows the document rather
        // than copying it.
        juce::MemoryInputStream in (document, false);
        // Has to come before the tree is built, because the tree is handed this stream in its
        // constructor.
        out.reset();
        vorn::SerializationV2Detail::ElementTree tree (in, out);
        tree.computeSize();
        out.write ("zlst", 4);
        tree.writeTo (out);
        benchmark::DoNotOptimize (out.getData());
    }
    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) *
                             static_cast<int64_t> (document.getSize()));
}
} // namespace

BENCHMARK (writeFullStateBenchmark)->Unit (benchmark::kMicrosecond);
BENCHMARK (readFullStateBenchmark)->Unit (benchmark::kMicrosecond);
BENCHMARK (rewriteHeaderBenchmark)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
