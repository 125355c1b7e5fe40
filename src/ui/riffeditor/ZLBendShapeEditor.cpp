/*
 * Draws one bend's curve in the upper part and a delete strip along the bottom. The delete button
 * is transparent and only takes the mouse: paint reads its held state and draws the strip and icon
 * itself. setSteps just stores what the next paint will use. Painting runs from back to front, so
 * the order of the calls matters.
 */
#include "ui/riffeditor/ZLBendShapeEditor.h"

#include "sequencer/ZLPitchShape.h"
#include "ui/look/ZLImageCache.h"
#include "ui/riffeditor/ZLBendShapePath.h"
#include "ui/riffeditor/ZLBendStepBackground.h"

#include <algorithm>

ZLSequencerPitchBendOverlay::BendShapeEditor::BendShapeEditor (juce::Colour tint) : colour (tint)
{
    deleteButton.setAlpha (0.0f);
    // The strip under the button darkens while it is held.
    deleteButton.onStateChange = [this] { repaint(); };
    addAndMakeVisible (deleteButton);
}

void ZLSequencerPitchBendOverlay::BendShapeEditor::setSteps (uint8_t firstStep, int noteLengthIndex, uint8_t stepCount,
                                                             int shape)
{
    startStep = firstStep;
    noteLength = noteLengthIndex;
    length = stepCount;
    shapeIndex = shape;
}

void ZLSequencerPitchBendOverlay::BendShapeEditor::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The 0.7 must match the strip in paint, or the clickable area and the drawn one drift apart.
    // At height 100 both cover 70 to 100.
    deleteButton.setBounds (0, juce::roundToInt (0.7f * h), juce::roundToInt (w),
                            juce::roundToInt (std::max (0.0f, h - 0.7f * h)));
}

void ZLSequencerPitchBendOverlay::BendShapeEditor::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.reduceClipRegion (getLocalBounds());
    ZL::paintBendSteps (g, w, h, startStep, noteLength, length, colour);

    const bool held = deleteButton.isDown();
    // Held darkens each colour channel to about five sixths, 200 becoming 166, and keeps the
    // alpha.
    const auto stripTint = held ? juce::Colour ((juce::uint8) (colour.getRed() * 0.8333333),
                                                (juce::uint8) (colour.getGreen() * 0.8333333),
                                                (juce::uint8) (colour.getBlue() * 0.8333333), colour.getAlpha())
                                : colour;
    const int group = ZL::beatGroupFor (noteLength);
    // A length of 0 counts as one step, which avoids dividing by zero.
    const int steps = std::max<int> (1, length);
    const float stepW = w / (float) steps;
    for (int i = 0; i < steps; ++i)
    {
        const juce::Rectangle<float> strip ((float) i * stepW, 0.7f * h, stepW, std::max (0.0f, 0.3f * h));
        // Shading follows the position in the riff, not in the bend: with a group of 4 and
        // startStep 6, steps 6 and 7 are in odd group 1 and step 8 begins even group 2. This
        // opaque fill hides the earlier step painting, so the tint goes on a fresh base.
        g.setColour (juce::Colour (((startStep + i) / group) % 2 != 0 ? 0xFF343648 : 0xFF2F3241));
        g.fillRect (strip);
        g.setColour (stripTint);
        g.fillRect (strip);
    }
    // Drawn after the strip, which would otherwise cover the lines.
    ZL::paintBendSeparators (g, w, h, length);

    if (auto* icon = ZLImageCache::getInstance().getDrawable (held ? "closedown" : "close"))
    {
        const float side = std::min (0.8f * w, 0.1f * h);
        const auto square = juce::Rectangle<float> (side, side).withCentre ({w / 2.0f, 0.85f * h});
        icon->drawWithin (g, square, juce::RectanglePlacement::centred, 1.0f);
    }

    // Indices past the table draw no curve, like a negative one.
    if (shapeIndex >= 0 && shapeIndex < (int) kPitchShapes.size() && h > 0.0f)
    {
        // The curve is treated as a unit square scaled to s and centred in the top 60 percent. For
        // 40 by 200, s is min (28, 80) = 28, offset by (6, 46).
        const float s = std::min (0.7f * w, 0.4f * h);
        auto curve = makeBendShapePath (kPitchShapes[(size_t) shapeIndex]);
        curve.applyTransform (juce::AffineTransform::scale (s).translated ((w - s) / 2.0f, (0.6f * h - s) / 2.0f));
        g.setColour (juce::Colour (curveColour));
        // The stroke grows from 1 to at most 2 pixels as the editor widens: 50 by 100 gives 1.5.
        // The height check above keeps this division valid.
        g.strokePath (curve, juce::PathStrokeType (1.0f + std::min (1.0f, w / h), juce::PathStrokeType::mitered,
                                                    juce::PathStrokeType::butt));
    }

    ZL::paintBendEdges (g, w, h);
}
