/*
 * Keeps the piano roll in step with the riffs: it converts between pixels, steps and pitches,
 * answers model callbacks, gathers what must be redrawn and tracks the selected note. A callback
 * typically updates the riff copies first, then marks the whole view or single step strips as
 * dirty, then asks for a repaint. That repaint goes out at once, or waits for a timer while a
 * mouse gesture edits during playback. Column rectangles are laid out on resize and have to exist
 * before strips can be worked out from them.
 */
#include "ui/riffeditor/ZLRiffView.h"

#include "engine/ZLPlayhead.h"
#include "ui/riffeditor/ZLRiffViewCopyRegionOverlay.h"
#include "ui/riffeditor/ZLRiffViewImportOverlay.h"
#include "ui/riffeditor/ZLRiffViewPosition.h"
#include "ui/riffeditor/ZLSequencerSlider.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace
{
bool noteLess (const ZLNote& a, const ZLNote& b) noexcept
{
    // Sorting and the set difference in notesChanged() rely on this order. Every field listed
    // counts, so a note whose lock alone changed appears as one note removed and another added.
    return std::tie (a.start, a.length, a.pitch, a.excluded, a.locked, a.split) <
           std::tie (b.start, b.length, b.pitch, b.excluded, b.locked, b.split);
}
} // namespace

ZLRiffView::ZLRiffView (ZLManager& m, juce::MouseListener* wheel) : manager (m), wheelTarget (wheel)
{
    // A copy taken inside a riff's change is taken again once the change is over; whatever it changed is
    // then found by comparing what was drawn.
    const auto retaken = [this]
    {
        notesChanged();
        refreshAll();
    };
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        riffCopies[(size_t) r] = std::make_unique<ZLRiffPictureFollower> (manager.getRiff (r), retaken);

    shownSequencer = &manager.getRiff (0);
    shownDice = &shownSequencer->getDice();

    setWantsKeyboardFocus (true);
    setOpaque (true);

    // The marker gets a callback instead of a number because the step width changes with the
    // view's size and the step count.
    playheadMarker = std::make_unique<Position> (manager, shownRiff, [this] { return getPixelsPerStep(); });
    addAndMakeVisible (*playheadMarker);

    for (size_t i = 0; i < stepOverlays.size(); ++i)
    {
        stepOverlays[i] = std::make_unique<ZLSequencerSlider> (manager, *this, static_cast<uint8_t> (i), shownRiff);
        addChildComponent (*stepOverlays[i]);
    }
    for (auto& overlay : stepOverlays)
        overlay->setVisible (true);

    copyRegionOverlay = std::make_unique<CopyRegionOverlay>();
    addChildComponent (*copyRegionOverlay);
    importOverlay = std::make_unique<ImportOverlay>();
    addChildComponent (*importOverlay);

    // All riffs are followed, not just the shown one, because the notes of every audible riff are
    // drawn.
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        auto& riff = manager.getRiff (r);
        riff.addListener (this);
        riff.getDice().addListener (this);
    }
    // Sets the baseline, so that the first notesChanged() compares with the notes present now and
    // not with empty lists.
    rememberNotes();
}

ZLRiffView::~ZLRiffView()
{
    stopTimer();
    // Undoes the registrations of the constructor; the manager's riffs would otherwise call into a
    // destroyed view.
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        auto& riff = manager.getRiff (r);
        riff.removeListener (this);
        riff.getDice().removeListener (this);
    }
}

void ZLRiffView::setRiff (uint8_t riff)
{
    if (riff >= ZLManager::numRiffs)
        return;

    // These three describe the same riff and have to change together, since other methods read
    // whichever of them suits.
    shownRiff = riff;
    shownSequencer = &manager.getRiff (riff);
    shownDice = &shownSequencer->getDice();
    refresh();
}

void ZLRiffView::setVisiblePitchRange (juce::Range<int> range)
{
    const auto low = juce::jlimit (0, 127, range.getStart());
    const auto high = juce::jmax (low, juce::jlimit (0, 127, range.getEnd()));
    const juce::Range<int> clamped (low, high);

    // The flag matters here: explicitRange starts out as 48 to 84, and a first call with just that
    // range must still fix it.
    if (pitchRangeSet && clamped == explicitRange)
        return;

    explicitRange = clamped;
    pitchRangeSet = true;
    refresh();
}

