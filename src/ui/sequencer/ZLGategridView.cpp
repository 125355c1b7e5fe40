/*
 * Follows one riff and the playhead for a grid of gate blocks and repaints no more than a change
 * needs. Each vertical blank runs updatePlaybackPosition(), which first picks up riff changes and
 * then moves the play position, while listener calls from the riff and the global settings report
 * edits. Both ways meet in the shared picture and its change counter. While painting is suspended
 * the frame callback is off and repaints for riff changes are held back, to be made up for by one
 * full repaint on resuming.
 */
#include "ui/sequencer/ZLGategridView.h"

#include "engine/ZLPlayhead.h"
#include "ui/look/ZLFonts.h"
#include "ui/sequencer/ZLRiffColours.h"

#include <cmath>
#include <limits>

namespace
{
// The newer framework's rule: absolute for tiny differences, relative otherwise.
bool approximatelyEqual (float a, float b) noexcept
{
    const float diff = std::abs (a - b);
    return diff <= std::numeric_limits<float>::min() ||
           diff <= std::numeric_limits<float>::epsilon() * juce::jmax (std::abs (a), std::abs (b));
}
} // namespace

/** The "Drop MIDI" sign shown while a MIDI file is dragged over the grid. */
struct ZLGategridView::MidiDropOverlay : public juce::Component
{
    explicit MidiDropOverlay (int riffIndex) : riff (riffIndex) {}

    void paint (juce::Graphics& g) override
    {
        const auto w = static_cast<float> (getWidth());
        const auto h = static_cast<float> (getHeight());
        g.setColour (juce::Colour (0xE6252835u));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, h * 1.95294f / 100.0f);
        g.setColour (ZL::getRiffPaletteColour (riff));
        g.setFont (ZLFonts::getMainFont (h * 28.0f / 100.0f, 0.1f));
        g.drawFittedText ("Drop MIDI", getLocalBounds(), juce::Justification::centred, 1, 1.0f);
    }

    int riff;
};

ZLGategridView::ZLGategridView (uint8_t riffIndex, ZLManager& m)
    : riff (riffIndex), manager (m), sequencer (&m.getRiff (riffIndex))
{
    midiDropOverlay = std::make_unique<MidiDropOverlay> (riff);
    // Keeps the sign from blocking clicks on the blocks beneath it.
    midiDropOverlay->setInterceptsMouseClicks (false, false);
    addChildComponent (*midiDropOverlay);

    // The view keeps a plain pointer to the riff, which must stay valid until the destructor has
    // removed the listener.
    sequencer->addListener (this);
    ZLGlobalSettingsManager::getInstance().addListener (this);

    updatePlaybackPosition();
    vblankAttachment = juce::VBlankAttachment (this, [this] { updatePlaybackPosition(); });
}

ZLGategridView::~ZLGategridView()
{
    // Frame callbacks end first, then the listener calls, so neither can reach a half-destroyed
    // view.
    vblankAttachment = juce::VBlankAttachment();
    ZLGlobalSettingsManager::getInstance().removeListener (this);
    sequencer->removeListener (this);
    midiDropOverlay.reset();
}

juce::Component& ZLGategridView::getMidiDropOverlay() noexcept
{
    return *midiDropOverlay;
}

ZLGategridGeometry ZLGategridView::getGeometry() const
{
    return ZLGategridGeometry::make (static_cast<float> (getWidth()), static_cast<float> (getHeight()),
                                     manager.getGategridBlockCount(), blockGap);
}

juce::Rectangle<float> ZLGategridView::getGridBounds() const
{
    const auto g = getGeometry();
    const juce::Rectangle<float> r (g.gap, g.margin, g.width - 2.0f * g.gap, g.height - 2.0f * g.margin);
    if (g.count <= 0 || r.getWidth() <= 0.0f || r.getHeight() <= 0.0f)
        return {};
    return r;
}

int ZLGategridView::getBlockAt (juce::Point<int> p) const
{
    const auto g = getGeometry();
    // Gaps hit no block: with blocks 60 pixels wide starting at 2 and 64, x 62 gives -1. Should
    // rounding make two blocks overlap, the lower index wins.
    for (int i = 0; i < g.count; ++i)
        if (g.blockPixels (i).contains (p))
            return i;
    return -1;
}

juce::Rectangle<int> ZLGategridView::getBlockBounds (int block) const
{
    const auto g = getGeometry();
    if (block < 0 || block >= g.count)
        return {};
    return g.blockPixels (block);
}

float ZLGategridView::getXForBlockPosition (float position) const
{
    return getGeometry().xForPosition (position);
}

void ZLGategridView::resized()
{
    midiDropOverlay->setBounds (getLocalBounds());
}

