/*
 * Pins down the bytes vorn::Writer produces and what vorn::Reader accepts. Tests write through the
 * writer and compare with bytes assembled by hand, or read them back, or damage a header and watch
 * the outcome. A writer has to be closed before its bytes are read, since a size stands ahead of
 * the content it measures. Several tests depend on the writer remembering the elements it closed
 * last: a later path may continue them while nothing has been written behind them. Lookups take
 * the first child with a matching id, so an element split in two hides its second half.
 */
#include "VornTestSupport.h"

using namespace vorntest;
using vorn::Key;

namespace
{
constexpr uint32_t a = 0xA0000001u, b = 0xB0000002u, x = 0x0000000Au, y = 0x0000000Bu, z = 0x0000000Cu;
} // namespace

TEST (DocumentFraming, EmptyDocumentIsEighteenBytesEndingInCheckByte47)
{
    auto bytes = writeDocument ([] (vorn::Writer&) {});
    // The tag takes 4 bytes, the id 4, the type 1, the size 8 and the check byte 1, which makes
    // 18. The size leaves the header out, so it is 0 here.
    Bytes expected{'z', 'l', 's', 't', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 47};
    EXPECT_EQ (bytes, expected);
}

TEST (DocumentFraming, CheckBytesOfKnownHeaders)
{
    struct Case
    {
        uint32_t id;
        uint64_t size;
        uint8_t check;
    };
    // The first row is the empty document's header, so its 47 has to agree with the last byte
    // expected above.
    const Case cases[] = {{0, 0, 47}, {0x2C35B134u, 6157, 106}, {0x11111111u, 8, 104}, {0, 22, 31}};

    for (const auto& c : cases)
        EXPECT_EQ (vorn::SerializationV2Detail::computeCheckByte (c.id, 0, c.size), c.check)
            << std::hex << c.id << " size " << std::dec << c.size;
}

TEST (DocumentFraming, ErrorClassesCarryTheirMessages)
{
    EXPECT_STREQ (vorn::SerializationFormatError().what(), "wrong format structure");
    EXPECT_STREQ (vorn::SerializationElementTypeError().what(), "element type error");
    EXPECT_STREQ (vorn::SerializationElementTypeError ("wrong property size").what(), "wrong property size");
    EXPECT_STREQ (vorn::SerializationElementNotFoundError().what(), "element not found");
    EXPECT_STREQ (vorn::SerializationElementIdError().what(), "wrong element id");

    // callers catch the whole family by the base
    EXPECT_THROW (throw vorn::SerializationFormatError(), vorn::SerializationError);
    EXPECT_THROW (throw vorn::SerializationElementIdError(), std::runtime_error);
}

TEST (DocumentFraming, RootHeaderChecks)
{
    auto valid = writeDocument ([] (vorn::Writer& w) { w.writeProperty<uint8_t> ({x}, 1); });

    auto withRootId = valid;
    withRootId[4] = 0x78; // the root id is not checked, but it is part of the check byte
    withRootId[17] = vorn::SerializationV2Detail::computeCheckByte (0x78, 0, valid.size() - 18);

    auto withType16 = valid;
    // Offset 8 is the type, behind the 4-byte tag and the 4-byte id.
    withType16[8] = 16;

    auto withBadCheck = valid;
    withBadCheck[17] ^= 1;

    auto withBadTag = valid;
    withBadTag[0] = 'Z';

    // The header is intact and promises 8 bytes of content, but 7 are left. This can be noticed on
    // opening because a memory stream knows its length.
    auto longerThanStream = Bytes (valid.begin(), valid.end() - 1);

    struct Case
    {
        const char* name;
        Bytes bytes;
        bool accepted;
    };
    const Case cases[] = {
        {"valid", valid, true},
        {"root id not 0", withRootId, true},
        {"root type 16", withType16, false},
        {"damaged root check byte", withBadCheck, false},
        {"wrong tag", withBadTag, false},
        {"shorter than the tag", Bytes{'z', 'l', 's'}, false},
        {"empty input", Bytes{}, false},
        {"tag only", Bytes{'z', 'l', 's', 't'}, false},
        {"root size beyond the stream", longerThanStream, false},
    };

    for (const auto& c : cases)
    {
        juce::MemoryInputStream stream (c.bytes.data(), c.bytes.size(), false);
        // Constructing the reader is enough to check the header, so no value is read.
        auto message = errorOf<vorn::SerializationFormatError> ([&] { vorn::Reader reader (stream); });
        EXPECT_EQ (message, c.accepted ? "no exception" : "wrong format structure") << c.name;
    }
}

TEST (DocumentFraming, DocumentMayStartInsideAStream)
{
    juce::MemoryOutputStream out;
    out.writeString ("prefix");
    {
        vorn::Writer writer (out);
        writer.writeProperty<uint8_t> ({a, x}, 9);
    }

    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    // JUCE's writeString adds a terminating zero, so "prefix" takes 6 + 1 = 7 bytes and the tag
    // starts at position 7.
    in.setPosition (7);
    vorn::Reader reader (in);
    EXPECT_EQ (reader.readProperty<uint8_t> ({a, x}, 0), 9);
}