juce::Range<int> ZLRiffView::getVisiblePitchRange() const
{
    if (pitchRangeSet)
        return explicitRange;

    // Start values outside 0 to 127 let the first enabled riff replace both, and a high still at
    // -1 means none was enabled. Windows of 40 to 60 and 55 to 90 give 40 to 90. Muted riffs count
    // as well.
    int low = 128, high = -1;
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        auto& riff = manager.getRiff (r);
        if (!riff.isEnabled())
            continue;
        const auto window = riff.getDice().getPitchRange();
        low = std::min (low, window.getStart());
        high = std::max (high, window.getEnd());
    }

    if (high < 0)
        return {48, 84};

    low = juce::jlimit (0, 127, low);
    return {low, juce::jlimit (low, 127, high)};
}

void ZLRiffView::refresh()
{
    followRiffs();
    invalidateAll();
    repaint();
}

bool ZLRiffView::followRiffs()
{
    bool any = false;
    // update() stands on the left of the || so that it runs for every copy; the other way round,
    // the first change would stop the remaining copies from being updated.
    for (auto& copy : riffCopies)
        any = copy->update() || any;
    return any;
}

//==============================================================================
int ZLRiffView::stepCount() const
{
    // At least 1, because the geometry methods divide by it.
    return std::max<int> (1, shown().stepsCount);
}

bool ZLRiffView::anyRiffSoloed() const
{
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        if (manager.getRiff (r).isRiffSoloed())
            return true;
    return false;
}

bool ZLRiffView::isAudible (ZLSequencer& riff) const
{
    if (!riff.isEnabled())
        return false;
    // While any riff is soloed, solo alone decides, so a riff both soloed and muted is audible.
    return anyRiffSoloed() ? riff.isRiffSoloed() : !riff.isRiffMuted();
}

int ZLRiffView::pitchOfRow (int row) const
{
    const auto& map = shownDice->getFoldMap();
    return map.isFolded() ? map.noteOfRowClamped (row) : juce::jlimit (0, 127, row);
}

float ZLRiffView::getPixelsPerStep() const
{
    return (float) (getWidth() - getLeftMargin()) / (float) stepCount();
}

juce::Rectangle<float> ZLRiffView::getColumn (int column) const
{
    if (column < 0 || column >= (int) columns.size())
        return {};
    return columns[(size_t) column];
}

juce::Rectangle<float> ZLRiffView::getRow (int rowIndex) const
{
    const auto& rows = rowsFor (getVisiblePitchRange());
    if (rowIndex < 0 || rowIndex >= (int) rows.size())
        return {};
    return rows[(size_t) rowIndex];
}

// The result is cached for one range and one view size. The returned reference points at that
// cache, so a later call with another range or size changes its contents.
const std::vector<juce::Rectangle<float>>& ZLRiffView::rowsFor (juce::Range<int> range) const
{
    if (range == rowCacheRange && rowCacheSize == getLocalBounds() && !rowCache.empty())
        return rowCache;

    // One row per pitch of the inclusive range; a range of width 0 is one row.
    const auto rowCount = std::max (1, range.getLength() + 1);
    juce::FlexBox box;
    // Reversed so that item 0 ends up at the bottom and row index 0 is the lowest pitch.
    box.flexDirection = juce::FlexBox::Direction::columnReverse;
    for (int i = 0; i < rowCount; ++i)
        box.items.add (juce::FlexItem().withFlex (1.0f).withMargin (0.2f));
    box.performLayout (getLocalBounds().toFloat());

    rowCache.clear();
    for (auto& item : box.items)
        rowCache.push_back (item.currentBounds);
    rowCacheRange = range;
    rowCacheSize = getLocalBounds();
    return rowCache;
}

// Depends on the view's size and the step count, so a change of either has to come through here.
// The 0.2 margins leave a gap of 0.4 pixels between neighbouring columns.
void ZLRiffView::layOutColumns()
{
    const auto left = getLeftMargin();
    juce::FlexBox box;
    for (int i = 0; i < stepCount(); ++i)
        box.items.add (juce::FlexItem().withFlex (1.0f).withMargin (0.2f));
    box.performLayout (juce::Rectangle<float> ((float) left, 0.0f, (float) (getWidth() - left), (float) getHeight()));

    columns.clear();
    for (auto& item : box.items)
        columns.push_back (item.currentBounds);
}

