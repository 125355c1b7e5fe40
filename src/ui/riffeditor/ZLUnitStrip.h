#pragma once

#include "engine/ZLManager.h"
#include "sequencer/ZLMode.h"
#include "ui/widgets/ZLRiffPictureFollower.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

/** The per-step bars of the VOLUME or STUTTER lane: drawn from the shared lanes and written back by
    dragging, one undo step per gesture. The VOLUME bars come from the strip's copies of the riffs, taken
    again when a riff changes. Message thread. */
class ZLUnitStrip : public juce::Component, private ZLSequencer::Listener
{
public:
    ZLUnitStrip (ZLManager& manager, uint8_t riffIndex, ZLMode type, juce::Colour capColour);
    ~ZLUnitStrip() override;

    /** Installs the getter, setter and formatter of the strip's type. */
    void createStrip();

    /** Takes the riff's step count and repaints; null does nothing. */
    void refreshFromSequencer (ZLSequencer* sequencer);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** A step's value normalised to 0..1. */
    std::function<float (int step)> valueGetter;
    /** Writes a normalised value into a step. */
    std::function<void (int step, float value)> valueSetter;
    /** The text printed on a bar. */
    std::function<juce::String (float value)> valueFormatter;

    int getStepCount() const noexcept { return stepCount; }
    void setStepCount (int count) { stepCount = count; }

    /** The VOLUME bars: the shared volume where an audible riff plays a note over the step (its own
        velocity when it plays its own and the step is not edited), 0 elsewhere; normalised. */
    static float effectiveStepVolume (ZLManager& manager, int step);
    /** The same from copies of the six riffs. */
    using RiffCopies = std::array<const ZLRiffPicture*, ZLManager::numRiffs>;
    static float effectiveStepVolume (ZLManager& manager, const RiffCopies& copies, int step);

    /** Takes the copies of the riffs that changed again and repaints when any did. */
    void followRiffs();

    static constexpr juce::uint32 volumeCapColour = 0xFF59EDFD;
    static constexpr juce::uint32 stutterCapColour = 0xFFDECBFF;

private:
    /** The step and normalised value under a mouse position; false when there are no steps. */
    bool stepAndValueAt (juce::Point<int> position, int& step, float& value) const;
    void openTransaction();
    void closeTransaction();

    void notesChanged() override { followRiffs(); }
    void stepsChanged() override { followRiffs(); }
    void stepChanged (uint8_t) override { followRiffs(); }
    void gategridChanged (uint8_t) override { followRiffs(); }
    void enabledChanged (bool) override { repaint(); }
    void riffMuteChanged (uint8_t, bool) override { repaint(); }
    void riffSoloChanged (uint8_t, bool) override { repaint(); }
    void ownVelocitiesChanged (uint8_t, bool) override { followRiffs(); }

    ZLManager& manager;
    uint8_t riffIndex;
    ZLMode type;
    juce::Colour capColour;
    int stepCount = 0;
    int lastStep = -1;
    float lastValue = 0.0f;
    bool transactionOpen = false;
    std::array<std::unique_ptr<ZLRiffPictureFollower>, ZLManager::numRiffs> riffCopies;

    JUCE_DECLARE_NON_COPYABLE (ZLUnitStrip)
};
