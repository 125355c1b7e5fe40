/*
 * Lets the user pick a low and a high pitch on one track by dragging either end or the whole
 * range. Two hidden sliders hold the values; the control itself does the drawing and mouse
 * handling and writes results back to them, and each slider change triggers a repaint. Pitches and
 * pixels are linked by a three-part scale that gives the middle pitches most of the track. A drag
 * depends on mouseDown, which records the starting range and picks the drag mode that mouseDrag
 * follows until mouseUp clears it.
 */
#include "ui/widgets/ZLPitchRangeMatrixControl.h"

#include "ui/look/ZLFonts.h"

#include <cmath>

namespace
{
// Limits to [low, high] without asserting when the bounds cross (a control too small for its parts).
template <typename T>
T limitTo (T low, T high, T value)
{
    // The lower bound wins when the bounds cross: limits 5 and 3 with value 9 give max (5, min (3,
    // 9)) = 5.
    return juce::jmax (low, juce::jmin (high, value));
}
} // namespace

ZLPitchRangeMatrixControl::ValueSlider::ValueSlider (int minPitch, int maxPitch,
                                                     std::function<juce::String (int)> toText)
    : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox)
    , valueToText (std::move (toText))
{
    setRange (minPitch, maxPitch, 1.0);
    setSliderSnapsToMousePosition (false);
    // Clicks pass through to the parent control, whose own mouse methods then handle the drag.
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
    // Invisible and inert, but kept in place: the MIDI-learn bar lays its boxes over these bounds.
    setAlpha (0.0f);
}

juce::String ZLPitchRangeMatrixControl::ValueSlider::getTextFromValue (double value)
{
    // Paint takes its label texts from here; without a conversion function the labels are empty.
    return valueToText ? valueToText (juce::roundToInt (value)) : juce::String();
}

ZLPitchRangeMatrixControl::ZLPitchRangeMatrixControl (int minimum, int maximum,
                                                      std::function<juce::String (int)> toText)
    : minPitch (minimum)
    , maxPitch (maximum)
    , valueToText (toText)
    , lowSlider (std::make_unique<ValueSlider> (minimum, maximum, toText))
    , highSlider (std::make_unique<ValueSlider> (minimum, maximum, toText))
{
    // Listening to both sliders keeps the picture right when a value is changed from outside, not
    // just by a drag.
    lowSlider->addListener (this);
    highSlider->addListener (this);
    addAndMakeVisible (*lowSlider);
    addAndMakeVisible (*highSlider);
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

ZLPitchRangeMatrixControl::~ZLPitchRangeMatrixControl()
{
    lowSlider->removeListener (this);
    highSlider->removeListener (this);
}

int ZLPitchRangeMatrixControl::lowerBreak() const
{
    // Pitches 36 and 84 divide the scale into its three parts, limited to the control's own range.
    // A control from 40 to 60 gets breaks at 40 and 60.
    return limitTo (minPitch, maxPitch, 36);
}

int ZLPitchRangeMatrixControl::upperBreak() const
{
    return limitTo (lowerBreak(), maxPitch, 84);
}

float ZLPitchRangeMatrixControl::valueToProportion (int value) const
{
    const auto a = lowerBreak();
    const auto b = upperBreak();
    const auto v = limitTo (minPitch, maxPitch, value);

    // For a range of 0 to 127 the pitches up to 36 share the first 13% of the track, those up to
    // 84 the next 74% and the rest the last 13%. Pitch 18 lands at 0.065, 60 at 0.13 + 0.74 * 24 /
    // 48 = 0.5, and 127 at 1. The divisors are at least 1, so a break that coincides with an end
    // cannot divide by zero.
    if (v <= a)
        return 0.13f * (float) (v - minPitch) / (float) juce::jmax (1, a - minPitch);

    if (v < b)
        return 0.13f + 0.74f * (float) (v - a) / (float) juce::jmax (1, b - a);

    return 0.87f + 0.13f * (float) (v - b) / (float) juce::jmax (1, maxPitch - b);
}

int ZLPitchRangeMatrixControl::proportionToValue (float proportion) const
{
    const auto a = lowerBreak();
    const auto b = upperBreak();
    // Positions beyond the track count as its ends, so a drag may leave the control. This undoes
    // valueToProportion with the same breaks and shares, which must be changed together: for 0 to
    // 127, 0.5 gives 36 + 48 * 0.37 / 0.74 = 60.
    const auto p = juce::jlimit (0.0f, 1.0f, proportion);

    if (p <= 0.13f)
        return limitTo (minPitch, a, minPitch + juce::roundToInt ((float) (a - minPitch) * p / 0.13f));

    if (p < 0.87f)
        return limitTo (a, b, a + juce::roundToInt ((float) (b - a) * (p - 0.13f) / 0.74f));

    return limitTo (b, maxPitch, b + juce::roundToInt ((p - 0.87f) / 0.13f * (float) (maxPitch - b)));
}

juce::Range<float> ZLPitchRangeMatrixControl::getTrackRange() const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto side = h * 7.0f / 100.0f;
    const auto inner = juce::jmax (0.0f, w - 2.0f * side);
    // The track leaves 6.5% of the inner width free on the left and 14% on the right. At 214 by
    // 100 pixels the side is 7 and the inner width 200, so the track starts at 20 and is 159 long.
    // Painting and hit-testing both use this range and so stay in step.
    const auto trackX = side + 0.065f * inner;
    const auto trackW = juce::jmax (0.0f, juce::jmax (0.0f, side + inner - trackX) - 0.14f * inner);
    return juce::Range<float>::withStartAndLength (trackX, trackW);
}

