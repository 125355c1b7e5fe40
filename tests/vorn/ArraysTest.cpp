/*
 * Tests how the vorn writer and reader store arrays of records, arrays of tuples, and blobs. Some
 * tests compare written bytes with bytes built by hand, others feed a document to a reader and
 * check what its callbacks receive, and several do both. A record is a 64-bit byte count followed
 * by fields with an id, a length and a kind, so fields can be looked up or skipped. Tuples of
 * plain numbers are packed one after another, so the reader has to name the same member types as
 * the writer.
 */
#include "VornTestSupport.h"

#include <stdexcept>

using namespace vorntest;

namespace
{
constexpr uint32_t arrayId = 0x01020304u;

// The expected bytes of one field are a header of 4 + 4 + 1 = 9 bytes and then the payload. The
// length counts the payload alone, so field (1, 2, {7}) is 10 bytes long and stores a length of 1.
Bytes field (uint32_t fieldId, uint8_t kind, const Bytes& payload)
{
    return ByteBuilder().u32 (fieldId).u32 (payload.size()).u8 (kind).raw (payload);
}

// The count is in bytes, not in fields, and leaves out its own 8 bytes: a single 10-byte field
// gives a count of 10 and 18 bytes in all.
Bytes record (const Bytes& fields)
{
    return ByteBuilder().u64 (fields.size()).raw (fields);
}

// Neither value is 0, so a member that came back zeroed would not pass the round trip.
enum class Zone : uint8_t
{
    low = 1,
    high = 2
};
} // namespace

TEST (RecordArrays, EmptyArrayHasNoRecords)
{
    // With a count of 0 the element is still written, with an empty payload, so a reader finds an
    // empty array and not a missing one.
    auto bytes = writeDocument ([] (vorn::Writer& w)
                                { w.writeRecordArray (arrayId, 0, [] (vorn::RecordWriter&, size_t) {}); });
    EXPECT_EQ (rootPayload (bytes), arrayElement (arrayId, 24, {}));

    OpenDocument doc (bytes);
    int calls = 0;
    doc.reader.readRecordArray (arrayId, [&] (size_t, const vorn::RecordReader&) { ++calls; });
    EXPECT_EQ (calls, 0);
}

TEST (RecordArrays, FieldsAreLaidOutWithBackPatchedLengths)
{
    juce::MemoryBlock block ("xyz", 3);
    auto bytes = writeDocument (
        [&] (vorn::Writer& w)
        {
            w.writeRecordArray (arrayId, 1,
                                [&] (vorn::RecordWriter& r, size_t)
                                {
                                    r.writeField<uint8_t> ({1}, 7);
                                    r.writeField<uint16_t> ({2}, 5);
                                    r.writeField<bool> ({3}, true);
                                    r.writeField<juce::MemoryBlock> ({4}, block);
                                });
        });

    // uint8 and uint16 share kind 2 and differ only in length. The block's payload has two bytes
    // ahead of its text, the second equal to the text's length. Together the fields take 10 + 11 +
    // 10 + 14 = 45 bytes, a count that is known only once the callback has run.
    auto fields = concat (
        {field (1, 2, {7}), field (2, 2, {5, 0}), field (3, 0, {1}), field (4, 129, {1, 3, 'x', 'y', 'z'})});
    EXPECT_EQ (rootPayload (bytes), arrayElement (arrayId, 24, record (fields)));
}

TEST (RecordArrays, FewAndManyFieldsReadTheSame)
{
    // three fields are scanned, eight are sorted and searched; ids in falling order to make sorting matter
    for (size_t fieldCount : {3u, 8u, 40u})
    {
        auto bytes = writeDocument (
            [&] (vorn::Writer& w)
            {
                // Field f of record i has the id 1000 - f and the value f + 10 * i, so values from
                // the wrong field or the wrong record would show. The largest is 39 + 10 = 49,
                // which fits a byte.
                w.writeRecordArray (arrayId, 2,
                                    [&] (vorn::RecordWriter& r, size_t i)
                                    {
                                        for (size_t f = 0; f < fieldCount; ++f)
                                            r.writeField<uint8_t> ({static_cast<uint32_t> (1000 - f)},
                                                                   static_cast<uint8_t> (f + 10 * i));
                                    });
            });

        OpenDocument doc (bytes);
        std::vector<std::vector<uint8_t>> seen;
        doc.reader.readRecordArray (arrayId,
                                    [&] (size_t index, const vorn::RecordReader& r)
                                    {
                                        EXPECT_EQ (index, seen.size());
                                        std::vector<uint8_t> values;
                                        for (size_t f = 0; f < fieldCount; ++f)
                                        {
                                            uint8_t v = 0;
                                            // 255 is not among the stored values, so a field that
                                            // was not found cannot pass for a real one.
                                            r.readField<uint8_t> ({static_cast<uint32_t> (1000 - f)}, v, 255);
                                            values.push_back (v);
                                        }
                                        uint8_t missing = 0;
                                        // The lowest id stored is 1000 - 39 = 961, so this lookup
                                        // has to end in the default.
                                        r.readField<uint8_t> ({5}, missing, 77);
                                        EXPECT_EQ (missing, 77);
                                        seen.push_back (values);
                                    });

        ASSERT_EQ (seen.size(), 2u) << fieldCount;
        for (size_t i = 0; i < 2; ++i)
            for (size_t f = 0; f < fieldCount; ++f)
                EXPECT_EQ (seen[i][f], f + 10 * i) << fieldCount << " fields, record " << i;
    }
}

