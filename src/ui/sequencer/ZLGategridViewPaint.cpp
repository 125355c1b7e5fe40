// The gate grid's painting, from the view's copy of the riff: painting never takes the riff's lock.
#include "ui/sequencer/ZLGategridView.h"

#include "app/ZLGlobalSettingsManager.h"
#include "ui/sequencer/ZLRiffColours.h"

#include <array>
#include <cmath>
#include <cstring>

namespace
{
// One riff's colours as ARGB. The played pair replaces the plain pair up to the playing position,
// and the marks' colour depends on whether the block beneath is active.
struct RiffColours
{
    juce::uint32 active, inactive, playedActive, playedInactive, marksActive, marksInactive;
};

// Indexed by riff. In every row the marks on an inactive block have the colour of an active block,
// so notes stay readable where the block is dark.
constexpr std::array<RiffColours, 6> riffColours{{
    {0xFF94CDFA, 0xFF383C4F, 0xFFB9DEFC, 0xFF3F4358, 0xFF4C627A, 0xFF94CDFA},
    {0xFF84F5B3, 0xFF363A4C, 0xFFAFF9CE, 0xFF3E4256, 0xFF467061, 0xFF84F5B3},
    {0xFFD5F2A3, 0xFF34384A, 0xFFE8F8CD, 0xFF3C4155, 0xFF636E5C, 0xFFD5F2A3},
    {0xFFFF9AC1, 0xFF333647, 0xFFFFBDD7, 0xFF3C4054, 0xFF715066, 0xFFFF9AC1},
    {0xFFC1A7ED, 0xFF303444, 0xFFD1BDF2, 0xFF3A3E51, 0xFF5C5475, 0xFFC1A7ED},
    {0xFF92ABFF, 0xFF2F3242, 0xFFADC0FF, 0xFF393D50, 0xFF4B567C, 0xFF92ABFF},
}};

constexpr juce::uint32 gridBackground = 0xFF4D4F6B;
// Alpha 0x66 is 40 %, so blocks and marks remain visible through the shade.
constexpr juce::uint32 outOfRangeShade = 0x661C1D25;
constexpr juce::uint32 lockCornerColour = 0xFF515771;
constexpr juce::uint32 frameColour = 0xFF454760;
constexpr juce::uint32 riffDragTint = 0x4059EDFD;

// What painting needs of the riff, from the view's copy of it.
struct RiffPicture
{
    std::array<bool, ZLSequencerBase::maxBlocks> active{};
    std::array<bool, ZLSequencerBase::maxBlocks> locked{};
    int steps = 32;
    ZLSequencerRange range;
    double stepsPerBlock = 0.0;
    // Not owned: it points into the view's copy and is valid only while that copy stays unchanged,
    // which one paintGrid call relies on.
    const ZLSequencerBase::NoteList* notes = nullptr;
};

// Settles each block's state once for the given count and key state, so that the painting code
// need not ask again. Blocks from maxBlocks on are left out.
RiffPicture pictureOf (const ZLRiffPicture& copy, int count, bool keyHeld)
{
    RiffPicture p;
    for (int i = 0; i < count && i < ZLSequencerBase::maxBlocks; ++i)
    {
        p.active[static_cast<size_t> (i)] = copy.isBlockActive (i, count, keyHeld);
        p.locked[static_cast<size_t> (i)] = copy.gategridLocks[static_cast<size_t> (i)] != 0;
    }
    p.steps = copy.stepsCount;
    p.range = copy.range;
    // As the riff divides: in single precision.
    p.stepsPerBlock = static_cast<double> (static_cast<float> (copy.stepsCount) /
                                           static_cast<float> (juce::jmax (1, count)));
    p.notes = &copy.notes;
    return p;
}

// A block's shape: rounded on all corners when it is the only block, else only the outer corners of
// the first and the last block.
juce::Path cellShape (juce::Rectangle<float> r, int block, int count, float radius)
{
    juce::Path p;
    if (count <= 1)
    {
        // Half the shorter side is the largest radius a lone block can take before its corners
        // would overlap.
        const auto c = juce::jmin (radius, r.getWidth() * 0.5f, r.getHeight() * 0.5f);
        p.addRoundedRectangle (r, c);
    }
    else if (block == 0 || block == count - 1)
    {
        const bool first = block == 0;
        // The flags run top left, top right, bottom left, bottom right: the first block rounds its
        // left corners, the last its right ones.
        p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), radius, radius, first, !first, first,
                               !first);
    }
    else
    {
        p.addRectangle (r);
    }
    return p;
}

