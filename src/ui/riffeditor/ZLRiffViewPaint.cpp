#include "app/ZLFonts.h"
#include "ui/riffeditor/ZLNoteEditRules.h"
#include "ui/riffeditor/ZLPitchNames.h"
#include "ui/riffeditor/ZLRiffView.h"

#include <cmath>

namespace
{
constexpr juce::uint32 blackKeyColour = 0xFF232832;
constexpr juce::uint32 whiteKeyColour = 0xFFEEEEEE;
constexpr juce::uint32 keyLabelColour = 0xFF1A1A1A;
constexpr juce::uint32 whiteRowEven = 0xFF383B4F;
constexpr juce::uint32 whiteRowOdd = 0xFF4C4E69;
constexpr juce::uint32 blackRowEven = 0xFF2E3142;
constexpr juce::uint32 blackRowOdd = 0xFF383B4F;
constexpr juce::uint32 selectionColour = 0xFFEEEEEE;

bool isTriplet (ZLNoteLength length) noexcept
{
    const auto index = static_cast<int> (length);
    return index == 4 || index == 6 || index == 8 || index == 10 || index == 12;
}

juce::Colour lightTint (juce::Colour c) noexcept
{
    const auto lift = [] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * 0.5555556f); };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}

juce::Colour darkTint (juce::Colour c) noexcept
{
    const auto lower = [] (juce::uint8 v) { return (juce::uint8) (0.8f * (float) v); };
    return juce::Colour (lower (c.getRed()), lower (c.getGreen()), lower (c.getBlue()), c.getAlpha());
}

juce::uint8 alphaOf (float strength) noexcept
{
    if (strength <= 0.0f)
        return 0;
    if (strength >= 1.0f)
        return 255;
    return (juce::uint8) juce::roundToInt (255.0f * strength);
}
} // namespace

