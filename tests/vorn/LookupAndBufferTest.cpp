#include "VornTestSupport.h"

#include "vorn/OutputBuffer.h"

#include <random>

using namespace vorntest;

// A view lists its children once and answers later lookups from that list, and documents are
// written through a window that patches sizes in memory: both must behave exactly as a scan from
// the payload's start and a write straight into the stream would.

namespace
{
constexpr uint32_t x = 0x0000AAAAu, y = 0x0000BBBBu, z = 0x0000CCCCu;

Bytes u8Property (uint32_t id, uint8_t value)
{
    return shortProperty (id, 2, {value});
}

// What reading the id gives: the value, "-" for the default, or the error's message.
std::string lookUp (const vorn::Reader& reader, uint32_t id)
{
    try
    {
        const auto value = reader.readProperty<uint8_t> ({id}, 0);
        return value == 0 ? "-" : std::to_string (value);
    }
    catch (const vorn::SerializationError& e)
    {
        return e.what();
    }
}
} // namespace

TEST (ChildLists, RepeatedLookupsAnswerAsAScanFromTheStart)
{
    const auto typeFive = ByteBuilder().u32 (z).u8 (5).u64 (0);
    const auto tooLong = ByteBuilder().u32 (z).u8 (16).u8 (200).u8 (2);

    Bytes manyChildren;
    for (uint32_t i = 1; i <= 5000; ++i)
        manyChildren = concat ({manyChildren, u8Property (i, static_cast<uint8_t> (1 + i % 200))});
    // the same ids again after the first 5000: only the first of each is ever found
    const auto pastTheList = concat ({manyChildren, u8Property (4999, 250), u8Property (9000, 9), typeFive});

    struct Case
    {
        const char* name;
        Bytes children;
        std::vector<std::pair<uint32_t, std::string>> lookups; // in this order, on one reader
    };
    const std::vector<Case> cases{
        {"duplicates give the first",
         concat ({u8Property (x, 1), u8Property (y, 5), u8Property (x, 2)}),
         {{x, "1"}, {y, "5"}, {x, "1"}, {z, "-"}, {y, "5"}}},
        {"a bad type after the sought child",
         concat ({u8Property (x, 7), typeFive, u8Property (y, 3)}),
         {{x, "7"}, {y, "element type error"}, {x, "7"}, {z, "element type error"}}},
        {"a bad type first", concat ({typeFive, u8Property (x, 7)}), {{x, "element type error"}}},
        {"a child running past its parent",
         concat ({u8Property (x, 7), tooLong}),
         {{x, "7"}, {y, "wrong format structure"}, {x, "7"}}},
        {"more children than a list holds",
         pastTheList,
         {{4999, "200"}, {1, "2"}, {9000, "9"}, {4999, "200"}, {5000, "1"}, {z, "element type error"}}},
        {"many children without a fault", manyChildren, {{4321, std::to_string (1 + 4321 % 200)}, {z, "-"}}},
    };

    for (const auto& c : cases)
    {
        const auto bytes = document (c.children);
        OpenDocument inMemory (bytes);
        StreamOnly stream (bytes);
        const vorn::Reader throughStream (stream);

        for (const auto& [id, expected] : c.lookups)
        {
            EXPECT_EQ (lookUp (inMemory.reader, id), expected) << c.name << ", id " << id << ", in memory";
            EXPECT_EQ (lookUp (throughStream, id), expected) << c.name << ", id " << id << ", through the stream";
        }
    }
}

TEST (ChildLists, CopiesOfAViewAndItsChildrenAgree)
{
    const auto bytes = document (
        concat ({nested (x, concat ({u8Property (y, 4), u8Property (z, 6)})), u8Property (y, 8), u8Property (x, 1)}));
    OpenDocument doc (bytes);

    EXPECT_EQ (doc.reader.readProperty<uint8_t> ({x, y}, 0), 4);
    const auto element = doc.reader.element ({x});
    EXPECT_EQ (element.readProperty<uint8_t> ({z}, 0), 6);
    EXPECT_EQ (element.readProperty<uint8_t> ({y}, 0), 4);
    EXPECT_EQ (doc.reader.readProperty<uint8_t> ({y}, 0), 8);
    EXPECT_TRUE (doc.reader.hasElement ({x}));
    EXPECT_FALSE (element.hasElement ({y}));
    EXPECT_TRUE (element.hasProperty ({z}));
}

