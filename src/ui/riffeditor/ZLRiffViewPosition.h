#pragma once

#include "ui/riffeditor/ZLRiffView.h"

#include <functional>

/** The playhead marker over the step area: a thin bar that glides across the steps while riffs play. The
    audio thread publishes a riff's position once per block; the marker predicts between those readings from
    the measured speed so that it moves at display rate, and jumps instead of gliding back when the position
    leaps (a loop restart, a range change). It takes no clicks. Message thread. */
class ZLRiffView::Position : public juce::Component,
                             private juce::Timer
{
public:
    /** What one frame reads of the model. */
    struct Reading
    {
        /** False when no enabled riff runs or the transport has no position: the marker hides. */
        bool playing = false;
        /** With host sync the marker shows the computed position and never glides. */
        bool hostSynced = false;
        /** The reference riff's position in steps (published by the audio thread, or computed). */
        double steps = -1.0;
        ZLSequencerRange range;
        int stepCount = 32;
    };

    Position (ZLManager& manager, uint8_t riff, std::function<float()> pixelsPerStep);
    ~Position() override;

    /** Reads the model and moves the marker; called once per display refresh. */
    void update();
    /** Moves the marker for a reading taken at the time (milliseconds of the high-resolution counter). */
    void update (const Reading& reading, double nowMs);
    /** What the model says now: the first enabled, running riff is the reference. */
    Reading read() const;

    /** Stores the marker's x and repaints the strip it left and entered; moves under 0.1 px do nothing. */
    void setMarkerX (float x);
    float getMarkerX() const noexcept { return markerX; }
    /** The shown position in steps, -1 while hidden. */
    double getDisplayPosition() const noexcept { return display; }
    /** The marker's width: 0.2 % of the component's width, at least 2 px. */
    int getMarkerWidth() const noexcept;

    /** The width of one step in pixels, as the view reports it now. */
    float getPixelsPerStep() const { return pixelsPerStep ? pixelsPerStep() : 0.0f; }

    void paint (juce::Graphics& g) override;

    /** Whether the display's refresh (or, in a host, the timer) drives the marker: only while it and every
        component above it are visible. The riff editor is hidden, not destroyed, when it closes. */
    bool isFollowing() const noexcept { return following; }

    static constexpr juce::uint32 markerColour = 0xFFEEEEEE;
    /** The longest gap between frames that the prediction runs over. */
    static constexpr double maxFrameGapMs = 50.0;

private:
    /** Tells the marker when it or a component above it is shown or hidden. */
    struct ShowingWatcher : juce::ComponentMovementWatcher
    {
        explicit ShowingWatcher (Position& p)
            : juce::ComponentMovementWatcher (&p), position (p)
        {
        }
        void componentMovedOrResized (bool, bool) override {}
        void componentPeerChanged() override {}
        void componentVisibilityChanged() override { position.drive(); }
        Position& position;
    };

    void timerCallback() override;
    void drive();
    bool visibleUpToTheWindow() const;

    ZLManager& manager;
    std::function<float()> pixelsPerStep;
    juce::VBlankAttachment vblank;
    bool standalone = false;
    bool following = false;
    ShowingWatcher showingWatcher{*this};

    float markerX = -1.0f;
    double display = -1.0;
    double target = -1.0;
    double targetTime = 0.0;
    double frameTime = 0.0;
    double speed = 0.0;

    JUCE_DECLARE_NON_COPYABLE (Position)
};
