/*
 * Places the overlay's controls and paints the panels behind them. The layout cuts the area from
 * the outside in: the top bar, then the lanes at the bottom, then the left column and the piano
 * roll from what remains between them. Sizes are mostly fractions of the width or height, cut down
 * to whole pixels. Painting reuses margin and topBarArea as resized left them, so it relies on a
 * layout having run for the current size.
 */
#include "ui/riffeditor/ZLRiffView.h"
#include "ui/riffeditor/ZLRiffViewOverlay.h"
#include "ui/riffeditor/ZLUnitLane.h"

namespace
{
int trunc (float v) noexcept
{
    return (int) v;
}

// The arguments run left, right, top, bottom, while JUCE's margin takes top, right, bottom, left.
// The zero basis leaves the width to be shared out by grow.
juce::FlexItem item (juce::Component& c, float grow, float left, float right, float top, float bottom)
{
    return juce::FlexItem (c).withFlex (grow, 1.0f, 0.0f).withMargin ({top, right, bottom, left});
}

juce::FlexItem fixedItem (juce::Component& c, float width, float left, float right, float top, float bottom)
{
    return item (c, 0.0f, left, right, top, bottom).withWidth (width);
}
} // namespace

void ZLRiffViewOverlay::resized()
{
    const auto W = (float) getWidth();
    const auto H = (float) getHeight();
    // Kept as a float for paint, with m as its whole-pixel form. At 1200 by 800, the size used in
    // the examples below, margin is 4.2 and m is 4.
    margin = 0.0035f * W;
    const auto m = juce::roundToInt (margin);

    auto body = juce::Rectangle<int> (m, m, juce::roundToInt (W - 2.0f * margin), juce::roundToInt (H - 2.0f * margin));
    const auto inner = body;
    topBarArea = body.removeFromTop (std::min (body.getHeight(), trunc (0.066761365f * H)));

    // The top bar's row of controls.
    const auto halfMargin = juce::roundToInt (margin / 2.0f);
    const auto t = trunc (0.014204546f * H);
    // With a bar 53 high, halfMargin 2 and t 11, this gives 53 - 2 - 11 = 40, then 40 - 11 + 2 =
    // 31. The limits at 0 stop a tiny window from producing a negative height.
    const auto stripHeight =
        std::max (std::max (topBarArea.getHeight() - halfMargin - t, 0) - t + halfMargin, 0);
    const juce::Rectangle<int> strip (topBarArea.getX(), topBarArea.getY() + halfMargin + t, topBarArea.getWidth(),
                                      stripHeight);
    // The strip's height less the 2 pixel margins above and below, so a fixed item of width s
    // comes out square, here 27 by 27.
    const auto s = (float) (stripHeight - 4);
    const auto e = 0.014204546f * H + 2.0f + margin / 2.0f;

    juce::FlexBox bar;
    bar.items = {item (*riffChooser, 0.7f, e, 3, 2, 2),
                 item (*pitchLabel, 0.55f, 3, 3, 2, 2),
                 fixedItem (*pitchRangeLock, 0.72f * s, 3, 3, 2, 2),
                 fixedItem (*randomButton, s, 3, 3, 2, 2),
                 fixedItem (*remixButton, s, 3, 3, 2, 2),
                 item (*pitchInfinitySection, 0.9f, 3, 3, 2, 2),
                 item (*volumeLabel, 0.55f, 3, 3, 2, 2),
                 fixedItem (*volumeNudge, 2.0f * s, 3, 0, 2, 2),
                 item (*volumeInfinitySection, 0.9f, 3, 3, 2, 2),
                 item (*bendLabel, 0.44f, 3, 3, 2, 2),
                 fixedItem (*bendShapeSelector, 13.0f * s + 72.0f, 3, 3, 2, 2),
                 item (*bendInfinitySection, 0.9f, 3, 0, 2, 2),
                 fixedItem (*closeButton, s, e - margin, e, 2, 2)};
    bar.performLayout (strip);

    // Lanes at the bottom, the left column and the piano roll above them.
    lanesArea = body.removeFromBottom (std::min (body.getHeight(), trunc (0.38991478f * H)));
    const auto middle = body;
    const auto cw = std::min (middle.getWidth(), trunc (0.055220885f * W));
    leftColumnArea = middle.withWidth (cw);

    riffView->setBounds (middle.getX() + cw, middle.getY(), std::max (middle.getWidth() - m - cw, 0),
                         middle.getHeight());
    lanesContainer->setBounds (lanesArea.getX() + m, lanesArea.getY(), std::max (lanesArea.getWidth() - 2 * m, 0),
                               std::max (lanesArea.getHeight() - m, 0));

    // The lower cluster of the left column: FOLD, FIT and the four arrows.
    const auto b = std::min (leftColumnArea.getHeight(), trunc (0.17045454f * H));
    auto cluster = leftColumnArea.withTop (leftColumnArea.getBottom() - b);
    leftColumnArea.setHeight (leftColumnArea.getHeight() - b);
    // setTop keeps the bottom edge in place, so the cluster grows upwards, slightly into the
    // column above.
    cluster.setTop (cluster.getY() - trunc (0.0063920456f * H));
    const auto shrinkY = trunc (0.05f * (float) cluster.getHeight());
    const auto shrinkX = trunc (0.13f * (float) cw);
    cluster = cluster.reduced (shrinkX, shrinkY).translated (trunc (0.002008032f * W), 0);

    const auto g = trunc (0.007102273f * H);
    // Four rows and three gaps: a height of 127 with gaps of 5 gives rows of 28. FOLD and FIT take
    // the first two, and the arrows share what remains, including pixels lost in the division.
    const auto q = (cluster.getHeight() - 3 * g) / 4;
    auto rest = cluster;
    foldButton->setBounds (rest.removeFromTop (q));
    rest.removeFromTop (g);
    fitButton->setBounds (rest.removeFromTop (q));
    rest.removeFromTop (g);

    const auto columnGap = trunc (0.001004016f * W);
    const auto rowGap = trunc (0.0014204545f * H);
    const auto leftWidth = (rest.getWidth() - columnGap) / 2;
    const auto topHeight = (rest.getHeight() - rowGap) / 2;
    const auto rightX = rest.getX() + leftWidth + columnGap;
    const auto bottomY = rest.getY() + topHeight + rowGap;
    // Measured to the right edge, so an odd pixel goes to the second column: 50 wide with a gap of
    // 1 gives 24 and 25.
    const auto rightWidth = rest.getRight() - rightX;
    const auto bottomHeight = rest.getBottom() - bottomY;
    transposeUpButton->setBounds (rest.getX(), rest.getY(), leftWidth, topHeight);
    transposeDownButton->setBounds (rightX, rest.getY(), rightWidth, topHeight);
    shiftLeftButton->setBounds (rest.getX(), bottomY, leftWidth, bottomHeight);
    shiftRightButton->setBounds (rightX, bottomY, rightWidth, bottomHeight);
    showScaleButton->setVisible (false);
    for (auto* arrow : {transposeUpButton.get(), transposeDownButton.get(), shiftLeftButton.get(), shiftRightButton.get()})
        arrow->setVisible (true);

    // The zoom buttons with the pitch scroll slider between them.
    const auto sw = std::max (trunc (0.055f * (float) (inner.getWidth() - 2 * m)), 0);
    const auto sh = std::max (trunc (0.55f * (float) (inner.getHeight() - 2 * m)), 0);
    const auto h0 = std::max (sh - 2 * trunc (0.05f * (float) sh), 0);
    const auto z0 = std::min (h0, trunc (0.09801137f * H));
    const auto hs = h0 - z0;
    const auto x = 2 * m;
    const auto z = trunc (0.019176136f * H);
    const auto g1 = trunc (0.0063920456f * H);
    const auto o = trunc (0.0085227275f * H);
    const auto yt = juce::roundToInt ((float) (topBarArea.getBottom()) * 1.01f);
    // Needs the bounds just given to FIT: the stack ends g1 above it, over the place laid out for
    // FOLD. The first value keeps the stack from being pushed too far up in a low window.
    const auto stackBottom = std::max (yt + trunc (0.05f * (float) sh) + z0 + 2 * (g1 + z), fitButton->getY() - g1);
    const auto stackTop = stackBottom - hs;
    zoomInButton->setBounds (x, stackTop, sw, std::min (hs, z));
    zoomOutButton->setBounds (x, stackBottom - z, sw, z);
    // Reaches o pixels over each zoom button: with hs 311, z 15 and o 6 the slider is 311 - 30 +
    // 12 = 293 high.
    pitchScrollSlider->setBounds (x, stackTop + z - o, sw, hs - 2 * z + 2 * o);

    for (auto* lane : {volumeLane.get(), bendLane.get(), stutterLane.get()})
        lane->refreshFromSequencer (&manager.getRiff (0));
    // Comes last because the boxes copy the bounds of the controls. While learning is off,
    // setMidiLearnActive places them later.
    if (midiLearnActive)
        layoutMappingBoxes();
}

