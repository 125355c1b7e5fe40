/*
 * Draws the riff editor's keyboard, step grid and notes into a cached image sized in physical
 * pixels, then copies the clipped part of it to the screen. The grid sits in a second image that
 * is redrawn when the values it depends on change; the notes are painted over a fresh copy of it.
 * A full render compares snapshots of the riffs with those last drawn and may skip the drawing,
 * while an area render redraws only its own pixels. paint has to settle the image and its scale
 * first, because the render steps read both. paintContent draws the same layers straight into a
 * Graphics instead.
 */
#include "ui/look/ZLFonts.h"
#include "ui/riffeditor/ZLNoteBatch.h"
#include "ui/riffeditor/ZLNoteEditRules.h"
#include "ui/riffeditor/ZLPitchNames.h"
#include "ui/riffeditor/ZLRectRaster.h"
#include "ui/riffeditor/ZLRiffView.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr juce::uint32 blackKeyColour = 0xFF232832;
constexpr juce::uint32 whiteKeyColour = 0xFFEEEEEE;
constexpr juce::uint32 keyLabelColour = 0xFF1A1A1A;
// Even and odd refer to groups of steps along the time axis, not to pitch rows. The values are
// opaque; steps outside the playing range get their transparency in paintBackdropRow.
constexpr juce::uint32 whiteRowEven = 0xFF383B4F;
constexpr juce::uint32 whiteRowOdd = 0xFF4C4E69;
constexpr juce::uint32 blackRowEven = 0xFF2E3142;
constexpr juce::uint32 blackRowOdd = 0xFF383B4F;
constexpr juce::uint32 selectionColour = 0xFFEEEEEE;

// Tests the enum's numeric positions, so reordering or inserting lengths in ZLNoteLength would
// silently switch the grid between groups of three and four.
bool isTriplet (ZLNoteLength length) noexcept
{
    const auto index = static_cast<int> (length);
    return index == 4 || index == 6 || index == 8 || index == 10 || index == 12;
}

