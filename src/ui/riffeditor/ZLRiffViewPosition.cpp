/*
 * Moves and draws the playback marker over the riff editor. drive picks a display callback or a
 * timer, and each tick reads the playhead, turns it into a step position and passes the pixel
 * position to setMarkerX, which repaints just the strip that changed. A host-synced position is
 * shown as read; otherwise the marker glides between published positions using a measured speed
 * kept from tick to tick. Negative values mean that there is no marker.
 */
#include "ui/riffeditor/ZLRiffViewPosition.h"

#include "app/ZLWrapperType.h"
#include "engine/ZLPlayhead.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Absolute for tiny differences, relative otherwise (the newer framework's rule).
bool approximatelyEqual (double a, double b) noexcept
{
    const double diff = std::abs (a - b);
    return diff <= std::numeric_limits<double>::min() ||
           diff <= std::numeric_limits<double>::epsilon() * std::max (std::abs (a), std::abs (b));
}

constexpr int pluginFrameMs = 8;
// While hidden inside a host the marker only looks for the transport to start.
constexpr int pluginIdleMs = 100;
} // namespace

ZLRiffView::Position::Position (ZLManager& m, uint8_t, std::function<float()> stepWidth)
    : manager (m), pixelsPerStep (std::move (stepWidth)), standalone (ZL::isStandaloneWrapper())
{
    // Lets mouse clicks through to whatever lies beneath the marker.
    setInterceptsMouseClicks (false, false);
}

ZLRiffView::Position::~Position()
{
    stopTimer();
}

// Not isShowing(): a minimised window is told of no change when it comes back, so the marker keeps
// its drive through a minimise.
bool ZLRiffView::Position::visibleUpToTheWindow() const
{
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (!c->isVisible())
            return false;
    return true;
}

void ZLRiffView::Position::drive()
{
    // Stand-alone the display's refresh drives the marker; a host's window may not get one, so a timer does.
    // Nothing drives it while the riff editor is closed.
    following = visibleUpToTheWindow();
    if (!following)
    {
        vblank = juce::VBlankAttachment();
        stopTimer();
        return;
    }
    // A timer that is already running keeps its interval, so a repeated call does not throw a
    // playing marker back to the idle rate.
    if (standalone)
        vblank = juce::VBlankAttachment (this, [this] { update(); });
    else if (!isTimerRunning())
        startTimer (pluginIdleMs);
}

// The rate follows the result of the update just made: fast while the marker is shown, slow once
// it is gone. The timer is restarted only on a change of rate.
void ZLRiffView::Position::timerCallback()
{
    update();
    const int wanted = markerX >= 0.0f ? pluginFrameMs : pluginIdleMs;
    if (getTimerInterval() != wanted)
        startTimer (wanted);
}

// The first riff that is enabled, running and has a published position decides the marker; later
// ones are ignored. With none, the default reading is returned.
ZLRiffView::Position::Reading ZLRiffView::Position::read() const
{
    Reading reading;
    const auto& playhead = manager.getPlayhead();
    const auto samples = playhead.getPositionSamples();
    if (samples < 0)
        return reading;

    for (int i = 0; i < ZLManager::numRiffs; ++i)
    {
        auto& riff = manager.getRiff (i);
        // The published position stays -1 until the riff first plays a block.
        const double published = riff.getEmittedStepPosition();
        if (!riff.isEnabled() || !playhead.isRiffRunning (i) || published < 0.0)
            continue;

        reading.playing = true;
        reading.hostSynced = playhead.isHostSynced();
        reading.range = riff.getStepRange();
        reading.stepCount = std::max<int> (1, riff.stepsCount);
        reading.steps = reading.hostSynced ? riff.getPlayPositionInSteps ((double) samples) : published;
        break;
    }
    return reading;
}

void ZLRiffView::Position::update()
{
    update (read(), juce::Time::getMillisecondCounterHiRes());
}

void ZLRiffView::Position::update (const Reading& reading, double now)
{
    if (!reading.playing)
    {
        // A negative display makes the next start jump to its position instead of gliding from the
        // old one.
        display = target = -1.0;
        speed = 0.0;
        setMarkerX (-1.0f);
        return;
    }

    const double start = reading.range.start;
    if (reading.hostSynced)
    {
        display = target = std::max (reading.steps, start);
        targetTime = frameTime = now;
        speed = 0.0;
    }
    else
    {
        const double s = reading.steps;
        const double length = (double) reading.range.end - start + 1.0;
        // A gap above half the range is treated as a jump: in a 16-step range, wrapping from 15.9
        // to 0.1 snaps at once. The speed survives a wrap and is reset only on a fresh start.
        if (display < 0.0 || std::abs (s - display) > std::max (length, 1.0) * 0.5)
        {
            if (display < 0.0)
                speed = 0.0;
            display = target = s;
            targetTime = frameTime = now;
        }
        else
        {
            if (!approximatelyEqual (s, target))
            {
                // Speed is in steps per millisecond, measured when the published position changes:
                // 0.1 step in 20 ms gives 0.005. Later measurements count for a fifth, which evens
                // out irregular updates.
                const double measured = (s - target) / std::max (now - targetTime, 1.0);
                speed = speed == 0.0 ? measured : speed + (measured - speed) * 0.2;
                target = s;
                targetTime = now;
            }
            // Capping the gap keeps a late frame from throwing the marker far ahead.
            const double dt = juce::jlimit (0.0, maxFrameGapMs, now - frameTime);
            const double predicted = display + dt * speed;
            frameTime = now;
            // Each frame closes 8 percent of the error: a prediction of 4.0 against a reading of
            // 4.5 becomes 4.04.
            const double corrected = predicted + (s - predicted) * 0.08;
            display = corrected < start ? start
                                        : std::min ({corrected, (double) reading.stepCount, (double) reading.range.end + 1.0});
        }
    }

    setMarkerX ((float) (getPixelsPerStep() * display));
}

int ZLRiffView::Position::getMarkerWidth() const noexcept
{
    return juce::roundToInt (std::max (2.0f, 0.002f * (float) getWidth()));
}

void ZLRiffView::Position::setMarkerX (float x)
{
    // Compared with the last accepted position, so tiny movements add up until they are large
    // enough to show.
    if (std::abs (x - markerX) < 0.1f)
        return;

    const float old = markerX;
    markerX = x;

    const int wm = getMarkerWidth();
    // Covers the old and new marker plus a margin: moving from 100 to 102 with width 2 repaints 94
    // to 110.
    const int left = std::max (0, (int) std::floor (std::min (old, x)) - (wm + 4));
    const int right = std::min (getWidth(), (int) std::ceil (std::max (old, x)) + (wm + 4) + wm);
    if (right > left && getHeight() > 0)
        repaint (left, 0, right - left, getHeight());
}

void ZLRiffView::Position::paint (juce::Graphics& g)
{
    if (markerX < 0.0f)
        return;
    const float wm = std::max (2.0f, 0.002f * (float) getWidth());
    g.setColour (juce::Colour (markerColour));
    g.fillRect (markerX, 0.0f, wm, (float) getHeight());
}