// At a width of 1000 the margin is 30, so 16 steps are 60.625 pixels each and x = 500 gives 470 /
// 60.625 = 7.75, which is step 7. Points in the margin give step 0, as does a view without width.
uint8_t ZLRiffView::xToStep (int x) const
{
    const auto w = getWidth();
    const auto left = getLeftMargin();
    const auto cx = juce::jlimit (0, std::max (0, w - 1), x);
    const auto perStep = (float) (w - left) / (float) stepCount();
    if (perStep <= 0.0f)
        return 0;
    const auto step = std::max (0, (int) ((float) (cx - left) / perStep));
    return static_cast<uint8_t> (std::min (step, stepCount()));
}

// The same mapping as xToStep() without the truncation: x = 500 in that example stays about 7.75.
float ZLRiffView::xToStepPosition (int x) const
{
    const auto w = getWidth();
    const auto left = getLeftMargin();
    const auto cx = juce::jlimit (0, std::max (0, w - 1), x);
    const auto perStep = (float) (w - left) / (float) stepCount();
    if (perStep <= 0.0f)
        return 0.0f;
    return juce::jlimit (0.0f, (float) stepCount(), (float) (cx - left) / perStep);
}

int ZLRiffView::yToPitch (int y) const
{
    const auto range = getVisiblePitchRange();
    const auto h = std::max (1, getHeight());
    const auto rows = std::max (1, range.getLength() + 1);
    // Starting at 1 keeps the top pixel inside the highest row. With pitches 48 to 84 in 370
    // pixels a row is 10 high: y = 1 gives 85 - 0.1, cut to 84, y = 11 gives 83 and y = 370 gives
    // 48. A y of 0 would give 85.
    const auto cy = juce::jlimit (1, h, y);
    const auto pitch = (int) ((float) (range.getEnd() + 1) - (float) cy / ((float) h / (float) rows));
    return juce::jlimit (0, 127, pitch);
}

// Inverse of xToStepPosition() on the laid-out columns. Positions within a step are spread up to
// the next column's left edge, so 2.5 lies halfway between the left edges of columns 2 and 3 and
// the gap is crossed without a jump. The last step uses its own width, and the end position is its
// right edge.
float ZLRiffView::xForStep (float stepPosition, int columnOffset) const
{
    const auto steps = stepCount();
    const auto s = juce::jlimit (0.0f, (float) steps, stepPosition);

    if (s >= (float) steps)
        return getColumn (steps - 1 + columnOffset).getRight();

    const auto c = (int) std::floor (s);
    const auto column = getColumn (c + columnOffset);
    const auto next = c + 1 < steps ? getColumn (c + 1 + columnOffset).getX() - column.getX() : column.getWidth();
    return column.getX() + (s - (float) c) * next;
}

//==============================================================================
void ZLRiffView::resized()
{
    const auto left = getLeftMargin();
    const juce::Rectangle<int> stepArea (left, 0, getWidth() - left, getHeight());

    playheadMarker->setBounds (stepArea);
    // Must come before the overlays are placed, as they take their bounds from the columns.
    layOutColumns();

    const auto count = std::min<int> (stepCount(), (int) stepOverlays.size());
    for (int i = 0; i < count; ++i)
    {
        const auto column = columns[(size_t) i];
        stepOverlays[(size_t) i]->setBounds (juce::roundToInt (column.getX()), 0, juce::roundToInt (column.getWidth()),
                                             getHeight());
    }

    copyRegionOverlay->setBounds (stepArea);
    importOverlay->setBounds (getLocalBounds());
    invalidateAll();
}

//==============================================================================
// Following the model

void ZLRiffView::enabledChanged (bool)
{
    // Enabling a riff changes which notes are drawn and, until a pitch range has been set, which
    // rows are visible.
    refreshAll();
}

void ZLRiffView::riffMuteChanged (uint8_t, bool)
{
    refreshAll();
}

void ZLRiffView::riffSoloChanged (uint8_t, bool)
{
    refreshAll();
}

void ZLRiffView::gategridChanged (uint8_t)
{
    refreshAll();
}

void ZLRiffView::stepChanged (uint8_t step)
{
    followRiffs();
    // The callback does not say which riff changed, so the overlay is refreshed in any case.
    if (step < stepOverlays.size())
        stepOverlays[step]->refresh();
}

void ZLRiffView::stepsChanged()
{
    // Step records are not part of the grid picture; only the step overlays show them.
    followRiffs();
    for (int i = 0; i < std::min<int> (stepCount(), (int) stepOverlays.size()); ++i)
        stepOverlays[(size_t) i]->refresh();
}