void fillCell (juce::Graphics& g, juce::Rectangle<float> r, int block, int count, float radius, juce::Colour colour)
{
    g.setColour (colour);
    g.fillPath (cellShape (r, block, count, radius));
}

// The part of block i that a playing position paints over: whole pixels from its left edge.
juce::Rectangle<int> playedClip (const ZLGategridGeometry& geo, int i, float position)
{
    if (position < 0.0f)
        return {};
    // The fraction of this block already played. At position 2.5, blocks 0 and 1 give 1, block 2
    // gives 0.5 and later blocks 0.
    const float f = juce::jlimit (0.0f, 1.0f, position - static_cast<float> (i));
    if (f <= 0.0f)
        return {};
    // Left edge and width are rounded separately, so the left edge stays put while the width
    // grows: from x 100.4 with half of a 42 pixel block, columns 100 to 120 are covered.
    return geo.blockRect (i).withWidth (f * geo.cellW).toNearestInt();
}

// Copies the columns [x0, x1) of one picture into another of the same size and format.
void copyColumns (juce::Image from, juce::Image& to, int x0, int x1)
{
    // Needs x0 < x1 within both pictures; paint calls it only when the column has moved.
    const juce::Image::BitmapData source (from, x0, 0, x1 - x0, from.getHeight(), juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target (to, x0, 0, x1 - x0, to.getHeight(), juce::Image::BitmapData::writeOnly);
    // Line by line, because the two pictures may pad their rows differently. Every byte of the
    // target area is written, as write-only access requires.
    for (int y = 0; y < source.height; ++y)
        std::memcpy (target.getLinePointer (y), source.getLinePointer (y),
                     static_cast<size_t> (source.width * source.pixelStride));
}

// Stretches a block half a gap towards each neighbour, so that adjacent active blocks meet without
// background between them. With a gap of 2, blocks ending at 40 and starting at 42 both reach 41.
// The grid's outer edges stay where they are.
juce::Rectangle<float> widened (const ZLGategridGeometry& geo, int i)
{
    auto r = geo.blockRect (i);
    if (geo.count <= 1 || geo.gap <= 0.0f)
        return r;
    const float half = geo.gap * 0.5f;
    const float left = i == 0 ? r.getX() : r.getX() - half;
    const float right = i == geo.count - 1 ? r.getRight() : r.getRight() + half;
    return r.withLeft (left).withRight (right);
}

// The note marks: six paths by fade level and by whether their block is active.
struct MarkPaths
{
    std::array<juce::Path, 3> active, inactive;
};

// Places one mark in a raster of 8 columns by 5 rows of equal squares, centred in the block. Row 0
// is at the top.
juce::Rectangle<float> markRect (const ZLGategridGeometry& geo, int block, int column, int row)
{
    // The inset is 4.5 % of the shorter side, at least one pixel.
    const float e = juce::jmax (juce::jmin (geo.cellW, geo.cellH) * 0.045f, 1.0f);
    const float iw = juce::jmax (geo.cellW - 2.0f * e, 0.0f);
    const float ih = juce::jmax (geo.cellH - 2.0f * e, 0.0f);
    // The tighter direction sets the square's side. A block of 100 by 60 has an inset of 2.7,
    // leaving 94.6 by 54.6, so u is 10.92 from the height rather than 11.83 from the width.
    const float u = juce::jmin (ih / 5.0f, iw / 8.0f);
    const float left = geo.blockX (block) + e + iw / 2.0f - 4.0f * u;
    const float top = geo.margin + e + ih / 2.0f - 2.5f * u;
    const float q = juce::jmax (juce::jmin (geo.cellH / 50.0f, geo.cellW / 80.0f), 0.75f);

    float x0 = left + static_cast<float> (column) * u;
    float x1 = x0 + u;
    float y0 = top + static_cast<float> (row) * u;
    float y1 = y0 + u;
    // Each inner edge gives up half the spacing, so neighbours are q apart while the raster's
    // outer edges keep their full reach.
    if (column != 0)
        x0 += q / 2.0f;
    if (column != 7)
        x1 -= q / 2.0f;
    if (row != 0)
        y0 += q / 2.0f;
    if (row != 4)
        y1 -= q / 2.0f;
    const juce::Rectangle<float> cell (x0, y0, juce::jmax (0.0f, x1 - x0), juce::jmax (0.0f, y1 - y0));
    // Shrinking about the centre leaves the marks' spacing even.
    return cell.withSizeKeepingCentre (cell.getWidth() * 0.702f, cell.getHeight() * 0.702f);
}

void addMark (MarkPaths& paths, const RiffPicture& pic, const ZLGategridGeometry& geo, int block, int column,
              int row, int level, bool dots)
{
    const auto r = markRect (geo, block, column, row);
    auto& path = (pic.active[static_cast<size_t> (block)] ? paths.active : paths.inactive)[static_cast<size_t> (level)];
    if (dots)
        path.addEllipse (r);
    else
        path.addRectangle (r);
}

// Turns notes into marks. Starts, lengths and block spans are in hundredths of a step, spans are
// half-open, and lo and hi are the pitch extremes of the notes that are not excluded. A short note
// gets one mark, a longer one a mark in every column it touches.
void collectMarks (MarkPaths& paths, const RiffPicture& pic, const ZLGategridGeometry& geo, int lo, int hi, bool dots)
{
    const int n = geo.count;
    const int span = hi - lo;
    // One eighth of a block, the width of a column: 32 steps in 8 blocks give 3200 / 64 = 50.
    const double threshold = juce::jmax (pic.steps, 1) * 100.0 / juce::jmax (8 * n, 1);

    struct Mark
    {
        int block, column;
    };
    // Room for every column of every block, which is the most one note can touch.
    std::array<Mark, 8 * ZLSequencerBase::maxBlocks> marks{};

    for (const auto& note : *pic.notes)
    {
        if (note.excluded != 0 || note.length < 1 || note.start >= pic.steps * 100)
            continue;

        // The highest pitch goes to row 0 and the lowest to row 4. Between 60 and 72, pitch 67
        // gives 7 / 12 * 4 = 2.33, rounded to 2, hence row 2. A single pitch has no span to divide
        // by and takes the middle row.
        const int row = span == 0 ? 2
                                  : juce::jlimit (0, 4, 4 - juce::roundToInt (static_cast<float> (note.pitch - lo)
                                                                              / static_cast<float> (span) * 4.0f));
        const int start = note.start;
        const int length = note.length;
        const int end = start + length;

        if (length <= threshold)
        {
            // A short note is placed by its middle, so one that straddles a border gets a single
            // mark. Start 100 and length 25 give 112.
            const int p = start + juce::jmax (length - 1, 0) / 2;
            for (int b = 0; b < n; ++b)
            {
                const auto [bs, be] = geo.blockSpan (b, pic.steps);
                // The last block also takes a middle beyond its end, which happens when a note
                // starts just before the riff ends and runs over. The limit on the offset then
                // puts it in column 7.
                if ((bs <= p && p < be) || (b == n - 1 && p >= be))
                {
                    const int bl = juce::jmax (be - bs, 1);
                    const int offset = juce::jlimit (0, bl - 1, p - bs);
                    const int column = juce::jlimit (0, 7, static_cast<int> (std::floor (offset * 8.0 / bl)));
                    addMark (paths, pic, geo, b, column, row, 0, dots);
                    break;
                }
            }
            continue;
        }

        size_t count = 0;
        for (int b = 0; b < n; ++b)
        {
            const auto [bs, be] = geo.blockSpan (b, pic.steps);
            if (!(bs < end && start < be))
                continue;
            const int bl = juce::jmax (be - bs, 1);
            for (int k = 0; k < 8 && count < marks.size(); ++k)
            {
                // Column borders are rounded outwards, so uneven divisions leave no unit
                // uncovered. In a block spanning 0 to 400, a note from 100 to 220 touches columns
                // 2, 3 and 4.
                const int c0 = bs + static_cast<int> (std::floor (k * bl / 8.0));
                const int c1 = bs + static_cast<int> (std::ceil ((k + 1) * bl / 8.0));
                if (c0 < end && start < c1)
                    marks[count++] = {b, k};
            }
        }

        // Long notes fade towards their end, so that one held note does not read as several.
        const bool fades = length > 101 && count > 1;
        // Two marks get levels 0 and 1; three or more end with 1 and 2, so the note from 100 to
        // 220 is drawn at 0, 1, 2. Notes of up to 101 units, about one step, stay solid however
        // many columns they touch.
        for (size_t i = 0; i < count; ++i)
        {
            int level = 0;
            if (fades && i == count - 1)
                level = count == 2 ? 1 : 2;
            else if (fades && count >= 3 && i == count - 2)
                level = 1;
            addMark (paths, pic, geo, marks[i].block, marks[i].column, row, level, dots);
        }
    }
}

// Covers the block's top left with a triangle whose legs are 40 % of the block's width. Its corner
// follows the grid's radius and lies half a pixel outside, so the block's colour does not show
// along the edge.
void paintLockCorner (juce::Graphics& g, const ZLGategridGeometry& geo, int i)
{
    const float x = geo.blockX (i);
    const float m = geo.margin;
    const float r = geo.radius;
    const float s = geo.cellW * 0.4f;
    const float c = r * 0.45f;

    juce::Path p;
    p.startNewSubPath (x - 0.5f, m + s);
    p.lineTo (x - 0.5f, m + r);
    p.cubicTo (x - 0.5f, m + c, x + c, m - 0.5f, x + r, m - 0.5f);
    p.lineTo (x + s, m - 0.5f);
    p.closeSubPath();
    g.setColour (juce::Colour (lockCornerColour));
    g.fillPath (p);

    // Without the picture the corner alone marks the lock.
    if (auto* icon = ZL::findCachedImage ("sequencerLockActive"))
        icon->drawWithin (g, {x + 0.15f * s, m + 0.15f * s, 0.23f * s, 0.23f * s}, juce::RectanglePlacement::centred,
                          1.0f);
}
} // namespace

