/*
 * Draws one step's volume or density as a dot on a stem with its number, and two bars when that
 * value is locked. The mode table names the step fields to read, so painting is the same code for
 * both modes, and a mode without an entry shows nothing. The step's values, range and notes come
 * from the view's copy of the riff through takePicture(), while mode, step count and pitch window
 * are read from the riff itself.
 */
#include "ui/riffeditor/ZLSequencerSlider.h"

#include "engine/ZLManager.h"
#include "ui/look/ZLFonts.h"
#include "ui/riffeditor/ZLRiffView.h"

#include <algorithm>
#include <cmath>

ZLSequencerSlider::ZLSequencerSlider (ZLManager& manager, ZLRiffView& riffView, uint8_t stepIndex,
                                      uint8_t riffIndex)
    : riff (manager.getRiff (riffIndex))
    , view (riffView)
    , step (stepIndex)
{
    setInterceptsMouseClicks (false, false);
    riff.addListener (this);

    // Members are stored as pointers and applied to the step record when painting. Volume 64 lies
    // at 64/127, about half the height.
    modes[(uint8_t) ZLMode::volume] = {&ZLStep::volume, &ZLStep::volumeLock,
                                        [] (ZLSequencer& r) { return r.getDice().getVolumeLock(); }, 80,
                                        {0.0f, 127.0f, 0.0f, 1.0f, false}};
    // Density starts at 1, so 1 sits at the bottom, 8 at the top and 2 at 1/7 of the height.
    modes[(uint8_t) ZLMode::density] = {&ZLStep::stutter, &ZLStep::stutterLock,
                                         [] (ZLSequencer& r) { return r.getDice().getDensityLock(); }, 1,
                                         {1.0f, 8.0f, 0.0f, 1.0f, false}};
}

ZLSequencerSlider::~ZLSequencerSlider()
{
    riff.removeListener (this);
}

const ZLSequencerSlider::ModeSpec* ZLSequencerSlider::specFor (ZLMode mode) const
{
    const auto it = modes.find ((uint8_t) mode);
    // The table is filled in the constructor and not changed after, so the pointer stays valid as
    // long as the component.
    return it != modes.end() ? &it->second : nullptr;
}

bool ZLSequencerSlider::showsValues() const
{
    return specFor (riff.getMode()) != nullptr;
}

void ZLSequencerSlider::refresh()
{
    if (showsValues())
        repaint();
}

void ZLSequencerSlider::modeChanged (uint8_t, ZLMode)
{
    // Unlike refresh(), this repaints in any mode, because a mode without values still has to
    // erase the old lollipop.
    repaint();
}

ZLSequencerSlider::StepPicture ZLSequencerSlider::takePicture() const
{
    StepPicture picture;
    const auto& copy = view.getRiffPicture (riff.riffIndex);
    auto& manager = riff.getManager();
    const bool blockActive =
        copy.isStepActive (step, manager.getGategridBlockCount(),
                           manager.getPerformanceManager().isRiffKeyHeld (riff.riffIndex));

    picture.range = copy.range;
    picture.record = copy.steps[step];
    // An inactive step returns with covered still false, and paint() then shows no value.
    if (!blockActive)
        return picture;

    // Notes are measured in hundredths of a step, so step 3 spans 300 to 400. A note from 250 with
    // length 50 ends at 300 and does not cover it; length 51 does. Excluded notes do not count.
    const int from = step * 100, to = (step + 1) * 100;
    for (const auto& note : copy.notes)
        if (note.excluded == 0 && note.start < to && (int) note.start + (int) note.length > from)
        {
            picture.covered = true;
            break;
        }
    return picture;
}

void ZLSequencerSlider::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    if (w <= 0.0f || h <= 0.0f)
        return;

    // The last column ends in the grid's rounded edge.
    if ((int) step == (int) riff.stepsCount - 1)
    {
        const auto r = std::min (h / 100.0f, h / 2.0f);
        juce::Path clip;
        // The four flags round only the two right corners.
        clip.addRoundedRectangle (0.0f, 0.0f, w, h, std::min (w / 2.0f, h / 100.0f), r, false, true, false, true);
        g.reduceClipRegion (clip);
    }

    const auto* spec = specFor (riff.getMode());
    if (spec == nullptr)
        return;
    const auto picture = takePicture();
    if (!picture.covered)
        return;

    const float value = picture.record.*(spec->value);
    const float proportion = juce::jlimit (0.0f, 1.0f, spec->range.convertTo0to1 (value));
    // y grows downwards, so the highest value gives 0 and the lowest gives h.
    const float valueY = (1.0f - proportion) * h;
    const float d = h / 100.0f;
    const float valueX = 0.156f * w;
    const bool inRange = step >= picture.range.start && step <= picture.range.end;

    if (picture.record.*(spec->lock))
    {
        bool allLocked = true;
        // Looks at the locks of both table entries, not just the current mode's, to pick the
        // colour for a fully locked step. A step outside the range takes the outside colour
        // whatever its locks.
        for (const auto& [mode, entry] : modes)
            allLocked = allLocked && picture.record.*(entry.lock);

        g.setColour (juce::Colour (!inRange ? lockOutsideColour : allLocked ? lockAllColour : lockSomeColour));
        // A pitch window of width 0 counts as one, or the bars would divide by zero.
        const auto window = riff.getDice().getPitchRange();
        const auto n = (float) std::max (1, window.getEnd() - window.getStart());
        // A fifth of a pitch row, but at least 1 % of the height: at 600 px a window of 12 gives
        // 10 px, and one of 24 gives 5, raised to 6.
        const float t = std::min (h, std::max (h / (5.0f * n), h / 100.0f));
        g.fillRect (w / 100.0f, 0.0f, w - w / 100.0f, t);
        g.fillRect (w / 100.0f, h - t, w - w / 100.0f, t);
    }

    g.setColour (juce::Colour (inRange ? lollipopColour : lollipopOutsideColour));
    const juce::Rectangle<float> dot (valueX - d / 2.0f, valueY, d, d);
    {
        // The dot's area is cut out of the clip so that the stem ends at its edge; the saved state
        // restores the clip before the dot is filled.
        juce::Graphics::ScopedSaveState state (g);
        g.excludeClipRegion (dot.getSmallestIntegerContainer());
        g.drawLine (valueX, h, valueX, valueY, 1.0f);
    }
    g.fillEllipse (dot);

    // Near the top there is no room above the dot, so the number moves to its right: at 500 px
    // this holds for a dot less than 15 px from the top.
    const bool atTop = valueY < 0.03f * h;
    const int boxX = (int) dot.getX() + (atTop ? (int) (0.24f * w) : 0);
    const int boxY = atTop ? (int) (0.01f * h) : (int) (valueY - 0.031f * h);
    g.setColour (juce::Colour (numberColour));
    g.setFont (ZLFonts::getMainFont (std::min (w, 0.02f * h), 0.1f));
    g.drawText (juce::String ((int) (picture.record.*(spec->value))), juce::Rectangle<int> (boxX, boxY, (int) w, (int) w),
                juce::Justification::topLeft, false);
}
