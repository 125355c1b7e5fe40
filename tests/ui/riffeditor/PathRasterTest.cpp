#include "support/ImageBytes.h"
#include "ui/riffeditor/ZLNoteBatch.h"
#include "ui/riffeditor/ZLPathRaster.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

using kestro::test::differingBytes;

namespace
{
/** An image with a busy background, so that every blend shows in the pixels. */
juce::Image backdrop (juce::Image::PixelFormat format, int w, int h)
{
    juce::Image image (format, w, h, false, juce::SoftwareImageType());
    juce::Random random (7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt() | 0xFF000000u));
    return image;
}

/** Note edges as the piano roll batches them: several notes of one row, one of them shorter than its
    corners, two touching, one running into the next. */
juce::Path noteRings (float top, float height, float corner)
{
    juce::Path rings;
    rings.setUsingNonZeroWinding (false);
    const float xs[][2] = {{3.3f, 40.7f}, {40.7f, 71.15f}, {90.02f, 92.9f}, {120.4f, 170.6f}, {160.25f, 190.8f}};
    for (const auto& x : xs)
    {
        const juce::Rectangle<float> r (x[0], top, x[1] - x[0], height);
        rings.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), std::min (r.getWidth() * 0.5f, corner),
                                   std::min (r.getHeight() * 0.5f, corner));
        if (r.getWidth() > 3.0f)
            rings.addRoundedRectangle (r.reduced (1.3f), corner);
    }
    return rings;
}
} // namespace

// The edges drawn straight into the pixels must be the renderer's own: the same bytes as a gradient fill of
// the same path through a Graphics clipped to the same rectangle, at any scale, clip and colour.
TEST (PathRaster, FillsTheSameBytesAsTheRenderersGradientFillOfThePath)
{
    const juce::ScopedJuceInitialiser_GUI gui;

    juce::Path star;
    star.addStar ({100.0f, 30.0f}, 7, 8.0f, 26.5f, 0.3f);
    star.addEllipse (60.3f, 10.7f, 45.0f, 33.3f);
    juce::Path outside;
    outside.addRoundedRectangle (-80.5f, 5.25f, 60.0f, 20.0f, 4.0f);
    outside.addRoundedRectangle (150.5f, -30.25f, 90.0f, 140.0f, 6.0f);

    const auto solid = juce::Colour (0xFF94CDFA);
    const auto dimmed = juce::Colour (0xFFFF9AC1).withAlpha ((juce::uint8) 204);
    const struct
    {
        const char* what;
        juce::Path path;
        juce::Colour colour;
        float top, bottom;
    } shapes[] = {
        {"note edges", noteRings (10.37f, 16.61f, 4.61f), solid, 10.37f, 26.98f},
        {"dimmed note edges", noteRings (14.9f, 13.2f, 3.0f), dimmed, 14.9f, 28.1f},
        {"a star over an ellipse, wound", star, solid.withAlpha (0.6f), 2.0f, 58.0f},
        {"shapes past the edges of the picture", outside, dimmed, 0.0f, 60.0f},
    };

    const struct
    {
        float scale;
        juce::Rectangle<int> clip;
    } views[] = {
        {1.0f, {0, 0, 200, 60}},
        {1.0f, {37, 12, 90, 9}},
        {1.5f, {0, 0, 300, 90}},
        {1.5f, {61, 20, 100, 31}},
        {2.0f, {0, 0, 400, 120}},
        {2.0f, {159, 41, 97, 53}},
    };

    for (const auto format : {juce::Image::RGB, juce::Image::ARGB})
        for (const auto& shape : shapes)
            for (const auto& view : views)
            {
                const auto transform = juce::AffineTransform::scale (view.scale);
                const auto width = juce::roundToInt (200.0f * view.scale), height = juce::roundToInt (60.0f * view.scale);
                const auto shade = ZLNoteBatch::edgeShade (shape.colour, shape.top, shape.bottom);

                auto expected = backdrop (format, width, height);
                {
                    juce::Graphics g (expected);
                    g.reduceClipRegion (view.clip);
                    g.addTransform (transform);
                    g.setGradientFill (shade);
                    g.fillPath (shape.path);
                }

                auto drawn = backdrop (format, width, height);
                {
                    juce::Image::BitmapData pixels (drawn, juce::Image::BitmapData::readWrite);
                    ZLPathRaster().fillPath (pixels, view.clip, shape.path, transform, shade);
                }

                if (view.clip == drawn.getBounds())
                {
                    ASSERT_GT (differingBytes (drawn, backdrop (format, width, height)), 0) << shape.what << ": drawn at all";
                }
                EXPECT_EQ (differingBytes (drawn, expected), 0)
                    << shape.what << " at " << view.scale << " in " << view.clip.toString() << ", "
                    << (format == juce::Image::RGB ? "RGB" : "ARGB");
            }
}

// The raster keeps its line buffers between fills: a large fill followed by a small one must not leave
// anything of the first behind in the second.
TEST (PathRaster, ABufferKeptFromALargerFillAddsNothingToTheNext)
{
    const juce::ScopedJuceInitialiser_GUI gui;

    ZLPathRaster raster;
    const auto big = noteRings (2.0f, 50.0f, 6.0f), small = noteRings (30.0f, 10.0f, 2.0f);
    const auto shade = ZLNoteBatch::edgeShade (juce::Colour (0xFF84F5B3), 30.0f, 40.0f);

    auto scratch = backdrop (juce::Image::RGB, 200, 60);
    {
        juce::Image::BitmapData pixels (scratch, juce::Image::BitmapData::readWrite);
        raster.fillPath (pixels, {0, 0, 200, 60}, big, {}, shade);
    }

    auto reused = backdrop (juce::Image::RGB, 200, 60), fresh = backdrop (juce::Image::RGB, 200, 60);
    {
        juce::Image::BitmapData pixels (reused, juce::Image::BitmapData::readWrite);
        raster.fillPath (pixels, {0, 25, 200, 20}, small, {}, shade);
    }
    {
        juce::Image::BitmapData pixels (fresh, juce::Image::BitmapData::readWrite);
        ZLPathRaster().fillPath (pixels, {0, 25, 200, 20}, small, {}, shade);
    }
    EXPECT_EQ (differingBytes (reused, fresh), 0);
}
