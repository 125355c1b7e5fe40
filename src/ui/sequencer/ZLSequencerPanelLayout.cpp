// Where the panel puts its children and what it paints behind them: the top row centred on the
// editor, the strip aligned with the gate-grid columns, and the six riff rows.
#include "ui/sequencer/ZLSequencerPanel.h"

#include "ui/look/ZLFonts.h"
#include "ui/sequencer/ZLSequencerPanelHelpers.h"

using ZL::roundHalfEven;

namespace
{
constexpr juce::uint32 gridAreaColour = 0xFF2A2D3B;
constexpr juce::uint32 stripColour = 0xFF4C526B;
constexpr juce::uint32 stripOutlineColour = 0xFF4D4F6B;
constexpr juce::uint32 slotColour = 0xFF373B4E;
constexpr juce::uint32 dividerColour = 0xFF40455B;

// The corner factor of the gate grid's blocks, shared by the panel's frames around them.
constexpr float cornerFactor = 1.65f * 2.92941f / 100.0f;

// Position and size are rounded separately, so the right edge can differ from the rounded one: x
// 0.4 with width 10.4 ends at 10, although 10.8 would round to 11.
juce::Rectangle<int> toPixels (juce::Rectangle<float> r)
{
    return {roundHalfEven (r.getX()), roundHalfEven (r.getY()), roundHalfEven (r.getWidth()), roundHalfEven (r.getHeight())};
}

// The view reports its grid in its own coordinates; adding the view's position brings it into the
// panel's, where the strip and the shadows are placed.
juce::Rectangle<float> gridAreaInPanel (const ZLGategridView& view)
{
    return view.getGridBounds().translated (static_cast<float> (view.getX()), static_cast<float> (view.getY()));
}
} // namespace

// Measures the parent when there is one, and takes the tighter of the two ratios. A parent of 2048
// by 768 gives 0.5, because its height is the limit.
float ZLSequencerPanel::getDesignScale() const
{
    const auto* reference = getParentComponent() != nullptr ? getParentComponent() : this;
    return juce::jmin (static_cast<float> (reference->getHeight()) / 1536.0f,
                       static_cast<float> (reference->getWidth()) / 2048.0f);
}

