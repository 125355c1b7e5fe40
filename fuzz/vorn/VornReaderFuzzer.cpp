// Feeds arbitrary bytes to the document reader and the element tree. Damaged input may only end in
// the library's own errors (or the note list's overflow error); anything else is a finding.

#include "persistence/StepNoteArrays.h"
#include "vorn/Vorn.h"

#include <bitset>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{
// Lets readValues ask for a property as a scoped enum, whose one-byte storage can hold values
// other than the single named one.
enum class Mode : uint8_t
{
    first = 1
};

// The first two ids name elements in seed 2 only. headerId is the property rewriteThroughTree
// sets: seed 1 already holds three bytes under it, while seeds 0 and 2 do not write it.
constexpr uint32_t stepsElementId = 0x2C35B134u;
constexpr uint32_t notesElementId = 0x83815ECAu;
constexpr uint32_t headerId = 0x0630D5C9u;

// 0x01 and 0x02 are the fields seed 2 writes into its records, so readArrays finds real data under
// them.
constexpr uint32_t fieldIds[] = {0x2EE0698Fu, 0x72B9059Bu, 0xC1C42804u, 0x01u, 0x02u};

// Wrapping each read by itself lets the next one run after a failure. An exception of any other
// type passes through and ends the run.
template <typename Fn>
void guarded (Fn&& fn)
{
    try
    {
        fn();
    }
    catch (const vorn::SerializationError&)
    {
    }
    catch (const std::bad_alloc&)
    {
        // only the 128-note list raises this; real allocation failures abort under the sanitizer
    }
}

// Asks for the same id as every type in turn, however it was stored, so mismatches of type and
// length are exercised too. The results are dropped.
void readValues (const vorn::Reader& reader, uint32_t id)
{
    const auto& backend = reader.backend();
    guarded ([&] { reader.readProperty<bool> ({id}, false); });
    guarded ([&] { reader.readProperty<int> ({id}, 0); });
    guarded ([&] { reader.readProperty<uint8_t> ({id}, 0); });
    guarded ([&] { backend.readProperty<uint16_t> (id, 0); });
    guarded ([&] { backend.readProperty<uint64_t> (id, 0); });
    guarded ([&] { backend.readProperty<int8_t> (id, 0); });
    guarded ([&] { backend.readProperty<Mode> (id, Mode::first); });
    guarded ([&] { backend.readProperty<double> (id, 0.0); });
    guarded ([&] { reader.readProperty<juce::String> ({id}, {}); });
    guarded ([&] { backend.readProperty (id, std::pair<int, int>{}); });
    guarded ([&] { backend.readProperty (id, std::pair<uint8_t, uint8_t>{}); });
    guarded ([&] { backend.readProperty (id, std::array<uint8_t, 6>{}); });
    guarded ([&] { backend.readProperty (id, std::array<uint8_t, 24>{}); });
    guarded ([&] { reader.readProperty ({id}, std::array<uint8_t, 128>{}); });
    guarded ([&] { backend.readProperty (id, std::bitset<13>{}); });
    guarded ([&] { backend.readProperty (id, juce::Range<int>{}); });
    guarded (
        [&]
        {
            std::array<uint8_t, 3> bytes{};
            backend.readByteArray (id, bytes);
        });
    guarded ([&] { (void) (reader.hasElement ({id}) || reader.hasProperty ({id})); });
    guarded ([&] { reader.readBlob (id); });
}