TEST (DocumentFraming, PathsSharingLeadingElementsAreContinued)
{
    auto bytes = writeDocument (
        [] (vorn::Writer& w)
        {
            w.writeProperty<uint8_t> ({a, b, x}, 1);
            w.writeProperty<uint8_t> ({a, b, y}, 2);
        });

    // Each property takes 8 bytes and each nested header 14, so b ends with a size of 16 and a
    // with 14 + 16 = 30. Both sizes have to grow when the second write continues the path.
    auto expected =
        document (nested (a, nested (b, concat ({shortProperty (x, 2, {1}), shortProperty (y, 2, {2})}))));
    EXPECT_EQ (bytes, expected);

    OpenDocument doc (bytes);
    EXPECT_EQ (doc.reader.readProperty<uint8_t> ({a, b, x}, 0), 1);
    EXPECT_EQ (doc.reader.readProperty<uint8_t> ({a, b, y}, 0), 2);
}

TEST (DocumentFraming, AWriteInBetweenMakesASibling)
{
    auto bytes = writeDocument (
        [] (vorn::Writer& w)
        {
            w.writeProperty<uint8_t> ({a, x}, 1);
            w.writeProperty<uint8_t> ({z}, 3);
            // The first a is no longer last in the root, and extending it would take in z as well,
            // so a second a is begun.
            w.writeProperty<uint8_t> ({a, y}, 2);
        });

    auto expected = document (concat ({nested (a, shortProperty (x, 2, {1})), shortProperty (z, 2, {3}),
                                       nested (a, shortProperty (y, 2, {2}))}));
    EXPECT_EQ (bytes, expected);

    OpenDocument doc (bytes);
    EXPECT_EQ (doc.reader.readProperty<uint8_t> ({a, x}, 0), 1);
    // The value 2 is in the document, but the lookup enters the first a, finds no y and returns
    // the default. Writes that share a parent therefore have to be kept together.
    EXPECT_EQ (doc.reader.readProperty<uint8_t> ({a, y}, 99), 99) << "only the first a is ever found";
}

TEST (DocumentFraming, AWriteInsideTheParentStopsDeeperContinuation)
{
    // (a, b, x), then (a, y), then (a, b, z): a continues, but b was followed by y inside a
    auto bytes = writeDocument (
        [] (vorn::Writer& w)
        {
            w.writeProperty<uint8_t> ({a, b, x}, 1);
            w.writeProperty<uint8_t> ({a, y}, 2);
            w.writeProperty<uint8_t> ({a, b, z}, 3);
        });

    auto expected =
        document (nested (a, concat ({nested (b, shortProperty (x, 2, {1})), shortProperty (y, 2, {2}),
                                      nested (b, shortProperty (z, 2, {3}))})));
    EXPECT_EQ (bytes, expected);
}

TEST (DocumentFraming, ElementWriterIsContinuedButItsChildrenAreNot)
{
    auto bytes = writeDocument (
        [] (vorn::Writer& w)
        {
            w.writeProperty<uint8_t> ({a, b, x}, 1);
            {
                // The element writer continues a but does not know that b was the last child in
                // it, so y goes into a second b. Writing {a, b, y} through w would have continued
                // the first.
                auto inA = w.element ({a});
                inA.writeProperty<uint8_t> ({b, y}, 2);
            }
        });

    auto expected = document (
        nested (a, concat ({nested (b, shortProperty (x, 2, {1})), nested (b, shortProperty (y, 2, {2}))})));
    EXPECT_EQ (bytes, expected);
}

TEST (DocumentFraming, FirstOfTwoChildrenWithTheSameIdIsFound)
{
    auto bytes = document (concat ({shortProperty (x, 2, {1}), shortProperty (x, 2, {2})}));
    OpenDocument doc (bytes);
    EXPECT_EQ (doc.reader.readProperty<uint8_t> ({x}, 0), 1);
    // Reading again shows that each lookup starts from the first child; one that went on from the
    // last position would return 2.
    EXPECT_EQ (doc.reader.readProperty<uint8_t> ({x}, 0), 1);
}

TEST (DocumentFraming, UnknownElementTypeOnlyMattersBeforeTheSoughtChild)
{
    auto typeFive = ByteBuilder().u32 (z).u8 (5).u64 (0);
    auto after = document (concat ({shortProperty (x, 2, {7}), typeFive}));
    // With an unknown type in front, the reader cannot tell how far to skip, so it gives up before
    // reaching x. In the other document it stops at x and does not look further.
    auto before = document (concat ({typeFive, shortProperty (x, 2, {7})}));

    OpenDocument afterDoc (after);
    EXPECT_EQ (afterDoc.reader.readProperty<uint8_t> ({x}, 0), 7);

    OpenDocument beforeDoc (before);
    EXPECT_EQ (errorOf<vorn::SerializationElementTypeError> (
                   [&] { beforeDoc.reader.readProperty<uint8_t> ({x}, 0); }),
               "element type error");
}