// No riff is named here either, so each copy is compared with the notes last seen. Just the step
// strips of notes that differ become dirty.
void ZLRiffView::notesChanged()
{
    followRiffs();
    const auto anySolo = anyRiffSoloed();
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        auto& riff = manager.getRiff (r);
        const auto& now = riffCopies[(size_t) r]->get().notes;

        auto& before = knownNotes[(size_t) r];
        if (now.size() == before.size() && std::equal (now.begin(), now.end(), before.begin()))
            continue;

        const bool audible = riff.isEnabled() && (anySolo ? riff.isRiffSoloed() : !riff.isRiffMuted());
        if (audible)
        {
            // Sorted copies make the comparison independent of note order: a mere reordering
            // yields no difference. A note moved from step 2 to step 5 appears in both its old and
            // its new form, so both places are redrawn.
            std::vector<ZLNote> a (before.begin(), before.end()), b (now.begin(), now.end()), changed;
            std::sort (a.begin(), a.end(), noteLess);
            std::sort (b.begin(), b.end(), noteLess);
            std::set_symmetric_difference (a.begin(), a.end(), b.begin(), b.end(), std::back_inserter (changed),
                                           noteLess);
            for (const auto& note : changed)
                invalidateNote (note);
        }
        // Also done for riffs that are not audible, so the next comparison starts from the current
        // notes.
        before = now;
    }

    requestRepaint (true);
}

void ZLRiffView::stepCountChanged (uint8_t, uint8_t)
{
    // The columns must match the new step count before anything is drawn from them. refresh() then
    // asks for the repaint, which resized() does not do itself.
    resized();
    refresh();
}

void ZLRiffView::stepRangeChanged (uint8_t, const ZLSequencerRange&)
{
    refresh();
}

void ZLRiffView::noteLengthChanged (uint8_t, ZLNoteLength)
{
    refresh();
}

void ZLRiffView::staccatoAllChanged (uint8_t riff, bool)
{
    if (riff == shownRiff)
        refreshAll();
}

void ZLRiffView::legatoAllChanged (uint8_t riff, bool)
{
    if (riff == shownRiff)
        refreshAll();
}

void ZLRiffView::showScaleChanged (uint8_t riff, bool)
{
    if (riff == shownRiff)
        refresh();
}

void ZLRiffView::foldChanged (uint8_t, bool)
{
    refresh();
}

void ZLRiffView::pitchRangeChanged (uint8_t, const juce::Range<int>&)
{
    refresh();
}

//==============================================================================
// Repainting

void ZLRiffView::rememberNotes()
{
    followRiffs();
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        knownNotes[(size_t) r] = riffCopies[(size_t) r]->get().notes;
}

void ZLRiffView::invalidateAll()
{
    // The flag covers everything, so single strips are no longer needed.
    dirty = true;
    dirtyArea.clear();
}

// endStep is exclusive, and the limits always leave at least one column: with 16 steps, a call for
// 16 to 17 becomes 15 to 16. The extra pixel on either side takes in the gaps beside the columns.
void ZLRiffView::invalidateSteps (int firstStep, int endStep)
{
    const auto steps = stepCount();
    firstStep = juce::jlimit (0, steps - 1, firstStep);
    endStep = juce::jlimit (firstStep + 1, steps, endStep);

    const auto left = getColumn (firstStep).getX() - 1.0f;
    const auto right = getColumn (endStep - 1).getRight() + 1.0f;
    const auto area = juce::Rectangle<float>::leftTopRightBottom (left, 0.0f, right, (float) getHeight())
                          .getSmallestIntegerContainer()
                          .getIntersection (getLocalBounds());
    // Merged, so that strips of several changed notes that overlap draw their notes once.
    if (!area.isEmpty())
        dirtyArea.add (area);
}

void ZLRiffView::invalidateNote (const ZLNote& note)
{
    const auto steps = stepCount();
    // Note times count 100 per step. A start of 250 with length 100 covers steps 2 and 3, since
    // (350 + 99) / 100 = 4 is the exclusive end; a start of 200 with the same length ends at 3 and
    // covers step 2 alone.
    const int startStep = note.start / 100;
    if (startStep >= steps || columns.empty())
        return;

    // The note's columns, and the least width a short note is drawn with, which may reach the next one.
    const int endStep = std::max (startStep + 1, std::min (steps, (note.start + note.length + 99) / 100));
    invalidateSteps (startStep, endStep);

    // The least drawn width is a quarter column but no less than 4 pixels. If that carries the
    // note past its last column, the next one is redrawn as well.
    const auto minWidth = std::max (4.0f, 0.25f * getColumn (0).getWidth());
    const auto reach = xForStep ((float) note.start / 100.0f, 0) + minWidth;
    if (reach > getColumn (endStep - 1).getRight())
        invalidateSteps (endStep, endStep + 1);
}

