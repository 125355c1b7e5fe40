/*
 * Turns clicks, drags and wheel turns into steps of the loop count or a switch of the active flag,
 * and paints the result. getParts is the single source of geometry: getPartAt tests points against
 * its rectangles and paint draws into them, so a change there moves both. A press stores its part
 * in pressedPart, which mouseDrag, mouseUp and paint read until the release clears it. Listeners
 * hear the user's changes between a gesture start and a gesture end.
 */
#include "ui/sequencer/ZLInfinityController.h"

#include "ui/look/ZLFonts.h"
#include "ui/sequencer/ZLRiffColours.h"

#include <array>
#include <cmath>

namespace
{
constexpr juce::uint32 countColour = 0xFFC9CCDB;
constexpr juce::uint32 litColour = 0xFF94CDFA;

// The colours the icons are drawn in; the lit and the tinted icon replace all of them.
constexpr std::array<juce::uint32, 6> iconColours{0xFF9397B7, 0xFF9398B7, 0xFF8388A9,
                                                  0xFF59EDFD, 0xFF62DAFF, 0xFF94CDFA};

// Works on a copy because the source is the cached image. Replacement matches exact colours, so
// anything drawn in a shade missing from iconColours keeps its own colour.
std::unique_ptr<juce::Drawable> recoloured (const juce::Drawable& source, juce::Colour colour)
{
    auto copy = source.createCopy();
    for (const auto c : iconColours)
        copy->replaceColour (juce::Colour (c), colour);
    return copy;
}

void drawFitted (juce::Graphics& g, const juce::Drawable& image, juce::Rectangle<float> area)
{
    image.drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
}

// The right and bottom edges don't count, so a point on a border shared by two parts hits one of
// them, and an empty rectangle, such as a hidden arrow's, hits nothing.
bool inside (juce::Rectangle<float> r, juce::Point<float> p) noexcept
{
    return p.x >= r.getX() && p.y >= r.getY() && p.x < r.getRight() && p.y < r.getBottom();
}

const char* activeIcon (ZLInfinityMode mode)
{
    switch (static_cast<int> (mode))
    {
        case 0: return "infinityActive";
        case 1: return "disintegrationActive";
        case 2: return "growActive";
        default: return nullptr;
    }
}

const char* inactiveIcon (ZLInfinityMode mode)
{
    switch (static_cast<int> (mode))
    {
        case 0: return "infinityInactive";
        case 1: return "disintegrationInactive";
        case 2: return "growInactive";
        default: return nullptr;
    }
}

// Indexed by getPartAt's result, so the order must follow its part numbers. Entry 0 only fills the
// place, as mouseMove shows defaultTooltip there.
const juce::String partTooltips[] = {{}, "Decrease the infinity loop count.", "Increase the infinity loop count.",
                                     "Toggle the current infinity mode on or off.",
                                     "Drag up or down to change the infinity loop count."};
} // namespace

// With fractions the ladder runs 1/4, 1/2, 1, 2 and on to 16. A fraction is held as loopCount 1
// with rate 4 or 2, so stepping down from 1 changes only the rate, and stepping up must bring the
// rate back to 1 before the count rises. At either end nothing changes and the result is false,
// which keeps the callers from notifying.
bool ZLInfinityController::stepCount (int direction)
{
    const int oldCount = loopCount;
    const auto oldRate = rate;
    if (direction > 0)
    {
        if (allowFractions && loopCount == 1 && rate > 1)
            rate = rate == 4 ? 2 : 1;
        else
        {
            loopCount = juce::jmin (loopCount + 1, 16);
            rate = 1;
        }
    }
    else
    {
        if (allowFractions && loopCount == 1)
            rate = rate == 1 ? 2 : 4;
        else
        {
            loopCount = juce::jmax (loopCount - 1, 1);
            rate = 1;
        }
    }
    return loopCount != oldCount || rate != oldRate;
}

juce::String ZLInfinityController::getCountText() const
{
    if (showsFraction())
        return rate == 4 ? "1/4" : "1/2";
    return juce::String (loopCount);
}

juce::String ZLInfinityController::getRemainingText() const
{
    if (showsFraction())
        return getCountText();
    // A count of 4 with progress 1 shows 3. The lower limit keeps 1 on show when progress reaches
    // the count, and the inner jmax keeps the range valid for a loopCount below 1.
    return juce::String (juce::jlimit (1, juce::jmax (1, loopCount), loopCount - progress));
}