// The callbacks of the tuple lists do nothing, since the decoding is what is under test. Some
// column types match the lists in seed 1, such as uint32_t, bool, uint8_t under 0x44444444.
void readArrays (const vorn::Reader& reader, uint32_t id)
{
    guarded ([&] { reader.backend().readTupleArray<uint8_t> (id, [] (size_t, std::tuple<uint8_t>) {}); });
    guarded (
        [&] {
            reader.readTupleList<uint32_t, bool, uint8_t> (
                id, [] (size_t, std::tuple<uint32_t, bool, uint8_t>) {});
        });
    guarded (
        [&] {
            reader.readTupleList<juce::String, uint8_t> (id,
                                                         [] (size_t, std::tuple<juce::String, uint8_t>) {});
        });
    guarded (
        [&]
        {
            reader.readTupleList<uint8_t, uint8_t, uint8_t> (
                id, [] (size_t, std::tuple<uint8_t, uint8_t, uint8_t>) {});
        });
    guarded (
        [&]
        {
            reader.readRecordArray (
                id,
                [] (size_t, const vorn::RecordReader& record)
                {
                    // The guards inside the callback keep a bad field from throwing out of it,
                    // which would end the whole array at the outer guard instead of moving on to
                    // the next field or record.
                    for (auto fieldId : fieldIds)
                    {
                        uint8_t byte = 0;
                        uint16_t word = 0;
                        bool flag = false;
                        juce::MemoryBlock block;
                        guarded ([&] { record.readField<uint8_t> ({fieldId}, byte, 0); });
                        guarded ([&] { record.readField<uint16_t> ({fieldId}, word, 0); });
                        guarded ([&] { record.readField<bool> ({fieldId}, flag, false); });
                        guarded ([&] { record.readField<juce::MemoryBlock> ({fieldId}, block, {}); });
                    }
                });
        });
    guarded (
        [&]
        {
            std::array<ZLStep, 128> steps{};
            vorn::readStepsArray (reader, id, steps);
        });
    guarded (
        [&]
        {
            vorn::NoteList notes;
            vorn::readNotes (notes, reader.elementById (id));
        });
}

// The ids of an element's children, taken from the bytes themselves so that mutated ids are
// looked up too. Stops at the first child a lookup does not lead past.
std::vector<uint32_t> childIds (const vorn::Reader& reader, const uint8_t* data, size_t size)
{
    // Declared outside the guard, so ids collected before a lookup throws are still returned.
    std::vector<uint32_t> found;
    guarded (
        [&]
        {
            const auto& backend = reader.backend();
            // The position is used as an index into data, so data must be the very bytes the
            // reader's stream was opened on, counted from their start.
            auto position = backend.getPayloadPosition();
            const auto end = position + backend.getPayloadSize();
            // The end check keeps the walk inside this element, the size check protects the direct
            // reads of data, and the cap of 32 limits the work per element.
            while (position + 4 <= end && position + 4 <= size && found.size() < 32)
            {
                uint32_t id = 0;
                // Ids are stored lowest byte first: C9 D5 30 06 gives 0x0630D5C9, which is
                // headerId. The cast comes before the shift so that a high byte of 0x80 or more
                // does not overflow a signed int.
                for (int i = 0; i < 4; ++i)
                    id |= static_cast<uint32_t> (data[position + (size_t) i]) << (8 * i);

                auto child = backend.findElement (id);
                auto next = child.payloadPosition + child.payloadSize();
                // The next position must lie beyond the current one, so the loop cannot stall or
                // go backwards, for instance when a repeated id leads the lookup to an earlier
                // child.
                if (!child.found || child.payloadPosition <= position || next <= position)
                    break;

                found.push_back (id);
                position = next;
            }
        });
    return found;
}

void readElement (const vorn::Reader& reader, const uint8_t* data, size_t size, int depth)
{
    // This id is fixed, so a lookup runs even on an element that yields no child ids.
    guarded ([&] { reader.backend().findElement (0xFFFFFFFFu); });

    for (auto id : childIds (reader, data, size))
    {
        readValues (reader, id);
        readArrays (reader, id);
        // The top call has depth 0 and the last recursion reaches depth 3, which makes four
        // levels. The full data is passed down because positions count from the start of the
        // document.
        if (depth < 3)
            guarded ([&] { readElement (reader.elementById (id), data, size, depth + 1); });
    }
}

