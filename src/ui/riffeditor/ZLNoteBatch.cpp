#include "ui/riffeditor/ZLNoteBatch.h"
#include "ui/riffeditor/ZLRectRaster.h"

namespace
{
juce::Colour lightTint (juce::Colour c) noexcept
{
    const auto lift = [] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * 0.5555556f); };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}

juce::Colour darkTint (juce::Colour c) noexcept
{
    const auto lower = [] (juce::uint8 v) { return (juce::uint8) (0.8f * (float) v); };
    return juce::Colour (lower (c.getRed()), lower (c.getGreen()), lower (c.getBlue()), c.getAlpha());
}
} // namespace

juce::ColourGradient ZLNoteBatch::edgeShade (juce::Colour colour, float top, float bottom)
{
    juce::ColourGradient shade (lightTint (colour), 0.0f, top, darkTint (colour), 0.0f, bottom, false);
    shade.addColour (0.6, colour);
    return shade;
}

ZLNoteBatch::Row& ZLNoteBatch::rowFor (juce::Rectangle<float> rect, juce::Colour colour)
{
    // The gradient spans the note's own height, so only notes of the same band share a fill.
    for (size_t i = 0; i < used; ++i)
    {
        auto& row = rows[i];
        if (row.colour == colour && row.top == rect.getY() &&
            row.height == rect.getHeight())
            return row;
    }

    if (used == rows.size())
        rows.emplace_back();
    auto& row = rows[used++];
    row.top = rect.getY();
    row.height = rect.getHeight();
    row.colour = colour;
    row.rings.clear();
    row.rings.setUsingNonZeroWinding (false);
    row.area = {};
    return row;
}

void ZLNoteBatch::add (juce::Rectangle<float> rect, float corner, juce::Colour colour)
{
    auto& row = rowFor (rect, colour);
    const auto reach = rect.expanded (reachOf (rect));
    row.area = row.area.isEmpty() ? reach : row.area.getUnion (reach);

    row.rings.addRoundedRectangle (rect.getX(), rect.getY(), rect.getWidth(), rect.getHeight(),
                                   std::min (rect.getWidth() * 0.5f, corner), std::min (rect.getHeight() * 0.5f, corner));

    // The flat body is a plain rectangle under the ring: the ring's inner edge is rounded and covers the
    // body's corners, so the body needs no path of its own.
    if (rect.getWidth() > 3.0f && rect.getHeight() > 3.0f)
    {
        const juce::Rectangle<float> inner (rect.getX() + 1.3f, rect.getY() + 1.3f, std::max (0.0f, rect.getWidth() - 2.6f),
                                            std::max (0.0f, rect.getHeight() - 2.6f));
        row.rings.addRoundedRectangle (inner, corner);
        bodies.push_back ({inner, colour});
    }
}

void ZLNoteBatch::drawAndClear (juce::Graphics& g, const Target* target)
{
    if (target != nullptr && target->image != nullptr)
    {
        juce::Image::BitmapData pixels (*target->image, juce::Image::BitmapData::readWrite);
        const ZLRectRaster flat (pixels, target->clip, target->scale);
        for (const auto& body : bodies)
            flat.fill (body.rect, body.colour);
        bodies.clear();

        const auto transform = juce::AffineTransform::scale (target->scale);
        for (size_t i = 0; i < used; ++i)
        {
            const auto& row = rows[i];
            const auto clip =
                row.area.getSmallestIntegerContainer().transformedBy (transform).getIntersection (target->clip);
            raster.fillPath (pixels, clip, row.rings, transform, edgeShade (row.colour, row.top, row.top + row.height));
        }
        used = 0;
        return;
    }

    for (const auto& body : bodies)
    {
        g.setColour (body.colour);
        g.fillRect (body.rect);
    }
    bodies.clear();

    for (size_t i = 0; i < used; ++i)
    {
        const auto& row = rows[i];

        // The renderer sizes each path's edge table to the clip, not to the path: clipped to the row's notes,
        // a fill costs their rows instead of the whole view's. The clip holds everything drawn.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (row.area.getSmallestIntegerContainer());
        g.setGradientFill (edgeShade (row.colour, row.top, row.top + row.height));
        g.fillPath (row.rings);
    }
    used = 0;
}
