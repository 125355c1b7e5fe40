/*
 * Turns a path into gradient pixels through a table of edge crossings, one list per pixel line of
 * the clip. Flattened segments add signed crossings, which are then sorted and merged into
 * coverage levels, and a last pass hands single pixels and runs to the filler. The clip and the
 * table are members shared by these stages, so their order is fixed and one object can run only
 * one fill at a time.
 */
#include "ui/riffeditor/ZLPathRaster.h"

#include <algorithm>
#include <cmath>

namespace
{
// Edge positions and levels are kept in 256ths of a pixel.
constexpr int sub = 256;
} // namespace

void ZLPathRaster::fillPath (juce::Image::BitmapData& dest, juce::Rectangle<int> clip, const juce::Path& path,
                             const juce::AffineTransform& transform, const juce::ColourGradient& gradient)
{
    // Cutting the clip to the image keeps its coordinates from 0 up, so the later divisions by sub
    // round down and no pixel outside the image is written.
    clip = clip.getIntersection ({dest.width, dest.height});
    if (clip.isEmpty() || !path.getBoundsTransformed (transform).getSmallestIntegerContainer().intersects (clip))
        return;

    bounds = clip;
    build (path, transform);

    // The gradient's table and its sampling are the renderer's own, set up as it sets them up for a fill.
    auto shade = gradient;
    shade.multiplyOpacity (1.0f);
    // The half-pixel shift makes the gradient sample at pixel centres. If the transform only
    // translates, its shift goes into the two gradient points and the identity remains.
    auto t = transform.translated (-0.5f, -0.5f);
    if (t.isOnlyTranslation())
    {
        shade.point1.applyTransform (t);
        shade.point2.applyTransform (t);
        t = {};
    }

    juce::HeapBlock<juce::PixelARGB> table;
    const auto entries = shade.createLookupTable (t, table);

    using Linear = juce::RenderingHelpers::GradientPixelIterators::Linear;
    // Images of any other pixel format are left unchanged.
    if (dest.pixelFormat == juce::Image::RGB)
    {
        juce::RenderingHelpers::EdgeTableFillers::Gradient<juce::PixelRGB, Linear> filler (dest, shade, t, table, entries);
        iterate (filler);
    }
    else if (dest.pixelFormat == juce::Image::ARGB)
    {
        juce::RenderingHelpers::EdgeTableFillers::Gradient<juce::PixelARGB, Linear> filler (dest, shade, t, table, entries);
        iterate (filler);
    }
}

void ZLPathRaster::build (const juce::Path& path, const juce::AffineTransform& transform)
{
    const auto height = bounds.getHeight();
    // The table only grows, which saves allocations. Lines past the current height may keep
    // crossings of an earlier, taller fill, so every loop must stop at the clip's height.
    if ((int) lines.size() < height)
        lines.resize ((size_t) height);
    for (int i = 0; i < height; ++i)
        lines[(size_t) i].clear();

    const auto leftLimit = sub * bounds.getX();
    const auto topLimit = sub * bounds.getY();
    const auto rightLimit = sub * bounds.getRight();
    const auto heightLimit = sub * height;

    // The same float and double steps as the renderer's table, so every edge lands on the same 256th.
    juce::PathFlatteningIterator iter (path, transform);
    while (iter.next())
    {
        auto y1 = juce::roundToInt (iter.y1 * 256.0f);
        auto y2 = juce::roundToInt (iter.y2 * 256.0f);
        if (y1 == y2)
            continue;

        y1 -= topLimit;
        y2 -= topLimit;
        // Kept before the swap and the clamp, because startX belongs to this end of the segment; x
        // would drift if it were measured from the clamped y1.
        const auto startY = y1;
        int direction = -1;
        if (y1 > y2)
        {
            std::swap (y1, y2);
            direction = 1;
        }
        y1 = std::max (y1, 0);
        y2 = std::min (y2, heightLimit);
        if (y1 >= y2)
            continue;

        const double startX = 256.0f * iter.x1;
        const double multiplier = (iter.x2 - iter.x1) / (iter.y2 - iter.y1);
        // Flat segments are cut finer: a slope of 3 gives steps of 64, four to a pixel line, while
        // very flat ones stop at 1.
        const auto stepSize = juce::jlimit (1, 256, 256 / (1 + (int) std::abs (multiplier)));

        do
        {
            // The last term ends a step at the pixel line's border, so each crossing belongs to
            // one line. Its x is taken at the step's middle height.
            const auto step = juce::jmin (stepSize, y2 - y1, 256 - (y1 & 255));
            auto x = juce::roundToInt (startX + multiplier * ((y1 + (step >> 1)) - startY));
            // Crossings left of the clip move to its edge instead of being dropped, since they
            // still count for the winding of the pixels to their right. On the right they stay
            // inside the last pixel.
            if (x < leftLimit)
                x = leftLimit;
            else if (x >= rightLimit)
                x = rightLimit - 1;

            // The level is the height covered in 256ths, signed by direction, so an edge through
            // the whole line adds 256 or -256.
            lines[(size_t) (y1 / sub)].push_back ({x, direction * step});
            y1 += step;
        } while (y1 < y2);
    }

    sanitise (path.isUsingNonZeroWinding());
}