// The renderer fills three-byte pixels one at a time; one row written and copied down is several times faster.
void fillOpaque (juce::Image& image, juce::Colour colour)
{
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    if (data.width <= 0 || data.height <= 0)
        return;
    for (int x = 0; x < data.width; ++x)
        data.setPixelColour (x, 0, colour);
    const auto rowBytes = (size_t) data.width * (size_t) data.pixelStride;
    for (int y = 1; y < data.height; ++y)
        std::memcpy (data.getLinePointer (y), data.getLinePointer (0), rowBytes);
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

// renderAll skips drawing when this says equal, so a field that changes how notes look must be
// compared here or the view keeps a stale image. The sizes are compared before std::equal, which
// reads as many elements from the second list as the first one has.
bool ZLRiffView::RiffPicture::operator== (const RiffPicture& o) const
{
    return audible == o.audible && range == o.range && selectedIndex == o.selectedIndex &&
           activeSteps == o.activeSteps && folded == o.folded && foldRows == o.foldRows &&
           notes.size() == o.notes.size() && std::equal (notes.begin(), notes.end(), o.notes.begin());
}

// Equality means the stored backdrop can be reused. Whatever paintBackdrop starts to depend on has
// to join the key and this comparison, or the old grid stays on screen.
bool ZLRiffView::BackdropKey::operator== (const BackdropKey& o) const
{
    return bounds == o.bounds && juce::approximatelyEqual (scale, o.scale) && range == o.range && steps == o.steps &&
           group == o.group && playing == o.playing && shownRiff == o.shownRiff && pitches == o.pitches &&
           inScale == o.inScale;
}

void ZLRiffView::paint (juce::Graphics& g)
{
    // The lower bound keeps the later divisions by cachedScale finite.
    const auto scale = std::max (0.01f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // A view 800 units wide at scale 1.5 gets 1200 pixels. At least one pixel is kept so a view of
    // zero size still yields a valid image.
    const auto imageWidth = std::max (1, juce::roundToInt ((float) getWidth() * scale));
    const auto imageHeight = std::max (1, juce::roundToInt ((float) getHeight() * scale));

    if (!cachedImage.isValid() || cachedImage.getWidth() != imageWidth || cachedImage.getHeight() != imageHeight ||
        !juce::approximatelyEqual (scale, cachedScale))
    {
        cachedImage = juce::Image (juce::Image::RGB, imageWidth, imageHeight, true);
        cachedScale = scale;
        // The stored pictures describe the image just thrown away, so they must not let renderAll
        // decide that nothing needs drawing.
        renderedPicturesValid = false;
        dirty = true;
    }

    if (dirty)
    {
        renderAll();
    }
    else
    {
        // Each area is in view units; scaling and rounding outwards also redraws the pixels it
        // covers only in part.
        for (const auto& area : dirtyArea)
            renderArea ((area.toFloat() * cachedScale).getSmallestIntegerContainer());
    }
    // Cleared before the clip is examined: the cached image is now up to date as a whole, whatever
    // part of it this call goes on to show.
    dirty = false;
    dirtyArea.clear();

    const auto clip = g.getClipBounds().getIntersection (getLocalBounds());
    if (clip.isEmpty())
        return;

    // Rounded outwards to whole pixels: at scale 1.5 a clip from x = 3 to 10 becomes 4.5 to 15, so
    // pixels 4 to 15 are taken.
    const auto source =
        (clip.toFloat() * cachedScale).getSmallestIntegerContainer().getIntersection (cachedImage.getBounds());
    if (source.isEmpty())
        return;

    // The offset comes from the rounded source, not from the clip, so pixels keep their place: a
    // source starting at pixel 4 is drawn at 4 / 1.5 = 2.67 units.
    g.drawImageTransformed (cachedImage.getClippedImage (source),
                            juce::AffineTransform::scale (1.0f / cachedScale)
                                .translated ((float) source.getX() / cachedScale, (float) source.getY() / cachedScale));
}

// Gathers the values paintBackdrop works from, using the same grouping and scale tests. The two
// must change together, since a value used there but absent here would not trigger a redraw.
ZLRiffView::BackdropKey ZLRiffView::makeBackdropKey() const
{
    BackdropKey key;
    key.bounds = getLocalBounds();
    key.scale = cachedScale;
    key.range = getVisiblePitchRange();
    key.steps = stepCount();

    auto& riff = shown();
    key.group = isTriplet (riff.getNoteLength()) ? 3 : 4;
    key.playing = riff.getStepRange();
    key.shownRiff = shownRiff;

    const auto showScale = riff.isShowingScale();
    // The range's end is itself a visible row, hence the extra one: 48 to 71 has length 23 but 24
    // rows.
    const auto rowCount = std::max (1, key.range.getLength() + 1);
    key.pitches.reserve ((size_t) rowCount);
    key.inScale.reserve ((size_t) rowCount);
    for (int row = 0; row < rowCount; ++row)
    {
        const auto pitch = pitchOfRow (key.range.getStart() + row);
        // A pitch belongs to the scale when snapping leaves it where it was. With the scale
        // display off each entry is false, so changing a hidden scale costs no redraw.
        auto snapped = pitch;
        if (showScale)
            ZLScale::snapNoteToScale (riff.getScale(), snapped, nullptr, true);
        key.pitches.push_back (pitch);
        key.inScale.push_back (showScale && snapped == pitch);
    }
    return key;
}

// drawNote hides or fades notes that overlap the dragged one, so the image depends on which note
// is being edited even while the notes themselves are unchanged. Without such an edit the default
// key is returned.
ZLRiffView::DragKey ZLRiffView::makeDragKey() const noexcept
{
    const bool editing = currentAction == MouseAction::move || currentAction == MouseAction::resizeStart ||
                         currentAction == MouseAction::resizeEnd;
    if (!editing || !gesture.hasNote)
        return {};
    return {true, true, gesture.riff, gesture.note};
}

// Returns true when the backdrop was redrawn, which tells the caller that the backdrop under the
// notes in cachedImage is out of date.
bool ZLRiffView::updateBackdrop()
{
    auto key = makeBackdropKey();
    if (backdropImage.isValid() && backdropImage.getBounds() == cachedImage.getBounds() && key == backdropKey)
        return false;

    // The new image is left uncleared because fillOpaque overwrites each pixel next. An image of
    // the right size is reused.
    if (!backdropImage.isValid() || backdropImage.getBounds() != cachedImage.getBounds())
        backdropImage = juce::Image (juce::Image::RGB, cachedImage.getWidth(), cachedImage.getHeight(), false);

    fillOpaque (backdropImage, juce::Colour (backgroundColour));
    {
        juce::Graphics g (backdropImage);
        g.addTransform (juce::AffineTransform::scale (cachedScale));
        paintBackdrop (g, {0, stepCount()}, 0, false, true, &backdropImage);
    }
    backdropKey = std::move (key);
    return true;
}

// Copies raw pixel bytes and uses one pixel stride for both images, so they must share a format;
// both are created as RGB. Clipping to both bounds keeps the copy inside either buffer.
void ZLRiffView::copyBackdrop (juce::Rectangle<int> deviceArea)
{
    deviceArea = deviceArea.getIntersection (cachedImage.getBounds()).getIntersection (backdropImage.getBounds());
    if (deviceArea.isEmpty())
        return;

    const juce::Image::BitmapData from (backdropImage, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (cachedImage, juce::Image::BitmapData::writeOnly);
    const auto bytes = (size_t) deviceArea.getWidth() * (size_t) to.pixelStride;
    for (int y = deviceArea.getY(); y < deviceArea.getBottom(); ++y)
        std::memcpy (to.getPixelPointer (deviceArea.getX(), y), from.getPixelPointer (deviceArea.getX(), y), bytes);
}

void ZLRiffView::renderAll()
{
    const auto backdropChanged = updateBackdrop();
    // One snapshot serves the comparison, the drawing and the record kept afterwards, so the
    // record matches what was drawn even if a riff changes meanwhile.
    auto pictures = takePictures();
    const auto drag = makeDragKey();

    // Told that anything may have changed, the view checks what the picture was made from before drawing it
    // again: a refresh that changed nothing costs no drawing.
    if (!backdropChanged && renderedPicturesValid && drag == renderedDrag && pictures == renderedPictures)
        return;

    // Copying the whole backdrop also wipes the old notes, which the new ones would otherwise be
    // blended over.
    copyBackdrop (cachedImage.getBounds());
    {
        juce::Graphics g (cachedImage);
        g.addTransform (juce::AffineTransform::scale (cachedScale));
        const ZLNoteBatch::Target target{&cachedImage, cachedImage.getBounds(), cachedScale};
        paintNotes (g, pictures, {0, stepCount()}, 0, false, &target);
    }
    renderedPictures = std::move (pictures);
    renderedDrag = drag;
    renderedPicturesValid = true;
}

// Takes device pixels, unlike dirtyArea. It replaces the backdrop inside the area and draws the
// notes that reach into it.
void ZLRiffView::renderArea (juce::Rectangle<int> deviceArea)
{
    deviceArea = deviceArea.getIntersection (cachedImage.getBounds());
    if (deviceArea.isEmpty())
        return;

    // A backdrop that changed unannounced would leave the rest of the picture behind: draw it all.
    if (updateBackdrop())
    {
        // renderAll calls updateBackdrop again and is told that nothing changed, because the new
        // key is already stored. Without this reset, matching pictures would make it return and
        // leave the old backdrop on screen.
        renderedPicturesValid = false;
        renderAll();
        return;
    }
    copyBackdrop (deviceArea);

    // Clipped in device pixels before scaling, so that the edges of the area stay crisp.
    juce::Graphics g (cachedImage);
    g.reduceClipRegion (deviceArea);
    g.addTransform (juce::AffineTransform::scale (cachedScale));

    // One more column on each side catches short notes drawn wider than their steps.
    const auto area = deviceArea.toFloat() / cachedScale;
    // The end is exclusive: if the area's right edge falls in step 9, the end is 11 and steps up
    // to 10 are included. The later max keeps the range from turning inside out when the area lies
    // past the last step.
    const auto first = std::max (0, (int) xToStep ((int) std::floor (area.getX())) - 1);
    const auto end = std::min (stepCount(), (int) xToStep ((int) std::ceil (area.getRight())) + 2);
    const ZLNoteBatch::Target target{&cachedImage, deviceArea, cachedScale};
    paintNotes (g, takePictures(), {first, std::max (first, end)}, 0, false, &target);
    // Only part of the image was drawn from this snapshot, so no stored set of pictures describes
    // all of it; the next renderAll has to draw.
    renderedPicturesValid = false;
}

// A full paint shows the keys and leaves the steps in place; otherwise the keys are left out and
// the content moves left by their width.
void ZLRiffView::paintImpl (juce::Graphics& g, juce::Range<int> steps, int columnOffset, bool full)
{
    paintContent (g, steps, columnOffset, !full, full);
}

// Passing no target makes both layers go through the Graphics, leaving the cached images
// untouched.
void ZLRiffView::paintContent (juce::Graphics& g, juce::Range<int> steps, int columnOffset, bool shiftLeft,
                               bool drawKeys)
{
    paintBackdrop (g, steps, columnOffset, shiftLeft, drawKeys, nullptr);
    paintNotes (g, takePictures(), steps, columnOffset, shiftLeft, nullptr);
}

// With a target, cells are written straight into its pixels at cachedScale while keys and labels
// go through a Graphics, so g must draw into that same image at that scale. Without one,
// everything goes through g.
void ZLRiffView::paintBackdrop (juce::Graphics& g, juce::Range<int> steps, int columnOffset, bool shiftLeft,
                                bool drawKeys, juce::Image* target)
{
    const auto range = getVisiblePitchRange();
    const auto low = range.getStart();
    const auto& rows = rowsFor (range);
    const auto keyWidth = getKeyboardWidth();

    BackdropStyle style;
    auto& riff = shown();
    style.group = isTriplet (riff.getNoteLength()) ? 3 : 4;
    style.playing = riff.getStepRange();
    // Alpha 0x26 is 38 of 255, about 15 percent, so the even and odd colours stay visible under
    // the riff's tint.
    style.tint = juce::Colour (riffColours[shownRiff]).withAlpha ((juce::uint8) 0x26);
    style.shift = shiftLeft ? keyWidth : 0.0f;
    const auto showScale = riff.isShowingScale();

    juce::Font labelFont;
    bool labelFontMade = false;
    const auto drawLabel = [&] (juce::Graphics& lg, juce::Rectangle<float> rowRect, int pitch)
    {
        // The smaller limit wins: a key 60 wide and a row 20 high give min (27.6, 13.6) = 13.6.
        // The font is rebuilt only when this height changes between rows.
        const auto height = std::min (0.46f * keyWidth, 0.68f * rowRect.getHeight());
        if (!labelFontMade || !juce::approximatelyEqual (labelFont.getHeight(), ZLFonts::getScaledHeight (height)))
        {
            labelFont = ZLFonts::getMainFont (height, 0.1f);
            labelFontMade = true;
        }
        lg.setColour (juce::Colour (keyLabelColour));
        lg.setFont (labelFont);
        lg.drawText (ZLPitchNames::octaveLabel (pitch),
                     juce::Rectangle<float> (rowRect.getX(), rowRect.getY(), keyWidth, rowRect.getHeight()),
                     juce::Justification::centred, false);
    };

    // Drawing into the cached picture, the inside of a row repeats the inside of every row of its kind: the
    // first such row is drawn, one of its pixel lines kept, and later rows get that line copied down and only
    // their edge lines drawn. Labels go on top afterwards; they stay inside their key, away from the cells.
    std::array<std::vector<juce::uint8>, 4> lineOfKind;

    for (size_t row = 0; row < rows.size(); ++row)
    {
        // Rows are counted upwards from the lowest visible one; pitchOfRow turns that count into a
        // pitch, which need not rise by one per row.
        const auto pitch = pitchOfRow (low + (int) row);
        const auto black = ZLPitchNames::isBlackKey (pitch);
        const auto rowRect = rows[row];

        bool inScale = false;
        if (showScale)
        {
            auto snapped = pitch;
            ZLScale::snapNoteToScale (riff.getScale(), snapped, nullptr, true);
            inScale = snapped == pitch;
        }

        if (target == nullptr)
        {
            // Here the label is drawn between the key and the cells, through the callback.
            paintBackdropRow (g, rowRect, black, inScale, style, steps, columnOffset, drawKeys, [&]
                              {
                                  if (drawKeys && pitch % 12 == 0)
                                      drawLabel (g, rowRect, pitch);
                              },
                              nullptr);
            continue;
        }

        // Lines clear of the key outline's top and bottom bars and of the rows' soft edges. Each edge keeps at
        // least two whole lines: the renderer blends a lone whole line of a rectangle with other rounding.
        const auto scale = cachedScale;
        const auto first = std::max (0, (int) std::floor (rowRect.getY() * scale));
        const auto end = std::min (target->getHeight(), (int) std::ceil (rowRect.getBottom() * scale));
        const auto wholeFirst = (int) std::ceil (rowRect.getY() * scale);
        const auto wholeEnd = (int) std::floor (rowRect.getBottom() * scale);
        const auto innerFirst =
            std::max ({first, wholeFirst + 2, (int) std::ceil ((rowRect.getY() + 0.5f) * scale)});
        const auto innerEnd = std::min ({end, wholeEnd - 2, (int) std::floor ((rowRect.getBottom() - 0.5f) * scale)});
        // Four kinds: black adds 2 and in-scale adds 1, so a black row in the scale uses slot 3.
        auto& line = lineOfKind[(size_t) ((black ? 2 : 0) + (inScale ? 1 : 0))];

        // An empty line means that no row of this kind has been kept yet. Rows too thin to have an
        // inner line are drawn in full each time.
        if (innerEnd <= innerFirst || line.empty())
        {
            {
                juce::Image::BitmapData pixels (*target, juce::Image::BitmapData::readWrite);
                const ZLRectRaster cells (pixels, target->getBounds(), scale);
                paintBackdropRow (g, rowRect, black, inScale, style, steps, columnOffset, drawKeys, [] {}, &cells);
            }
            if (innerEnd > innerFirst)
            {
                const juce::Image::BitmapData data (*target, juce::Image::BitmapData::readOnly);
                // The line spans the full image width, so the key's part is repeated along with
                // the cells. It is read before the label is drawn; otherwise a slice of the label
                // would be copied into later rows.
                const auto* from = data.getLinePointer (innerFirst);
                line.assign (from, from + (size_t) data.width * (size_t) data.pixelStride);
            }
        }
        else
        {
            {
                juce::Image::BitmapData data (*target, juce::Image::BitmapData::writeOnly);
                for (int y = innerFirst; y < innerEnd; ++y)
                    std::memcpy (data.getLinePointer (y), line.data(), line.size());
            }

            juce::RectangleList<int> edges;
            // These strips limit both the Graphics and the raster. Without them the translucent
            // cells and tint would be blended a second time over the lines just copied.
            edges.addWithoutMerging ({0, first, target->getWidth(), innerFirst - first});
            edges.addWithoutMerging ({0, innerEnd, target->getWidth(), end - innerEnd});
            juce::Graphics edgeGraphics (*target);
            edgeGraphics.reduceClipRegion (edges);
            edgeGraphics.addTransform (juce::AffineTransform::scale (scale));
            juce::Image::BitmapData pixels (*target, juce::Image::BitmapData::readWrite);
            const ZLRectRaster cells (pixels, edges, scale);
            paintBackdropRow (edgeGraphics, rowRect, black, inScale, style, steps, columnOffset, drawKeys, [] {}, &cells);
        }

        // Multiples of 12 give one label per octave.
        if (drawKeys && pitch % 12 == 0)
            drawLabel (g, rowRect, pitch);
    }
}

// Draws the key through g, runs afterKey, then fills the step cells through cells if given and
// through g otherwise. afterKey runs even when no keys are drawn, so the callback has to test for
// that itself.
template <typename AfterKey>
void ZLRiffView::paintBackdropRow (juce::Graphics& g, juce::Rectangle<float> rowRect, bool black, bool inScale,
                                   const BackdropStyle& style, juce::Range<int> steps, int columnOffset, bool drawKeys,
                                   AfterKey&& afterKey, const ZLRectRaster* cells)
{
    if (drawKeys)
    {
        const juce::Rectangle<float> key (rowRect.getX(), rowRect.getY(), getKeyboardWidth(), rowRect.getHeight());
        g.setColour (juce::Colour (black ? blackKeyColour : whiteKeyColour));
        g.fillRect (key);
        g.setColour (juce::Colour (blackKeyColour));
        g.drawRect (key, 0.5f);
    }
    afterKey();

    for (int c = 0; c < steps.getLength(); ++c)
    {
        // The offset is part of the step index, so it decides the cell's grouping colour and
        // playing state as well as its position.
        const auto i = steps.getStart() + columnOffset + c;
        const auto column = getColumn (i);
        if (column.isEmpty())
            continue;

        // With groups of four, steps 0 to 3 are even and 4 to 7 odd; with groups of three the
        // change comes at step 3.
        const auto odd = ((i / style.group) & 1) != 0;
        auto colour = juce::Colour (black ? (odd ? blackRowOdd : blackRowEven) : (odd ? whiteRowOdd : whiteRowEven));
        // The playing range includes its end step. Steps outside it are drawn at about half
        // opacity over the background.
        if (i < style.playing.start || i > style.playing.end)
            colour = colour.withAlpha ((juce::uint8) 0x80);

        const auto cell = rowRect.getIntersection (column).translated (-style.shift, 0.0f);
        if (cell.getWidth() < 0.0f || cell.getHeight() < 0.0f)
            continue;

        if (cells != nullptr)
        {
            // The tint is translucent and must follow the base colour, which would cover it in the
            // reverse order.
            cells->fill (cell, colour);
            if (inScale)
                cells->fill (cell, style.tint);
            continue;
        }

        g.setColour (colour);
        g.fillRect (cell);
        if (inScale)
        {
            g.setColour (style.tint);
            g.fillRect (cell);
        }
    }
}

std::array<ZLRiffView::RiffPicture, ZLManager::numRiffs> ZLRiffView::takePictures() const
{
    // Solo is decided across the riffs once, because a solo on one silences the others.
    const auto anySolo = anyRiffSoloed();
    std::array<RiffPicture, ZLManager::numRiffs> pictures;
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        pictures[(size_t) r] = takePicture (riffCopies[(size_t) r]->get(), manager.getRiff (r), anySolo);
    return pictures;
}

// drawNote only collects shapes in noteBatch and selectedOutlines, so both are drawn and emptied
// before the next riff starts. Later riffs therefore end up on top.
void ZLRiffView::paintNotes (juce::Graphics& g, const std::array<RiffPicture, ZLManager::numRiffs>& pictures,
                             juce::Range<int> steps, int columnOffset, bool shiftLeft, const ZLNoteBatch::Target* target)
{
    const auto low = getVisiblePitchRange().getStart();
    const auto& rows = rowsFor (getVisiblePitchRange());

    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        if (!pictures[(size_t) r].audible)
            continue;
        for (size_t i = 0; i < pictures[(size_t) r].notes.size(); ++i)
            drawNote (manager.getRiff (r), pictures[(size_t) r], i, steps, columnOffset, shiftLeft, rows, low);

        // A riff's notes cover the riff before it; the outline sits on top of its own riff's notes.
        noteBatch.drawAndClear (g, target);
        for (const auto& outline : selectedOutlines)
            drawSelectionOutline (g, outline);
        selectedOutlines.clear();
    }

    // A second pass keeps the lock markers above the notes of all riffs. It is not limited to the
    // given steps, so a partial redraw relies on the clip of g.
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        if (pictures[(size_t) r].audible)
            for (const auto& note : pictures[(size_t) r].notes)
                drawLockMarker (g, pictures[(size_t) r], note, shiftLeft, (int) rows.size());
}

// Copies what the drawing of one riff depends on, so two moments can be compared. An inaudible
// riff returns almost empty, so edits to it leave the pictures equal and cause no redraw.
ZLRiffView::RiffPicture ZLRiffView::takePicture (const ZLRiffPicture& copy, ZLSequencer& riff,
                                                 bool anySolo) const
{
    RiffPicture picture;
    // Once any riff is soloed the mute flag no longer counts: a riff both soloed and muted is
    // shown. A disabled riff stays hidden either way.
    picture.audible = riff.isEnabled() && (anySolo ? riff.isRiffSoloed() : !riff.isRiffMuted());
    if (!picture.audible)
        return picture;

    picture.notes = copy.notes;
    picture.range = copy.range;

    // The row list is stored so that the comparison in renderAll notices a different fold even
    // when the notes are the same.
    const auto& fold = riff.getDice().getFoldMap();
    picture.folded = fold.isFolded();
    if (picture.folded)
        for (uint32_t row = 0; row < fold.getRowCount(); ++row)
            picture.foldRows.push_back (fold.getRow ((int) row));

    // Bounded by numSteps as well as by the view; drawNote and drawLockMarker apply the same limit
    // before they read activeSteps.
    const auto steps = std::min<int> (stepCount(), ZLSequencerBase::numSteps);
    const int blocks = manager.getGategridBlockCount();
    const bool keyHeld = manager.getPerformanceManager().isRiffKeyHeld (riff.riffIndex);
    for (int s = 0; s < steps; ++s)
        picture.activeSteps[(size_t) s] = copy.isStepActive (s, blocks, keyHeld);

    if (selection.active && selection.riff == riff.riffIndex)
    {
        // The remembered index is trusted only while the same note is still there. If the list has
        // shifted, the first equal note takes the selection; if none is equal, nothing is marked
        // as selected.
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

// Finds the row for a pitch, or nothing when it lies outside the visible rows. rowRangeOf gives a
// half-open range that is empty for a pitch without a row of its own.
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
    // Past the last visible row the note is placed one row height above it.
    auto row = index >= (int) rows.size() ? rows.back().translated (0.0f, -rows.back().getHeight())
                                           : rows[(size_t) index];
    // addNoteSegment takes 0.8 of the height again, so in a row 20 high a folded-out note is 12.8
    // high where an ordinary one is 16.
    return row.withSizeKeepingCentre (row.getWidth(), 0.8f * row.getHeight());
}

// Times are in hundredths of a step: start 250 and length 150 run from 2.5 to 4.0. The result has
// the full row height, not the slimmer drawn one. rect is set before the last test, so it may be
// empty or inverted when false is returned.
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

// Queues one note as separate segments, one for each run of active steps, so inactive steps leave
// gaps. Nothing reaches the screen until paintNotes draws the batch.
void ZLRiffView::drawNote (ZLSequencer& riff, const RiffPicture& picture, size_t index,
                           juce::Range<int> steps, int columnOffset, bool shiftLeft,
                           const std::vector<juce::Rectangle<float>>& rows, int low)
{
    const auto& note = picture.notes[index];
    const auto stepTotal = stepCount();
    const int startStep = note.start / 100;
    const int end = note.start + note.length;

    if (note.excluded != 0 || startStep >= stepTotal)
        return;
    // Both ends are half-open: a note from 200 to 400 is skipped when the steps begin at 4.
    if ((float) steps.getStart() >= (float) end / 100.0f || (float) note.start / 100.0f >= (float) steps.getEnd())
        return;

    const auto row = noteRowRect (riff, note.pitch, low, rows);
    if (!row.has_value())
        return;

    auto strength = 1.0f;
    const bool editing = currentAction == MouseAction::move || currentAction == MouseAction::resizeStart ||
                         currentAction == MouseAction::resizeEnd;
    // The stored gesture index may exceed this snapshot's list, so it is checked before use. The
    // dragged note itself is exempt from hiding and fading.
    if (editing && gesture.hasNote && gesture.riff == riff.riffIndex && gesture.note != index &&
        gesture.note < picture.notes.size())
    {
        const auto& dragged = picture.notes[gesture.note];
        // Notes that merely touch do not overlap. An overlapped note of the same pitch disappears;
        // one of another pitch fades if the edit rules call it a conflict.
        if (note.start < dragged.start + dragged.length && dragged.start < end)
        {
            if (note.pitch == dragged.pitch)
                return;
            if (ZLNoteEditRules::notesConflict (dragged, note))
                strength *= 0.4f;
        }
    }

    // The max gives a note shorter than one step its start step: start 250 and length 50 would
    // otherwise yield step 1 instead of 2. Both reductions together leave a strength of 0.32.
    const int lastOwnStep = std::max (startStep, startStep + note.length / 100 - 1);
    if (lastOwnStep < picture.range.start || startStep > picture.range.end)
        strength *= 0.8f;

    const auto colour = juce::Colour (noteColours[riff.riffIndex]).withAlpha (alphaOf (strength));
    const auto selected = picture.selectedIndex == (int) index;
    // Rounds a partly covered step up: an end of 450 gives step 4, while an end of 400 gives step
    // 3, since the note only touches step 4.
    const int lastStep = std::min (stepTotal, (end + 99) / 100) - 1;

    int runStart = -1;
    // Runs one step past the last, where active is false, so a run still open at the note's end
    // gets closed. A note over steps 2 to 5 with step 4 inactive yields runs 2 to 3 and 5 to 5.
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
        // Only the run holding the note's real start is moved inside its column: start 250 begins
        // halfway across step 2. Later runs start at a column edge.
        if (runStart == startStep)
            x0 += ((float) note.start / 100.0f - (float) startStep) * first.getWidth();

        auto x1 = getColumn (runEnd + columnOffset).getRight();
        // Likewise only the run that reaches the last step stops at the note's exact end, and no
        // later than the final column.
        if (runEnd == lastStep)
            x1 = std::min ({x1, getColumn (stepTotal - 1 + columnOffset).getRight(),
                            xForStep ((float) end / 100.0f, columnOffset)});

        addNoteSegment (x0, x1, *row, colour, selected, shiftLeft);
        runStart = -1;
    }
}

void ZLRiffView::addNoteSegment (float x0, float x1, juce::Rectangle<float> row, juce::Colour colour, bool selected,
                                 bool shiftLeft)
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
    // Very short segments are widened to at least 4 units or a quarter column, so they can extend
    // beyond their steps; renderArea allows for this with its extra columns.
    const auto minWidth = std::max (4.0f, 0.25f * getColumn (0).getWidth());
    const auto height = 0.8f * row.getHeight();
    const juce::Rectangle<float> rect (left, row.getCentreY() - 0.5f * height, std::max (right - left, minWidth), height);

    noteBatch.add (rect, noteCorner(), colour);
    if (selected)
        selectedOutlines.push_back (rect);
}

void ZLRiffView::drawSelectionOutline (juce::Graphics& g, juce::Rectangle<float> rect)
{
    const auto corner = noteCorner();
    const auto thickness = std::max (1.5f, 0.08f * rect.getHeight());

    // Restores the clip on return; otherwise the riffs drawn afterwards would be cut to this note.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (rect.expanded (ZLNoteBatch::reachOf (rect)).getSmallestIntegerContainer());

    // The inset of 0.8 on each side pulls the stroke towards the note, and the max keeps tiny
    // notes from getting a negative size.
    const juce::Rectangle<float> outline (rect.getX() + 0.8f, rect.getY() + 0.8f, std::max (0.0f, rect.getWidth() - 1.6f),
                                          std::max (0.0f, rect.getHeight() - 1.6f));
    g.setColour (juce::Colour (selectionColour).withAlpha (0.95f));
    g.drawRoundedRectangle (outline, corner, thickness);
}

// Marks a locked note with bars at the top and bottom of its columns, not on its row. Nothing is
// drawn if the note's first step is inactive, even if later ones are active.
void ZLRiffView::drawLockMarker (juce::Graphics& g, const RiffPicture& picture, const ZLNote& note, bool shiftLeft,
                                 int rowCount)
{
    const auto steps = stepCount();
    const int startStep = note.start / 100;
    if (note.locked == 0 || startStep >= steps || startStep >= ZLSequencerBase::numSteps ||
        !picture.activeSteps[(size_t) startStep])
        return;

    // Counts whole steps: start 250 and length 300 mark steps 2 to 4. A note shorter than a step
    // still marks its first one.
    const auto lastColumn = std::max (startStep, std::min (steps - 1, startStep + note.length / 100 - 1));
    auto span = getColumn (startStep).getUnion (getColumn (lastColumn));
    if (shiftLeft)
        span = span.translated (-getKeyboardWidth(), 0.0f);

    const auto h = (float) getHeight();
    // A fifth of an average row, but at least a hundredth of the view: at height 480, 12 rows give
    // 8 and 24 rows give 4.8 rather than 4.
    const auto thickness = std::min (span.getHeight(), std::max (h / (5.0f * (float) std::max (1, rowCount)), h / 100.0f));
    g.setColour (juce::Colour (lockMarkerColour));
    g.fillRect (span.withHeight (thickness));
    g.fillRect (span.withTop (span.getBottom() - thickness));
}