ZLInfinityController::Parts ZLInfinityController::getParts() const
{
    const auto W = static_cast<float> (getWidth());
    const auto H = static_cast<float> (getHeight());
    float x0 = 0.0f;
    float cw = W;
    if (layout == 1 && horizontalMarginPercent > 0.0f)
    {
        x0 = W * horizontalMarginPercent / 100.0f;
        cw = juce::jmax (0.0f, W - 2.0f * W * horizontalMarginPercent / 100.0f);
    }

    Parts parts;
    juce::Rectangle<float> middle{x0, 0.0f, cw, H};
    if (showArrows)
    {
        // At 100 by 50 with the default ratio each arrow is min(14, 18) = 14 wide and the middle
        // runs from 14 to 86. In a narrow control the right arrow gets only what the left one
        // leaves.
        const float a = juce::jmin (0.28f * H, cw * arrowWidthRatio);
        const float leftWidth = juce::jmin (cw, a);
        const float rightWidth = juce::jmin (cw - leftWidth, a);
        parts.leftArrow = {x0, 0.0f, leftWidth, H};
        parts.rightArrow = {x0 + cw - rightWidth, 0.0f, rightWidth, H};
        middle = {parts.leftArrow.getRight(), 0.0f, juce::jmax (0.0f, parts.rightArrow.getX() - parts.leftArrow.getRight()), H};
        // The gap pushes the arrows inwards over the middle, which keeps its size; the cap of a
        // quarter of the middle's width on each side stops them from meeting.
        const float gap = arrowGap < 0.0f ? 0.0f : juce::jmin (middle.getWidth() * 0.25f, arrowGap);
        parts.leftArrow.translate (gap, 0.0f);
        parts.rightArrow.translate (-gap, 0.0f);
    }

    if (layout == 1)
    {
        const float v = H * verticalMarginPercent / 100.0f;
        const float rowHeight = juce::jmax (0.0f, H - 2.0f * v);
        const float iconWidth = middle.getWidth() / 2.0f;
        // The factors scale the distance from the component's left edge, so the shift grows with
        // it: for a middle starting at 20 and 60 wide, the icon starts at 28 and the count at 1.1
        // * 50 = 55.
        parts.icon = {1.4f * middle.getX(), v, iconWidth, rowHeight};
        parts.count = {1.1f * (middle.getX() + iconWidth), v, middle.getWidth() - iconWidth, rowHeight};
    }
    else
    {
        parts.icon = {middle.getX(), 0.0f, middle.getWidth(), H / 2.0f};
        parts.count = {middle.getX(), H / 2.0f, middle.getWidth(), H / 2.0f};
    }
    return parts;
}

// The order of the tests settles overlaps: the arrows win over the icon, and the icon over the
// count.
int ZLInfinityController::getPartAt (juce::Point<float> p) const
{
    const auto parts = getParts();
    if (inside (parts.leftArrow, p))
        return 1;
    if (inside (parts.rightArrow, p))
        return 2;
    if (inside (parts.icon, p))
        return 3;
    if (counterDraggable && inside (parts.count, p))
        return 4;
    return 0;
}

void ZLInfinityController::sendStateChanged()
{
    // The rate isn't among the arguments; a listener can read it from the control through
    // getRate().
    listeners.call (&Listener::infinityStateChanged, this, mode, loopCount, active);
}

void ZLInfinityController::mouseDown (const juce::MouseEvent& e)
{
    pressedPart = getPartAt (e.position);
    lastDragY = e.position.y;
    dragAccumulator = 0.0f;
    if (pressedPart != 0)
        listeners.call (&Listener::infinityGestureStarted, this);
    repaint();
}

void ZLInfinityController::mouseDrag (const juce::MouseEvent& e)
{
    if (pressedPart != 4)
        return;
    // A step takes 12% of the height but at least 3 pixels, which also keeps the loop below
    // finite. At height 50 a step is 6 pixels, so 14 pixels upwards give two steps and leave 2 for
    // the next event.
    const float stepDistance = juce::jmax (3.0f, static_cast<float> (getHeight()) * 12.0f / 100.0f);
    dragAccumulator += lastDragY - e.position.y;
    lastDragY = e.position.y;
    while (std::abs (dragAccumulator) >= stepDistance)
    {
        const int d = dragAccumulator > 0.0f ? 1 : -1;
        if (stepCount (d))
        {
            repaint();
            sendStateChanged();
        }
        // Spent even when the count is at its limit, so a drag that turns back there needn't first
        // undo the surplus travel.
        dragAccumulator -= static_cast<float> (d) * stepDistance;
    }
}

void ZLInfinityController::mouseUp (const juce::MouseEvent& e)
{
    const int part = pressedPart;
    // Releasing over another part cancels the click. Part 4 has no action here because mouseDrag
    // has already stepped the count.
    if (part != 0 && getPartAt (e.position) == part)
    {
        if (part == 1 || part == 2)
        {
            if (stepCount (part == 1 ? -1 : 1))
            {
                repaint();
                sendStateChanged();
            }
        }
        else if (part == 3)
        {
            active = ! active;
            sendStateChanged();
        }
    }
    if (part != 0)
        listeners.call (&Listener::infinityGestureEnded, this);
    pressedPart = 0;
    dragAccumulator = 0.0f;
    repaint();
}

