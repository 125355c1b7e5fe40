/*
 * Paints the overlay's shadow from overlayBounds, moved into this component's own coordinates, and
 * works out the click-through corner from the parent's current size on each hit test.
 */
#include "ui/editor/OverlayBackdrop.h"

#include "ui/editor/ZLRoundedShadow.h"

OverlayBackdrop::OverlayBackdrop()
{
    // The shadow is kept in a cached image, so a change of overlayBounds does not show by itself:
    // it needs a repaint.
    setBufferedToImage (true);
}

int OverlayBackdrop::passThroughSize() const noexcept
{
    // Scaled like the rest of the design, by the editor's size: 32 pixels at 1024 x 768.
    const auto* scaleSource = getParentComponent() != nullptr ? getParentComponent() : this;
    // The smaller ratio wins: a parent of 2048 x 768 gives min (1, 2) = 1, so 32 pixels.
    const auto s = juce::jmin (static_cast<float> (scaleSource->getHeight()) / 768.0f,
                               static_cast<float> (scaleSource->getWidth()) / 1024.0f);
    return juce::roundToInt (32.0f * s);
}

bool OverlayBackdrop::hitTest (int x, int y)
{
    const auto k = passThroughSize();
    return !(x >= getWidth() - k && y >= getHeight() - k);
}

void OverlayBackdrop::paint (juce::Graphics& g)
{
    if (overlayBounds.getWidth() < 1 || overlayBounds.getHeight() < 1)
        return;

    const auto o = overlayBounds.toFloat();
    const juce::Rectangle<float> area (o.getX() - static_cast<float> (getX()) + 0.01f * o.getWidth(),
                                       o.getY() - static_cast<float> (getY()) + 0.02f * o.getHeight(),
                                       0.99f * o.getWidth(), 0.98f * o.getHeight());
    juce::DropShadow shadow (juce::Colour (0x66000000), juce::roundToInt (0.02f * o.getHeight()), {0, 0});
    ZL::drawRoundedShadow (g, shadow, area, 0.3f);
}