// The order matters. The riff rows are placed first, the strip is derived from their grids, the
// top frame from the strip, and the final top row from that frame. Each stage reads bounds set by
// the one before.
void ZLSequencerPanel::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    const auto fH = static_cast<double> (H);
    const auto s = getDesignScale();

    const int inset = juce::jmin (H, topOverlap);
    const int topH = juce::jmin (H - inset, roundHalfEven (fH * 9.48 / 100.0));
    // A first placement, which stands if the grids turn out empty; otherwise the row is laid out
    // again inside innerTopFrame.
    layoutTopRow ({0, inset, W, juce::jmax (topH - 1, 0)});

    const int lift = roundHalfEven (10.0 * s);
    const int ctrlH = juce::jmin (H - inset - topH, roundHalfEven (fH * 12.78 / 100.0));
    const juce::Rectangle<int> controlArea (0, inset + topH - lift, W, ctrlH);

    for (auto* view : gategridViews)
        if (std::abs (view->blockGap - 1.0f) > 1.0e-6f)
        {
            view->blockGap = 1.0f;
            view->repaint();
        }

    const int R = H - inset - topH - ctrlH;
    const int g = roundHalfEven (fH / 100.0);
    const int a = roundHalfEven (fH * 6.51042 / 100.0);
    // The rows reach up by a into the space above them, then give up q at the top. With H at 1000
    // and no inset, topH is 95, ctrlH 128, R 777 and rowsH 832, so q is 69. As q is added to the
    // top and taken from the height, it leaves the bottom edge where it was.
    const int rowsH = juce::jmax (R - g, 0) + a;
    const int q = roundHalfEven (rowsH / 12.0);

    juce::Grid grid;
    using Track = juce::Grid::TrackInfo;
    grid.templateColumns = {Track (juce::Grid::Fr (2)), Track (juce::Grid::Fr (18)), Track (juce::Grid::Fr (2))};
    for (int i = 0; i < ZLManager::numRiffs; ++i)
        grid.templateRows.add (Track (juce::Grid::Fr (1)));
    // The grid fills row by row, so the three items of a riff have to be added together and in
    // column order.
    for (size_t i = 0; i < ZLManager::numRiffs; ++i)
    {
        grid.items.add (juce::GridItem (*riffControllers[i]));
        grid.items.add (juce::GridItem (*gategridViews[i]));
        grid.items.add (juce::GridItem (*gridControllers[i]));
    }
    // Sets the views' bounds, from which everything below is measured.
    grid.performLayout ({0, inset + topH + ctrlH - a - lift + q - 2, W, juce::jmax (rowsH - q, 0)});

    // The strip sits above the first row, exactly as wide as its gate grid.
    strip = {};
    const auto r0 = gridAreaInPanel (*gategridViews[0]);
    const auto r1 = gridAreaInPanel (*gategridViews[1]);
    float k = 0.0f;
    if (!r0.isEmpty() && !r1.isEmpty())
    {
        // Repeats the distance between two rows above the first one, plus 2 pixels. With a grid
        // 830.2 wide at y 200 and a gap of 10, k is 0.5 and the strip is 35.2 high, from 152.8 to
        // 188.
        const float gap = juce::jmax (r1.getY() - r0.getBottom(), 1.0f);
        k = r0.getWidth() / 1660.4f;
        strip = {r0.getX(), r0.getY() - gap - 70.4f * k - 2.0f, r0.getWidth(), 70.4f * k};
    }

    topFrame = {};
    innerTopFrame = {};
    if (!strip.isEmpty())
    {
        const auto* parent = getParentComponent();
        const double parentW = parent != nullptr ? parent->getWidth() : W;
        // Centred on the parent, then shifted by getX() into panel coordinates. At scale 1 a
        // parent 2048 wide leaves 22 on each side. The lift already contained in the strip's
        // position is added back, so it does not move the frame.
        topFrame = {roundHalfEven ((parentW - 2004.0 * s) / 2.0 - getX()), roundHalfEven (strip.getY() - 177.0 * s + lift),
                    roundHalfEven (2004.0 * s), roundHalfEven (105.0 * s)};
        // The border follows the frame's width: 2004 gives 8.
        const float e = static_cast<float> (topFrame.getWidth()) * 0.003992016f;
        const auto f = topFrame.toFloat();
        innerTopFrame = {f.getX() + e, f.getY() + e, juce::jmax (0.0f, f.getWidth() - 2.0f * e),
                         juce::jmax (0.0f, f.getHeight() - 2.0f * e)};
        layoutTopRow (toPixels (innerTopFrame));
    }
    backgroundArea = topFrame;
    raisedArea = toPixels (innerTopFrame);

    const int c = static_cast<int> (W * 2.54584 / 100.0);
    // The space left of the gate grids, less a margin on both sides and not below zero. The button
    // is then made 15 percent larger around the same centre, so it reaches past that space.
    const int room = juce::jmax (juce::jmin (controlArea.getWidth(), gategridViews[0]->getX()) - 2 * c, 0);
    const auto randomSize = juce::Rectangle<float> (static_cast<float> (room) * 1.15f, static_cast<float> (controlArea.getHeight()) * 1.15f)
                                .withCentre ({static_cast<float> (controlArea.getX() + c) + static_cast<float> (room) / 2.0f,
                                              static_cast<float> (controlArea.getY()) + static_cast<float> (controlArea.getHeight()) / 2.0f});
    blockRandomButton->setBounds (toPixels (randomSize));

    const auto rateFont = ZLFonts::getMainFont (static_cast<float> (W) * 0.92347f / 100.0f, 0.1f);
    if (rateLabel->getFont() != rateFont)
        rateLabel->setFont (rateFont);

    // paintBackground takes its slots from the same call, which keeps the controls inside the
    // painted boxes.
    const auto slots = ZL::layoutControlRow (strip);
    std::array<juce::Rectangle<float>, 10> narrowed;
    for (size_t i = 0; i < slots.size(); ++i)
    {
        // Trims 8 percent of the slot's height, at least 1 pixel, from both sides. A slot of 97 by
        // 50.4 loses 4.032 twice and keeps 88.936. The limits stop tiny slots from turning
        // negative.
        const float d = juce::jmax (slots[i].getHeight() * 0.08f, 1.0f);
        narrowed[i] = slots[i].withTrimmedLeft (juce::jmin (d, slots[i].getWidth()));
        narrowed[i] = narrowed[i].withWidth (juce::jmax (0.0f, narrowed[i].getWidth() - d));
    }
    divisionSlider->setBounds (toPixels (narrowed[0]));
    monoPolyButton->setBounds (toPixels (narrowed[1]));
    complexityButton->setBounds (toPixels (narrowed[2]));

    rateSlot = narrowed[3];
    {
        auto slot = narrowed[3];
        const float w = slot.getWidth();
        // Splits the slot into label, gap and box: a width of 141 gives 56, 4 and 81.
        const auto label = slot.removeFromLeft (w * 0.39716312f);
        slot.removeFromLeft (juce::jmin (slot.getWidth(), w * 0.028368793f));
        rateLabel->setBounds (toPixels (label));
        rateBox->setBounds (toPixels (slot));
    }
    rangeText->setBounds (toPixels (narrowed[4]));
    blockShift->setBounds (toPixels (narrowed[5]));
    {
        auto slot = narrowed[6];
        // Two equal halves with one pixel between them: 101 becomes 50, 1 and 50.
        const auto lock = slot.removeFromLeft ((slot.getWidth() - 1.0f) / 2.0f);
        slot.removeFromLeft (juce::jmin (slot.getWidth(), 1.0f));
        lockButton->setBounds (toPixels (lock));
        lockResetButton->setBounds (toPixels (slot));
    }
    {
        auto slot = narrowed[7];
        // The reset button gets what the random button leaves: 187 splits into 133 and 54.
        const auto random = slot.removeFromLeft (slot.getWidth() * (1.0f - 0.28877005f));
        octaveRandomButton->setBounds (toPixels (random));
        octaveResetButton->setBounds (toPixels (slot));
    }
    randomLinkButton->setBounds (toPixels (narrowed[8]));
    gategridInfinity->setBounds (toPixels (narrowed[9]));

    // Starts 25 pixels above the 16 percent mark but keeps the height below that mark. With H at
    // 1000 it runs from 135 to 975.
    scalePopup->setBounds (0, roundHalfEven (fH * 0.16 - 25.0), W, roundHalfEven (juce::jmax (fH - fH * 0.16, 0.0)));
    scalePopup->toFront (false);
}