float ZLPitchRangeMatrixControl::valueToX (int value) const
{
    const auto track = getTrackRange();
    return valueToProportion (value) * track.getLength() + track.getStart();
}

juce::Range<int> ZLPitchRangeMatrixControl::getCurrentRange() const
{
    const auto low = limitTo (minPitch, maxPitch, juce::roundToInt (lowSlider->getValue()));
    // A high value below the low one is raised to it, so sliders at 60 and 50 read as 60 to 60.
    // Both ends belong to the selection, so a one-note range has equal ends, which juce::Range
    // itself calls empty.
    const auto high = limitTo (low, maxPitch, juce::roundToInt (highSlider->getValue()));
    return {low, high};
}

void ZLPitchRangeMatrixControl::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto track = getTrackRange();
    const auto vpad = h * 16.0f / 100.0f;
    const auto sliderHeight = juce::roundToInt (juce::jmax (0.0f, h - 2.0f * vpad));
    const auto sliderWidth = juce::jmax (8, juce::roundToInt (w * 0.08f));
    const auto y = juce::roundToInt (vpad);
    const auto trackX = juce::roundToInt (track.getStart());

    // The sliders sit at the two ends of the track whatever their values; they do not follow the
    // drawn range.
    lowSlider->setBounds (trackX, y, sliderWidth, sliderHeight);
    highSlider->setBounds (trackX + juce::roundToInt (track.getLength()) - sliderWidth, y, sliderWidth,
                           sliderHeight);
}

