/*
 * Fixes how single property values are encoded and which stored forms the typed readers accept.
 * Values go through a writer and the resulting bytes are compared with literal ones, or hand-made
 * children are wrapped in a root and read back with a default. A reader has three outcomes: the
 * stored value, the default when the child is absent or of another form or kind, and an exception
 * for lengths it refuses. The tables of cases state which outcome applies, and the last tests call
 * the payload routines directly on streams.
 */
#include "VornTestSupport.h"

#include <bitset>

using namespace vorntest;

namespace
{
// The four bytes differ, so a wrong byte order would show: the low byte 0x11 is stored first.
constexpr uint32_t id = 0x44332211u;
const Bytes idBytes{0x11, 0x22, 0x33, 0x44};

// With one byte underneath, this enum is stored under its own kind, 4.
enum class Colour : uint8_t
{
    red = 1,
    blue = 7
};

// An enum over int32_t is stored like an int, under kind 1. The value -70000 does not fit in two
// bytes, so it takes four.
enum class WideCode : int32_t
{
    none = 0,
    far = -70000
};

// The element a single property with the id becomes.
template <typename T>
Bytes propertyBytes (const T& value)
{
    // rootPayload drops the 18 bytes before the root's payload (4 of text, 14 of header), which
    // leaves just the property.
    return rootPayload (writeDocument ([&] (vorn::Writer& w) { w.writeProperty<T> ({id}, value); }));
}

Bytes stringPropertyBytes (const char* value)
{
    // No template argument is given here, so the call takes a C string directly instead of a
    // juce::String.
    return rootPayload (writeDocument ([&] (vorn::Writer& w) { w.writeProperty ({id}, value); }));
}

// Wraps the children in a root and reads the fixed id through the backend, which takes a bare id
// instead of a key. The local bytes must outlive doc, because its stream refers to them without
// copying. Exceptions pass through to the caller, which turns them into text.
template <typename T>
T readBack (const Bytes& rootChildren, const T& defaultValue)
{
    auto bytes = document (rootChildren);
    OpenDocument doc (bytes);
    return doc.reader.backend().readProperty<T> (id, defaultValue);
}
} // namespace