// Unlike refresh(), this goes through requestRepaint(), so during a gesture over a playing
// transport it waits for the timer.
void ZLRiffView::refreshAll()
{
    followRiffs();
    invalidateAll();
    requestRepaint (true);
}

void ZLRiffView::refreshAfterEdit (bool withOverlays)
{
    requestRepaint (withOverlays);
}

// Turns the dirty state into component repaints, now or later. It only reads dirty and dirtyArea
// and leaves both set.
void ZLRiffView::requestRepaint (bool withOverlays)
{
    const bool wholeView = dirty;
    if (!wholeView && dirtyArea.isEmpty() && !withOverlays)
        return;

    // While the transport plays, an edit's repaints wait for the next frame of the batching timer.
    const auto& playhead = manager.getPlayhead();
    const auto playing =
        playhead.isPlaying() || (playhead.isKeyboardTriggerMode() && playhead.isKeyboardPlaying());
    if (currentAction != MouseAction::none && playing && playhead.getPositionSamples() >= 0)
    {
        pendingRepaint = true;
        pendingOverlayRepaint = pendingOverlayRepaint || withOverlays;
        if (wholeView)
            pendingArea = getLocalBounds();
        else
            pendingArea.add (dirtyArea);
        // Starting a running timer would restart its countdown, and steady mouse movement could
        // then put off the repaint again and again.
        if (!isTimerRunning())
            startTimer (batchIntervalMs);
        return;
    }

    if (wholeView)
    {
        repaint();
        return;
    }

    for (const auto& area : dirtyArea)
        repaint (area);
}

void ZLRiffView::timerCallback()
{
    // A full interval without new edits ends the batching.
    if (!pendingRepaint && !pendingOverlayRepaint)
    {
        stopTimer();
        return;
    }

    pendingRepaint = false;
    pendingOverlayRepaint = false;
    for (const auto& area : pendingArea)
        repaint (area);
    pendingArea.clear();

    // During a gesture the timer keeps running, so further edits join the next tick.
    if (currentAction == MouseAction::none)
        stopTimer();
}

//==============================================================================
// Selection

void ZLRiffView::selectNote (uint8_t riff, uint8_t noteIndex)
{
    // The previously selected note has to be redrawn without its outline, even if the new choice
    // turns out to be invalid.
    if (selection.active)
        invalidateNote (selection.note);

    selection.active = false;
    if (riff < ZLManager::numRiffs)
    {
        auto& copy = *riffCopies[riff];
        // The index refers to the riff's current notes, so the copy must be up to date before it
        // is used. An index past the end leaves nothing selected.
        copy.update();
        const auto& notes = copy.get().notes;
        if (noteIndex < notes.size())
        {
            selection = {true, riff, noteIndex, notes[noteIndex]};
            invalidateNote (selection.note);
        }
    }

    refreshAfterEdit (false);
}

void ZLRiffView::clearSelection()
{
    if (selection.active)
        invalidateNote (selection.note);
    selection.active = false;
    refreshAfterEdit (false);
}

bool ZLRiffView::getSelectedNote (uint8_t& riff, uint8_t& noteIndex, ZLNote* note)
{
    if (!selection.active)
        return false;

    auto& copy = *riffCopies[selection.riff];
    copy.update();
    const auto& notes = copy.get().notes;
    bool found = false;
    // The index is tried first, then the whole list. If a note before index 5 was removed, the
    // selected one is found at 4. Among equal notes the first match is taken, and a note whose
    // fields have changed counts as gone.
    if (selection.index < notes.size() && notes[selection.index] == selection.note)
    {
        found = true;
    }
    else
    {
        for (size_t i = 0; i < notes.size(); ++i)
        {
            if (notes[i] == selection.note)
            {
                selection.index = static_cast<uint8_t> (i);
                found = true;
                break;
            }
        }
    }

    if (!found)
    {
        clearSelection();
        return false;
    }

    // The outputs are written only on success; a caller that gets false finds its variables
    // unchanged.
    riff = selection.riff;
    noteIndex = selection.index;
    if (note != nullptr)
        *note = selection.note;
    return true;
}