// Builds the frame by moving a border between two finished pictures. Only a change in the key,
// size or scale makes the layers draw again; the playing position is deliberately no part of the
// key.
void ZLGategridView::paint (juce::Graphics& g)
{
    const auto geo = getGeometry();
    const int n = geo.count;
    if (n <= 0)
        return;

    // Neighbouring blocks' played areas overlapping (gaps under a pixel) would let the played picture
    // show the next block played too early: draw directly then.
    for (int i = 0; i + 1 < n; ++i)
        if (playedClip (geo, i, static_cast<float> (n)).getRight() > playedClip (geo, i + 1, static_cast<float> (n)).getX())
        {
            // The frame picture and its column are left untouched, so a later cached paint can go
            // on from them.
            paintGrid (g, playPosition);
            return;
        }

    const LayerKey key{pictureChanges,
                       n,
                       geo.gap,
                       hoverBlock.has_value() ? static_cast<int> (*hoverBlock) : -1,
                       keyboardHeld,
                       manager.getPerformanceManager().isRiffKeyHeld (riff),
                       riffDragHover,
                       ZLGlobalSettingsManager::getInstance().gategridPreviewNotesAsDots.load()};
    // Outside the blocks' played areas the two pictures are alike, so the columns up to the position take
    // exactly the played pixels from the played one. They replace the unplayed ones rather than going over
    // them, where the edges' partly covered pixels would add up.
    int split = 0;
    // While the keyboard is held both pictures show every block lit alike, so there is nothing to
    // split. Otherwise the border is the furthest played edge: with 40 pixel blocks at 2, 44 and
    // 86, position 2.5 gives 86 + 20 = 106.
    if (!keyboardHeld && playPosition > 0.0f)
        for (int i = 0; i < n; ++i)
            if (const auto clip = playedClip (geo, i, playPosition); !clip.isEmpty())
                split = juce::jmax (split, clip.getRight());

    const auto area = getLocalBounds();
    const auto& unplayed = unplayedLayer.getImage (g, area, key, [this] (juce::Graphics& ig) { paintGrid (ig, -1.0f); });
    const float scale = unplayedLayer.getScale();
    // From view pixels to picture pixels: 106 at scale 2 is column 212.
    const int column = juce::jlimit (0, unplayed.getWidth(), juce::roundToInt (static_cast<float> (split) * scale));
    // Asked for only when some of its columns are needed, so nothing is drawn for it while the
    // riff is not playing.
    const juce::Image* played = nullptr;
    if (column > 0)
        played = &playedLayer.getImage (g, area, key,
                                        [this, n] (juce::Graphics& ig) { paintGrid (ig, static_cast<float> (n)); });

    if (!frameImage.isValid() || frameImage.getBounds() != unplayed.getBounds() ||
        frameUnplayedDraws != unplayedLayer.getDrawCount() ||
        (played != nullptr && framePlayedDraws != playedLayer.getDrawCount()))
    {
        // A real copy, because juce::Image shares its pixels and the column copies below would
        // otherwise write into the cached unplayed picture.
        frameImage = unplayed.createCopy();
        // The copy is wholly unplayed, so the next step brings in all played columns from the
        // left.
        frameColumn = 0;
        frameUnplayedDraws = unplayedLayer.getDrawCount();
        framePlayedDraws = playedLayer.getDrawCount();
    }
    // Forwards, the newly played columns come in; backwards, as when playback loops, the unplayed
    // ones are restored. Going from 212 to 10 copies columns 10 to 211. A column above frameColumn
    // is above 0, so the played picture exists here.
    if (column > frameColumn)
        copyColumns (*played, frameImage, frameColumn, column);
    else if (column < frameColumn)
        copyColumns (unplayed, frameImage, column, frameColumn);
    frameColumn = column;

    ZLCachedLayer<LayerKey>::drawImage (g, frameImage, area, scale);
}