void ZLGategridView::setPlaybackPaintingSuspended (bool suspended)
{
    if (suspended == playbackPaintingSuspended)
        return;

    if (suspended)
    {
        playbackPaintingSuspended = true;
        vblankAttachment = juce::VBlankAttachment();
        return;
    }

    // The flag is cleared first because updatePlaybackPosition() returns at once while it is set;
    // the full repaint then shows what changed during the pause.
    playbackPaintingSuspended = false;
    vblankAttachment = juce::VBlankAttachment (this, [this] { updatePlaybackPosition(); });
    updatePlaybackPosition();
    repaint();
}

void ZLGategridView::updatePlaybackPosition()
{
    if (playbackPaintingSuspended)
        return;

    // A change the riff made while no notification reached this view yet shows by the next frame.
    followRiff();

    const int n = manager.getGategridBlockCount();
    const bool runs = sequencer->isTransportRunning() || sequencer->isTriggeredRiff();
    const bool wasHeld = keyboardHeld;
    // -1 stands for no position and stays unless every condition below holds.
    float newPosition = -1.0f;

    if (runs)
    {
        keyboardHeld = false;
        const auto& playhead = manager.getPlayhead();
        const auto samplePosition = playhead.getPositionSamples();
        if (n > 0 && sequencer->isTriggerActive() && samplePosition >= 0)
        {
            const double spb = sequencer->getStepsPerBlock();
            if (spb > 0.0)
            {
                double step = sequencer->isEnabled() ? sequencer->getEmittedStepPosition()
                                                     : sequencer->getPlayPositionInSteps (static_cast<double> (samplePosition));
                // Under host sync a step before the range is raised to its start, so -1 with a
                // start of 4 becomes 4 and is shown.
                if (playhead.isHostSynced())
                    step = juce::jmax (step, static_cast<double> (sequencer->getStepRange().start));
                // The position counts in blocks: step 6 with 4 steps per block gives 1.5, the
                // middle of the second block.
                if (step >= 0.0)
                    newPosition = static_cast<float> (step / spb);
            }
        }
    }
    else
    {
        auto& performance = manager.getPerformanceManager();
        const auto all = static_cast<size_t> (ZLPerformanceManager::allRiffsKey);
        // Keys count just while nothing runs, either in the riff's own slot or in the one at
        // allRiffsKey.
        keyboardHeld = performance.riffKeys[riff].load() || performance.riffKeys[all].load() ||
                       performance.sequencerKeys[riff].load() || performance.sequencerKeys[all].load();
    }

    const float oldPosition = playPosition;
    if (!approximatelyEqual (newPosition, playPosition))
        playPosition = newPosition;

    if (keyboardHeld != wasHeld)
    {
        repaint();
        return;
    }
    if (approximatelyEqual (oldPosition, playPosition))
        return;

    const auto geometry = getGeometry();
    const float xOld = geometry.xForPosition (oldPosition);
    const float xNew = geometry.xForPosition (playPosition);
    // A position that appears or vanishes has an x of -1 on one side, and a loop back to the start
    // jumps far, say from 950 to 20 in a 1000 pixel view; a strip has no second edge in the first
    // case and saves little in the other.
    if (n == 0 || xOld < 0.0f || xNew < 0.0f || std::abs (xOld - xNew) > geometry.width * 0.5f)
    {
        repaint();
        return;
    }

    // Moving from 100.2 to 103.7 repaints x 92 to 112, the old and the new place with 8 pixels to
    // spare on both sides.
    const int left = juce::roundToInt (juce::jmin (xOld, xNew)) - 8;
    const int right = juce::roundToInt (juce::jmax (xOld, xNew)) + 8;
    repaint (left, 0, right - left, getHeight());
}

void ZLGategridView::repaintUnlessSuspended()
{
    if (!playbackPaintingSuspended)
        repaint();
}

void ZLGategridView::followRiff()
{
    // The count goes up even while painting is suspended; just the repaint waits.
    if (picture.update())
    {
        ++pictureChanges;
        repaintUnlessSuspended();
    }
}

void ZLGategridView::stepsChanged()
{
    followRiff();
}

void ZLGategridView::notesChanged()
{
    followRiff();
}

void ZLGategridView::stepRangeChanged (uint8_t, const ZLSequencerRange&)
{
    followRiff();
}

void ZLGategridView::gategridChanged (uint8_t)
{
    // The block count is the manager's: a change of it comes here too, and the blocks move even when the
    // riff's own flags did not.
    picture.update();
    ++pictureChanges;
    repaintUnlessSuspended();
}

void ZLGategridView::stepCountChanged (uint8_t, uint8_t)
{
    // The result of update() is not tested, so the change is counted even when the picture reports
    // none.
    picture.update();
    ++pictureChanges;
    // Resuming repaints the whole view, so the new step count still gets drawn after an early
    // return here.
    if (playbackPaintingSuspended)
        return;
    resized();
    repaint();
}

void ZLGategridView::gategridPreviewNotesAsDotsChanged (bool)
{
    repaint();
}
