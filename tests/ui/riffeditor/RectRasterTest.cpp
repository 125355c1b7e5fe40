/*
 * Fills the same rectangles twice over identical backgrounds, once through juce::Graphics and once
 * through ZLRectRaster writing into the pixels, and requires that no byte differs. The comparison
 * runs for RGB and ARGB images and for several pairs of clip and scale. Fills pile up on one
 * image, translucent ones blending with what lies below, so both sides must go through rectangles
 * and colours in the same order.
 */
#include "support/ImageBytes.h"
#include "ui/riffeditor/ZLRectRaster.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

using kestro::test::differingBytes;

namespace
{
/** Stripes of flat colour with a busy band across them: runs of equal pixels and runs where each differs. */
juce::Image background (juce::Image::PixelFormat format, int w, int h)
{
    juce::Image image (format, w, h, false, juce::SoftwareImageType());
    // The fixed seed makes repeated calls return the same picture; the byte comparisons rely on
    // that, since they build the background afresh each time.
    juce::Random random (11);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // At a height of 60 the busy band is rows 21 to 29.
            const auto busy = y > h / 3 && y < h / 2;
            const auto flat = (x / 13) % 2 == 0 ? 0xFF383B4Fu : 0xFF4C4E69u;
            image.setPixelAt (x, y, juce::Colour (busy ? ((juce::uint32) random.nextInt() | 0xFF000000u) : flat));
        }
    return image;
}

} // namespace

// Cells and note bodies filled straight into the pixels must be the renderer's own fills: the same bytes as
// Graphics::fillRect under the same clip and scale, for whole, partial, thin and translucent rectangles.
TEST (RectRaster, FillsTheSameBytesAsTheRenderersFillOfAFloatRectangle)
{
    const juce::ScopedJuceInitialiser_GUI gui;

    const juce::Rectangle<float> rects[] = {
        {3.0f, 4.0f, 50.0f, 20.0f},       {10.3f, 2.7f, 60.45f, 31.1f}, {71.6f, 9.2f, 0.7f, 30.0f},
        {20.25f, 40.1f, 90.0f, 0.6f},     {5.5f, 12.5f, 1.0f, 1.0f},    {-7.3f, 30.4f, 40.0f, 50.0f},
        {100.9f, 1.05f, 28.3f, 58.8f},
    };
    const juce::Colour colours[] = {
        juce::Colour (0xFF94CDFA), juce::Colour (0xFF4C4E69).withAlpha ((juce::uint8) 0x80),
        juce::Colour (0xFF59EDFD).withAlpha ((juce::uint8) 0x26), juce::Colour (0xFF808080),
        juce::Colour (0xFFFF9AC1).withAlpha ((juce::uint8) 204)};

    // Two separate strips, rows 3 to 7 and 28 to 31, so a fill has to leave the gap between them
    // untouched.
    juce::RectangleList<int> edges;
    edges.addWithoutMerging ({0, 3, 130, 5});
    edges.addWithoutMerging ({0, 28, 130, 4});
    // Clips are in image pixels, after scaling: 195 x 90 is the 130 x 60 area at 1.5.
    const struct
    {
        float scale;
        juce::RectangleList<int> clip;
    } views[] = {
        {1.0f, juce::RectangleList<int> ({0, 0, 130, 60})},
        {1.0f, edges},
        {1.5f, juce::RectangleList<int> ({0, 0, 195, 90})},
        {1.5f, juce::RectangleList<int> ({17, 11, 60, 50})},
        {2.0f, juce::RectangleList<int> ({0, 0, 260, 120})},
    };

    for (const auto format : {juce::Image::RGB, juce::Image::ARGB})
        for (const auto& view : views)
        {
            const auto bounds = view.clip.getBounds();
            // The image may be larger than the clip, so paint that strays outside it is caught:
            // clip {17, 11, 60, 50} ends at x = 77 in an image 195 wide.
            const auto w = std::max (bounds.getRight(), juce::roundToInt (130.0f * view.scale));
            const auto h = std::max (bounds.getBottom(), juce::roundToInt (60.0f * view.scale));

            auto expected = background (format, w, h);
            {
                juce::Graphics g (expected);
                // Clipping comes before the transform, so the clip stays in pixels, as the raster
                // takes it.
                g.reduceClipRegion (view.clip);
                g.addTransform (juce::AffineTransform::scale (view.scale));
                for (const auto& rect : rects)
                    for (const auto& colour : colours)
                    {
                        g.setColour (colour);
                        g.fillRect (rect);
                    }
            }

            auto drawn = background (format, w, h);
            {
                juce::Image::BitmapData pixels (drawn, juce::Image::BitmapData::readWrite);
                const ZLRectRaster raster (pixels, view.clip, view.scale);
                for (const auto& rect : rects)
                    for (const auto& colour : colours)
                        raster.fill (rect, colour);
            }

            // Without this, equality would also hold if neither side had drawn anything.
            ASSERT_GT (differingBytes (drawn, background (format, w, h)), 0);
            EXPECT_EQ (differingBytes (drawn, expected), 0)
                << "at " << view.scale << " in " << view.clip.getBounds().toString() << ", "
                << (format == juce::Image::RGB ? "RGB" : "ARGB");
        }
}
