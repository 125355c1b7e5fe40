/*
 * Blends solid rectangles straight into the pixels of an image. A fill is first mapped to device
 * coordinates, then sent to the code for the image's pixel type, which splits it into whole pixels
 * and a partly covered rim for every clip rectangle. The pixel writer at the end of that path sets
 * opaque runs directly and reuses the last blend result in translucent ones. Nothing is remembered
 * between fills except the pixels, so later fills blend over earlier ones.
 */
#include "ui/riffeditor/ZLRectRaster.h"

namespace
{
bool samePixel (const juce::PixelRGB& a, const juce::PixelRGB& b) noexcept
{
    return a.getRed() == b.getRed() && a.getGreen() == b.getGreen() && a.getBlue() == b.getBlue();
}

bool samePixel (const juce::PixelARGB& a, const juce::PixelARGB& b) noexcept
{
    // Compares the whole 32-bit value, alpha included, because the blend result depends on the
    // destination's alpha too.
    return a.getNativeARGB() == b.getNativeARGB();
}
} // namespace

/** The renderer's solid colour fill, pixel for pixel, except that a run blends each distinct pixel once:
    a cell or a note lies over a flat colour, so most of a run repeats the pixel before it. */
template <typename PixelType>
struct ZLRectRaster::Filler
{
    Filler (const juce::Image::BitmapData& d, juce::PixelARGB colour) : dest (d), source (colour) {}

    // Has to come before the pixel and line calls, which write to the row chosen here; line is
    // null until then. The rectangle calls choose their row themselves.
    void setEdgeTableYPos (int y) noexcept { line = dest.getLinePointer (y); }
    PixelType* at (int x) const noexcept { return reinterpret_cast<PixelType*> (line + x * dest.pixelStride); }

    void handleEdgeTablePixel (int x, int alpha) const noexcept { at (x)->blend (source, (juce::uint32) alpha); }
    void handleEdgeTablePixelFull (int x) const noexcept { at (x)->blend (source); }
    void handleEdgeTableLine (int x, int width, int alpha) const noexcept
    {
        // The colour is premultiplied, so scaling all its channels by the coverage once lets the
        // whole run use a plain blend.
        auto p = source;
        p.multiplyAlpha (alpha);
        run (at (x), p, width);
    }
    void handleEdgeTableLineFull (int x, int width) const noexcept { run (at (x), source, width); }
    void handleEdgeTableRectangle (int x, int y, int width, int height, int alpha) noexcept
    {
        auto p = source;
        p.multiplyAlpha (alpha);
        setEdgeTableYPos (y);
        auto* d = reinterpret_cast<juce::uint8*> (at (x));
        for (; --height >= 0; d += dest.lineStride)
            run (reinterpret_cast<PixelType*> (d), p, width);
    }
    void handleEdgeTableRectangleFull (int x, int y, int width, int height) noexcept
    {
        // Coverage 255 leaves the colour unchanged, because multiplyAlpha scales by (alpha + 1) /
        // 256.
        handleEdgeTableRectangle (x, y, width, height, 255);
    }

    void run (PixelType* d, juce::PixelARGB p, int width) const noexcept
    {
        const auto stride = dest.pixelStride;
        // An opaque colour hides what is below, so the destination need not be read.
        if (p.getAlpha() >= 0xff)
        {
            for (; --width >= 0; d = juce::addBytesToPointer (d, stride))
                d->set (p);
            return;
        }

        // The first pixel is read before the loop, so a translucent run needs a width of at least
        // 1; the callers check this. Over 100 equal pixels the blend runs once and its result is
        // stored 100 times.
        auto before = *d, after = *d;
        after.blend (p);
        for (; --width >= 0; d = juce::addBytesToPointer (d, stride))
        {
            // The pixel still holds its old value here, since a run visits each pixel once and
            // writes it only after this test.
            if (!samePixel (*d, before))
            {
                before = *d;
                after = *d;
                after.blend (p);
            }
            *d = after;
        }
    }

    const juce::Image::BitmapData& dest;
    juce::PixelARGB source;
    juce::uint8* line = nullptr;
};

// The clip starts as the picture's own rectangle, so a given clip that reaches past the image is
// cut back to its buffer.
ZLRectRaster::ZLRectRaster (juce::Image::BitmapData& p, const juce::RectangleList<int>& c, float s)
    : pixels (p), clip (juce::Rectangle<int> (p.width, p.height)), onlyMoved (juce::AffineTransform::scale (s).isOnlyTranslation()),
      scale (s)
{
    // The picture's bounds clipped to the given rectangles, as a Graphics on the image reduces its clip.
    clip.clipTo (c);
}

void ZLRectRaster::fill (juce::Rectangle<float> rect, juce::Colour colour) const
{
    // At scale 1 the renderer only moves a rectangle; any other scale maps its corners.
    const auto device = onlyMoved ? rect : rect.transformedBy (juce::AffineTransform::scale (scale));
    // Images of another format, such as single channel, are left untouched.
    if (pixels.pixelFormat == juce::Image::RGB)
        fillWith<juce::PixelRGB> (device, colour.getPixelARGB());
    else if (pixels.pixelFormat == juce::Image::ARGB)
        fillWith<juce::PixelARGB> (device, colour.getPixelARGB());
}