// Divides the row into four sections and places their controls. resized may call it twice, so it
// sets positions outright and adds nothing to earlier ones. An empty area leaves the previous
// placement as it is.
void ZLSequencerPanel::layoutTopRow (juce::Rectangle<int> area)
{
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    if (w <= 0 || h <= 0)
        return;

    const int m = juce::jmax (1, roundHalfEven (w * 0.45 / 100.0));
    const int inner = juce::jmax (w - 2 * m, 0);
    // The first three sections get this width; the fourth takes the remainder, so gaps and
    // rounding come out of it. At w 2000, m is 9 and quarter 496: the sections start at 9, 514,
    // 1019 and 1524, and the last is 467 wide, leaving 9 at the right.
    const int quarter = roundHalfEven (inner * 0.25);

    int left = x + m;
    int rest = x + w - left;
    auto take = [&] (int width)
    {
        // Limited to what is left, so a very narrow row yields empty sections and none past its
        // right edge.
        const int taken = juce::jlimit (0, juce::jmax (rest, 0), width);
        juce::Rectangle<int> r (left, y, taken, h);
        left += taken;
        rest -= taken;
        const int gap = juce::jlimit (0, juce::jmax (rest, 0), m);
        left += gap;
        rest -= gap;
        return r;
    };
    topSections[0] = take (quarter);
    topSections[1] = take (quarter);
    topSections[2] = take (quarter);
    topSections[3] = juce::Rectangle<int> (left, y, juce::jmax (rest - m, 0), h);
    middleSections = topSections[1].getUnion (topSections[2]);

    const auto& s1 = topSections[0];
    const int rootW = juce::jmin (roundHalfEven (s1.getWidth() * 0.21), s1.getWidth());
    // The root box sits at the left and the octave slider at the right, with the scale button
    // filling the middle. A section of 500 gives 105, 300 and 95.
    const int octaveW = juce::jmin (roundHalfEven (s1.getWidth() * 0.19), s1.getWidth() - rootW);
    rootBox->setBounds (s1.getX(), y, rootW, h);
    octaveSlider->setBounds (s1.getRight() - octaveW, y, octaveW, h);
    scaleButton->setBounds (s1.getX() + rootW, y, s1.getWidth() - rootW - octaveW, h);

    const int v = roundHalfEven (h * 7.0 / 100.0);
    const int innerH = juce::jmax (h - 2 * v, 0);
    const auto& s2 = topSections[1];
    const double u = s2.getWidth() / 254.0;
    pitchRange->setBounds (s2.getX() + roundHalfEven (3.0 * u), y + v, roundHalfEven (223.0 * u), innerH);
    const int lockSide = roundHalfEven (17.0 * u);
    // Starts at 216 units while the pitch range extends to 226, so the two overlap and the lock
    // has to be brought to the front below.
    pitchLockButton->setBounds (roundHalfEven (s2.getX() + 216.0 * u), y + v + (innerH - lockSide) / 2, lockSide, lockSide);
    fillControl->setBounds (topSections[2].getX(), y + v, topSections[2].getWidth(), innerH);

    const auto& s4 = topSections[3];
    const double d = s4.getWidth();
    const double fh = h;
    double cx = s4.getX();
    double remaining = d;
    // Hands out widths from left to right in doubles; rounding happens only in pixels, so its
    // errors do not add up along the section.
    auto place = [&] (double width)
    {
        const double taken = juce::jmin (width, remaining);
        const juce::Rectangle<double> r (cx, y, taken, fh);
        cx += taken;
        remaining -= taken;
        return r;
    };
    auto pixels = [] (juce::Rectangle<double> r)
    {
        return juce::Rectangle<int> (roundHalfEven (r.getX()), roundHalfEven (r.getY()), roundHalfEven (r.getWidth()),
                                     roundHalfEven (r.getHeight()));
    };
    sequenceShift->setBounds (pixels (place (d * 86.0 / 513.0)));
    swingSlider->setBounds (pixels (place (d * 116.0 / 513.0)));
    const auto cell = place (d * 195.0 / 513.0);
    riffInfinity->setBounds (pixels (cell.withSizeKeepingCentre (cell.getWidth() * 0.9, fh * 0.9)));
    riffInfinity->setArrowInset (0.32f);
    riffInfinity->setArrowGap (static_cast<float> (juce::jmax (d * 12.0 / 513.0, 0.0)));
    // The button takes what the three shares of 86, 116 and 195 leave, starting 2 pixels after
    // them. It keeps the full row height but sits 16.5 percent of it higher, so it rises above the
    // row.
    const double exportX = cell.getRight() + 2.0;
    exportAllButton->setBounds (pixels ({exportX, y - fh * 16.5 / 100.0, juce::jmax (0.0, s4.getRight() - exportX), fh}));

    // Each call puts its component above the earlier ones, so riffInfinity ends on top. The false
    // leaves the keyboard focus alone.
    pitchLockButton->toFront (false);
    fillControl->toFront (false);
    sequenceShift->toFront (false);
    exportAllButton->toFront (false);
    swingSlider->toFront (false);
    riffInfinity->toFront (false);
}