// Paints from back to front, and the order decides what dims what: blocks, marks, range shade,
// lock corners, drag tint, frame.
void ZLGategridView::paintGrid (juce::Graphics& g, float position) const
{
    const auto geo = getGeometry();
    const int n = geo.count;
    if (n <= 0)
        return;

    const auto pic = pictureOf (picture.get(), n, manager.getPerformanceManager().isRiffKeyHeld (riff));
    const auto& colours = riffColours[juce::jlimit<size_t> (0, riffColours.size() - 1, riff)];

    // MIDI pitches end at 127, so 128 stands for no note found yet. Excluded notes do not stretch
    // the pitch range.
    int lo = 128, hi = 128;
    for (const auto& note : *pic.notes)
        if (note.excluded == 0)
        {
            lo = lo == 128 ? note.pitch : juce::jmin<int> (lo, note.pitch);
            hi = hi == 128 ? note.pitch : juce::jmax<int> (hi, note.pitch);
        }

    int firstInRange = 0, endOfRange = n;
    if (pic.stepsPerBlock > 0.0)
    {
        // A block partly in range counts as inside, and the range's end is inclusive. At 4 steps
        // per block, steps 4 to 11 give first block 1 and end 12 / 4 = 3, leaving blocks 1 and 2
        // unshaded. The limits keep at least one block in range.
        firstInRange = juce::jlimit (0, n - 1, static_cast<int> (std::floor (pic.range.start / pic.stepsPerBlock)));
        endOfRange = juce::jlimit (firstInRange + 1, n, static_cast<int> (std::ceil ((pic.range.end + 1) / pic.stepsPerBlock)));
    }

    g.setColour (juce::Colour (gridBackground));
    g.fillRoundedRectangle (geo.gap, geo.margin, geo.width - 2.0f * geo.gap, geo.cellH, geo.radius);

    for (int i = 0; i < n; ++i)
    {
        const bool active = pic.active[static_cast<size_t> (i)];
        const auto plain = geo.blockRect (i);
        // Inactive blocks keep their gaps, where the background shows.
        const auto base = active ? widened (geo, i) : plain;
        const juce::Colour baseColour (active ? colours.active : colours.inactive);
        fillCell (g, base, i, n, geo.radius, baseColour);

        if (keyboardHeld)
        {
            fillCell (g, widened (geo, i), i, n, geo.radius, juce::Colour (colours.active));
        }
        else
        {
            const auto clip = playedClip (geo, i, position);
            if (!clip.isEmpty())
            {
                juce::Graphics::ScopedSaveState state (g);
                // Clipping the same shape, rather than filling a narrower one, keeps the rounded
                // corners in place. The saved state lifts the clip before the next block.
                g.reduceClipRegion (clip);
                fillCell (g, base, i, n, geo.radius,
                          juce::Colour (active ? colours.playedActive : colours.playedInactive));
            }
        }

        // The plain colour goes on top again, so the block under a drag shows neither playing nor
        // held colour.
        if (hoverBlock.has_value() && *hoverBlock == i)
            fillCell (g, base, i, n, geo.radius, baseColour);
    }

    if (lo < 128)
    {
        MarkPaths paths;
        collectMarks (paths, pic, geo, lo, hi, ZLGlobalSettingsManager::getInstance().gategridPreviewNotesAsDots.load());
        constexpr std::array<juce::uint8, 3> alphas{0xFF, 0x80, 0x40};
        // The three fade levels are opaque, half and a quarter.
        for (size_t level = 0; level < 3; ++level)
        {
            g.setColour (juce::Colour (colours.marksActive).withAlpha (alphas[level]));
            g.fillPath (paths.active[level]);
            g.setColour (juce::Colour (colours.marksInactive).withAlpha (alphas[level]));
            g.fillPath (paths.inactive[level]);
        }
    }

    // After the marks, so that notes outside the range are dimmed with their blocks.
    for (int i = 0; i < n; ++i)
        if (i < firstInRange || i >= endOfRange)
            fillCell (g, geo.blockRect (i), i, n, geo.radius, juce::Colour (outOfRangeShade));

    for (int i = 0; i < n; ++i)
        if (pic.locked[static_cast<size_t> (i)])
            paintLockCorner (g, geo, i);

    if (riffDragHover)
    {
        g.setColour (juce::Colour (riffDragTint));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), geo.radius);
    }

    // Half pixels centre the one pixel line on whole pixels and keep it sharp. A grid from 2.3 to
    // 100 gets its line at 2.5 and 99.5, inside its last pixel.
    const float left = static_cast<float> (juce::roundToInt (geo.blockX (0))) + 0.5f;
    const float right = static_cast<float> (juce::roundToInt (geo.blockX (n - 1) + geo.cellW - 1.0f)) + 0.5f;
    const float top = static_cast<float> (juce::roundToInt (geo.margin)) + 0.5f;
    const float bottom = static_cast<float> (juce::roundToInt (geo.margin + geo.cellH - 1.0f)) + 0.5f;
    g.setColour (juce::Colour (frameColour));
    g.drawRoundedRectangle (left, top, juce::jmax (1.0f, right - left), juce::jmax (1.0f, bottom - top), geo.radius, 1.0f);
}
