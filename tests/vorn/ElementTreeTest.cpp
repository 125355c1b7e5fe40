/*
 * Tests ElementTree, which parses a whole document in its constructor, lets property bytes be
 * replaced, and writes the result out again. The rewrite helper runs these steps in order, and
 * rootChildren cuts the output into children so that two documents can be compared. The tree is
 * stricter than the streaming reader: damage the reader passes over makes the constructor throw.
 */
#include "VornTestSupport.h"

#include <map>

using namespace vorntest;
using vorn::SerializationV2Detail::ElementTree;

namespace
{
constexpr uint32_t headerId = 0x0630D5C9u;

Bytes sampleDocument()
{
    // The ids directly under the root all differ, which rootChildren relies on.
    return writeDocument (
        [] (vorn::Writer& w)
        {
            w.writeProperty<std::array<uint8_t, 3>> ({headerId}, {1, 2, 3});
            w.writeProperty<juce::String> ({0x10, 0x11}, "riff");
            w.writeProperty<uint8_t> ({0x12}, 9);
            w.writeProperty<bool> ({0x13}, true);
            w.writeRecordArray (
                0x14, 2, [] (vorn::RecordWriter& r, size_t i) { r.writeField<uint8_t> ({1}, (uint8_t) i); });
            w.writeTupleList<uint8_t> (0x15, 3, [] (size_t i) { return std::make_tuple ((uint8_t) i); });
            w.writeBlob (0x16, juce::MemoryBlock ("blob", 4));
        });
}

// Runs the rewrite the preset manager does: parse, set, size, tag, write.
Bytes rewrite (const Bytes& input, const std::function<void (ElementTree&)>& change)
{
    juce::MemoryInputStream in (input.data(), input.size(), false);
    juce::MemoryOutputStream out;
    ElementTree tree (in, out);
    change (tree);
    // Sizes stand ahead of the content in the output, so they have to be settled before writing
    // starts. The tree was also given out, so the stream is put back to 0 before the tag, which
    // writeTo does not write itself.
    tree.computeSize();
    out.setPosition (0);
    out.write ("zlst", 4);
    tree.writeTo (out);
    auto* data = static_cast<const uint8_t*> (out.getData());
    return Bytes (data, data + out.getDataSize());
}

// The root's children as (id -> whole child bytes), by walking the document.
std::map<uint32_t, Bytes> rootChildren (const Bytes& documentBytes)
{
    std::map<uint32_t, Bytes> children;
    juce::MemoryInputStream in (documentBytes.data(), documentBytes.size(), false);
    vorn::Reader reader (in);
    size_t position = 18;
    // Starts behind the 18-byte root header and uses the end of each child as the start of the
    // next. The ids must be distinct: findElement returns the first match, so a repeated id would
    // send position back and the loop would not end.
    while (position < documentBytes.size())
    {
        // Ids are stored lowest byte first. The top byte is cast before shifting because a value
        // of 0x80 or more would not fit a signed int.
        uint32_t childId = documentBytes[position] | (documentBytes[position + 1] << 8) |
                           (documentBytes[position + 2] << 16) |
                           ((uint32_t) documentBytes[position + 3] << 24);
        auto found = reader.backend().findElement (childId);
        auto end = found.payloadPosition + found.payloadSize();
        children.emplace (
            childId, Bytes (documentBytes.begin() + (long) position, documentBytes.begin() + (long) end));
        position = end;
    }
    return children;
}
} // namespace

TEST (ElementTree, UnchangedRewriteKeepsEveryChild)
{
    auto original = sampleDocument();
    auto rewritten = rewrite (original, [] (ElementTree&) {});

    EXPECT_EQ (rewritten.size(), original.size());
    // Compared by id, so the order of the children may differ, but their bytes, headers included,
    // may not.
    EXPECT_EQ (rootChildren (rewritten), rootChildren (original));

    OpenDocument doc (rewritten);
    EXPECT_EQ (doc.reader.readProperty<juce::String> ({0x10, 0x11}, {}), "riff");
    EXPECT_EQ (doc.reader.readBlob (0x16), juce::MemoryBlock ("blob", 4));
}