TEST (RecordArrays, FieldLengthRules)
{
    // One stored field, a way to read it, and the expected result: the value as text, or the
    // message of the error thrown.
    struct Case
    {
        const char* name;
        Bytes storedField;
        std::function<std::string (const vorn::RecordReader&)> read;
        std::string outcome;
    };

    // Integers need their exact length and raise otherwise. A bool is more lenient: two bytes are
    // accepted, and with none the result equals the default passed in. The stored kind plays no
    // part, and an empty key is an error instead of giving the default.
    const Case cases[] = {
        {"uint8 of 2 bytes", field (1, 2, {1, 2}),
         [] (const vorn::RecordReader& r)
         {
             uint8_t v;
             r.readField<uint8_t> ({1}, v, 0);
             return std::to_string (v);
         },
         "wrong property size"},
        {"uint16 of 1 byte", field (1, 2, {1}),
         [] (const vorn::RecordReader& r)
         {
             uint16_t v;
             r.readField<uint16_t> ({1}, v, 0);
             return std::to_string (v);
         },
         "wrong property size"},
        {"bool of 2 bytes", field (1, 0, {1, 0}),
         [] (const vorn::RecordReader& r)
         {
             bool v;
             r.readField<bool> ({1}, v, false);
             return std::to_string (v);
         },
         "1"},
        {"bool of 0 bytes", field (1, 0, {}),
         [] (const vorn::RecordReader& r)
         {
             bool v;
             r.readField<bool> ({1}, v, true);
             return std::to_string (v);
         },
         "1"},
        {"kind is not checked", field (1, 0, {9}),
         [] (const vorn::RecordReader& r)
         {
             uint8_t v;
             r.readField<uint8_t> ({1}, v, 0);
             return std::to_string (v);
         },
         "9"},
        {"block", field (1, 129, {1, 2, 'h', 'i'}),
         [] (const vorn::RecordReader& r)
         {
             juce::MemoryBlock v;
             r.readField<juce::MemoryBlock> ({1}, v, {});
             return v.toString().toStdString();
         },
         "hi"},
        {"empty key", field (1, 2, {1}),
         [] (const vorn::RecordReader& r)
         {
             uint8_t v;
             r.readField<uint8_t> ({}, v, 0);
             return std::to_string (v);
         },
         "wrong element id"},
    };

    for (const auto& c : cases)
    {
        auto bytes = document (arrayElement (arrayId, 24, record (c.storedField)));
        OpenDocument doc (bytes);
        std::string outcome;
        try
        {
            // An error thrown by the read passes out through the callback and readRecordArray to
            // the catch below. If the callback were not called at all, the outcome would stay
            // empty and match no case.
            doc.reader.readRecordArray (arrayId,
                                        [&] (size_t, const vorn::RecordReader& r) { outcome = c.read (r); });
        }
        catch (const vorn::SerializationError& e)
        {
            outcome = e.what();
        }
        EXPECT_EQ (outcome, c.outcome) << c.name;
    }
}

