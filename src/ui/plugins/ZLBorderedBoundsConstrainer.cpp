/*
 * Lets a constrainer for the inner area limit an outer rectangle: the border comes off, the
 * wrapped constrainer checks the rest, and the border goes back on. Afterwards the edge opposite a
 * dragged one is put back where it was. Without a wrapped constrainer the base class checks the
 * outer bounds directly.
 */
#include "ui/plugins/ZLBorderedBoundsConstrainer.h"

void ZLBorderedBoundsConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                               const juce::Rectangle<int>& limits, bool stretchingTop,
                                               bool stretchingLeft, bool stretchingBottom, bool stretchingRight)
{
    auto* wrapped = getWrappedConstrainer();
    if (wrapped == nullptr)
    {
        juce::ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, stretchingTop, stretchingLeft,
                                                       stretchingBottom, stretchingRight);
        return;
    }

    const auto border = getAdditionalBorder();
    const auto requested = bounds;
    border.subtractFrom (bounds);
    wrapped->checkBounds (bounds, border.subtractedFrom (previous), limits, stretchingTop, stretchingLeft,
                          stretchingBottom, stretchingRight);
    border.addTo (bounds);
    // Only the size is kept from the wrapped check; the position returns to the requested one.
    bounds = bounds.withPosition (requested.getPosition());

    // These calls move the rectangle without resizing it: with the old bottom at 500 and a checked
    // height of 300, the top becomes 200.
    if (stretchingTop && ! stretchingBottom)
        bounds = bounds.withBottomY (previous.getBottom());
    if (! stretchingTop && stretchingBottom)
        bounds = bounds.withY (previous.getY());
    if (stretchingLeft && ! stretchingRight)
        bounds = bounds.withRightX (previous.getRight());
    if (! stretchingLeft && stretchingRight)
        bounds = bounds.withX (previous.getX());
}
