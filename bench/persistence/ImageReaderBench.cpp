// Reading images from outside: a pack image as the program stores it, the largest image that is
// decoded, and a 12,000-pixel image, which is refused from its header. Pack images are read on the
// message thread at start and when the library opens; each benchmark reports its time as a share
// of a 16 ms frame.

#include "persistence/ZLImageReader.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

namespace
{
constexpr double frameMilliseconds = 16.0;

juce::MemoryBlock png (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0.0f, 0.0f, juce::Colours::teal,
                                             (float) width, (float) height, false));
    g.fillAll();
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

/** The PNG with a header that states another size; its check sum follows. */
juce::MemoryBlock claimingSize (juce::MemoryBlock bytes, uint32_t width, uint32_t height)
{
    auto* p = static_cast<uint8_t*> (bytes.getData());
    const auto put = [] (uint8_t* at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            at[i] = (uint8_t) (value >> (24 - 8 * i));
    };
    put (p + 16, width);
    put (p + 20, height);
    put (p + 29, (uint32_t) crc32 (0L, p + 12, 17));
    return bytes;
}

void decode (benchmark::State& state, const juce::MemoryBlock& bytes, bool expectImage)
{
    juce::Image image;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    for (auto _ : state)
    {
        image = ZLImageReader::decode (bytes.getData(), bytes.getSize());
        benchmark::DoNotOptimize (image);
    }
    const auto milliseconds = juce::Time::getMillisecondCounterHiRes() - start;
    if (image.isValid() != expectImage)
        state.SkipWithError (expectImage ? "the image was refused" : "the image was decoded");
    state.counters["ofFrame"] = milliseconds / (double) state.iterations() / frameMilliseconds;
}

void readPackImage (benchmark::State& state)
{
    decode (state, png (200, 200), true);
}

void readLargestImage (benchmark::State& state)
{
    decode (state, png (ZLImageReader::maxEdge, ZLImageReader::maxEdge), true);
}

void refuseHugeImage (benchmark::State& state)
{
    decode (state, claimingSize (png (200, 200), 12000, 12000), false);
}
} // namespace

BENCHMARK (readPackImage)->Unit (benchmark::kMillisecond);
BENCHMARK (readLargestImage)->Unit (benchmark::kMillisecond);
BENCHMARK (refuseHugeImage)->Unit (benchmark::kMicrosecond);
