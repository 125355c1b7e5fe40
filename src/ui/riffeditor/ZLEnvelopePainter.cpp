/*
 * Fits a unit-square path into a centred square and strokes or fills it there.
 */
#include "ui/riffeditor/ZLEnvelopePainter.h"

juce::Rectangle<float> ZLEnvelopePainter::shapeSquare (juce::Rectangle<float> area)
{
    // The height sets the side margins too: a 200 by 100 area leaves 170 by 70, so the side is
    // 45.5.
    const auto m = 0.15f * area.getHeight();
    const juce::Rectangle<float> inner (area.getX() + m, area.getY() + m, std::max (0.0f, area.getWidth() - 2.0f * m),
                                        std::max (0.0f, area.getHeight() - 2.0f * m));
    const auto side = 0.65f * std::min (inner.getWidth(), inner.getHeight());
    return inner.withSizeKeepingCentre (side, side);
}

void ZLEnvelopePainter::drawShape (juce::Graphics& g, juce::Rectangle<float> area, const juce::Path& path, bool filled)
{
    const auto square = shapeSquare (area);
    const auto side = square.getWidth();
    // The transform moves the points before the stroke is widened, so the width below is in the
    // area's units and scales with the side.
    const auto transform = juce::AffineTransform::scale (side).translated (square.getX(), square.getY());

    const juce::Graphics::ScopedSaveState state (g);
    if (filled)
        g.fillPath (path, transform);
    else
        g.strokePath (path,
                      juce::PathStrokeType (0.007f * side, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                      transform);
}