// The reader verifies the check byte of the root but not of nested elements, so the value is still
// returned. ElementTree refuses such a document.
TEST (DocumentFraming, DamagedNestedCheckByteIsNotNoticedWhileStreaming)
{
    auto bytes = writeDocument ([] (vorn::Writer& w) { w.writeProperty<uint8_t> ({a, x}, 4); });
    bytes[18 + 13] ^= 0xFF; // a's check byte

    OpenDocument doc (bytes);
    EXPECT_EQ (doc.reader.readProperty<uint8_t> ({a, x}, 0), 4);
}

TEST (DocumentFraming, ElementLookupsReportMissingAndMistypedChildren)
{
    auto bytes = writeDocument (
        [] (vorn::Writer& w)
        {
            w.writeProperty<uint8_t> ({x}, 1);
            w.writeProperty<uint8_t> ({a, y}, 1);
        });
    OpenDocument doc (bytes);
    const auto& root = doc.reader.backend();

    EXPECT_EQ (errorOf<vorn::SerializationElementNotFoundError> ([&] { root.elementById (z); }),
               "element not found");
    EXPECT_EQ (errorOf<vorn::SerializationElementTypeError> ([&] { root.elementById (x); }),
               "element type error");
    EXPECT_NO_THROW (root.elementById (a));

    auto found = root.findElement (x);
    EXPECT_TRUE (found.found);
    EXPECT_EQ (found.type, vorn::ElementType::shortProperty);
    // The root header takes 18 bytes, then come x's id (4), type (1), length (1) and kind (1), so
    // the value is at 25.
    EXPECT_EQ (found.payloadPosition, 18u + 7u);
    EXPECT_FALSE (root.findElement (z).found);
}

TEST (DocumentFraming, UnwindingWriterStillFramesWhatWasWritten)
{
    juce::MemoryOutputStream out;
    try
    {
        vorn::Writer writer (out);
        writer.writeProperty<uint8_t> ({a, x}, 1);
        // Declared after the writer, so unwinding destroys it first. That closes b before the
        // root, whose size has to include it.
        auto inB = writer.element ({b});
        inB.writeProperty<uint8_t> ({y}, 2);
        throw std::runtime_error ("caller failed");
    }
    catch (const std::runtime_error&)
    {
    }

    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    vorn::Reader reader (in);
    EXPECT_EQ (reader.readProperty<uint8_t> ({a, x}, 0), 1);
    EXPECT_EQ (reader.readProperty<uint8_t> ({b, y}, 0), 2);
}

TEST (DocumentFraming, WriterWithoutBackendIsAProgrammingError)
{
    juce::MemoryOutputStream out;
    vorn::Writer writer (out);
    // After the move the source holds no backend, and asking for it throws instead of reaching the
    // one now owned by moved.
    vorn::Writer moved (std::move (writer));
    EXPECT_THROW (writer.backend(), std::bad_variant_access);
    EXPECT_NO_THROW (moved.backend());
}

TEST (DocumentFraming, ParentWithAnOpenChildRefusesToWrite)
{
    juce::MemoryOutputStream out;
    vorn::Writer writer (out);
    auto child = writer.element ({a});
    // Bytes written by the parent now would land inside the open child.
    EXPECT_THROW (writer.writeProperty<uint8_t> ({x}, 1), std::logic_error);
}

TEST (DocumentFraming, ReopenChainDeeperThanSixteenLevelsStaysInBounds)
{
    using Backend = vorn::SerializationV2Detail::ImmediateWriterBackend;
    juce::MemoryOutputStream out;
    {
        vorn::Writer writer (out);
        // Each level is opened from a reference to its parent, so the backends sit behind pointers
        // and do not move when the vector grows.
        std::vector<std::unique_ptr<Backend>> levels;
        auto* current = &writer.backend();
        for (uint32_t level = 1; level <= 18; ++level)
        {
            levels.push_back (std::make_unique<Backend> (Backend::openElement (*current, level)));
            current = levels.back().get();
        }
        current->writeProperty<uint8_t> (x, 1);
        // Popping from the back closes the innermost level first; clearing the vector would not
        // promise that order.
        while (!levels.empty())
            levels.pop_back();

        EXPECT_EQ (writer.backend().getReopenChain().size(), 16u);
    }

    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    vorn::Reader reader (in);
    // All 18 levels must be readable although the chain remembers 16. The id x is also 10, the
    // same as level 10, but the two have different parents and do not clash.
    auto middle = reader.element ({1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ (middle.readProperty<uint8_t> ({10, 11, 12, 13, 14, 15, 16, 17, 18, x}, 0), 1);
}