void rewriteThroughTree (const uint8_t* data, size_t size)
{
    juce::MemoryInputStream in (data, size, false);
    juce::MemoryOutputStream out;
    try
    {
        vorn::SerializationV2Detail::ElementTree tree (in, out);
        // Guarded separately, so a tree that refuses the new property is still written back and
        // checked.
        guarded ([&] { tree.setProperty<3> (headerId, {1, 2, 3}); });
        // Setting the property can change how much the tree holds, so the sizes are computed after
        // it and before writing.
        tree.computeSize();
        out.setPosition (0);
        out.write ("zlst", 4);
        tree.writeTo (out);
    }
    catch (const vorn::SerializationError&)
    {
        // Refusing damaged input is a normal outcome, so there is nothing to compare.
        return;
    }

    // whatever the tree accepted and wrote back must be a document the reader accepts
    juce::MemoryInputStream again (out.getData(), out.getDataSize(), false);
    // readValues and childIds catch their own serialization errors, so what reaches this handler
    // comes from constructing the Reader.
    try
    {
        vorn::Reader reader (again);
        for (auto id : childIds (reader, static_cast<const uint8_t*> (out.getData()), out.getDataSize()))
            readValues (reader, id);
    }
    catch (const vorn::SerializationError&)
    {
        std::abort();
    }
}

// Seed documents written by the library itself.
void writeSeeds (const juce::File& folder)
{
    folder.createDirectory();
    auto save = [&] (int index, const std::function<void (vorn::Writer&)>& fill)
    {
        juce::MemoryOutputStream out;
        {
            // The inner scope destroys the writer before the bytes are saved, so anything its
            // destructor writes is included.
            vorn::Writer writer (out);
            fill (writer);
        }
        folder.getChildFile ("seed-" + juce::String (index))
            .replaceWithData (out.getData(), out.getDataSize());
    };

    save (0, [] (vorn::Writer&) {});
    save (1,
          [] (vorn::Writer& w)
          {
              w.writeProperty<bool> ({0x11111111u}, true);
              w.writeProperty<int> ({0x22222222u}, -300);
              w.writeProperty<juce::String> ({0x33333333u, 0x11111111u}, "seed text");
              w.writeProperty<double> ({0x33333333u, 0x22222222u}, 0.25);
              w.writeProperty ({0x33333333u, 0x33333333u}, std::pair<int, int> (1, 2));
              w.writeProperty ({headerId}, std::array<uint8_t, 3>{4, 5, 6});
              // 0x155 sets bits 0, 2, 4, 6 and 8 of the 13.
              w.writeProperty ({0x55555555u, 0x11111111u}, std::bitset<13> (0x155));
              w.writeTupleList<uint32_t, bool, uint8_t> (
                  0x44444444u, 2,
                  [] (size_t i) { return std::make_tuple (0x12345678u, i == 0, uint8_t (i)); });
              w.writeTupleList<juce::String, uint8_t> (
                  0x55555555u, 2,
                  [] (size_t i)
                  { return std::make_tuple (juce::String ("tag") + juce::String ((int) i), uint8_t (i)); });
              w.writeBlob (0x11111111u, juce::MemoryBlock ("blob", 4));
          });
    save (2,
          [] (vorn::Writer& w)
          {
              std::array<ZLStep, 128> steps{};
              vorn::NoteList notes;
              for (int i = 0; i < 8; ++i)
                  notes.push_back ({static_cast<uint16_t> (i * 400), 100, static_cast<uint8_t> (60 + i), 0,
                                    (uint8_t) (i & 1), 0});

              // Each child sits in its own scope, so the steps element is closed before the notes
              // element opens, and both before riff writes its records.
              auto riff = w.element ({0x11111111u});
              {
                  auto stepsElement = riff.element ({stepsElementId});
                  vorn::writeStepsArray (stepsElement, vorn::patternArrayId, steps.data(), 16);
              }
              {
                  auto notesElement = riff.element ({notesElementId});
                  vorn::writeNotes (notes, notesElement);
              }
              riff.writeRecordArray (0x22222222u, 2,
                                     [] (vorn::RecordWriter& r, size_t i)
                                     {
                                         r.writeField<uint16_t> ({0x01u}, static_cast<uint16_t> (i * 1000));
                                         r.writeField<juce::MemoryBlock> ({0x02u},
                                                                          juce::MemoryBlock ("nested", 6));
                                     });
          });
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Without the variable no seeds are written and fuzzing starts directly.
    if (auto* folder = std::getenv ("VORN_FUZZ_SEED_DIR"))
        writeSeeds (juce::File (juce::String (folder)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    {
        // The stream refers to data without copying it.
        juce::MemoryInputStream in (data, size, false);
        guarded ([&] { readElement (vorn::Reader (in), data, size, 0); });
    }
    rewriteThroughTree (data, size);
    return 0;
}
