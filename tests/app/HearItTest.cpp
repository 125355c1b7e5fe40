#include "AllocationCounter.h"
#include "PlayerTestDevice.h"

#include "app/shell/ZLStandaloneHolder.h"
#include "engine/ZLProcessor.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

using kestro::test::PlayerTestBlock;
using kestro::test::PlayerTestDevice;

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr double tempo = 120.0;
constexpr int bars = 8;

// Beside the test executable, in the build folder, so it can be listened to after a run.
juce::File renderedFile()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getParentDirectory()
        .getChildFile ("hear-it.wav");
}

bool writeWav (const juce::AudioBuffer<float>& audio, const juce::File& file)
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (!stream->openedOk())
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 24, {}, 0));
    if (writer == nullptr)
        return false;

    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}
} // namespace

// The program's own road, driven the way the audio device drives it: holder, player, processor, the
// six riffs as the program starts them, the audio track manager and the preview synthesiser.
TEST (HearIt, EightBarsOfTheGeneratedRiffsSoundWithoutClipping)
{
    ZLStandaloneHolder holder;
    auto& processor = holder.getProcessor();

    PlayerTestDevice device (sampleRate, blockSize, 0, 2);
    auto& callback = holder.getAudioCallback();
    callback.audioDeviceAboutToStart (&device);

    processor.getPlayhead().setTempo (tempo);
    processor.getPlayhead().setPlaying (true, true);

    const auto totalSamples = (int) std::lround (bars * 4 * 60.0 / tempo * sampleRate);
    juce::AudioBuffer<float> rendered (2, totalSamples);

    PlayerTestBlock block (0, 2, blockSize);
    const auto render = [&] (int start)
    {
        block.run (callback);
        const auto n = juce::jmin (blockSize, totalSamples - start);
        for (int ch = 0; ch < 2; ++ch)
            rendered.copyFrom (ch, start, block.outputs, ch, 0, n);
    };

    // The first bar lets every buffer on the road grow to its traffic; after that the device thread
    // allocates nothing.
    const auto firstBar = totalSamples / bars;
    int start = 0;
    for (; start < firstBar; start += blockSize)
        render (start);

    size_t allocations = 0;
    {
        kestro::test::AllocationCounter counter;
        for (; start < totalSamples; start += blockSize)
            render (start);
        allocations = counter.count();
    }
    callback.audioDeviceStopped();
    EXPECT_EQ (allocations, 0u);

    ASSERT_TRUE (writeWav (rendered, renderedFile()));

    // Read back what was written: that is what a listener hears.
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::FileInputStream (renderedFile()), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, totalSamples);
    EXPECT_EQ (reader->numChannels, 2u);

    juce::AudioBuffer<float> heard (2, totalSamples);
    reader->read (&heard, 0, totalSamples, 0, true, true);

    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE (ch);
        const auto peak = heard.getMagnitude (ch, 0, totalSamples);
        const auto rms = heard.getRMSLevel (ch, 0, totalSamples);
        EXPECT_GT (peak, 0.05f) << "silent";
        EXPECT_LT (peak, 0.999f) << "clipped";
        EXPECT_GT (rms, 0.005f) << "hardly anything sounds";
    }

    // Sound comes in every bar, not only at the start.
    const auto barLength = totalSamples / bars;
    for (int bar = 0; bar < bars; ++bar)
        EXPECT_GT (heard.getMagnitude (0, bar * barLength, barLength), 0.01f) << "bar " << bar + 1;
}
