/*
 * Paints a card around one rounded path: the shadow first, then the cover clipped to the path,
 * then the selection outline on top. The label is stored but not painted here. Releases pass
 * through mouseUp, which keeps long drags from becoming clicks.
 */
#include "ui/panels/genre/StyleCardButton.h"

StyleCardButton::StyleCardButton (const juce::String& l, const juce::Drawable* c)
    : juce::TextButton (l)
    , label (l)
    , cover (c)
{
}

void StyleCardButton::paintButton (juce::Graphics& g, bool, bool down)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The margins leave room for the shadow within the bounds: 200 by 100 gives a card of 188 by
    // 84 at (6, 8).
    const juce::Rectangle<float> r (0.03f * w, 0.08f * h, juce::jmax (0.0f, w - 0.06f * w),
                                    juce::jmax (0.0f, h - 0.16f * h));
    const auto corner = 0.04f * r.getHeight();
    juce::Path path;
    path.addRoundedRectangle (r, corner);

    juce::DropShadow (juce::Colour (0x47000000), (int) juce::jmax (1.0f, 0.055f * h),
                      {0, juce::roundToInt (0.01f * h)})
        .drawForPath (g, path);

    const auto opacity = !isEnabled() ? 0.35f : (down ? 0.92f : 1.0f);
    if (cover != nullptr)
    {
        // The saved state ends with this block, so the clip does not cut the outline below.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (path);
        g.beginTransparencyLayer (opacity);
        cover->drawWithin (
            g, r, juce::RectanglePlacement::fillDestination | juce::RectanglePlacement::centred, 1.0f);
        g.endTransparencyLayer();
    }

    if (getToggleState())
    {
        const auto t = juce::jmax (1.5f, 0.01f * h);
        // Moving the outline in by half its thickness keeps the stroke inside the card.
        g.setColour (juce::Colour (0xff62daff));
        g.drawRoundedRectangle (r.reduced (t / 2.0f), corner, t);
    }
}

void StyleCardButton::mouseUp (const juce::MouseEvent& e)
{
    // A drag that scrolls the cards is no click.
    if (juce::roundToInt (e.getDistanceFromDragStart()) > (int) (0.1f * (float) getHeight()))
    {
        // The base class does not see this release, so the pressed state is cleared by hand.
        setState (juce::Button::buttonNormal);
        return;
    }
    juce::TextButton::mouseUp (e);
}
