#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Scan conversion of a path filled with a linear gradient straight into an image's pixels, step for step
    as the software renderer's own fill of a path inside a one-rectangle clip, so the pixels are the same.
    What it saves is the renderer's state, clip and table bookkeeping around each fill: the line buffers
    are kept from one fill to the next. Message thread. */
class ZLPathRaster
{
public:
    /** Fills the path, mapped by the transform into device pixels, with the gradient (in the path's own
        coordinates) where it falls inside the clip; the clip is in device pixels, inside the image. */
    void fillPath (juce::Image::BitmapData& dest, juce::Rectangle<int> clip, const juce::Path& path,
                   const juce::AffineTransform& transform, const juce::ColourGradient& gradient);

private:
    struct Item
    {
        int x, level;
        bool operator< (const Item& o) const noexcept { return x < o.x; }
    };

    void build (const juce::Path& path, const juce::AffineTransform& transform);
    void sanitise (bool nonZeroWinding);
    template <typename Filler>
    void iterate (Filler& filler) const;

    juce::Rectangle<int> bounds;
    std::vector<std::vector<Item>> lines;
};