TEST (PropertyValues, EncodingsAreByteExact)
{
    struct Case
    {
        const char* name;
        Bytes actual;
        Bytes expected;
    };

    auto withId = [] (Bytes rest) { return concat ({idBytes, rest}); };
    // After the id comes the form: 16 has a one-byte length, 17 a four-byte length, and then the
    // kind follows. Integers shrink to the smallest width that keeps the value: -129 is 0xFF7F and
    // takes 2 bytes, -32769 takes 4, and an unsigned 65536 takes 4 because 3 is not a width.
    // Integers inside a pair keep their full width, so two ints take 8 bytes. A string's payload
    // counts its own prefix: 8 characters give 1 + 1 + 8 = 10, or 0x0A.
    const Case cases[] = {
        {"bool true", propertyBytes (true), withId ({16, 1, 0, 1})},
        {"bool false", propertyBytes (false), withId ({16, 1, 0, 0})},
        {"double 1.0", propertyBytes (1.0), withId ({17, 8, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
        {"int 127", propertyBytes (127), withId ({16, 1, 1, 0x7F})},
        {"int -1", propertyBytes (-1), withId ({16, 1, 1, 0xFF})},
        {"int -129", propertyBytes (-129), withId ({16, 2, 1, 0x7F, 0xFF})},
        {"int -32769", propertyBytes (-32769), withId ({16, 4, 1, 0xFF, 0x7F, 0xFF, 0xFF})},
        {"int8 -2", propertyBytes<int8_t> (-2), withId ({16, 1, 1, 0xFE})},
        {"uint8 5", propertyBytes<uint8_t> (5), withId ({16, 1, 2, 5})},
        {"uint16 255", propertyBytes<uint16_t> (255), withId ({16, 1, 2, 0xFF})},
        {"uint16 256", propertyBytes<uint16_t> (256), withId ({16, 2, 2, 0x00, 0x01})},
        {"uint64 255", propertyBytes<uint64_t> (255), withId ({16, 1, 2, 0xFF})},
        {"uint64 256", propertyBytes<uint64_t> (256), withId ({16, 2, 2, 0x00, 0x01})},
        {"uint64 65536", propertyBytes<uint64_t> (65536), withId ({16, 4, 2, 0, 0, 1, 0})},
        {"uint64 2^32", propertyBytes<uint64_t> (4294967296ull), withId ({16, 8, 2, 0, 0, 0, 0, 1, 0, 0, 0})},
        {"byte enum", propertyBytes (Colour::blue), withId ({16, 1, 4, 7})},
        {"wide enum", propertyBytes (WideCode::far), withId ({16, 4, 1, 0x90, 0xEE, 0xFE, 0xFF})},
        {"8 ASCII chars", propertyBytes (juce::String ("abcdefgh")),
         withId ({17, 0x0A, 0, 0, 0, 16, 1, 8, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'})},
        {"C string", stringPropertyBytes ("abc"), withId ({17, 5, 0, 0, 0, 16, 1, 3, 'a', 'b', 'c'})},
        {"empty string", propertyBytes (juce::String()), withId ({17, 2, 0, 0, 0, 16, 1, 0})},
        {"pair of ints", propertyBytes (std::pair<int, int> (1, -2)),
         withId ({17, 8, 0, 0, 0, 17, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF})},
        {"pair of bytes", propertyBytes (std::pair<uint8_t, uint8_t> (3, 4)),
         withId ({17, 2, 0, 0, 0, 17, 3, 4})},
        {"3 bytes", propertyBytes (std::array<uint8_t, 3>{9, 8, 7}), withId ({17, 3, 0, 0, 0, 19, 9, 8, 7})},
        {"bit set", propertyBytes (std::bitset<13> (0x1003)), withId ({17, 2, 0, 0, 0, 20, 0x03, 0x10})},
        {"range", propertyBytes (juce::Range<int> (2, 5)),
         withId ({17, 8, 0, 0, 0, 128, 2, 0, 0, 0, 5, 0, 0, 0})},
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.name;
}

TEST (PropertyValues, StringWidthFollowsTheUtf8Length)
{
    auto threeHundred = propertyBytes (juce::String::repeatedString ("x", 300));
    // The highest index read below is 12, so fewer than 13 bytes must stop the test here.
    ASSERT_GE (threeHundred.size(), 13u);
    // A count of 300 needs two bytes, so the payload is 1 width byte + 2 count bytes + 300
    // characters = 303. The length starts at index 5, after the id and the form byte; the kind is
    // at 9, the width at 10 and the count at 11.
    EXPECT_EQ (threeHundred[5] | (threeHundred[6] << 8), 303) << "payload length";
    EXPECT_EQ (threeHundred[10], 2) << "width";
    EXPECT_EQ (threeHundred[11] | (threeHundred[12] << 8), 300) << "count";

    // 'é' is two bytes and '€' three in UTF-8
    auto accented = propertyBytes (juce::String (juce::CharPointer_UTF8 ("\xC3\xA9\xE2\x82\xAC")));
    // The count is in bytes, not characters: 2 + 3 = 5, and the payload length is 1 + 1 + 5 = 7.
    EXPECT_EQ (accented, concat ({idBytes, {17, 7, 0, 0, 0, 16, 1, 5, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}}));
}

TEST (PropertyValues, ValuesComeBackAsWritten)
{
    auto bytes = writeDocument (
        [] (vorn::Writer& w)
        {
            // Each value here differs from the default given when it is read below, so a property
            // that was not found cannot pass for one that was.
            w.writeProperty<bool> ({1}, true);
            // Below -32768, so this needs the four-byte width.
            w.writeProperty<int> ({2}, -40000);
            w.writeProperty<uint8_t> ({3}, 200);
            w.writeProperty<uint16_t> ({4}, 60000);
            w.writeProperty ({5}, Colour::blue);
            w.writeProperty<double> ({6}, -2.5);
            // The literal is split before the e because a hex escape takes every hex digit that
            // follows; joined, \x9F would swallow it.
            w.writeProperty<juce::String> ({7}, juce::String (juce::CharPointer_UTF8 ("Gr\xC3\xBC\xC3\x9F"
                                                                                      "e \xF0\x9F\x8E\xB5")));
            w.writeProperty ({8}, std::pair<int, int> (-7, 123456));
            w.writeProperty ({9}, std::pair<uint8_t, uint8_t> (250, 1));
            std::array<uint8_t, 128> block{};
            for (size_t i = 0; i < block.size(); ++i)
                block[i] = static_cast<uint8_t> (i * 3);
            w.writeProperty ({10}, block);
            // Larger than 32 bits, so this takes the eight-byte width. It is written through the
            // backend, with a bare id instead of a key.
            w.backend().writeProperty<uint64_t> (11, 0x123456789Aull);
            // 0x1ABC fits in 13 bits, so no bit is lost before the value is written.
            w.writeProperty ({12}, std::bitset<13> (0x1ABC));
            w.writeProperty ({13}, juce::Range<int> (-3, 9));
            w.writeProperty ({14}, WideCode::far);
        });

    OpenDocument doc (bytes);
    const auto& r = doc.reader;
    const auto& backend = r.backend();
    EXPECT_TRUE (r.readProperty<bool> ({1}, false));
    EXPECT_EQ (r.readProperty<int> ({2}, 0), -40000);
    EXPECT_EQ (r.readProperty<uint8_t> ({3}, 0), 200);
    EXPECT_EQ (backend.readProperty<uint16_t> (4, 0), 60000);
    EXPECT_EQ (backend.readProperty<Colour> (5, Colour::red), Colour::blue);
    EXPECT_EQ (backend.readProperty<double> (6, 0.0), -2.5);
    EXPECT_EQ (r.readProperty<juce::String> ({7}, {}),
               juce::String (juce::CharPointer_UTF8 ("Gr\xC3\xBC\xC3\x9F"
                                                     "e \xF0\x9F\x8E\xB5")));
    EXPECT_EQ (backend.readProperty (8, std::pair<int, int>{}), std::make_pair (-7, 123456));
    // The expected pair stands in its own parentheses because the macro would otherwise split it
    // at the comma between its template arguments.
    EXPECT_EQ (backend.readProperty (9, std::pair<uint8_t, uint8_t>{}),
               (std::pair<uint8_t, uint8_t> (250, 1)));
    auto block = r.readProperty<std::array<uint8_t, 128>> ({10}, {});
    // 127 * 3 = 381 wraps to 125 in a byte, so the cast must match the one used when filling the
    // block.
    EXPECT_EQ (block[127], static_cast<uint8_t> (127 * 3));
    EXPECT_EQ (backend.readProperty<uint64_t> (11, 0), 0x123456789Aull);
    EXPECT_EQ (backend.readProperty (12, std::bitset<13>{}), std::bitset<13> (0x1ABC));
    EXPECT_EQ (backend.readProperty (13, juce::Range<int>{}), juce::Range<int> (-3, 9));
    EXPECT_EQ (backend.readProperty (14, WideCode::none), WideCode::far);
}

TEST (PropertyValues, AcceptanceRulesOfTheReaders)
{
    // These are the kind bytes that the writer gives to unsigned and signed integers.
    const uint8_t unsignedKind = 2, signedKind = 1;

    // what a uint8 reader with default 42 makes of each stored child
    struct Case
    {
        const char* name;
        Bytes child;
        std::string outcome; // the value, or the error message
    };
    // The child has to match in id, form and kind before its length matters. A mismatch in one of
    // them gives the default 42, while a matching child with two bytes raises an error. An empty
    // payload is the exception among the lengths: it also gives the default. The absent case
    // stores its value under id + 1, so the reader does meet a child, but not the one it seeks.
    const Case cases[] = {
        {"absent", shortProperty (id + 1, unsignedKind, {5}), "42"},
        {"nested element", nested (id, {}), "42"},
        {"record array", arrayElement (id, 24, {}), "42"},
        {"tuple array", arrayElement (id, 32, {}), "42"},
        {"blob", arrayElement (id, 48, {5}), "42"},
        {"long property", longProperty (id, unsignedKind, {5}), "42"},
        {"another kind", shortProperty (id, signedKind, {5}), "42"},
        {"stored value", shortProperty (id, unsignedKind, {5}), "5"},
        {"two bytes", shortProperty (id, unsignedKind, {5, 0}), "wrong property size"},
        {"empty payload", shortProperty (id, unsignedKind, {}), "42"},
    };

    for (const auto& c : cases)
    {
        std::string outcome;
        try
        {
            outcome = std::to_string (readBack<uint8_t> (c.child, 42));
        }
        catch (const vorn::SerializationElementTypeError& e)
        {
            // Just this error type is turned into an outcome; a different exception would fail the
            // test.
            outcome = e.what();
        }
        EXPECT_EQ (outcome, c.outcome) << c.name;
    }
}

TEST (PropertyValues, StoredLengthsPerReader)
{
    const uint8_t u = 2, s = 1;
    struct Case
    {
        const char* name;
        // Stored as a function so that the read runs inside the try block below. Evaluated while
        // the table is built, an exception would end the test at once.
        std::function<std::string()> read;
        std::string outcome;
    };

    // Small integers and bools are promoted to int, so they print as numbers, and a double prints
    // with six decimals, as in 0.500000.
    auto asText = [] (auto value) { return std::to_string (value); };
    const Case cases[] = {
        {"uint16 from 1 byte FF",
         [&] { return asText (readBack<uint16_t> (shortProperty (id, u, {0xFF}), 7)); }, "255"},
        {"uint16 from 3 bytes",
         [&] {
             return asText (readBack<uint16_t> (shortProperty (id, u, {1, 2, 3}), 7));
         },
         "wrong property size"},
        {"int from 1 byte FF", [&] { return asText (readBack<int> (shortProperty (id, s, {0xFF}), 7)); },
         "-1"},
        {"int from 2 bytes",
         [&] {
             // The low byte comes first: 0x7F, 0xFF is 0xFF7F, which sign extension turns into
             // -129.
             return asText (readBack<int> (shortProperty (id, s, {0x7F, 0xFF}), 7));
         },
         "-129"},
        {"int from 3 bytes",
         [&] {
             // Three bytes would fit in an int but are not a stored width, so the default comes
             // back instead of an error.
             return asText (readBack<int> (shortProperty (id, s, {1, 2, 3}), 7));
         },
         "7"},
        {"int from 5 bytes",
         [&] {
             // More bytes than an int holds raise the error.
             return asText (readBack<int> (shortProperty (id, s, {1, 2, 3, 4, 5}), 7));
         },
         "wrong property size"},
        {"uint64 from 3 bytes",
         [&] {
             // The same split as for int: 3 bytes give the default, and 9, more than the type
             // holds, raise the error.
             return asText (readBack<uint64_t> (shortProperty (id, u, {1, 2, 3}), 7));
         },
         "7"},
        {"uint64 from 9 bytes",
         [&] { return asText (readBack<uint64_t> (shortProperty (id, u, Bytes (9, 1)), 7)); },
         "wrong property size"},
        {"int read of unsigned kind", [&] { return asText (readBack<int> (shortProperty (id, u, {5}), 7)); },
         "7"},
        {"unsigned read of signed kind",
         [&] { return asText (readBack<uint8_t> (shortProperty (id, s, {5}), 7)); }, "7"},
        {"bool of 2 bytes",
         [&] {
             // The first byte alone decides: it is 0, so the 1 after it and the default of true
             // have no effect.
             return asText (readBack<bool> (shortProperty (id, 0, {0, 1}), true));
         },
         "0"},
        {"bool any non-zero", [&] { return asText (readBack<bool> (shortProperty (id, 0, {0x80}), false)); },
         "1"},
        {"double as short property",
         [&] { return asText (readBack<double> (shortProperty (id, 3, Bytes (8, 0)), 0.5)); }, "0.500000"},
        {"double of 4 bytes",
         [&] { return asText (readBack<double> (longProperty (id, 3, Bytes (4, 0)), 0.5)); },
         "wrong property size"},
        {"enum of 2 bytes",
         [&] {
             return asText ((int) readBack<Colour> (shortProperty (id, 4, {1, 0}), Colour::red));
         },
         "wrong property size"},
        {"pair too short",
         [&] { return asText (readBack (longProperty (id, 17, {1}), std::pair<uint8_t, uint8_t>{}).first); },
         "wrong property size"},
        {"range of 4 bytes",
         [&]
         { return asText (readBack (longProperty (id, 128, Bytes (4, 0)), juce::Range<int>{}).getEnd()); },
         "wrong property size"},
        {"range end below start",
         [&] {
             // juce::Range does not let its end lie below its start, so the stored 5 and 1 become
             // the empty range from 5 to 5.
             return asText (
                 readBack (longProperty (id, 128, {5, 0, 0, 0, 1, 0, 0, 0}), juce::Range<int>{}).getEnd());
         },
         "5"},
        {"bit set drops extra bits",
         [&] {
             // Of the 16 stored bits the low 13 are kept: 0x1FFF is 8191.
             return asText (readBack (longProperty (id, 20, {0xFF, 0xFF}), std::bitset<13>{}).to_ulong());
         },
         "8191"},
    };

    for (const auto& c : cases)
    {
        std::string outcome;
        try
        {
            outcome = c.read();
        }
        catch (const vorn::SerializationElementTypeError& e)
        {
            outcome = e.what();
        }
        EXPECT_EQ (outcome, c.outcome) << c.name;
    }
}

TEST (PropertyValues, StringReadingStopsAtZeroAndRepairsBrokenUtf8)
{
    struct Case
    {
        const char* name;
        // Starts with the width of the count and the count itself, then the text bytes.
        Bytes payload;
        juce::String expected;
    };
    // Broken sequences become U+FFFD and the text around them survives. The overlong pair gives
    // two of them, one for each byte. The last case shows that a count may be stored wider than it
    // needs: 2 in four bytes.
    const Case cases[] = {
        {"stops at a 0 byte", {1, 4, 'a', 'b', 0, 'c'}, "ab"},
        {"lone continuation byte",
         {1, 3, 'a', 0x80, 'b'},
         juce::String ("a") + juce::String::charToString (0xFFFD) + "b"},
        {"cut multi-byte sequence",
         {1, 2, 'a', 0xE2},
         juce::String ("a") + juce::String::charToString (0xFFFD)},
        {"overlong form",
         {1, 2, 0xC0, 0xAF},
         juce::String::charToString (0xFFFD) + juce::String::charToString (0xFFFD)},
        {"4-byte width", {4, 2, 0, 0, 0, 'o', 'k'}, "ok"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (readBack<juce::String> (longProperty (id, 16, c.payload), "default"), c.expected)
            << c.name;
}

TEST (PropertyValues, ByteArrayReaderKeepsTheTargetForAnythingElse)
{
    // Just child 1 meets all conditions for a three-byte target. Child 2 has four bytes, child 3
    // uses the short form and child 4 has another kind.
    auto bytes = document (concat ({longProperty (1, 19, {1, 2, 3}), longProperty (2, 19, {1, 2, 3, 4}),
                                    shortProperty (3, 19, {1, 2, 3}), longProperty (4, 17, {1, 2, 3})}));
    OpenDocument doc (bytes);
    const auto& backend = doc.reader.backend();

    std::array<uint8_t, 3> target{9, 9, 9};
    EXPECT_TRUE (backend.readByteArray (1, target));
    EXPECT_EQ (target, (std::array<uint8_t, 3>{1, 2, 3}));

    // Id 5 is not in the document, so absence is covered by the same checks as the mismatches.
    for (uint32_t other : {2u, 3u, 4u, 5u})
    {
        // Refilled on each round, so a partial write by one call cannot be hidden by or blamed on
        // another.
        target = {9, 9, 9};
        EXPECT_FALSE (backend.readByteArray (other, target)) << other;
        EXPECT_EQ (target, (std::array<uint8_t, 3>{9, 9, 9})) << other;
    }
}

TEST (PropertyValues, PayloadRoutinesRefuseUncompressedDescriptors)
{
    using namespace vorn::SerializationV2Detail;
    // A width byte of 1 followed by the value 5. The stream refers to these bytes, so they must
    // outlive it.
    Bytes data{1, 5};
    juce::MemoryInputStream in (data.data(), data.size(), false);
    uint64_t value = 0;

    EXPECT_EQ (errorOf<vorn::SerializationElementTypeError> (
                   [&] {
                       readUnsignedPayload (in, value, {1, false});
                   }),
               "reading compressed as uncompressed");
    EXPECT_EQ (errorOf<vorn::SerializationElementTypeError> (
                   [&] {
                       readCompressedLength (in, value, {2, false});
                   }),
               "reading compressed as uncompressed");

    // The stream is not rewound after the two refusals, so this succeeds only if they consumed
    // nothing. The result counts the bytes read, width byte included.
    EXPECT_EQ (readCompressedLength (in, value, {2, true}), 2u);
    EXPECT_EQ (value, 5u);
}

TEST (PropertyValues, CompressedLengthWidths)
{
    using namespace vorn::SerializationV2Detail;
    struct Case
    {
        uint64_t count;
        bool compressed;
        Bytes expected;
    };
    // The width steps up just past the largest value each size holds: 255 takes one byte, 256 two.
    // Zero still takes a width byte and one count byte. Uncompressed, the count is a plain
    // eight-byte number with no width byte before it.
    const Case cases[] = {
        {0, true, {1, 0}},
        {255, true, {1, 0xFF}},
        {256, true, {2, 0, 1}},
        {65536, true, {4, 0, 0, 1, 0}},
        {0x100000000ull, true, {8, 0, 0, 0, 0, 1, 0, 0, 0}},
        {3, false, {3, 0, 0, 0, 0, 0, 0, 0}},
    };

    for (const auto& c : cases)
    {
        juce::MemoryOutputStream out;
        writeCompressedLength (out, c.count, c.compressed);
        auto* data = static_cast<const uint8_t*> (out.getData());
        EXPECT_EQ (Bytes (data, data + out.getDataSize()), c.expected) << c.count;
    }

    juce::MemoryOutputStream plain;
    // Without compression neither width nor count is written, so just the two characters remain.
    writeStringPayload (plain, juce::String ("hi"), {false});
    EXPECT_EQ (plain.getDataSize(), 2u);
}