void ZLPathRaster::sanitise (bool nonZeroWinding)
{
    // Windings become levels: crossings at one x merge, and a level past full folds back under even-odd.
    for (int y = 0; y < bounds.getHeight(); ++y)
    {
        auto& line = lines[(size_t) y];
        if (line.empty())
            continue;

        // A line holds a few short runs already in order (each segment's steps, each note after the one
        // before), so sorting by insertion moves only the few crossings that arrive out of place.
        auto* const first = line.data();
        auto* const last = first + line.size();
        for (auto* i = first + 1; i < last; ++i)
        {
            const auto item = *i;
            auto* j = i;
            for (; j > first && item.x < (j - 1)->x; --j)
                *j = *(j - 1);
            *j = item;
        }

        auto* outEnd = first;
        int level = 0;
        for (const auto* i = first; i < last;)
        {
            const auto x = i->x;
            do
                level += (i++)->level;
            while (i < last && i->x == x);

            auto corrected = std::abs (level);
            if (corrected / sub != 0)
            {
                if (nonZeroWinding)
                {
                    corrected = 255;
                }
                else
                {
                    // Even-odd folding has a period of 512: 300 becomes 211, 256 becomes 255, and
                    // two full windings, 512, become 0.
                    corrected &= 511;
                    if (corrected / sub != 0)
                        corrected = 511 - corrected;
                }
            }
            *outEnd++ = {x, corrected};
        }
        const auto out = (size_t) (outEnd - first);
        line.resize (out);
        // Nothing is filled past the last crossing, so its level is cleared; it only marks where
        // the run before it ends.
        line.back().level = 0;
    }
}

template <typename Filler>
void ZLPathRaster::iterate (Filler& filler) const
{
    for (int y = 0; y < bounds.getHeight(); ++y)
    {
        const auto& line = lines[(size_t) y];
        if (line.size() < 2)
            continue;

        int x = line[0].x;
        int levelAccumulator = 0;
        filler.setEdgeTableYPos (bounds.getY() + y);

        // Each item's level runs from its x to the next item's x; partial pixels gather before they blend.
        for (size_t i = 0; i + 1 < line.size(); ++i)
        {
            const auto level = line[i].level;
            const auto endX = line[i + 1].x;
            const auto endOfRun = endX / sub;

            // A run inside one pixel only adds width times level, so several thin runs blend as
            // one pixel.
            if (endOfRun == x / sub)
            {
                levelAccumulator += (endX - x) * level;
            }
            else
            {
                // Closes the pixel where the run starts. A run from 100 to 356 at level 255 gives
                // pixel 0 a level of 155, has no full pixels between, and carries 100 * 255 into
                // pixel 1, which ends at 99.
                levelAccumulator += (0x100 - (x & 0xff)) * level;
                levelAccumulator /= sub;
                x /= sub;

                if (levelAccumulator > 0)
                {
                    if (levelAccumulator >= 255)
                        filler.handleEdgeTablePixelFull (x);
                    else
                        filler.handleEdgeTablePixel (x, levelAccumulator);
                }

                if (level > 0)
                {
                    const auto numPix = endOfRun - ++x;
                    if (numPix > 0)
                        filler.handleEdgeTableLine (x, numPix, level);
                }

                levelAccumulator = (endX & 0xff) * level;
            }
            x = endX;
        }

        // The last pixel has no later run to write it out, so it is written here.
        levelAccumulator /= sub;
        if (levelAccumulator > 0)
        {
            x /= sub;
            if (levelAccumulator >= 255)
                filler.handleEdgeTablePixelFull (x);
            else
                filler.handleEdgeTablePixel (x, levelAccumulator);
        }
    }
}
