/*
 * Paints one link as a recoloured icon above a label and opens its address when clicked. Icon and
 * label take the same colour from labelColour(), so both change together under the mouse. The
 * icons are borrowed pointers that may be null, which leaves the label on its own.
 */
#include "ui/editor/ZLInfoPanel.h"
#include "ui/look/ZLFonts.h"

namespace
{
// The icons' own colours; the link draws all of them in its label colour.
constexpr juce::uint32 iconColours[] = {0xFF9398B7, 0xFF9397B7, 0xFF9499B8,
                                        0xFF59EDFD, 0xFF62DAFF, 0xFFFFFFFF};
} // namespace

ZLInfoPanel::ZLHyperlinkButton::ZLHyperlinkButton (const juce::String& t, const juce::URL& u,
                                                   const juce::Drawable* normal, const juce::Drawable* hover)
    : juce::Button (t)
    , text (t)
    , url (u)
    , normalImage (normal)
    , hoverImage (hover)
{
}

juce::Colour ZLInfoPanel::ZLHyperlinkButton::labelColour (bool highlighted)
{
    return juce::Colour (highlighted ? 0xFF94CDFA : 0xFFA2A7C5);
}

void ZLInfoPanel::ZLHyperlinkButton::clicked()
{
    // An empty address makes the click do nothing.
    if (!url.isEmpty())
        url.launchInDefaultBrowser();
}

void ZLInfoPanel::ZLHyperlinkButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto colour = labelColour (highlighted);

    // A link without a hover picture keeps its normal one and still changes colour.
    const auto* image = highlighted && hoverImage != nullptr ? hoverImage : normalImage;
    if (image != nullptr)
    {
        // Recolouring changes the drawable, and the stored one is const and belongs to someone
        // else, so each paint works on its own copy. replaceColour() matches exact colours: an
        // icon using a shade outside iconColours keeps that shade.
        auto icon = image->createCopy();
        for (const auto c : iconColours)
            icon->replaceColour (juce::Colour (c), colour);

        const auto inset = 0.045f * h;
        auto area = juce::Rectangle<float> (0.0f, 0.115f * h, w, juce::jmin (h, 0.5f * w));
        // The inset is capped at half of each side, so the area cannot become negative. A 190 x
        // 200 link starts with an area of 190 x 95 at y = 23; the inset of 9 leaves 172 x 77 at
        // (9, 32).
        area = area.reduced (juce::jmin (inset, area.getWidth() / 2.0f),
                             juce::jmin (inset, area.getHeight() / 2.0f));
        icon->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
    }

    g.setColour (colour);
    g.setFont (ZLFonts::getMainFont (0.06f * h, 0.1f));
    const auto half = juce::roundToInt (h / 2.0f);
    g.drawText (text, juce::Rectangle<int> (0, half, getWidth(), half), juce::Justification::centred, true);
}