void ZLRiffView::paint (juce::Graphics& g)
{
    const auto scale = std::max (0.01f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto imageWidth = std::max (1, juce::roundToInt ((float) getWidth() * scale));
    const auto imageHeight = std::max (1, juce::roundToInt ((float) getHeight() * scale));

    if (!cachedImage.isValid() || cachedImage.getWidth() != imageWidth || cachedImage.getHeight() != imageHeight ||
        !juce::approximatelyEqual (scale, cachedScale))
    {
        cachedImage = juce::Image (juce::Image::RGB, imageWidth, imageHeight, true);
        cachedScale = scale;
        dirty = true;
    }

    if (dirty)
    {
        renderAll();
    }
    else
    {
        for (const auto& area : dirtyArea)
            renderArea ((area.toFloat() * cachedScale).getSmallestIntegerContainer());
    }
    dirty = false;
    dirtyArea.clear();

    const auto clip = g.getClipBounds().getIntersection (getLocalBounds());
    if (clip.isEmpty())
        return;

    const auto source =
        (clip.toFloat() * cachedScale).getSmallestIntegerContainer().getIntersection (cachedImage.getBounds());
    if (source.isEmpty())
        return;

    g.drawImageTransformed (cachedImage.getClippedImage (source),
                            juce::AffineTransform::scale (1.0f / cachedScale)
                                .translated ((float) source.getX() / cachedScale, (float) source.getY() / cachedScale));
}

void ZLRiffView::renderAll()
{
    juce::Graphics g (cachedImage);
    g.addTransform (juce::AffineTransform::scale (cachedScale));
    g.fillAll (juce::Colour (backgroundColour));
    paintContent (g, {0, stepCount()}, 0, false, true);
}

void ZLRiffView::renderArea (juce::Rectangle<int> deviceArea)
{
    deviceArea = deviceArea.getIntersection (cachedImage.getBounds());
    if (deviceArea.isEmpty())
        return;

    // Clipped in device pixels before scaling, so that the edges of the area stay crisp.
    juce::Graphics g (cachedImage);
    g.reduceClipRegion (deviceArea);
    g.addTransform (juce::AffineTransform::scale (cachedScale));

    const auto area = deviceArea.toFloat() / cachedScale;
    g.setColour (juce::Colour (backgroundColour));
    g.fillRect (area.expanded (1.0f));

    // One more column on each side catches short notes drawn wider than their steps.
    const auto first = std::max (0, (int) xToStep ((int) std::floor (area.getX())) - 1);
    const auto end = std::min (stepCount(), (int) xToStep ((int) std::ceil (area.getRight())) + 2);
    paintContent (g, {first, std::max (first, end)}, 0, false, area.getX() <= getKeyboardWidth() + 1.0f);
}

void ZLRiffView::paintImpl (juce::Graphics& g, juce::Range<int> steps, int columnOffset, bool full)
{
    paintContent (g, steps, columnOffset, !full, full);
}

void ZLRiffView::paintContent (juce::Graphics& g, juce::Range<int> steps, int columnOffset, bool shiftLeft,
                               bool drawKeys)
{
    const auto range = getVisiblePitchRange();
    const auto low = range.getStart();
    const auto& rows = rowsFor (range);
    const auto keyWidth = getKeyboardWidth();
    const auto shift = shiftLeft ? keyWidth : 0.0f;

    auto& riff = shown();
    const auto group = isTriplet (riff.getNoteLength()) ? 3 : 4;
    const auto playing = riff.getStepRange();
    const auto showScale = riff.isShowingScale();
    const auto tint = juce::Colour (riffColours[shownRiff]).withAlpha ((juce::uint8) 0x26);

    juce::Font labelFont;
    bool labelFontMade = false;

    for (size_t row = 0; row < rows.size(); ++row)
    {
        const auto pitch = pitchOfRow (low + (int) row);
        const auto black = ZLPitchNames::isBlackKey (pitch);
        const auto rowRect = rows[row];

        if (drawKeys)
        {
            const juce::Rectangle<float> key (rowRect.getX(), rowRect.getY(), keyWidth, rowRect.getHeight());
            g.setColour (juce::Colour (black ? blackKeyColour : whiteKeyColour));
            g.fillRect (key);
            g.setColour (juce::Colour (blackKeyColour));
            g.drawRect (key, 0.5f);

            if (pitch % 12 == 0)
            {
                const auto height = std::min (0.46f * keyWidth, 0.68f * rowRect.getHeight());
                if (!labelFontMade || !juce::approximatelyEqual (labelFont.getHeight(), ZLFonts::getScaledHeight (height)))
                {
                    labelFont = ZLFonts::getMainFont (height, 0.1f);
                    labelFontMade = true;
                }
                g.setColour (juce::Colour (keyLabelColour));
                g.setFont (labelFont);
                g.drawText (ZLPitchNames::octaveLabel (pitch), key, juce::Justification::centred, false);
            }
        }

        bool inScale = false;
        if (showScale)
        {
            auto snapped = pitch;
            ZLScale::snapNoteToScale (riff.getScale(), snapped, nullptr, true);
            inScale = snapped == pitch;
        }

        for (int c = 0; c < steps.getLength(); ++c)
        {
            const auto i = steps.getStart() + columnOffset + c;
            const auto column = getColumn (i);
            if (column.isEmpty())
                continue;

            const auto odd = ((i / group) & 1) != 0;
            auto colour = juce::Colour (black ? (odd ? blackRowOdd : blackRowEven) : (odd ? whiteRowOdd : whiteRowEven));
            if (i < playing.start || i > playing.end)
                colour = colour.withAlpha ((juce::uint8) 0x80);

            const auto cell = rowRect.getIntersection (column).translated (-shift, 0.0f);
            if (cell.getWidth() < 0.0f || cell.getHeight() < 0.0f)
                continue;

            g.setColour (colour);
            g.fillRect (cell);
            if (inScale)
            {
                g.setColour (tint);
                g.fillRect (cell);
            }
        }
    }

    const auto anySolo = anyRiffSoloed();
    std::array<RiffPicture, ZLManager::numRiffs> pictures;
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        pictures[(size_t) r] = takePicture (manager.getRiff (r), anySolo);

    for (int r = 0; r < ZLManager::numRiffs; ++r)
        if (pictures[(size_t) r].audible)
            for (size_t i = 0; i < pictures[(size_t) r].notes.size(); ++i)
                drawNote (g, manager.getRiff (r), pictures[(size_t) r], i, steps, columnOffset, shiftLeft, rows, low);

    for (int r = 0; r < ZLManager::numRiffs; ++r)
        if (pictures[(size_t) r].audible)
            for (const auto& note : pictures[(size_t) r].notes)
                drawLockMarker (g, pictures[(size_t) r], note, shiftLeft, (int) rows.size());
}

ZLRiffView::RiffPicture ZLRiffView::takePicture (ZLSequencer& riff, bool anySolo) const
{
    RiffPicture picture;
    picture.audible = riff.isEnabled() && (anySolo ? riff.isRiffSoloed() : !riff.isRiffMuted());
    if (!picture.audible)
        return picture;

    {
        const juce::ScopedLock sl (riff.getLock());
        picture.notes = riff.notes;
        picture.range = riff.getStepRange();
    }

    const auto steps = std::min<int> (stepCount(), ZLSequencerBase::numSteps);
    for (int s = 0; s < steps; ++s)
        picture.activeSteps[(size_t) s] = riff.isGategridBlockActive (riff.blockIndexForStep (static_cast<uint8_t> (s)));

    if (selection.active && selection.riff == riff.riffIndex)
    {
        if (selection.index < picture.notes.size() && picture.notes[selection.index] == selection.note)
        {
            picture.selectedIndex = selection.index;
        }
        else
        {
            for (size_t i = 0; i < picture.notes.size(); ++i)
                if (picture.notes[i] == selection.note)
                {
                    picture.selectedIndex = (int) i;
                    break;
                }
        }
    }
    return picture;
}

std::optional<juce::Rectangle<float>> ZLRiffView::noteRowRect (ZLSequencer& riff, int pitch, int low,
                                                               const std::vector<juce::Rectangle<float>>& rows) const
{
    if (rows.empty())
        return std::nullopt;

    const auto [first, end] = riff.getDice().getFoldMap().rowRangeOf (pitch);
    const auto index = first - low;

    if (first < end)
    {
        if (index < 0 || index >= (int) rows.size())
            return std::nullopt;
        return rows[(size_t) index];
    }

    // A pitch folded out of the scale sits, smaller, on the row where it would be.
    if (index < 0)
        return std::nullopt;
    auto row = index >= (int) rows.size() ? rows.back().translated (0.0f, -rows.back().getHeight())
                                           : rows[(size_t) index];
    return row.withSizeKeepingCentre (row.getWidth(), 0.8f * row.getHeight());
}

bool ZLRiffView::computeNoteRect (ZLSequencer& riff, const ZLNote& note, juce::Range<int> visibleRange,
                                  juce::Rectangle<float>& rect) const
{
    const auto steps = stepCount();
    if (note.start / 100 >= steps)
        return false;

    const auto& rows = rowsFor (visibleRange);
    const auto row = noteRowRect (riff, note.pitch, visibleRange.getStart(), rows);
    if (!row.has_value())
        return false;

    const auto x0 = xForStep ((float) note.start / 100.0f, 0);
    const auto x1 = std::min (getColumn (steps - 1).getRight(), xForStep ((float) (note.start + note.length) / 100.0f, 0));
    const auto left = std::max (x0, row->getX());
    const auto right = std::min (x1, row->getRight());
    rect = {left, row->getY(), right - left, row->getHeight()};
    return rect.getWidth() > 0.0f && rect.getHeight() > 0.0f;
}

void ZLRiffView::drawNote (juce::Graphics& g, ZLSequencer& riff, const RiffPicture& picture, size_t index,
                           juce::Range<int> steps, int columnOffset, bool shiftLeft,
                           const std::vector<juce::Rectangle<float>>& rows, int low)
{
    const auto& note = picture.notes[index];
    const auto stepTotal = stepCount();
    const int startStep = note.start / 100;
    const int end = note.start + note.length;

    if (note.excluded != 0 || startStep >= stepTotal)
        return;
    if ((float) steps.getStart() >= (float) end / 100.0f || (float) note.start / 100.0f >= (float) steps.getEnd())
        return;

    const auto row = noteRowRect (riff, note.pitch, low, rows);
    if (!row.has_value())
        return;

    auto strength = 1.0f;
    const bool editing = currentAction == MouseAction::move || currentAction == MouseAction::resizeStart ||
                         currentAction == MouseAction::resizeEnd;
    if (editing && gesture.hasNote && gesture.riff == riff.riffIndex && gesture.note != index &&
        gesture.note < picture.notes.size())
    {
        const auto& dragged = picture.notes[gesture.note];
        if (note.start < dragged.start + dragged.length && dragged.start < end)
        {
            if (note.pitch == dragged.pitch)
                return;
            if (ZLNoteEditRules::notesConflict (dragged, note))
                strength *= 0.4f;
        }
    }

    const int lastOwnStep = std::max (startStep, startStep + note.length / 100 - 1);
    if (lastOwnStep < picture.range.start || startStep > picture.range.end)
        strength *= 0.8f;

    const auto colour = juce::Colour (noteColours[riff.riffIndex]).withAlpha (alphaOf (strength));
    const auto selected = picture.selectedIndex == (int) index;
    const int lastStep = std::min (stepTotal, (end + 99) / 100) - 1;

    int runStart = -1;
    for (int s = startStep; s <= lastStep + 1; ++s)
    {
        const bool active = s <= lastStep && s < ZLSequencerBase::numSteps && picture.activeSteps[(size_t) s];
        if (active && runStart < 0)
            runStart = s;
        if (active || runStart < 0)
            continue;

        const auto runEnd = s - 1;
        const auto first = getColumn (runStart + columnOffset);
        auto x0 = first.getX();
        if (runStart == startStep)
            x0 += ((float) note.start / 100.0f - (float) startStep) * first.getWidth();

        auto x1 = getColumn (runEnd + columnOffset).getRight();
        if (runEnd == lastStep)
            x1 = std::min ({x1, getColumn (stepTotal - 1 + columnOffset).getRight(),
                            xForStep ((float) end / 100.0f, columnOffset)});

        drawNoteSegment (g, x0, x1, *row, colour, selected, shiftLeft);
        runStart = -1;
    }
}

void ZLRiffView::drawNoteSegment (juce::Graphics& g, float x0, float x1, juce::Rectangle<float> row,
                                  juce::Colour colour, bool selected, bool shiftLeft)
{
    if (x1 <= x0)
        return;

    if (shiftLeft)
    {
        x0 -= getKeyboardWidth();
        x1 -= getKeyboardWidth();
    }

    const auto left = std::max (x0, row.getX());
    const auto right = std::min (x1, row.getRight());
    const auto minWidth = std::max (4.0f, 0.25f * getColumn (0).getWidth());
    const auto height = 0.8f * row.getHeight();
    const juce::Rectangle<float> rect (left, row.getCentreY() - 0.5f * height, std::max (right - left, minWidth), height);

    const auto corner = 0.006f * (float) getHeight();
    const auto outlineThickness = std::max (1.5f, 0.08f * rect.getHeight());

    // The renderer sizes each path's edge table to the clip, not to the path: clipped to the note, a note
    // costs its own rows instead of the whole view's. The clip holds everything drawn, so no pixel changes.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (rect.expanded (outlineThickness + 2.0f).getSmallestIntegerContainer());

    juce::Path body;
    body.addRoundedRectangle (rect.getX(), rect.getY(), rect.getWidth(), rect.getHeight(),
                              std::min (rect.getWidth() * 0.5f, corner), std::min (rect.getHeight() * 0.5f, corner));

    const auto hasBody = rect.getWidth() > 3.0f && rect.getHeight() > 3.0f;
    const juce::Rectangle<float> inner (rect.getX() + 1.3f, rect.getY() + 1.3f, std::max (0.0f, rect.getWidth() - 2.6f),
                                        std::max (0.0f, rect.getHeight() - 2.6f));

    // The shaded edge is filled as a ring, so that the gradient, the costly part, never fills pixels
    // the flat body covers again.
    if (hasBody)
    {
        body.setUsingNonZeroWinding (false);
        body.addRoundedRectangle (inner, corner);
    }

    // Light at the top to the note colour at 60 %, then down to the dark tint: the two bands in one fill.
    juce::ColourGradient shade (lightTint (colour), 0.0f, rect.getY(), darkTint (colour), 0.0f, rect.getBottom(), false);
    shade.addColour (0.6, colour);
    g.setGradientFill (shade);
    g.fillPath (body);

    if (hasBody)
    {
        g.setColour (colour);
        g.fillRoundedRectangle (inner, corner);
    }

    if (selected)
    {
        const juce::Rectangle<float> outline (rect.getX() + 0.8f, rect.getY() + 0.8f,
                                              std::max (0.0f, rect.getWidth() - 1.6f),
                                              std::max (0.0f, rect.getHeight() - 1.6f));
        g.setColour (juce::Colour (selectionColour).withAlpha (0.95f));
        g.drawRoundedRectangle (outline, corner, outlineThickness);
    }
}

void ZLRiffView::drawLockMarker (juce::Graphics& g, const RiffPicture& picture, const ZLNote& note, bool shiftLeft,
                                 int rowCount)
{
    const auto steps = stepCount();
    const int startStep = note.start / 100;
    if (note.locked == 0 || startStep >= steps || startStep >= ZLSequencerBase::numSteps ||
        !picture.activeSteps[(size_t) startStep])
        return;

    const auto lastColumn = std::max (startStep, std::min (steps - 1, startStep + note.length / 100 - 1));
    auto span = getColumn (startStep).getUnion (getColumn (lastColumn));
    if (shiftLeft)
        span = span.translated (-getKeyboardWidth(), 0.0f);

    const auto h = (float) getHeight();
    const auto thickness = std::min (span.getHeight(), std::max (h / (5.0f * (float) std::max (1, rowCount)), h / 100.0f));
    g.setColour (juce::Colour (lockMarkerColour));
    g.fillRect (span.withHeight (thickness));
    g.fillRect (span.withTop (span.getBottom() - thickness));
}