// Collects the values that the painted background depends on, for backgroundLayer to receive with
// the paint callback. A new input to paintBackground belongs here too.
std::vector<float> ZLSequencerPanel::getBackgroundKey() const
{
    // Taken at every paint, the grids' frames included: one allocation rather than one per growth.
    std::vector<float> key;
    // Two single values, then four numbers per rectangle: two for each view, four single ones and
    // the sections. The count has to follow the add calls below.
    key.reserve (2 + 4 * (2 * gategridViews.size() + 4 + topSections.size()));
    // Only whether there are blocks matters to the painting, not how many.
    key.insert (key.end(), {getDesignScale(), manager.getGategridBlockCount() != 0 ? 1.0f : 0.0f});
    const auto add = [&key] (juce::Rectangle<float> r)
    { key.insert (key.end(), {r.getX(), r.getY(), r.getWidth(), r.getHeight()}); };
    for (auto* view : gategridViews)
    {
        add (view->getBounds().toFloat());
        add (gridAreaInPanel (*view));
    }
    add (strip);
    add (innerTopFrame);
    add (rootBox->getBounds().toFloat());
    add (scaleButton->getBounds().toFloat());
    for (const auto& section : topSections)
        add (section.toFloat());
    return key;
}

void ZLSequencerPanel::paint (juce::Graphics& g)
{
    if (backgroundDrawnByParent)
        return;
    backgroundLayer.paint (g, getLocalBounds(), getBackgroundKey(),
                           [this] (juce::Graphics& lg) { paintBackground (lg); });
}

