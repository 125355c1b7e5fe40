/*
 * Lays out, draws and animates a row of options and turns clicks into selection changes. Three
 * values carry the state: selectedIndex is where the highlight is going, previousIndex where it
 * last rested, and transition how far it has come. A click or setSelectedIndex changes them;
 * during a slide the timer advances transition, and paint derives the highlight's place and
 * strength from all three. Drawing, hit-testing and tooltips read the bounds left by the last
 * resized, so an option added later has no area until the row is laid out again.
 */
#include "ui/widgets/ZLMultiToggle.h"

#include "ui/look/ZLFonts.h"

// GCC 12 reports juce::ListenerList's on-stack iterator bookkeeping as a dangling pointer; it is not one.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

namespace
{
const std::vector<ZLMultiToggle::PaintCallback>& callbacksOf (const ZLMultiToggle::Option& option)
{
    // The spelled-out reference return type matters: a plain lambda would return a copy of the
    // vector, and the reference handed on would dangle.
    return std::visit ([] (const auto& o) -> const std::vector<ZLMultiToggle::PaintCallback>&
                       { return o.paintCallbacks; },
                       option);
}
} // namespace

ZLMultiToggle::ZLMultiToggle() = default;

ZLMultiToggle::~ZLMultiToggle()
{
    stopTimer();
}

void ZLMultiToggle::setBackgroundStyle (juce::Colour colour, ZLRelativeSize corner)
{
    backgroundColour = colour;
    cornerSize = corner;
    repaint();
}

void ZLMultiToggle::setSelectionStyle (juce::Colour selection, juce::Colour segment, ZLRelativeSize inset)
{
    selectionColour = selection;
    segmentColour = segment;
    contentInset = inset;
    // The inset changes the option bounds without changing the component's size, so the layout has
    // to be redone by hand here.
    resized();
    repaint();
}

void ZLMultiToggle::setDeselectable (bool shouldBeDeselectable)
{
    allowDeselect = shouldBeDeselectable;
}

// Only stores the two picture pointers, so the pictures must outlive the toggle. Neither add
// method lays out the row.
void ZLMultiToggle::addDrawableOption (const juce::Drawable* offImage, const juce::Drawable* onImage,
                                       ZLRelativeSize imageInset, float flex, float gapAfter,
                                       const juce::String& tooltip, juce::Point<float> imageOffset)
{
    DrawableOption option;
    option.offImage = offImage;
    option.onImage = onImage;
    option.imageInset = imageInset;
    option.flex = flex;
    option.gapAfter = gapAfter;
    option.tooltip = tooltip;
    option.imageOffset = imageOffset;
    options.emplace_back (std::move (option));
}

void ZLMultiToggle::addTextOption (const juce::String& label, ZLRelativeSize fontHeight,
                                   juce::Colour textColour, juce::Colour selectedTextColour, float flex,
                                   float gapAfter, bool notifyOnReselect, const juce::String& tooltip)
{
    TextOption option;
    option.label = label;
    option.fontHeight = fontHeight;
    option.textColour = textColour;
    option.selectedTextColour = selectedTextColour;
    option.flex = flex;
    option.gapAfter = gapAfter;
    option.notifyOnReselect = notifyOnReselect;
    option.tooltip = tooltip;
    options.emplace_back (std::move (option));
}

void ZLMultiToggle::setSelectedIndex (int index, bool sendNotification)
{
    // Compared with where the highlight is going: during a slide a model change back to where it
    // started must still land.
    if (index == selectedIndex)
        return;

    // A running timer is left to end on its next tick, which then finds the indices equal.
    selectedIndex = index;
    // Setting both indices and a full transition puts the highlight at rest at once, which also
    // cuts short a slide in progress.
    previousIndex = index;
    transition = 1.0f;
    repaint();

    if (sendNotification)
        notifyChange();
}

void ZLMultiToggle::setOptionTooltip (int index, const juce::String& tooltip)
{
    if (!juce::isPositiveAndBelow (index, (int) options.size()))
        return;

    std::visit ([&tooltip] (auto& o) { o.tooltip = tooltip; }, options[(size_t) index]);
}

juce::Rectangle<float> ZLMultiToggle::getOptionBounds (int index) const
{
    // The layout holds two items per option, the segment and then its gap, so option 2 sits at
    // item 4. With three options there are six items, and index 3 asks for item 6 and gets an
    // empty rectangle.
    const auto item = 2 * index;

    if (index < 0 || item >= layout.items.size())
        return {};

    return layout.items.getReference (item).currentBounds;
}

