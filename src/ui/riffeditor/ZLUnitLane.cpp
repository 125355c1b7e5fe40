#include "ui/riffeditor/ZLUnitLane.h"

#include "engine/ZLManager.h"

ZLUnitLane::ZLUnitLane (ZLManager& m, uint8_t riff, ZLMode laneType, ZLRiffView* riffView)
    : manager (m), riffIndex (riff), type (laneType)
{
    const auto title = type == ZLMode::volume ? "VOLUME" : (type == ZLMode::bend ? "BEND" : "STUTTER");
    controller = std::make_unique<ZLUnitController> (riffIndex, manager, type, title);
    addAndMakeVisible (*controller);

    if (type == ZLMode::bend && riffView != nullptr)
    {
        pitchBendOverlay = std::make_unique<ZLSequencerPitchBendOverlay> (riffView, manager, riffIndex);
        addAndMakeVisible (*pitchBendOverlay);
    }
}

void ZLUnitLane::refreshFromSequencer (ZLSequencer* sequencer)
{
    if (sequencer == nullptr)
        return;
    repaint();
}

void ZLUnitLane::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto header = std::min (w, w * 8.011f / 100.0f);

    juce::Path shape;
    shape.addRoundedRectangle (0.0f, 0.0f, header, h, 9.0f, 9.0f, false, false, bottomLane, false);
    g.setColour (juce::Colour (headerColour));
    g.fillPath (shape);

    g.setColour (juce::Colour (stepAreaColour));
    g.fillRect (juce::Rectangle<float> (header, 0.0f, w - header, h).reduced (0.0f, 1.0f));
}

void ZLUnitLane::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto header = std::min (w, (int) ((float) w * 8.011f / 100.0f));
    const auto dy = (int) ((float) h * 1.46f / -100.0f);
    const auto dx = (int) ((float) w * 0.0625f / -100.0f);

    controller->setBounds (-dx, -dy, std::max (0, header + 2 * dx), std::max (0, h + 2 * dy));
    if (pitchBendOverlay != nullptr)
    {
        pitchBendOverlay->setBounds (header, 0, w - header, h);
        pitchBendOverlay->toFront (false);
    }
}
