/*
 * Hands vorn::Reader hand-built documents whose sizes, counts or widths do not fit and expects a
 * SerializationFormatError. Table rows pair damaged bytes with an Action, a lambda that drives one
 * read path, and a loop opens the bytes and then runs the action inside errorOf. Those roots have
 * a sound header, so opening succeeds and the error has to come from the read itself. An
 * overflowing root size is refused on opening instead, and the last test covers empty properties,
 * which mostly yield defaults.
 */
#include "VornTestSupport.h"

using namespace vorntest;

// Stored sizes come from files other people made: a size that runs past what encloses it must be
// reported as a format error, never trusted.

namespace
{
constexpr uint32_t target = 0x0000AAAAu;
// Adding any position above zero to this wraps round, so a check written as position + size <= end
// would let it through.
constexpr uint64_t huge = 0xFFFFFFFFFFFFFFFFull;

// The length is taken as given and not from the payload, so a field can claim a false size. The
// header is 4 + 4 + 1 = 9 bytes.
Bytes field (uint32_t fieldId, uint32_t length, uint8_t kind, const Bytes& payload)
{
    return ByteBuilder().u32 (fieldId).u32 (length).u8 (kind).raw (payload);
}

// A stream that does not know its length, like a decompressing stream.
class UnknownLengthStream : public juce::InputStream
{
public:
    // The false argument means the bytes are not copied, so they must outlive the stream.
    explicit UnknownLengthStream (const Bytes& bytes)
        : inner (bytes.data(), bytes.size(), false)
    {
    }
    juce::int64 getTotalLength() override { return -1; }
    bool isExhausted() override { return inner.isExhausted(); }
    int read (void* d, int n) override { return inner.read (d, n); }
    juce::int64 getPosition() override { return inner.getPosition(); }
    bool setPosition (juce::int64 p) override { return inner.setPosition (p); }

private:
    juce::MemoryInputStream inner;
};

using Action = std::function<void (const vorn::Reader&)>;

const Action lookUp = [] (const vorn::Reader& r) { r.backend().findElement (target); };
const Action readRecords = [] (const vorn::Reader& r)
{
    r.readRecordArray (target,
                       [] (size_t, const vorn::RecordReader& rec)
                       {
                           juce::MemoryBlock block;
                           rec.readField<juce::MemoryBlock> ({1}, block, {});
                       });
};
const Action viewRecords = [] (const vorn::Reader& r)
{
    r.readRecordArray (target,
                       [] (size_t, const vorn::RecordReader& rec)
                       {
                           const uint8_t* data = nullptr;
                           size_t size = 0;
                           rec.viewByteBlock ({1}, data, size);
                       });
};
const Action readTuples = [] (const vorn::Reader& r)
{ r.readTupleList<uint32_t, juce::String> (target, [] (size_t, auto) {}); };
const Action readText = [] (const vorn::Reader& r) { r.readProperty<juce::String> ({target}, {}); };
const Action readBlob = [] (const vorn::Reader& r) { r.readBlob (target); };
} // namespace

TEST (DamagedDocuments, SizesPastTheirEnclosureAreFormatErrors)
{
    struct Case
    {
        const char* name;
        Bytes rootChildren;
        Action action;
    };

    // Record lengths count the 9-byte field header: 9 + 3 payload bytes gives the 12 used below,
    // so the record is right and the fault lies in the field. There the block {1, 200, 0} has a
    // 1-byte count of 200 with one byte left. In "text width of 5" the five count bytes read as 1
    // and one character follows, so the width alone is wrong. In "tuple cut short" the first tuple
    // is whole and the 9 begins a second.
    const Case cases[] = {
        {"property longer than the root", ByteBuilder().u32 (target).u8 (17).u32 (1000).u8 (16).u8 (1),
         lookUp},
        {"blob length near 2^64", ByteBuilder().u32 (target).u8 (48).u64 (huge).u8 (0), readBlob},
        {"blob length past the root", ByteBuilder().u32 (target).u8 (48).u64 (5).u8 (0), readBlob},
        {"nested child past the root", ByteBuilder().u32 (1).u8 (0).u64 (1ull << 40).u8 (0), lookUp},
        {"header cut by the root end", ByteBuilder().u32 (1).u8 (17).u8 (0), lookUp},
        {"id cut by the root end", ByteBuilder().u8 (1).u8 (2), lookUp},
        {"record past the array", arrayElement (target, 24, ByteBuilder().u64 (100).u8 (0)), readRecords},
        {"record length near 2^64", arrayElement (target, 24, ByteBuilder().u64 (huge)), readRecords},
        {"record length cut", arrayElement (target, 24, ByteBuilder().u32 (0)), readRecords},
        {"field past the record",
         arrayElement (target, 24, ByteBuilder().u64 (10).raw (field (1, 0xFFFFFFFFu, 2, {1}))), readRecords},
        {"field header cut", arrayElement (target, 24, ByteBuilder().u64 (4).u32 (1)), readRecords},
        {"block count past the field",
         arrayElement (target, 24, ByteBuilder().u64 (12).raw (field (1, 3, 129, {1, 200, 0}))), readRecords},
        {"block width of 3",
         arrayElement (target, 24, ByteBuilder().u64 (13).raw (field (1, 4, 129, {3, 1, 0, 0}))),
         readRecords},
        {"block count past the field, seen in place",
         arrayElement (target, 24, ByteBuilder().u64 (12).raw (field (1, 3, 129, {1, 200, 0}))), viewRecords},
        {"block width of 3, seen in place",
         arrayElement (target, 24, ByteBuilder().u64 (13).raw (field (1, 4, 129, {3, 1, 0, 0}))),
         viewRecords},
        {"text count past the property", longProperty (target, 16, {1, 10, 'a'}), readText},
        {"text count near 2^64", longProperty (target, 16, ByteBuilder().u8 (8).u64 (huge)), readText},
        {"text width of 5", longProperty (target, 16, {5, 1, 0, 0, 0, 0, 'a'}), readText},
        {"text without its count", longProperty (target, 16, {2, 1}), readText},
        {"tuple cut short", arrayElement (target, 32, {1, 2, 3, 4, 1, 1, 'x', 9}), readTuples},
        {"tuple text past the array", arrayElement (target, 32, {1, 2, 3, 4, 1, 200, 'x'}), readTuples},
    };

    for (const auto& c : cases)
    {
        auto bytes = document (c.rootChildren);
        OpenDocument doc (bytes);
        EXPECT_EQ (errorOf<vorn::SerializationFormatError> ([&] { c.action (doc.reader); }),
                   "wrong format structure")
            << c.name;
    }
}

