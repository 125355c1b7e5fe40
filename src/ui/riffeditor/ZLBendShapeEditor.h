#pragma once

#include "ui/riffeditor/ZLSequencerPitchBendOverlay.h"

/** The lower editor of one bend: the bend's shape as a curve over the bend's steps, and an invisible delete
    button over its bottom 30 % that darkens the strip while held. Dragging it moves or resizes the bend (the
    overlay listens to its mouse). Message thread. */
class ZLSequencerPitchBendOverlay::BendShapeEditor : public juce::Component
{
public:
    explicit BendShapeEditor (juce::Colour tint);

    /** What the editor draws; a negative shape index draws no curve. */
    void setSteps (uint8_t firstStep, int noteLengthIndex, uint8_t stepCount, int shape);
    int getShapeIndex() const noexcept { return shapeIndex; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Deletes the bend; the overlay installs its action. */
    juce::TextButton deleteButton;
    /** The bend's place in the shared list as last laid out. */
    uint8_t bendIndex = 0;

    static constexpr juce::uint32 curveColour = 0xFFEEEEEE;

private:
    juce::Colour colour;
    int shapeIndex = 0;
    uint8_t startStep = 0;
    int noteLength = 4;
    uint8_t length = 1;

    JUCE_DECLARE_NON_COPYABLE (BendShapeEditor)
};
