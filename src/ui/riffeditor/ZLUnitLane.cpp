/*
 * Joins a lane's header controller to its step area and keeps both in step with a riff. The type
 * decides the content: volume and density get a bar strip, while bend paints its own step grid
 * under an optional overlay. refreshFromSequencer() pushes a riff's settings into the children,
 * and the manager's listener callbacks trigger repaints when lane data changes. The manager is
 * held by reference and is used in the destructor, so it must outlive the lane.
 */
#include "ui/riffeditor/ZLUnitLane.h"

namespace
{
// The header's share of the lane width: a lane 1000 wide has a header of about 80 pixels.
constexpr float headerShare = 8.011f / 100.0f;
}

ZLUnitLane::ZLUnitLane (ZLManager& m, uint8_t riff, ZLMode laneType, ZLRiffView* riffView)
    : manager (m), riffIndex (riff), type (laneType)
{
    const auto title = type == ZLMode::volume ? "VOLUME" : (type == ZLMode::bend ? "BEND" : "STUTTER");
    controller = std::make_unique<ZLUnitController> (riffIndex, manager, type, title);
    addAndMakeVisible (*controller);

    if (type != ZLMode::bend)
    {
        const auto cap = type == ZLMode::volume ? ZLUnitStrip::volumeCapColour : ZLUnitStrip::stutterCapColour;
        strip = std::make_unique<ZLUnitStrip> (manager, riffIndex, type, juce::Colour (cap));
        // Installs the functions the strip reads and writes its values with; without them it draws
        // only its grid and ignores edits.
        strip->createStrip();
        addAndMakeVisible (*strip);
    }

    // Without a riff view the bend lane still works as a header and grid, with no overlay.
    if (type == ZLMode::bend && riffView != nullptr)
    {
        pitchBendOverlay = std::make_unique<ZLSequencerPitchBendOverlay> (riffView, manager, riffIndex);
        addAndMakeVisible (*pitchBendOverlay);
    }

    // Registered last, so the children already exist when a callback arrives.
    manager.addListener (this);
}

ZLUnitLane::~ZLUnitLane()
{
    // Unregistered first, so no callback can reach the lane while its children are being
    // destroyed.
    manager.removeListener (this);
    pitchBendOverlay.reset();
    strip.reset();
    controller.reset();
}

void ZLUnitLane::refreshFromSequencer (ZLSequencer* sequencer)
{
    if (sequencer == nullptr)
        return;

    auto& dice = sequencer->getDice();
    if (type == ZLMode::volume)
    {
        controller->showRange (dice.getVolumeRange());
        controller->showEnabled (!sequencer->isUsingOwnVelocities());
    }
    else if (type == ZLMode::density)
    {
        controller->showRange (dice.getDensityRange());
        // Capped at 100, the top of the amount slider, in case the riff holds a larger number.
        controller->showAmount (std::min<int> (dice.getDensityNoteAmount(), 100));
        controller->showEnabled (!sequencer->isDensityBypassed());
    }
    else
    {
        controller->showRange (dice.getBendRange());
        controller->showAmount (std::min<int> (dice.getBendNoteAmount(), 100));
        controller->showEnabled (!sequencer->isBendBypassed());
    }

    if (strip != nullptr)
        strip->refreshFromSequencer (sequencer);
    // The bend grid depends on the riff's step count and note length, so the lane itself must be
    // redrawn too.
    repaint();
}

void ZLUnitLane::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto header = std::min (w, w * headerShare);

    g.setColour (juce::Colour (headerColour));
    if (bottomLane)
    {
        juce::Path shape;
        // The four flags are top-left, top-right, bottom-left and bottom-right; only the third is
        // set.
        shape.addRoundedRectangle (0.0f, 0.0f, header, h, 9.0f, 9.0f, false, false, true, false);
        g.fillPath (shape);
    }
    else
    {
        g.fillRect (0.0f, 0.0f, header, h);
    }

    // The other lanes stop here because their strip covers this area and paints its own grid. The
    // index test protects the riff lookup below.
    if (type != ZLMode::bend || riffIndex >= ZLManager::numRiffs)
        return;

    auto& riff = manager.getRiff (riffIndex);
    // At least one step, so the division below cannot be by zero.
    const auto steps = std::max (1, (int) riff.stepsCount);
    const auto stepW = (w - header) / (float) steps;
    const auto index = static_cast<int> (riff.getNoteLength());
    // Steps are shaded in groups of three when the note length's index is even and above 2,
    // otherwise in fours: index 4 gives 3, while 2 and 5 give 4. beatGroupOf() in the strip uses
    // the same rule, and the two must agree for the lanes' shading to line up.
    const auto group = index > 2 && index % 2 == 0 ? 3 : 4;
    for (int i = 0; i < steps; ++i)
    {
        g.setColour (juce::Colour (((i / group) & 1) != 0 ? 0xFF343648 : 0xFF2E3142));
        g.fillRect (header + (float) i * stepW, 0.0f, stepW, h);
    }
    g.setColour (juce::Colour (separatorColour));
    for (int i = 1; i < steps; ++i)
    {
        const auto x = header + (float) i * stepW;
        g.fillRect (x - 0.5f, 0.0f, 1.0f, h);
        g.fillRect (x, 0.0f, 1.0f, h);
    }
}

// Runs after the children have painted, so the top line and the header's divider stay visible over
// the strip and overlay. The thickness is 0.5% of the height but at least one pixel.
void ZLUnitLane::paintOverChildren (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto t = std::max (1.0f, h * 0.005f);
    g.setColour (juce::Colour (separatorColour));
    g.fillRect (0.0f, 0.0f, w, t);
    g.fillRect (w * headerShare, 0.0f, t, h);
}

void ZLUnitLane::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto header = std::min (w, (int) ((float) w * headerShare));
    // Both insets come out zero or negative, which is why they are negated for the position and
    // added for the size. A lane 1600 by 200 gives dy = -2 and dx = -1, so the controller lies at
    // (1, 2) and measures 126 by 196 within a header of 128.
    const auto dy = (int) ((float) h * 1.46f / -100.0f);
    const auto dx = (int) ((float) w * 0.0625f / -100.0f);

    controller->setBounds (-dx, -dy, std::max (0, header + 2 * dx), std::max (0, h + 2 * dy));
    if (strip != nullptr)
    {
        strip->setBounds (header, 0, w - header, h);
        // Gives the strip its step count at layout, even if the lane has not been refreshed yet.
        if (riffIndex < ZLManager::numRiffs)
            strip->refreshFromSequencer (&manager.getRiff (riffIndex));
    }
    if (pitchBendOverlay != nullptr)
    {
        pitchBendOverlay->setBounds (header, 0, w - header, h);
        // Raises the overlay above its siblings; false means it does not take keyboard focus.
        pitchBendOverlay->toFront (false);
    }
}

void ZLUnitLane::volumeLaneChanged()
{
    // Each lane ignores changes meant for the other types, so an edit redraws only the lane
    // concerned.
    if (type == ZLMode::volume && strip != nullptr)
        strip->repaint();
}

void ZLUnitLane::stutterLaneChanged()
{
    if (type == ZLMode::density && strip != nullptr)
        strip->repaint();
}

void ZLUnitLane::bendLaneChanged()
{
    if (type == ZLMode::bend)
        repaint();
}