juce::String ZLMultiToggle::getTooltip()
{
    const auto mouse = getMouseXYRelative().toFloat();

    // The mouse may be over a gap or the inset, where no option matches and the component's own
    // tooltip is used. An option under the mouse answers with its own text, even an empty one.
    for (int i = 0; i < (int) options.size(); ++i)
        if (getOptionBounds (i).contains (mouse))
            return std::visit ([] (const auto& o) { return o.tooltip; }, options[(size_t) i]);

    return juce::SettableTooltipClient::getTooltip();
}

void ZLMultiToggle::mouseDown (const juce::MouseEvent& e)
{
    const auto count = (int) options.size();
    int clicked = -1;

    for (int i = 0; i < count; ++i)
    {
        if (getOptionBounds (i).contains (e.position))
        {
            clicked = i;
            break;
        }
    }

    // A click in a gap or in the inset around the row changes nothing.
    if (clicked < 0)
        return;

    int newIndex = clicked;

    // Outside a slide previousIndex equals the selection, so this is a click on the selected
    // option. Deselecting takes precedence over cycling, and cycling over the reselect notice.
    if (clicked == previousIndex)
    {
        if (allowDeselect)
        {
            newIndex = -1;
        }
        else if (cycleOnReselect)
        {
            // With three options a click on the selected option 2 gives (2 + 1) % 3 = 0. With a
            // single option the result is the same index, and the checks below then return without
            // a notice.
            newIndex = (previousIndex + 1) % count;
        }
        else
        {
            const auto notify =
                std::visit ([] (const auto& o) { return o.notifyOnReselect; }, options[(size_t) clicked]);
            // The selection is unchanged here, so only the listeners hear of it; onChange is not
            // called.
            if (notify)
                listeners.call ([this, clicked] (Listener& l) { l.multiToggleChanged (this, clicked); });
            return;
        }
    }

    // Without a visible highlight there is nothing to slide, so both indices move together and no
    // timer starts.
    if (selectionColour.getAlpha() == 0)
    {
        if (newIndex == previousIndex || (isTimerRunning() && newIndex == selectedIndex))
            return;

        selectedIndex = newIndex;
        previousIndex = newIndex;
        transition = 1.0f;
        repaint();
    }
    else
    {
        if (newIndex == selectedIndex)
            return;

        // The slide starts where the highlight last rested; the timer's ticks repaint.
        selectedIndex = newIndex;
        transition = 0.0f;
        // Transition gains 0.1 per tick, so ten ticks of 15 ms reach 1 and the eleventh ends the
        // slide, about 165 ms in all. Listeners are told now, not when the highlight arrives.
        startTimer (15);
    }

    notifyChange();
}

void ZLMultiToggle::notifyChange()
{
    // The copy gives every listener and onChange the same index, even if one of them changes the
    // selection during the calls.
    const auto index = selectedIndex;
    listeners.call ([this, index] (Listener& l) { l.multiToggleChanged (this, index); });

    if (onChange)
        onChange (index);
}

void ZLMultiToggle::timerCallback()
{
    if (transition < 1.0f)
    {
        transition = juce::jlimit (0.0f, 1.0f, transition + 0.1f);
    }
    else
    {
        stopTimer();
        // Only now does the target become the resting place; until this tick previousIndex still
        // names the option being left.
        previousIndex = selectedIndex;
    }

    repaint();
}

juce::Rectangle<float> ZLMultiToggle::getHighlightBounds() const
{
    if (options.empty())
        return {};

    auto index = selectedIndex;
    const auto leaving = index == -1;

    // On deselection the highlight has no target, so it stays on the option it is leaving and
    // fades there.
    if (leaving)
        index = previousIndex;

    if (index == -1)
        return {};

    const auto target = getOptionBounds (index);

    if (transition >= 1.0f || leaving || previousIndex == -1)
        return target;

    const auto start = getOptionBounds (previousIndex);
    // Only the centre travels; the size is the target's from the first frame. With centres at x 50
    // and 150 and a transition of 0.3, the highlight is centred at 80.
    const auto centre = start.getCentre() + (target.getCentre() - start.getCentre()) * transition;
    return target.withCentre (centre);
}

float ZLMultiToggle::getHighlightAlpha() const
{
    // Appearing from nothing fades in with transition and deselection fades out with its
    // complement, so at 0.3 they give 0.3 and 0.7. A slide between two options stays at full
    // strength.
    if (previousIndex == -1)
        return selectedIndex != -1 ? transition : 1.0f;

    return selectedIndex == -1 ? 1.0f - transition : 1.0f;
}

