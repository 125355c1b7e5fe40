/*
 * Checks how keys of one or more ids are written into nested elements and looked up again. The
 * last id of a key names the target, and the ids before it name the elements on the way. Documents
 * are written through a callback, then compared byte by byte or opened with a reader. The two
 * sides differ on absence: a missing element on the way raises an error, a missing value gives the
 * default.
 */
#include "VornTestSupport.h"

using namespace vorntest;

namespace
{
constexpr uint32_t a = 0x0A0A0A0Au, x = 0x0000000Au, y = 0x0000000Bu;
} // namespace

TEST (KeyPaths, NestedUint8IsByteExact)
{
    auto bytes = writeDocument (
        [] (vorn::Writer& w) {
            w.writeProperty<uint8_t> ({0x11111111u, 0x22222222u}, 5);
        });

    // A nested element's header takes 14 bytes: id 4, type 1, size 8, check byte 1. The property
    // below it takes 8, so the inner size is 8 and the root's is 14 + 8 = 22.
    Bytes expected{'z', 'l', 's', 't', 0,    0,    0,    0,    0,  22, 0, 0, 0, 0,
                   0,   0,   0,   31,  0x11, 0x11, 0x11, 0x11, 0,  8,  0, 0, 0, 0,
                   0,   0,   0,   104, 0x22, 0x22, 0x22, 0x22, 16, 1,  2, 5};
    EXPECT_EQ (bytes, expected);
}

TEST (KeyPaths, TwoValuesUnderOneElement)
{
    auto bytes = writeDocument (
        [] (vorn::Writer& w)
        {
            w.writeProperty<int> ({a, x}, 1);
            w.writeProperty<juce::String> ({a, y}, "two");
        });
    // Both keys start with a, so one element must hold both values. With a second element a, the
    // read of y below would search the first one and miss it.
    EXPECT_EQ (rootPayload (bytes),
               nested (a, concat ({shortProperty (x, 1, {1}), longProperty (y, 16, {1, 3, 't', 'w', 'o'})})));

    OpenDocument doc (bytes);
    EXPECT_EQ (doc.reader.readProperty<juce::String> ({a, y}, {}), "two");
}

TEST (KeyPaths, MissingElementOnTheWayRaisesButMissingValueIsDefault)
{
    // The root holds just the property x: a fails because it is absent, x because it is no
    // element.
    auto withoutA = writeDocument ([] (vorn::Writer& w) { w.writeProperty<int> ({x}, 1); });
    OpenDocument noA (withoutA);
    EXPECT_EQ (errorOf<vorn::SerializationElementNotFoundError> (
                   [&] {
                       noA.reader.readProperty<int> ({a, x}, 0);
                   }),
               "element not found");
    EXPECT_EQ (errorOf<vorn::SerializationElementTypeError> (
                   [&] {
                       noA.reader.readProperty<int> ({x, y}, 0);
                   }),
               "element type error");

    // Now a exists and just the last id is missing, so the default -5 comes back.
    auto withA = writeDocument ([] (vorn::Writer& w) { w.writeProperty<int> ({a, y}, 1); });
    OpenDocument hasA (withA);
    EXPECT_EQ (hasA.reader.readProperty<int> ({a, x}, -5), -5);
}

TEST (KeyPaths, HasElementAndHasProperty)
{
    auto bytes = writeDocument (
        [] (vorn::Writer& w)
        {
            w.writeProperty<uint8_t> ({x}, 1);
            w.writeProperty<double> ({a, y}, 1.0);
            w.writeBlob (7, juce::MemoryBlock (1));
        });
    OpenDocument doc (bytes);
    const auto& r = doc.reader;

    EXPECT_FALSE (r.hasElement ({x}));
    EXPECT_TRUE (r.hasProperty ({x}));
    EXPECT_TRUE (r.hasElement ({a}));
    EXPECT_FALSE (r.hasProperty ({a}));
    EXPECT_TRUE (r.hasProperty ({a, y}));
    EXPECT_FALSE (r.hasElementRecursive ({a, y}));
    EXPECT_FALSE (r.hasProperty ({7})) << "a blob is not a property";
    EXPECT_FALSE (r.hasElement ({8}));
    // Asking for 8 itself gave false above; as a step on the way to x its absence is an error.
    EXPECT_THROW (r.hasElement ({8, x}), vorn::SerializationElementNotFoundError);
    EXPECT_THROW (r.hasProperty ({x, x}), vorn::SerializationElementTypeError);
}

TEST (KeyPaths, EmptyKeyIsRefusedBeforeAnythingIsWritten)
{
    juce::MemoryOutputStream out;
    vorn::Writer writer (out);
    // Measured after the writer is built, so whatever its constructor wrote does not count.
    auto before = out.getDataSize();

    EXPECT_EQ (errorOf<vorn::SerializationElementIdError> ([&] { writer.writeProperty<uint8_t> ({}, 1); }),
               "wrong element id");
    EXPECT_EQ (errorOf<vorn::SerializationElementIdError> ([&] { writer.element ({}); }), "wrong element id");
    EXPECT_EQ (out.getDataSize(), before);

    auto bytes = writeDocument ([] (vorn::Writer&) {});
    OpenDocument doc (bytes);
    EXPECT_EQ (errorOf<vorn::SerializationElementIdError> ([&] { doc.reader.readProperty<uint8_t> ({}, 1); }),
               "wrong element id");
    EXPECT_EQ (errorOf<vorn::SerializationElementIdError> ([&] { doc.reader.hasElement ({}); }),
               "wrong element id");
}

TEST (KeyPaths, ElementWriterOwnsEveryLevelOfALongKey)
{
    auto bytes = writeDocument (
        [] (vorn::Writer& w)
        {
            {
                // The inner scope ends deep before w writes again, so id 2 lands in the root
                // beside a and not inside y.
                auto deep = w.element ({a, x, y});
                deep.writeProperty<uint8_t> ({1}, 3);
            }
            w.writeProperty<uint8_t> ({2}, 4);
        });

    EXPECT_EQ (rootPayload (bytes), concat ({nested (a, nested (x, nested (y, shortProperty (1, 2, {3})))),
                                             shortProperty (2, 2, {4})}));

    OpenDocument doc (bytes);
    auto deep = doc.reader.element ({a, x, y});
    EXPECT_EQ (deep.readProperty<uint8_t> ({1}, 0), 3);
    EXPECT_EQ (doc.reader.readProperty<uint8_t> ({2}, 0), 4);
}

TEST (KeyPaths, ReaderThatRefersSharesTheElement)
{
    auto bytes = writeDocument ([] (vorn::Writer& w) { w.writeProperty<uint8_t> ({a, x}, 6); });
    OpenDocument doc (bytes);
    // inA is declared before view and therefore outlives it.
    auto inA = doc.reader.elementById (a);
    auto view = vorn::Reader::referringTo (inA.backend());
    EXPECT_EQ (view.readProperty<uint8_t> ({x}, 0), 6);
}
