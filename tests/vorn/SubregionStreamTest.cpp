/*
 * Checks a stream that exposes a section of another stream as if it were complete. Start and
 * length are given in the source's positions, while later positions count from the window's own
 * start. Reads and skips are cut at the window's end, and windows may share a source or be nested.
 */
#include "VornTestSupport.h"

using vorn::SerializationV2Detail::SubregionStream;

namespace
{
const char source[] = "0123456789ABCDEF";
} // namespace

TEST (SubregionStream, EmptyWindowIsExhaustedAtOnce)
{
    juce::MemoryInputStream in (source, 16, false);
    SubregionStream window (in, 4, 0);
    char buffer[4];
    EXPECT_TRUE (window.isExhausted());
    EXPECT_EQ (window.read (buffer, 4), 0);
}

TEST (SubregionStream, ReadsStopAtTheWindowEnd)
{
    juce::MemoryInputStream in (source, 16, false);
    SubregionStream window (in, 2, 8);
    // Window position 6 is source position 8, with two of the eight bytes left.
    window.setPosition (6);
    char buffer[10] = {};
    EXPECT_EQ (window.read (buffer, 10), 2);
    EXPECT_EQ (std::string (buffer, 2), "89");
    EXPECT_EQ (window.getTotalLength(), 8);
    EXPECT_TRUE (window.isExhausted());
}

TEST (SubregionStream, TwoWindowsReadAlternatelyKeepTheirOwnPlace)
{
    juce::MemoryInputStream in (source, 16, false);
    // Both windows move the same source, so each must restore its own place before it reads.
    SubregionStream first (in, 0, 4), second (in, 10, 4);
    std::string fromFirst, fromSecond;
    char c;
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_EQ (first.read (&c, 1), 1);
        fromFirst += c;
        ASSERT_EQ (second.read (&c, 1), 1);
        fromSecond += c;
    }
    EXPECT_EQ (fromFirst, "0123");
    EXPECT_EQ (fromSecond, "ABCD");
}

TEST (SubregionStream, PositionsOutsideTheWindowReadNothing)
{
    juce::MemoryInputStream in (source, 16, false);
    SubregionStream window (in, 4, 4);
    char buffer[4];

    // The seek past the end succeeds; it is the read that finds nothing.
    EXPECT_TRUE (window.setPosition (9));
    EXPECT_EQ (window.read (buffer, 4), 0);

    // a negative position cannot reach before the window
    window.setPosition (-3);
    ASSERT_EQ (window.read (buffer, 1), 1);
    EXPECT_EQ (buffer[0], '4');

    window.setPosition (1);
    window.skipNextBytes (100);
    EXPECT_EQ (window.getPosition(), 4);
}

TEST (SubregionStream, WindowOfAWindow)
{
    juce::MemoryInputStream in (source, 16, false);
    SubregionStream outer (in, 4, 8);
    SubregionStream inner (outer, 2, 10); // asks for more than the outer window holds
    char buffer[16] = {};
    // The outer window holds 8 bytes and the inner starts at 2, which leaves 6.
    EXPECT_EQ (inner.read (buffer, 16), 6);
    EXPECT_EQ (std::string (buffer, 6), "6789AB");
}