// Splits the area by coverage. For x from 2.25 to 6.5, column 2 is the left rim with leftAlpha
// 191, columns 3 to 5 are whole, and column 6 is the right rim with rightAlpha 128.
template <typename PixelType>
void ZLRectRaster::fillWith (juce::Rectangle<float> area, juce::PixelARGB colour) const
{
    Filler<PixelType> r (pixels, colour);
    const juce::RenderingHelpers::FloatRectangleRasterisingInfo f (area);

    // The renderer's walk of a float rectangle over each clip rectangle: whole pixels in runs, the partly
    // covered rim pixel by pixel with its coverage.
    for (const auto& i : clip)
    {
        const auto clipLeft = i.getX(), clipRight = i.getRight(), clipTop = i.getY(), clipBottom = i.getBottom();
        // Right and bottom ends are exclusive, so a rectangle that merely touches the clip's edge
        // is skipped.
        if (!(f.totalBottom > clipTop && f.totalTop < clipBottom && f.totalRight > clipLeft && f.totalLeft < clipRight))
            continue;

        if (f.isOnePixelWide())
        {
            if (f.topAlpha != 0 && f.totalTop >= clipTop)
            {
                r.setEdgeTableYPos (f.totalTop);
                r.handleEdgeTablePixel (f.left, f.topAlpha);
            }

            const auto h = juce::jmin (f.bottom, clipBottom) - juce::jmax (clipTop, f.top);
            if (h > 0)
                r.handleEdgeTableRectangleFull (f.left, juce::jmax (clipTop, f.top), 1, h);

            if (f.bottomAlpha != 0 && f.bottom < clipBottom)
            {
                r.setEdgeTableYPos (f.bottom);
                r.handleEdgeTablePixel (f.left, f.bottomAlpha);
            }
            continue;
        }

        const auto clippedLeft = juce::jmax (f.left, clipLeft);
        const auto clippedWidth = juce::jmin (f.right, clipRight) - clippedLeft;
        // One test per rim is enough: the overlap check above already puts totalLeft before
        // clipRight, and a right rim at or after clipLeft.
        const bool doLeftAlpha = f.leftAlpha != 0 && f.totalLeft >= clipLeft;
        const bool doRightAlpha = f.rightAlpha != 0 && f.right < clipRight;

        if (f.topAlpha != 0 && f.totalTop >= clipTop)
        {
            // In the top and bottom rim rows the corner pixels take the vertical and horizontal
            // coverage combined, the pixels between them the vertical one alone.
            r.setEdgeTableYPos (f.totalTop);
            if (doLeftAlpha)
                r.handleEdgeTablePixel (f.totalLeft, f.getTopLeftCornerAlpha());
            if (clippedWidth > 0)
                r.handleEdgeTableLine (clippedLeft, clippedWidth, f.topAlpha);
            if (doRightAlpha)
                r.handleEdgeTablePixel (f.right, f.getTopRightCornerAlpha());
        }

        // Whole rows left after clipping: full rows from 3 up to 10 in a clip from 5 to 8 give y1
        // = 5 and h = 3. With h at zero or below, only rim rows can remain.
        const auto y1 = juce::jmax (clipTop, f.top);
        const auto h = juce::jmin (f.bottom, clipBottom) - y1;
        if (h == 1)
        {
            r.setEdgeTableYPos (y1);
            if (doLeftAlpha)
                r.handleEdgeTablePixel (f.totalLeft, f.leftAlpha);
            if (clippedWidth > 0)
                r.handleEdgeTableLineFull (clippedLeft, clippedWidth);
            if (doRightAlpha)
                r.handleEdgeTablePixel (f.right, f.rightAlpha);
        }
        else if (h > 1)
        {
            if (doLeftAlpha)
                r.handleEdgeTableRectangle (f.totalLeft, y1, 1, h, f.leftAlpha);
            if (clippedWidth > 0)
                r.handleEdgeTableRectangleFull (clippedLeft, y1, clippedWidth, h);
            if (doRightAlpha)
                r.handleEdgeTableRectangle (f.right, y1, 1, h, f.rightAlpha);
        }

        // f.bottom is the row just after the last whole one, which is the partly covered row
        // itself, hence the strict comparison with the exclusive clipBottom.
        if (f.bottomAlpha != 0 && f.bottom < clipBottom)
        {
            r.setEdgeTableYPos (f.bottom);
            if (doLeftAlpha)
                r.handleEdgeTablePixel (f.totalLeft, f.getBottomLeftCornerAlpha());
            if (clippedWidth > 0)
                r.handleEdgeTableLine (clippedLeft, clippedWidth, f.bottomAlpha);
            if (doRightAlpha)
                r.handleEdgeTablePixel (f.right, f.getBottomRightCornerAlpha());
        }
    }
}