TEST (RecordArrays, ByteFieldsAreSeenWhereTheyLieOnlyWhenTheDocumentIsInMemory)
{
    const auto bytes = document (arrayElement (arrayId, 24, record (field (1, 129, {1, 2, 'h', 'i'}))));

    struct Seen
    {
        // The start values are the opposite of what an in-memory document should give, so a
        // callback that never ran would fail the test.
        bool inPlace = false, missingInPlace = true;
        const uint8_t* data = nullptr;
        size_t size = 0;
        std::string copied;
    };
    const auto readFrom = [] (const vorn::Reader& reader)
    {
        Seen seen;
        reader.readRecordArray (arrayId,
                                [&seen] (size_t, const vorn::RecordReader& r)
                                {
                                    // viewByteBlock hands out a pointer and a size without
                                    // copying, and its result says whether it could. It gives
                                    // false for an absent field and for a document read through a
                                    // stream; readField below works in both cases.
                                    seen.inPlace = r.viewByteBlock ({1}, seen.data, seen.size);
                                    const uint8_t* unused = nullptr;
                                    size_t unusedSize = 0;
                                    seen.missingInPlace = r.viewByteBlock ({2}, unused, unusedSize);
                                    juce::MemoryBlock block;
                                    r.readField<juce::MemoryBlock> ({1}, block, {});
                                    seen.copied = block.toString().toStdString();
                                });
        return seen;
    };

    OpenDocument doc (bytes);
    const auto inMemory = readFrom (doc.reader);
    ASSERT_TRUE (inMemory.inPlace);
    EXPECT_FALSE (inMemory.missingInPlace);
    // The view covers only the two letters, not the two bytes stored ahead of them.
    EXPECT_EQ (std::string ((const char*) inMemory.data, inMemory.size), "hi");
    // The pointer leads into bytes, so it is good only while that container lives and is not
    // changed.
    EXPECT_TRUE (inMemory.data > bytes.data() && inMemory.data + inMemory.size <= bytes.data() + bytes.size())
        << "the bytes are the document's own, not a copy";
    EXPECT_EQ (inMemory.copied, "hi");

    StreamOnly stream (bytes);
    const vorn::Reader streamed (stream);
    const auto throughStream = readFrom (streamed);
    EXPECT_FALSE (throughStream.inPlace);
    EXPECT_EQ (throughStream.copied, "hi");
}

TEST (RecordArrays, UnreadTrailingFieldDoesNotDisturbTheNextRecord)
{
    // The first record holds 10 + 14 = 24 bytes of fields, of which the callback reads only field
    // 1. The reader has to move on by the stored count; otherwise field 99 would be taken for the
    // start of the next record.
    auto bytes = document (
        arrayElement (arrayId, 24,
                      concat ({record (concat ({field (1, 2, {1}), field (99, 129, {1, 3, 'n', 'e', 'w'})})),
                               record (field (1, 2, {2}))})));
    OpenDocument doc (bytes);
    std::vector<int> values;
    doc.reader.readRecordArray (arrayId,
                                [&] (size_t, const vorn::RecordReader& r)
                                {
                                    uint8_t v = 0;
                                    r.readField<uint8_t> ({1}, v, 0);
                                    values.push_back (v);
                                });
    EXPECT_EQ (values, (std::vector<int>{1, 2}));
}

// Regression: a callback that threw part-way left the open record's length at 0, so its fields were read
// as further records and the array after it fell apart.
TEST (RecordArrays, RecordsWrittenBeforeACallbackThrowsStayReadable)
{
    constexpr uint32_t after = 0x0A0B0C0Du;
    auto bytes = writeDocument (
        [] (vorn::Writer& w)
        {
            try
            {
                // Five records are announced, but the callback throws in the third one after its
                // first field. Records 0 and 1 are complete, and record 2 holds only the value 3.
                w.writeRecordArray (arrayId, 5,
                                    [] (vorn::RecordWriter& r, size_t i)
                                    {
                                        r.writeField<uint8_t> ({1}, (uint8_t) (i + 1));
                                        if (i == 2)
                                            throw std::runtime_error ("caller failed");
                                        r.writeField<uint16_t> ({2}, (uint16_t) (100 + i));
                                    });
            }
            catch (const std::runtime_error&)
            {
            }
            // The writer stays in use after the failure, and this property can be found only if
            // the array's own length is right too.
            w.writeProperty<uint8_t> ({after}, 9);
        });

    OpenDocument doc (bytes);
    std::vector<int> firsts, seconds;
    doc.reader.readRecordArray (arrayId,
                                [&] (size_t, const vorn::RecordReader& r)
                                {
                                    uint8_t a = 0;
                                    uint16_t b = 0;
                                    r.readField<uint8_t> ({1}, a, 0);
                                    r.readField<uint16_t> ({2}, b, 0);
                                    firsts.push_back (a);
                                    seconds.push_back (b);
                                });
    EXPECT_EQ (firsts, (std::vector<int>{1, 2, 3}));
    // 100 and 101 were stored; the 0 is the default for the field that the third record never got.
    EXPECT_EQ (seconds, (std::vector<int>{100, 101, 0})) << "the broken record keeps what it wrote";
    EXPECT_EQ (doc.reader.readProperty<uint8_t> ({after}, 0), 9);
}

TEST (RecordArrays, MissingOrMistypedArrayRaises)
{
    // The id exists, but as a plain property and not as an array, which raises a different error
    // from an id that is absent.
    auto bytes = document (shortProperty (arrayId, 2, {1}));
    OpenDocument doc (bytes);
    auto ignore = [] (size_t, const vorn::RecordReader&) {};
    EXPECT_EQ (
        errorOf<vorn::SerializationElementTypeError> ([&] { doc.reader.readRecordArray (arrayId, ignore); }),
        "element type error");
    EXPECT_EQ (errorOf<vorn::SerializationElementNotFoundError> (
                   [&] { doc.reader.readRecordArray (arrayId + 1, ignore); }),
               "element not found");
}