void ZLRiffViewOverlay::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth();
    const auto H = (float) getHeight();
    const auto m = (float) juce::roundToInt (margin);
    const juce::Colour background (backgroundColour);

    g.setColour (background);
    g.fillRoundedRectangle (m, m, std::max (W - 2.0f * m, 0.0f), std::max (H - 2.0f * m, 0.0f), 0.003f * W);

    const juce::Rectangle<float> inside (2.0f * m, 2.0f * m, std::max (W - 4.0f * m, 0.0f),
                                         std::max (H - 4.0f * m, 0.0f));
    juce::Path clip;
    clip.addRoundedRectangle (inside, m);
    // The clip starts 2 * m inside the window but topBarArea starts at m, so the bar's outer strip
    // is cut off and its top corners are rounded.
    g.reduceClipRegion (clip);
    g.fillRect (inside);

    g.setColour (juce::Colour (barColour));
    g.fillRect (topBarArea);

    g.setColour (juce::Colour (stackColour));
    // Uses the same top edge as yt in resized, so the panel sits behind the zoom stack.
    g.fillRect (juce::Rectangle<int> ((int) (2.0f * m), juce::roundToInt ((float) topBarArea.getBottom() * 1.01f),
                                      std::max ((int) (0.0517f * (W - 4.0f * m)), 0),
                                      std::max ((int) (0.55f * (H - 4.0f * m)), 0)));
}
