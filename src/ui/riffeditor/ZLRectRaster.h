#pragma once

#include <juce_graphics/juce_graphics.h>

/** Solid fills of rectangles straight into an image's pixels, blended as the software renderer blends
    Graphics::fillRect of a float rectangle under a scale and a clip, so the pixels are the same; without the
    renderer's per-fill state and pixel access it costs a fraction. Message thread. */
class ZLRectRaster
{
public:
    /** Draws into the pixels, clipped to the device rectangles, with the rectangles given in coordinates that
        the scale maps to device pixels. The pixels must outlive the raster. */
    ZLRectRaster (juce::Image::BitmapData& pixels, const juce::RectangleList<int>& clip, float scale);

    /** Fills the rectangle with the colour, blended over what is there. */
    void fill (juce::Rectangle<float> rect, juce::Colour colour) const;

private:
    template <typename PixelType>
    struct Filler;

    template <typename PixelType>
    void fillWith (juce::Rectangle<float> deviceRect, juce::PixelARGB colour) const;

    juce::Image::BitmapData& pixels;
    juce::RectangleList<int> clip;
    bool onlyMoved;
    float scale;
};