TEST (TupleArrays, CommandTupleBytes)
{
    auto bytes = writeDocument (
        [] (vorn::Writer& w)
        {
            w.writeTupleList<uint32_t, bool, uint8_t> (
                arrayId, 1, [] (size_t) { return std::make_tuple (0x12345678u, true, uint8_t{7}); });
        });
    // The tuple takes 4 + 1 + 1 bytes, low byte first, with neither padding nor a count.
    EXPECT_EQ (rootPayload (bytes), arrayElement (arrayId, 32, {0x78, 0x56, 0x34, 0x12, 0x01, 0x07}));
}

TEST (TupleArrays, GeneratorSayingNothingYieldsAnEmptyArray)
{
    int calls = 0;
    auto bytes = writeDocument (
        [&] (vorn::Writer& w)
        {
            w.backend().writeTupleArray<uint8_t> (arrayId,
                                                  [&] (std::tuple<uint8_t>&)
                                                  {
                                                      ++calls;
                                                      // The first flag says whether to store the tuple,
                                                      // the second whether to call again, so one call ends
                                                      // the array with nothing in it.
                                                      return std::make_tuple (false, false);
                                                  });
        });
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (rootPayload (bytes), arrayElement (arrayId, 32, {}));

    OpenDocument doc (bytes);
    int consumed = 0;
    doc.reader.readTupleList<uint8_t> (arrayId, [&] (size_t, std::tuple<uint8_t>) { ++consumed; });
    EXPECT_EQ (consumed, 0);
}

TEST (TupleArrays, GeneratorEmitsOnlyWhatItMarks)
{
    // the bytes 0..9, emitting only the even ones
    auto bytes = writeDocument (
        [] (vorn::Writer& w)
        {
            uint8_t next = 0;
            w.backend().writeTupleArray<uint8_t> (arrayId,
                                                  [&] (std::tuple<uint8_t>& t)
                                                  {
                                                      std::get<0> (t) = next;
                                                      // Decided before the increment, whereas the second
                                                      // flag uses the value after it: at 9, next becomes
                                                      // 10 and the generator stops after ten calls.
                                                      bool emit = next % 2 == 0;
                                                      ++next;
                                                      return std::make_tuple (emit, next < 10);
                                                  });
        });
    EXPECT_EQ (rootPayload (bytes), arrayElement (arrayId, 32, {0, 2, 4, 6, 8}));

    OpenDocument doc (bytes);
    std::vector<std::pair<size_t, int>> seen;
    doc.reader.backend().readTupleArray<uint8_t> (arrayId, [&] (size_t i, std::tuple<uint8_t> t)
                                                  { seen.emplace_back (i, std::get<0> (t)); });
    // The index counts stored tuples and not generator calls, so the value 4 has index 2.
    EXPECT_EQ (seen, (std::vector<std::pair<size_t, int>>{{0, 0}, {1, 2}, {2, 4}, {3, 6}, {4, 8}}));
}

TEST (TupleArrays, TextAndEnumMembersRoundTrip)
{
    // The empty text sits in the middle so that a wrong length for it would spoil the tuple that
    // follows.
    const std::vector<std::tuple<juce::String, Zone>> tuples{
        {"bass", Zone::low}, {juce::String(), Zone::high}, {"lead", Zone::high}};
    auto bytes = writeDocument (
        [&] (vorn::Writer& w) {
            w.writeTupleList<juce::String, Zone> (arrayId, tuples.size(),
                                                  [&] (size_t i) { return tuples[i]; });
        });

    OpenDocument doc (bytes);
    std::vector<std::tuple<juce::String, Zone>> readBack;
    doc.reader.readTupleList<juce::String, Zone> (arrayId, [&] (size_t, std::tuple<juce::String, Zone> t)
                                                  { readBack.push_back (t); });
    EXPECT_EQ (readBack, tuples);
}

TEST (Blobs, BytesRoundTripAndAreFramedByTheirLength)
{
    // The zero byte inside the data shows that the length, and not a terminator, marks its end.
    juce::MemoryBlock data ("\x01\x02\x00\x03", 4);
    auto bytes = writeDocument ([&] (vorn::Writer& w) { w.writeBlob (arrayId, data); });
    EXPECT_EQ (rootPayload (bytes), arrayElement (arrayId, 48, {1, 2, 0, 3}));

    OpenDocument doc (bytes);
    EXPECT_EQ (doc.reader.readBlob (arrayId), data);
    EXPECT_THROW (doc.reader.readBlob (arrayId + 1), vorn::SerializationElementNotFoundError);
}