TEST (DamagedDocuments, NestedChildCannotClaimMoreThanItsParent)
{
    // the inner element is sized within the root but past its own parent
    auto inner = ByteBuilder().u32 (2).u8 (0).u64 (50).u8 (0);
    auto outerPayload = inner.bytes;
    // The inner header fills all 14 bytes of the outer element, leaving nothing for the 50 it
    // claims. The 60 bytes added behind keep that claim inside the root, so a check against the
    // root alone would pass.
    auto bytes = document (concat ({nested (1, outerPayload), Bytes (60, 0)}));

    OpenDocument doc (bytes);
    auto outer = doc.reader.element ({1});
    EXPECT_THROW (outer.backend().findElement (2), vorn::SerializationFormatError);
}

TEST (DamagedDocuments, StreamOfUnknownLengthEndingEarly)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        Action action;
    };

    // root sizes that promise far more than the stream holds
    auto promising = [] (uint64_t rootSize, const Bytes& children)
    {
        // The check byte is computed from the false size, because a wrong one would raise the same
        // error on opening, before the action ran.
        return concat ({ByteBuilder().text ("zlst").u32 (0).u8 (0).u64 (rootSize).u8 (
                            vorn::SerializationV2Detail::computeCheckByte (0, 0, rootSize)),
                        children});
    };

    // The root claims 2^30 bytes and the blob and text properties 2^29, so each claim fits its
    // enclosure and the shortage shows when the stream ends. The lookup passes over child 1, which
    // is not target, and finds no next header.
    const Case cases[] = {
        {"lookup runs off the end", promising (1u << 30, shortProperty (1, 2, {1})), lookUp},
        {"blob of 1 GiB in 1 byte",
         promising (1u << 30, concat ({ByteBuilder().u32 (target).u8 (48).u64 (1u << 29), Bytes{1}})),
         readBlob},
        {"text of 1 GiB in 1 byte",
         promising (1u << 30, concat ({ByteBuilder().u32 (target).u8 (17).u32 (1u << 29).u8 (16).u8 (4).u32 (
                                  1u << 28)})),
         readText},
    };

    for (const auto& c : cases)
    {
        UnknownLengthStream stream (c.bytes);
        vorn::Reader reader (stream);
        EXPECT_EQ (errorOf<vorn::SerializationFormatError> ([&] { c.action (reader); }),
                   "wrong format structure")
            << c.name;
    }

    // a root size that would overflow the position arithmetic is refused at once
    auto overflowing = promising (huge, {});
    UnknownLengthStream stream (overflowing);
    EXPECT_THROW (vorn::Reader reader (stream), vorn::SerializationFormatError);
}

TEST (DamagedDocuments, ZeroLengthPropertiesFallBackToDefaults)
{
    auto bytes = document (concat ({shortProperty (1, 0, {}), shortProperty (2, 1, {}),
                                    shortProperty (3, 2, {}), longProperty (4, 17, {})}));
    OpenDocument doc (bytes);
    const auto& r = doc.reader;
    EXPECT_TRUE (r.readProperty<bool> ({1}, true));
    EXPECT_EQ (r.readProperty<int> ({2}, 5), 5);
    EXPECT_EQ (r.readProperty<uint16_t> ({3}, 6), 6);
    // Unlike the three reads above, this one throws and does not return the default it was given.
    EXPECT_THROW (r.backend().readProperty (4, std::pair<int, int>{}), vorn::SerializationElementTypeError);
}