TEST (ElementTree, SettingTheHeaderBytesReplacesThemInPlace)
{
    auto rewritten = rewrite (sampleDocument(),
                              [] (ElementTree& t) {
                                  // The array size is spelled out because it cannot be deduced
                                  // from a braced list.
                                  t.setProperty<3> (headerId, {7, 8, 9});
                              });

    OpenDocument doc (rewritten);
    using Header = std::array<uint8_t, 3>;
    EXPECT_EQ (doc.reader.readProperty<Header> ({headerId}, {}), (Header{7, 8, 9}));
    EXPECT_EQ (doc.reader.readProperty<uint8_t> ({0x12}, 0), 9);
}

TEST (ElementTree, SetPropertyErrors)
{
    auto document = writeDocument (
        [] (vorn::Writer& w)
        {
            w.writeProperty<uint8_t> ({1}, 1);
            w.writeProperty<juce::String> ({2}, "x");
        });
    juce::MemoryInputStream in (document.data(), document.size(), false);
    juce::MemoryOutputStream out;
    ElementTree tree (in, out);

    // Three bytes fit none of the targets: id 1 holds a one-byte number, id 2 a string, and id 3
    // does not exist. The same tree serves all three calls, so a failed set must leave it usable.
    std::array<uint8_t, 3> bytes{1, 2, 3};
    EXPECT_EQ (errorOf<vorn::SerializationElementTypeError> ([&] { tree.setProperty (1, bytes); }),
               "element type error");
    EXPECT_EQ (errorOf<vorn::SerializationElementTypeError> ([&] { tree.setProperty (2, bytes); }),
               "element type error");
    EXPECT_EQ (errorOf<vorn::SerializationElementNotFoundError> ([&] { tree.setProperty (3, bytes); }),
               "element not found");
}

TEST (ElementTree, RefusesWhatTheStreamingReaderWouldTolerate)
{
    auto damagedNested = writeDocument ([] (vorn::Writer& w) { w.writeProperty<uint8_t> ({1, 2}, 1); });
    damagedNested[18 + 13] ^= 0x55;

    auto unknownType = document (ByteBuilder().u32 (1).u8 (5).u64 (0));

    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    // The unknown type is a format error here, while a streaming lookup reports an element type
    // error for it. The cut header ends after its type byte, with no length.
    const Case cases[] = {
        {"damaged nested check byte", damagedNested},
        {"unknown child type", unknownType},
        {"bad tag", Bytes{'z', 'l', 's', 'x'}},
        {"child past the root", document (ByteBuilder().u32 (1).u8 (48).u64 (1000))},
        {"cut header", document (ByteBuilder().u32 (1).u8 (16))},
    };

    for (const auto& c : cases)
    {
        juce::MemoryInputStream in (c.bytes.data(), c.bytes.size(), false);
        juce::MemoryOutputStream out;
        EXPECT_EQ (errorOf<vorn::SerializationFormatError> ([&] { ElementTree tree (in, out); }),
                   "wrong format structure")
            << c.name;
    }

    OpenDocument streaming (damagedNested);
    EXPECT_EQ (streaming.reader.readProperty<uint8_t> ({1, 2}, 0), 1);
}

TEST (ElementTree, SecondChildWithTheSameIdIsDropped)
{
    auto input =
        document (concat ({shortProperty (1, 2, {1}), shortProperty (1, 2, {2}), shortProperty (2, 2, {3})}));
    // The count is taken before computeSize runs, so the duplicate is already gone after parsing.
    // The first child is kept, the same one a streaming lookup finds, and the output shrinks by 8
    // bytes from 42 to 34.
    auto rewritten = rewrite (input, [] (ElementTree& t) { EXPECT_EQ (t.getNumChildren(), 2u); });
    EXPECT_EQ (rewritten, document (concat ({shortProperty (1, 2, {1}), shortProperty (2, 2, {3})})));
}