void ZLInfinityController::mouseMove (const juce::MouseEvent& e)
{
    const int part = getPartAt (e.position);
    // Calls the base version, as this class's own setTooltip would overwrite defaultTooltip.
    juce::SettableTooltipClient::setTooltip (part == 0 ? defaultTooltip : partTooltips[part]);
}

void ZLInfinityController::mouseExit (const juce::MouseEvent&)
{
    juce::SettableTooltipClient::setTooltip (defaultTooltip);
}

void ZLInfinityController::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (counterDraggable && wheel.deltaY != 0.0f && inside (getParts().count, e.position))
    {
        listeners.call (&Listener::infinityGestureStarted, this);
        if (stepCount (wheel.deltaY > 0.0f ? 1 : -1))
        {
            repaint();
            sendStateChanged();
        }
        listeners.call (&Listener::infinityGestureEnded, this);
        return;
    }

    // The wheel scrolls whatever holds the control.
    auto* target = getParentComponent();
    while (target != nullptr && ! target->isEnabled())
        target = target->getParentComponent();
    if (target != nullptr)
        target->mouseWheelMove (e.getEventRelativeTo (target), wheel);
}

void ZLInfinityController::paint (juce::Graphics& g)
{
    const auto parts = getParts();
    const bool tinted = tintColour.getAlpha() != 0;

    if (showArrows)
    {
        const auto drawArrow = [&] (juce::Rectangle<float> area, const char* pressedName, const char* idleName,
                                    bool pressed)
        {
            const auto* image = ZL::findCachedImage (pressed ? pressedName : idleName);
            if (image == nullptr)
                return;
            area = area.reduced (arrowInset * juce::jmin (area.getWidth(), area.getHeight()));
            if (! pressed && tinted)
                drawFitted (g, *recoloured (*image, tintColour), area);
            else
                drawFitted (g, *image, area);
        };
        drawArrow (parts.leftArrow, "arrowwhiteleft", "arrowdullleft", pressedPart == 1);
        drawArrow (parts.rightArrow, "arrowwhiteright", "arrowdullright", pressedPart == 2);
    }

    const float d = 0.22f * parts.icon.getHeight();
    auto iconArea = juce::Rectangle<float> (parts.icon.getX() + d, parts.icon.getY() + d,
                                            juce::jmax (0.0f, parts.icon.getWidth() - 2.0f * d),
                                            juce::jmax (0.0f, parts.icon.getHeight() - 2.0f * d));
    // Only the painted icon moves down; clicks still go by parts.icon. At height 50, d is 5.5, so
    // the top goes from 5.5 to 12.1.
    if (layout == 0)
        iconArea.setY (iconArea.getY() * 2.2f);

    if (const auto* name = active ? activeIcon (mode) : inactiveIcon (mode))
    {
        if (const auto* image = ZL::findCachedImage (name))
        {
            if (active)
                drawFitted (g, *recoloured (*image, juce::Colour (litColour)), iconArea);
            else if (tinted)
                drawFitted (g, *recoloured (*image, tintColour), iconArea);
            else
                drawFitted (g, *image, iconArea);
        }
    }

    const auto count = parts.count;
    const float fontHeight = layout == 0 ? count.getHeight() * 0.5f : static_cast<float> (getHeight()) * 0.33f;
    g.setColour (juce::Colour (countColour));
    g.setFont (ZLFonts::getDisplayFontBold (fontHeight, 0.1f));
    const auto textArea = count.withX (count.getX() + count.getWidth() * (layout == 0 ? 0.015f : 0.4f)).toNearestInt();
    g.drawText (getCountText(), textArea,
                layout == 0 ? juce::Justification::centred : juce::Justification::centredLeft, false);

    if (active)
    {
        // The remaining loops sit in the upper right of the count: in layout 0 their area starts
        // 22% in and takes the top 60% of the height.
        float left = count.getX() + count.getWidth() * (layout == 0 ? 0.22f : 0.4f);
        auto remaining = juce::Rectangle<float> (left, count.getY(), count.getRight() - left,
                                                 count.getHeight() - count.getHeight() * (layout == 0 ? 0.4f : 0.3f));
        if (showsFraction())
            remaining.setX (remaining.getX() + remaining.getWidth() * 0.16f);
        g.setFont (ZLFonts::getDisplayFontBold (fontHeight * 0.7f, 0.1f));
        g.drawText (getRemainingText(), remaining, juce::Justification::centred, false);
    }
}