void ZLPitchRangeMatrixControl::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto track = getTrackRange();
    const auto range = getCurrentRange();

    const auto thickness = juce::jmax (2.0f, h * 7.0f / 100.0f + 1.0f);
    const auto trackY = h / 2.0f - thickness / 2.0f;
    const auto corner = thickness / 2.0f;

    g.setColour (juce::Colour (trackColour));
    g.fillRoundedRectangle (track.getStart(), trackY, track.getLength(), thickness, corner);

    // A one-note range still shows a bar as wide as the track is thick.
    const auto xLow = valueToX (range.getStart());
    const auto xHigh = valueToX (range.getEnd());
    const auto barWidth = juce::jmax (xHigh - xLow, thickness);
    // The widened bar is centred on the range and then kept inside the track. With a thickness of
    // 8, one note at x 100 is drawn from 96 to 104.
    const auto barX =
        limitTo (track.getStart(), track.getEnd() - barWidth, (xLow + xHigh) / 2.0f - barWidth / 2.0f);
    g.setColour (juce::Colour (rangeColour));
    g.fillRoundedRectangle (barX, trackY, barWidth, thickness, corner);

    const auto boxWidth = juce::jmax (h * 90.0f / 100.0f, w * 12.0f / 100.0f);
    const auto boxHeight = h * 28.0f / 100.0f;
    const auto gap = h * 7.0f / 100.0f;

    // The high label goes above the track and the low one below it, so they cannot collide when
    // the two notes are close. Both boxes are pushed back inside the control's width.
    const juce::Rectangle<float> highBox (limitTo (0.0f, w - boxWidth, xHigh - boxWidth / 2.0f),
                                          trackY - boxHeight - gap, boxWidth, boxHeight);
    const juce::Rectangle<float> lowBox (limitTo (0.0f, w - boxWidth, xLow),
                                         trackY + thickness + gap + h * 4.5f / 100.0f, boxWidth, boxHeight);

    drawLabel (g, highSlider->getTextFromValue (range.getEnd()), highBox, true);
    drawLabel (g, lowSlider->getTextFromValue (range.getStart()), lowBox, false);
}

void ZLPitchRangeMatrixControl::drawLabel (juce::Graphics& g, const juce::String& text,
                                           juce::Rectangle<float> box, bool centred) const
{
    // The note name and its octave number are drawn in two colours.
    const auto split = text.indexOfAnyOf ("-0123456789");
    const auto prefix = split < 0 ? text : text.substring (0, split);
    const auto name = prefix.isEmpty() ? juce::String() : prefix + " ";
    const auto number = split < 0 ? juce::String() : text.substring (split);

    auto font = ZLFonts::getMainFont ((float) getHeight() * 23.0f / 100.0f, 0.1f);
    auto nameWidth = font.getStringWidthFloat (name);
    auto total = nameWidth + font.getStringWidthFloat (number);

    if (total > box.getWidth() && total > 0.0f)
    {
        // Shrinks the font in proportion, so a text 120 wide in a box of 90 goes to three quarters
        // of its height. The widths are measured again because the positions below depend on them.
        font.setHeight (font.getHeight() * box.getWidth() / total);
        nameWidth = font.getStringWidthFloat (name);
        total = nameWidth + font.getStringWidthFloat (number);
    }

    const auto x = centred ? box.getX() + box.getWidth() / 2.0f - total / 2.0f : box.getX();
    g.setFont (font);

    // Areas one pixel wider than the text, so that rounding never drops the last glyph.
    g.setColour (juce::Colour (nameColour));
    g.drawText (name, juce::Rectangle<float> (x, box.getY(), std::ceil (nameWidth) + 1.0f, box.getHeight()),
                juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (rangeColour));
    g.drawText (number,
                juce::Rectangle<float> (x + nameWidth, box.getY(), std::ceil (total - nameWidth) + 1.0f,
                                        box.getHeight()),
                juce::Justification::centredLeft, false);
}

void ZLPitchRangeMatrixControl::sliderValueChanged (juce::Slider*)
{
    repaint();
}