// Paints from back to front: the grid area, the shadows, the strip with its outline and slots,
// then the dividers. Shadows come before the strip's fill, which covers their middle.
void ZLSequencerPanel::paintBackground (juce::Graphics& g)
{
    const auto s = getDesignScale();
    juce::Rectangle<float> united;
    for (auto* view : gategridViews)
        if (view->getWidth() > 0 && view->getHeight() > 0)
            united = united.isEmpty() ? gridAreaInPanel (*view) : united.getUnion (gridAreaInPanel (*view));
    if (!strip.isEmpty())
        united = united.isEmpty() ? strip : united.getUnion (strip);

    const auto viewHeight = static_cast<float> (gategridViews[0]->getHeight());
    const float corner = cornerFactor * viewHeight;
    if (!united.isEmpty())
    {
        g.setColour (juce::Colour (gridAreaColour));
        // Grows with the blocks' corner size and shrinks with the design scale, so the margin
        // around the grids follows both.
        g.fillRoundedRectangle (united.expanded (2.8f * corner).reduced (7.0f * s), 2.0f * corner);
    }

    if (!strip.isEmpty())
        ZL::drawSoftShadow (g, strip.reduced (0.5f), corner);

    // Without blocks the grids get no shadow.
    if (manager.getGategridBlockCount() != 0)
        for (auto* view : gategridViews)
            ZL::drawSoftShadow (g, gridAreaInPanel (*view).reduced (0.5f),
                                cornerFactor * static_cast<float> (view->getHeight()));

    if (!strip.isEmpty())
    {
        g.setColour (juce::Colour (stripColour));
        g.fillRoundedRectangle (toPixels (strip).toFloat(), corner);

        // Half-pixel positions centre the one-pixel outline on whole pixels and keep it sharp.
        // Edges at 10.3 and 110.7 become 10.5 and 110.5.
        const float sx = std::floor (strip.getX()) + 0.5f;
        const float sy = std::floor (strip.getY()) + 0.5f;
        g.setColour (juce::Colour (stripOutlineColour));
        g.drawRoundedRectangle (sx, sy, juce::jmax (1.0f, std::floor (strip.getRight()) + 0.5f - sx),
                                juce::jmax (1.0f, std::floor (strip.getBottom()) + 0.5f - sy), corner, 1.0f);

        g.setColour (juce::Colour (slotColour));
        for (const auto& slot : ZL::layoutControlRow (strip))
            if (!slot.isEmpty())
                g.fillRoundedRectangle (slot, 0.45f * juce::jmin (slot.getHeight() * 0.22f + 1.0f, slot.getHeight() * 0.5f));
    }

    if (innerTopFrame.isEmpty())
        return;

    const auto& f = innerTopFrame;
    // Dividers are wanted at the right edges of the controls and sections, and in the fourth
    // section at 86, 202 and 397 of 513, the running sums of the shares used in layoutTopRow.
    std::vector<float> candidates{static_cast<float> (rootBox->getRight()), static_cast<float> (scaleButton->getRight()),
                                  static_cast<float> (topSections[0].getRight()),
                                  static_cast<float> (topSections[1].getRight()),
                                  static_cast<float> (topSections[2].getRight())};
    const auto& s4 = topSections[3];
    if (!s4.isEmpty())
        for (const float share : {86.0f, 202.0f, 397.0f})
            candidates.push_back (static_cast<float> (s4.getX()) + static_cast<float> (s4.getWidth()) * share / 513.0f);

    std::vector<float> taken;
    // Starting 22 percent down and 56 percent high leaves equal space above and below.
    const float top = f.getY() + 0.22f * f.getHeight();
    const float height = static_cast<float> (juce::jmax (roundHalfEven (0.56 * f.getHeight()), 1));
    g.setColour (juce::Colour (dividerColour));
    for (const float x : candidates)
    {
        // Drops lines at or beyond the frame's edges. Written as a negated test, it also drops a
        // position that is not a number.
        if (!(x > f.getX() + 1.0f && x < f.getX() + f.getWidth() - 2.0f))
            continue;
        bool near = false;
        // Of two lines less than 2 pixels apart the earlier candidate stays, which avoids a
        // doubled divider when edges nearly coincide.
        for (const float t : taken)
            near = near || std::abs (t - x) < 2.0f;
        if (near)
            continue;
        taken.push_back (x);
        g.fillRect (x, top, 1.0f, height);
    }
}