TEST (OutputWindow, WritesAndSeeksLandAsOnTheStreamItself)
{
    // scripted writes and seeks, some inside the window, some far behind it, some larger than it
    std::mt19937 random (18);
    for (int round = 0; round < 20; ++round)
    {
        juce::MemoryOutputStream direct, windowed;
        const char lead[] = "leading bytes";
        direct.write (lead, sizeof (lead));
        windowed.write (lead, sizeof (lead));
        {
            vorn::SerializationV2Detail::OutputBuffer window (windowed);
            for (int step = 0; step < 400; ++step)
            {
                const auto choice = random() % 10;
                if (choice < 7)
                {
                    const auto sizes = std::array<size_t, 4>{1, 9, 3000, 70000};
                    Bytes chunk (sizes[random() % (choice == 0 ? 4u : 3u)]);
                    for (auto& b : chunk)
                        b = static_cast<uint8_t> (random());
                    direct.write (chunk.data(), chunk.size());
                    window.write (chunk.data(), chunk.size());
                }
                else
                {
                    // anywhere from the stream's start to its end, as size patches go
                    const auto size = (uint64_t) direct.getDataSize();
                    const auto to = (juce::int64) (random() % (size + 1));
                    EXPECT_EQ (window.setPosition (to), direct.setPosition (to));
                }
                ASSERT_EQ (window.getPosition(), direct.getPosition()) << "round " << round << ", step " << step;
            }
            // a seek past the end is refused by both
            EXPECT_FALSE (direct.setPosition ((juce::int64) direct.getDataSize() + 1));
            EXPECT_FALSE (window.setPosition ((juce::int64) direct.getDataSize() + 1));
            EXPECT_EQ (window.getPosition(), direct.getPosition());
        }

        ASSERT_EQ (windowed.getDataSize(), direct.getDataSize()) << "round " << round;
        EXPECT_EQ (std::memcmp (windowed.getData(), direct.getData(), direct.getDataSize()), 0) << "round " << round;
    }
}

TEST (OutputWindow, DocumentsLargerThanTheWindowReadBack)
{
    // elements much larger than the window have their sizes patched after it moved on
    Bytes large (3 * vorn::SerializationV2Detail::OutputBuffer::capacity + 5);
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<uint8_t> (i * 7);

    const auto bytes = writeDocument (
        [&] (vorn::Writer& w)
        {
            for (uint32_t e = 1; e <= 3; ++e)
            {
                auto element = w.element ({e});
                for (uint32_t b = 1; b <= e; ++b)
                {
                    auto inner = element.element ({100 + b});
                    inner.writeBlob (b, juce::MemoryBlock (large.data(), large.size() / b));
                    inner.writeProperty<uint8_t> ({b + 1}, static_cast<uint8_t> (e * b));
                }
            }
            w.writeProperty<uint8_t> ({x}, 42);
        });

    OpenDocument doc (bytes);
    EXPECT_EQ (doc.reader.readProperty<uint8_t> ({x}, 0), 42);
    for (uint32_t e = 1; e <= 3; ++e)
    {
        for (uint32_t b = 1; b <= e; ++b)
        {
            const auto inner = doc.reader.element ({e, 100 + b});
            EXPECT_EQ (inner.readProperty<uint8_t> ({b + 1}, 0), e * b);
            const auto blob = inner.readBlob (b);
            ASSERT_EQ (blob.getSize(), large.size() / b);
            EXPECT_EQ (std::memcmp (blob.getData(), large.data(), blob.getSize()), 0);
        }
    }
}