void ZLPitchRangeMatrixControl::mouseDown (const juce::MouseEvent& e)
{
    const auto h = (float) getHeight();
    const auto track = getTrackRange();
    const auto side = h * 7.0f / 100.0f;
    const auto inner = juce::jmax (0.0f, (float) getWidth() - 2.0f * side);
    const auto range = getCurrentRange();
    const auto px = (float) e.x;
    const auto py = (float) e.y;

    // The range at the press is kept because the sliders change during the drag, and later steps
    // are computed from this starting point.
    lowAtDown = range.getStart();
    highAtDown = range.getEnd();
    mouseDownX = px;
    pitchAtDown =
        track.getLength() > 0.0f ? proportionToValue ((px - track.getStart()) / track.getLength()) : minPitch;
    handleGrabbed = false;

    const auto handleWidth = 0.16f * inner;
    const auto top = h * 16.0f / 100.0f;
    const auto handleHeight = juce::jmax (0.0f, h - 2.0f * top);
    // Each handle reaches mostly inward: the low one has 20% of its width left of its value and
    // 80% right, the high one the reverse. At a handle width of 32, a low value at x 100 is
    // grabbed from 93.6 to 125.6, unless the side limits shift it.
    const auto lowHandleX =
        limitTo (side, side + inner - handleWidth, valueToX (lowAtDown) - 0.2f * handleWidth);
    const auto highHandleX =
        limitTo (side, side + inner - handleWidth, valueToX (highAtDown) - 0.8f * handleWidth);

    // In a narrow range the handles overlap, and the low one wins because it is tested first.
    if (juce::Rectangle<float> (lowHandleX, top, handleWidth, handleHeight).contains (px, py))
    {
        dragMode = 1;
        handleGrabbed = true;
        return;
    }

    if (juce::Rectangle<float> (highHandleX, top, handleWidth, handleHeight).contains (px, py))
    {
        dragMode = 2;
        handleGrabbed = true;
        return;
    }

    const auto tolerance = juce::jmax (8.0f, 0.45f * h);
    const auto xLow = valueToX (lowAtDown);
    const auto xHigh = valueToX (highAtDown);
    const auto dl = std::abs (px - xLow);
    const auto dh = std::abs (px - xHigh);

    // Off the handles, a press near an end takes the closer one, the low end on a tie. Farther
    // away, a press between the ends moves the whole range (mode 3), and one outside takes the end
    // on that side. The press itself changes no value; that waits for the first drag.
    if (dl <= tolerance || dh <= tolerance)
        dragMode = dh < dl ? 2 : 1;
    else if (px > xLow && px < xHigh)
        dragMode = 3;
    else
        dragMode = px > xLow ? 2 : 1;
}

void ZLPitchRangeMatrixControl::mouseDrag (const juce::MouseEvent& e)
{
    if (dragMode == 0)
        return;

    const auto track = getTrackRange();
    const auto px = (float) e.x;
    const auto ref = dragMode == 2 ? highAtDown : lowAtDown;
    int v = 0;

    // A grabbed handle moves by the distance dragged, so it does not jump to the pointer. In a
    // range of 0 to 127, a low end at 60 dragged right by a tenth of the track goes from 0.5 to
    // 0.6, which is pitch 66. In the other cases the pitch under the pointer is used directly.
    if (handleGrabbed)
        v = track.getLength() > 0.0f
                ? proportionToValue (valueToProportion (ref) + (px - mouseDownX) / track.getLength())
                : ref;
    else
        v = track.getLength() > 0.0f ? proportionToValue ((px - track.getStart()) / track.getLength())
                                     : minPitch;

    const auto current = getCurrentRange();
    auto newLow = current.getStart();
    auto newHigh = current.getEnd();

    if (dragMode == 1)
    {
        // One end stops at the other and does not push it along.
        newLow = limitTo (minPitch, current.getEnd(), v);
    }
    else if (dragMode == 2)
    {
        newHigh = limitTo (current.getStart(), maxPitch, v);
    }
    else
    {
        // Moving the whole range keeps its width against either end.
        const auto width = highAtDown - lowAtDown;
        // With 0 to 127 and a range of 40 to 50 pressed at 45, a pointer at 48 gives 43 to 53, and
        // one at 127 stops at 117 to 127. Working from the press lets the range come back exactly
        // when the pointer returns.
        newLow = limitTo (minPitch, maxPitch - width, lowAtDown + (v - pitchAtDown));
        newHigh = newLow + width;
    }

    const auto low = limitTo (minPitch, maxPitch, newLow);
    const auto high = limitTo (low, maxPitch, newHigh);
    // The notifications are synchronous, so a listener called for the low slider still finds the
    // old high value.
    lowSlider->setValue (low, juce::sendNotificationSync);
    highSlider->setValue (high, juce::sendNotificationSync);
    repaint();
}

void ZLPitchRangeMatrixControl::mouseUp (const juce::MouseEvent&)
{
    // With mode 0, mouseDrag ignores further moves until the next press chooses a mode.
    dragMode = 0;
    handleGrabbed = false;
}