juce::Path ZLMultiToggle::segmentShape (juce::Rectangle<float> area, bool curveLeft, bool curveRight) const
{
    const auto r = cornerSize.resolve (area);
    juce::Path p;
    p.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), r, r, curveLeft,
                           curveRight, curveLeft, curveRight);
    return p;
}

void ZLMultiToggle::resized()
{
    layout.items.clear();

    for (const auto& option : options)
    {
        const auto [flex, gap] =
            std::visit ([] (const auto& o) { return std::make_pair (o.flex, o.gapAfter); }, option);
        // Each option and its gap share the width by flex. Two options of flex 1, with a gap of
        // 0.5 after the first and none after the second, split 250 pixels into 100, 50 and 100.
        layout.items.add (juce::FlexItem().withFlex (flex));
        layout.items.add (juce::FlexItem().withFlex (gap));
    }

    // The cast drops the fraction, so an inset of 2.7 becomes 2.
    const auto inset = (int) contentInset.resolve (getLocalBounds().toFloat());
    layout.performLayout (getLocalBounds().toFloat().reduced ((float) inset));
}

void ZLMultiToggle::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (backgroundColour);
    g.fillRoundedRectangle (bounds, cornerSize.resolve (bounds));

    const auto count = (int) options.size();

    if (count == 0)
        return;

    if (segmentColour != backgroundColour)
    {
        g.setColour (segmentColour);
        for (int i = 0; i < count; ++i)
            g.fillPath (segmentShape (getOptionBounds (i), i == 0, i == count - 1));
    }

    const auto highlight = getHighlightBounds();
    const auto alpha = getHighlightAlpha();

    if (selectionColour.getAlpha() != 0)
    {
        // The highlight rounds its outer corners only when it reaches an end of the row; the half
        // pixel absorbs rounding in the layout. Midway through a slide both sides are square.
        const auto curveLeft = highlight.getX() <= getOptionBounds (0).getX() + 0.5f;
        const auto curveRight = highlight.getRight() >= getOptionBounds (count - 1).getRight() - 0.5f;
        const auto alphaByte = alpha <= 0.0f ? 0 : alpha >= 1.0f ? 255 : juce::roundToInt (alpha * 255.0f);
        // The animated value replaces the colour's own alpha, which counts only as zero or not: at
        // 0.6 the byte is 153, and at rest 255.
        g.setColour (selectionColour.withAlpha ((juce::uint8) alphaByte));
        g.fillPath (segmentShape (highlight, curveLeft, curveRight));
    }

    for (int i = 0; i < count; ++i)
    {
        const auto b = getOptionBounds (i);
        const auto first = i == 0;
        const auto last = i == count - 1;

        {
            // Restores the clip at the end of the block; otherwise each option would be cut by the
            // clips of those before it.
            const juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (segmentShape (b, first, last));
            paintOption (g, i, b, false, 1.0f);
        }

        // The selected look shows exactly where the highlight covers the option, even when the
        // highlight itself is transparent.
        const auto overlap = highlight.getIntersection (b);
        if (highlight.getWidth() > 0.0f && highlight.getHeight() > 0.0f && b.getWidth() > 0.0f &&
            b.getHeight() > 0.0f && overlap.getWidth() > 0.0f && overlap.getHeight() > 0.0f)
        {
            const juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (segmentShape (highlight, first, last));
            // Painted over the normal look with the option's full bounds but clipped to the
            // highlight, so a half-covered option shows its selected look on the covered part
            // only.
            paintOption (g, i, b, true, alpha);
        }
    }
}

void ZLMultiToggle::paintOption (juce::Graphics& g, int index, juce::Rectangle<float> b, bool selectedPass,
                                 float alpha)
{
    const auto& option = options[(size_t) index];

    if (const auto* d = std::get_if<DrawableOption> (&option))
    {
        const auto area = b.reduced (d->imageInset.resolve (b)) + d->imageOffset;
        const auto* image = selectedPass ? d->onImage : d->offImage;

        if (image != nullptr)
            image->drawWithin (g, area, juce::RectanglePlacement::centred, selectedPass ? alpha : 1.0f);
    }
    else if (const auto* t = std::get_if<TextOption> (&option))
    {
        g.setColour (selectedPass ? t->selectedTextColour.withAlpha (alpha) : t->textColour);
        g.setFont (ZLFonts::getMainFont (t->fontHeight.resolve (b), 0.1f));
        // One line at a minimum horizontal scale of 1 means a long label is shortened, not
        // squeezed.
        g.drawFittedText (t->label, b.toNearestInt(), juce::Justification::centred, 1, 1.0f);
    }

    for (const auto& callback : callbacksOf (option))
        if (callback)
            callback (g, b, selectedPass);
}
