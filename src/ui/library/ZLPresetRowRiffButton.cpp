/*
 * Draws one riff tile of a preset row and turns a drag that begins on it into a text naming the
 * riff and the preset. paintOn renders the tile both for the screen and for the picture under the
 * pointer, so the two differ only in their background. mouseDown clears a flag that mouseDrag
 * sets, which limits a press to one drag.
 */
#include "ui/library/ZLPresetRowRiffButton.h"

#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"

#include <array>

namespace
{
constexpr std::array<juce::uint32, 6> riffColours{0xff59edfd, 0xff84f5b3, 0xffd5f2a3,
                                                  0xffff9ac1, 0xffc1a7ed, 0xff92abff};
constexpr std::array<juce::uint32, 6> darkTints{0xff345568, 0xff2c4a51, 0xff313955,
                                                0xff352e54, 0xff3c3556, 0xff472e4c};
} // namespace

using RiffButton = ZLPresetList::PresetItem::PresetComponent::RiffButton;

// The index is clamped to 0..5 because it later selects from the two six-entry colour tables
// without another check.
RiffButton::RiffButton (PresetComponent& owner, int index)
    : juce::Button ("riff" + juce::String (index + 1)), row (owner), riffIndex (juce::jlimit (0, 5, index))
{
}

juce::String RiffButton::dragDescription() const
{
    // An empty riff ("-") still names its place, so a drop clears the lane's riff.
    const auto number = label.getTrailingIntValue();
    // With riffIndex 2 and preset id "UBass", the label "-" has no trailing number, so the text is
    // "pR3 UBass".
    return "pR" + juce::String (number >= 1 && number <= 6 ? number : riffIndex + 1) + " " + row.item.presetId;
}

void RiffButton::paintOn (juce::Graphics& g, juce::Colour background)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    g.setColour (background);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 0.1f * h);

    const bool empty = label == "-";
    const auto side = juce::jmin (w, h);
    // The inset is taken from the height: a 100 by 20 tile has a 20 pixel square, cut by 5.4 on
    // each side to a 9.2 pixel icon. A tile narrower than 0.54 of its height leaves no area and
    // gets no icon.
    const auto iconArea = juce::Rectangle<float> (0.0f, 0.0f, side, side).reduced (0.27f * h);
    auto* icon = ZLImageCache::getInstance().getDrawable (
        empty ? juce::String ("riffEmpty") : "sequencer" + juce::String (riffIndex + 1));
    if (icon != nullptr && !iconArea.isEmpty())
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred, 1.0f);

    g.setColour (juce::Colour (empty ? 0xff9398b7 : riffColours[(size_t) riffIndex]));
    g.setFont (ZLFonts::getDisplayFontBold (0.45f * h, 0.1f));
    const auto x = side + 0.1f * h;
    g.drawFittedText (label, juce::Rectangle<float> (x, 0.0f, juce::jmax (0.0f, w - x), h).toNearestInt(),
                      juce::Justification::centredLeft, 1, 0.8f);
}

void RiffButton::paintButton (juce::Graphics& g, bool, bool)
{
    paintOn (g, juce::Colour (0xff252835));
}

juce::Image RiffButton::createDragImage()
{
    // An image needs at least one pixel each way, and it starts out transparent so that the
    // rounded corners stay clear.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, getWidth()), juce::jmax (1, getHeight()), true);
    juce::Graphics g (image);
    paintOn (g, juce::Colour (darkTints[(size_t) riffIndex])
                    .withAlpha ((juce::uint8) 0x54)
                    .interpolatedWith (juce::Colour (0xffeeeeee), 0.1f));
    return image;
}

void RiffButton::mouseDown (const juce::MouseEvent& e)
{
    dragStarted = false;
    juce::Button::mouseDown (e);
}

void RiffButton::mouseDrag (const juce::MouseEvent& e)
{
    juce::Button::mouseDrag (e);
    if (dragStarted || !e.mouseWasDraggedSinceMouseDown())
        return;
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
    {
        // Set only once a container is found; without one, later moves of the same press try
        // again.
        dragStarted = true;
        // The negated pointer position puts the picture's top left corner where the tile's own is:
        // a pointer at (12, 5) gives (-12, -5).
        const juce::Point<int> offset (-e.x, -e.y);
        container->startDragging (dragDescription(), this, juce::ScaledImage (createDragImage()), false, &offset);
    }
}
