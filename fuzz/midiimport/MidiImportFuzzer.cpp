// Feeds arbitrary bytes to the MIDI import reader. Any file may be refused, but whatever it gives back
// must fit a riff: at most 128 notes, each inside the 32-step grid and at least one hundredth long.

#include "sequencer/ZLMidiImportReader.h"

#include <cstdlib>

namespace
{
// Runs each input through the importer twice with different arguments and aborts when a readable
// result breaks a limit, which the fuzzer then records as a crash. A refused file passes at once,
// since its other fields carry no promise. When a seed folder is named, seedFile also builds small
// valid MIDI files there as a starting corpus.
void check (const ZLMidiImport& result)
{
    if (!result.readable)
        return;
    if (result.notes.size() > (size_t) ZLMidiImportReader::maxNotes || result.skipped < 0 ||
        result.stepCount < 16 || result.stepCount > 32)
        std::abort();
    for (const auto& r : result.notes)
        if (r.note.length < 1 || r.note.start + r.note.length > ZLMidiImportReader::gridEnd)
            std::abort();
}

juce::MemoryBlock seedFile (int tpq, int numerator, int exponent, int notes, int spacing)
{
    juce::MidiMessageSequence seq;
    seq.addEvent (juce::MidiMessage::timeSignatureMetaEvent (numerator, 1 << exponent), 0);
    for (int i = 0; i < notes; ++i)
    {
        // The velocity runs from 1 to 127 and never reaches 0, because a note-on with velocity 0
        // counts as a note-off.
        seq.addEvent (juce::MidiMessage::noteOn (1 + i % 3, 40 + (i * 7) % 50, (juce::uint8) (1 + i % 127)),
                      i * spacing);
        // The extra tick keeps every note longer than zero: a spacing of 1 gives 0 + 1.
        seq.addEvent (juce::MidiMessage::noteOff (1 + i % 3, 40 + (i * 7) % 50),
                      i * spacing + spacing / 2 + 1);
    }
    juce::MidiFile file;
    file.setTicksPerQuarterNote (tpq);
    file.addTrack (seq);
    // The same track again doubles each note, so the 200-note seed holds 400, well past the limit
    // of 128.
    file.addTrack (seq);
    juce::MemoryOutputStream out;
    file.writeTo (out, 1);
    return out.getMemoryBlock();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    if (auto* folder = std::getenv ("KESTRO_FUZZ_SEED_DIR"))
    {
        const juce::File dir ((juce::String (folder)));
        dir.createDirectory();
        const int seeds[][5] = {
            {96, 4, 2, 16, 24}, {480, 3, 2, 40, 120}, {1, 7, 3, 200, 1}, {960, 6, 3, 8, 4000}};
        int index = 0;
        for (const auto& s : seeds)
        {
            const auto data = seedFile (s[0], s[1], s[2], s[3], s[4]);
            dir.getChildFile ("seed" + juce::String (index++) + ".mid")
                .replaceWithData (data.getData(), data.getSize());
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    check (ZLMidiImportReader::read (data, size, 9, 32));
    // The size picks a value from 0 to 13, so the same bytes always repeat the same call.
    check (ZLMidiImportReader::read (data, size, (uint8_t) (size % 14), 16));
    return 0;
}
