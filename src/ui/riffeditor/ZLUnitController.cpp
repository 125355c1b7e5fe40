/*
 * Builds a lane's header and carries its settings both ways. User input changes the fields amount,
 * minimum and maximum, and a propagate method then writes them to the selected and linked riffs
 * through the manager. The show methods go the other way, filling fields and controls from given
 * values without notifying, so displaying a riff does not write to one. The lane type decides the
 * controls: volume has a full-range button where the others have an amount slider, so one of those
 * two pointers stays null and is tested before use. Randomise and reset work on the lane between
 * opening and closing an undo transaction.
 */
#include "ui/riffeditor/ZLUnitController.h"

#include "engine/ZLManager.h"
#include "ui/look/ZLImageCache.h"

namespace
{
// Colours as 0xAARRGGBB; accent goes to the enable toggle's inner disc, the other two to the title
// label.
struct LaneLook
{
    juce::uint32 titleText, titleBackground, accent;
};

LaneLook lookOf (ZLMode type)
{
    if (type == ZLMode::volume)
        return {0xFFA2A7C5, 0xFF3B5C71, 0xFF59EDFD};
    if (type == ZLMode::bend)
        return {0xFF92FFBF, 0xFF476561, 0xFF92FFBF};
    // Reached by density, the one lane type not tested above.
    return {0xFFDECBFF, 0xFF575073, 0xFFDECBFF};
}

// Turns the riff's flags into the sense of the toggle. They are stored the other way round, as
// "own velocities" or "bypassed", so each is negated: a riff with bend bypassed gives false.
bool laneEnabledIn (ZLSequencer& riff, ZLMode type)
{
    if (type == ZLMode::volume)
        return !riff.isUsingOwnVelocities();
    if (type == ZLMode::bend)
        return !riff.isBendBypassed();
    return !riff.isDensityBypassed();
}
} // namespace

ZLUnitController::ZLUnitController (uint8_t riff, ZLManager& m, ZLMode laneType, const juce::String& titleText)
    : manager (m), riffIndex (riff), type (laneType)
{
    const auto look = lookOf (type);
    const auto volume = type == ZLMode::volume;
    const auto bend = type == ZLMode::bend;

    // On and off share one colour in each pair, so the button's background and text colours do not
    // depend on its toggle state.
    fullRangeLook.backgroundOnColour = fullRangeLook.backgroundOffColour = juce::Colour (0xFF2F3241);
    fullRangeLook.textOnColour = fullRangeLook.textOffColour = juce::Colour (0xFFA2A7C5);
    fullRangeLook.fontHeightPercent = 40;
    fullRangeLook.dividerWidthPercent = 0.0f;
    enableLook.accentColour = juce::Colour (look.accent);

    title.setText (titleText, juce::dontSendNotification);
    title.setJustificationType (juce::Justification::centred);
    title.setColour (juce::Label::textColourId, juce::Colour (look.titleText));
    title.setColour (juce::Label::backgroundColourId, juce::Colour (look.titleBackground));
    title.setLookAndFeel (&headerLook);
    // The label takes no clicks itself, so it cannot swallow the mouse around the toggle that sits
    // on top of it.
    title.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (title);

    // Added after the title, which puts it in front; resized() places it over the title's right
    // end, where it would be hidden if the order were swapped.
    enableToggle = std::make_unique<juce::ToggleButton>();
    enableToggle->setLookAndFeel (&enableLook);
    // A starting state only: off for volume, on for bend and density. showEnabled() replaces it
    // with the riff's real state.
    enableToggle->setToggleState (!volume, juce::dontSendNotification);
    enableToggle->setTooltip (volume ? "Enable the volume lane override."
                                     : (bend ? "When enabled, all bends are bypassed."
                                             : "When enabled, density configuration is bypassed for all steps."));
    enableToggle->onClick = [this] { enableClicked(); };
    addAndMakeVisible (*enableToggle);

    const auto valueColour = juce::Colour (volume ? 0xFFA2A7C5 : look.titleText);
    if (volume)
    {
        fullRangeButton = std::make_unique<juce::TextButton> ("FULL RANGE");
        fullRangeButton->setLookAndFeel (&fullRangeLook);
        fullRangeButton->setTooltip ("When enabled, riff volume range is respected when applying a volume shape. "
                                     "When disabled, full volume range is used.");
        // Sets fields and sliders silently and then propagates once. With notifications on, each
        // slider would call sliderValueChanged() and write an intermediate range to the riffs.
        fullRangeButton->onClick = [this]
        {
            minimum = 0;
            maximum = 127;
            minimumSlider->slider->setValue (0, juce::dontSendNotification);
            maximumSlider->slider->setValue (127, juce::dontSendNotification);
            propagateRange();
        };
        addAndMakeVisible (*fullRangeButton);

        minimumSlider = makeSlider ({}, {0, 127}, "Set minimun volume range.", valueColour,
                                    juce::Justification::centred, {3.0f, 0.0f}, false);
        maximumSlider = makeSlider ({}, {0, 127}, "Set maximum volume range.", valueColour,
                                    juce::Justification::centred, {3.0f, 0.0f}, false);
        minimum = 0;
        maximum = 127;
    }
    else
    {
        amountSlider = makeSlider ("AMT.", {0, 100},
                                   bend ? "Set the amount of bends for a new riff."
                                        : "Set the amount of steps with density for a new riff.",
                                   valueColour, juce::Justification::centred, {}, true);
        // Bends run from 0 to 12 and stutter subdivisions from 1 to 8, so a stutter range cannot
        // start at zero.
        const auto range = bend ? juce::Range<int> (0, 12) : juce::Range<int> (1, 8);
        const auto justification = bend ? juce::Justification::left : juce::Justification::centredLeft;
        minimumSlider = makeSlider ("MIN", range, bend ? "Set minimum bend range" : "Set minimum stutter subdivisions",
                                    valueColour, justification, {4.0f, 0.5f}, false);
        maximumSlider = makeSlider ("MAX", range, bend ? "Set maximum bend range" : "Set maximum stutter subdivisions",
                                    valueColour, justification, {4.0f, 0.5f}, false);
        minimum = bend ? 0 : 1;
        maximum = bend ? 127 : 8;
        amount = bend ? 0 : 50;
        amountSlider->slider->setValue (amount, juce::dontSendNotification);
    }
    // Both branches have made these sliders by now. Setting them silently keeps construction from
    // writing defaults into the selected riffs.
    minimumSlider->slider->setValue (minimum, juce::dontSendNotification);
    maximumSlider->slider->setValue (maximum, juce::dontSendNotification);

    randomiseButton = std::make_unique<juce::TextButton> ("RAND.");
    randomiseButton->setLookAndFeel (&footerLeftLook);
    randomiseButton->setTooltip ("Randomize this lane");
    randomiseButton->onClick = [this] { randomise(); };
    addAndMakeVisible (*randomiseButton);

    resetButton = std::make_unique<ZLDrawableButton> ("res", juce::DrawableButton::ImageOnButtonBackground);
    auto& cache = ZLImageCache::getInstance();
    // The null second image is the mouse-over one; the button then keeps showing its normal image
    // while hovered.
    resetButton->setImages (cache.getDrawable ("reset"), nullptr, cache.getDrawable ("resetDown"));
    resetButton->imageInsetPercent = 18;
    resetButton->imageOffsetYPercent = -4.0f;
    resetButton->setLookAndFeel (&footerRightLook);
    resetButton->setTooltip ("Reset this lane");
    resetButton->onClick = [this] { reset(); };
    addAndMakeVisible (*resetButton);
}

// The look-and-feel members are declared after the components that use them, so they are destroyed
// first. Each component must let go of its look here, or it would still refer to a destroyed
// object. The sliders are not in the list because they were given none of these looks.
ZLUnitController::~ZLUnitController()
{
    title.setLookAndFeel (nullptr);
    // Whichever buttons the lane type lacks are null, hence the test inside the loop.
    for (auto* b : {static_cast<juce::Component*> (enableToggle.get()), static_cast<juce::Component*> (fullRangeButton.get()),
                    static_cast<juce::Component*> (randomiseButton.get()), static_cast<juce::Component*> (resetButton.get())})
        if (b != nullptr)
            b->setLookAndFeel (nullptr);
}

// Creates a slider that moves in whole steps, reports to sliderValueChanged() and is already a
// visible child. The caller must keep the returned pointer, since a parent component does not own
// its children. With percent set, 50 is shown as "50%", otherwise as "50".
std::unique_ptr<ZLUnitSlider> ZLUnitController::makeSlider (const juce::String& label, juce::Range<int> range,
                                                            const juce::String& tooltip, juce::Colour textColour,
                                                            juce::Justification justification,
                                                            juce::Point<float> offset, bool percent)
{
    auto slider = std::make_unique<ZLUnitSlider> (label, [percent] (int v)
                                                  { return juce::String (v) + (percent ? "%" : ""); });
    slider->slider->setRange (range.getStart(), range.getEnd(), 1.0);
    slider->slider->addListener (this);
    slider->slider->setTooltip (tooltip);
    slider->sliderLook->textColour = textColour;
    slider->sliderLook->justification = justification.getFlags();
    slider->sliderLook->textOffsetX = offset.x;
    slider->sliderLook->textOffsetY = offset.y;
    addAndMakeVisible (*slider);
    return slider;
}

// Updates the fields as well as the sliders, because sliderValueChanged() compares a new value
// with the fields; stale ones would make the next drag push the wrong limit.
void ZLUnitController::showRange (juce::Range<int> range)
{
    minimum = range.getStart();
    maximum = range.getEnd();
    minimumSlider->slider->setValue (minimum, juce::dontSendNotification);
    maximumSlider->slider->setValue (maximum, juce::dontSendNotification);
}

// The volume lane has no amount slider, so there only the field changes.
void ZLUnitController::showAmount (int newAmount)
{
    amount = newAmount;
    if (amountSlider != nullptr)
        amountSlider->slider->setValue (amount, juce::dontSendNotification);
}

// A silent change does not run onClick, so enableClicked() is not triggered by showing a riff.
void ZLUnitController::showEnabled (bool enabled)
{
    enableToggle->setToggleState (enabled, juce::dontSendNotification);
}

// Lays the controls out in a grid of four equal rows and two columns inside a margin of 5.88% of
// the width: title, full-range button or amount, the two limits, then the two footer buttons. The
// sizes are held at zero or more, so a tiny component does not produce a negative area.
void ZLUnitController::resized()
{
    const auto w = getWidth();
    const auto m = (int) ((float) w * 5.88f / 100.0f);
    const auto area = juce::Rectangle<int> (m, m, std::max (0, getWidth() - 2 * m), std::max (0, getHeight() - 2 * m));

    using Track = juce::Grid::TrackInfo;
    juce::Grid grid;
    grid.rowGap = juce::Grid::Px (1);
    grid.columnGap = juce::Grid::Px (1);
    grid.templateRows = {Track (juce::Grid::Fr (1)), Track (juce::Grid::Fr (1)), Track (juce::Grid::Fr (1)),
                         Track (juce::Grid::Fr (1))};
    grid.templateColumns = {Track (juce::Grid::Fr (1)), Track (juce::Grid::Fr (1))};
    // Exactly one of these two exists, depending on the lane type, so the dereference below is
    // valid.
    juce::Component* second = fullRangeButton != nullptr ? static_cast<juce::Component*> (fullRangeButton.get())
                                                          : static_cast<juce::Component*> (amountSlider.get());
    // The areas are row start, column start, row end, column end, with the ends exclusive: (1, 1,
    // 2, 3) is row one across both columns. The four items without an area fill the remaining
    // cells in list order, so reordering them moves them on screen.
    grid.items = {juce::GridItem (title).withArea (1, 1, 2, 3), juce::GridItem (*second).withArea (2, 1, 3, 3),
                  juce::GridItem (*minimumSlider), juce::GridItem (*maximumSlider), juce::GridItem (*randomiseButton),
                  juce::GridItem (*resetButton)};
    grid.performLayout (area);

    const auto label = title.getBounds();
    // The toggle is a square of 60% of the title's height, inset by 20%. A title 30 high gives an
    // 18 pixel square, 6 pixels from the top and right edges.
    const auto s = (int) (0.6f * (float) label.getHeight());
    const auto o = (int) (0.2f * (float) label.getHeight());
    enableToggle->setBounds (label.getRight() - o - s, label.getY() + o, s, s);
}

// Keeps minimum at or below maximum by letting the dragged limit push the other one. With a range
// of 3 to 5, dragging the minimum to 7 gives 7 to 7. The pushed slider is set silently, so this
// method is not entered again for it and the riffs get one write with both limits final.
void ZLUnitController::sliderValueChanged (juce::Slider* slider)
{
    const auto v = juce::roundToInt (slider->getValue());
    if (slider == minimumSlider->slider.get())
    {
        if (v > maximum)
        {
            maximum = v;
            maximumSlider->slider->setValue (v, juce::dontSendNotification);
        }
        minimum = v;
        propagateRange();
    }
    else if (slider == maximumSlider->slider.get())
    {
        if (v < minimum)
        {
            minimum = v;
            minimumSlider->slider->setValue (v, juce::dontSendNotification);
        }
        maximum = v;
        propagateRange();
    }
    else if (amountSlider != nullptr && slider == amountSlider->slider.get())
    {
        amount = juce::jlimit (0, 100, v);
        amountSlider->slider->setValue (amount, juce::dontSendNotification);
        propagateAmount();
    }
}

void ZLUnitController::propagateRange()
{
    // The end is raised to at least the start, so a reversed pair in the public fields still gives
    // a valid, empty range rather than one that Range would reorder.
    const auto range = juce::Range<int> (minimum, std::max (minimum, maximum));
    // The lambda takes copies of the type and range, so it does not need this object.
    const auto laneType = type;
    manager.forEachSelectedAndLinkedRiff (
        [range, laneType] (ZLSequencer& riff)
        {
            auto& dice = riff.getDice();
            if (laneType == ZLMode::volume)
                dice.setVolumeRange (range);
            else if (laneType == ZLMode::bend)
                dice.setBendRange (range);
            else
                dice.setDensityRange (range);
        });
}

void ZLUnitController::propagateAmount()
{
    // Fits in eight bits because the slider path has limited amount to 0 to 100.
    const auto value = (uint8_t) amount;
    const auto laneType = type;
    manager.forEachSelectedAndLinkedRiff (
        [value, laneType] (ZLSequencer& riff)
        {
            if (laneType == ZLMode::bend)
                riff.getDice().setBendNoteAmount (value);
            else if (laneType == ZLMode::density)
                riff.getDice().setDensityNoteAmount (value);
        });
}

void ZLUnitController::enableClicked()
{
    // A toggle button flips its state before onClick runs, so this is the state the user has just
    // chosen.
    const auto on = enableToggle->getToggleState();
    const auto laneType = type;
    manager.forEachSelectedAndLinkedRiff (
        [on, laneType] (ZLSequencer& riff)
        {
            // Riffs already in the chosen state are left alone. This matters with several riffs
            // selected, whose states may differ: all end up equal to the toggle, rather than each
            // being flipped.
            if (laneEnabledIn (riff, laneType) == on)
                return;
            if (laneType == ZLMode::volume)
                riff.setUseOwnVelocities (!on);
            else if (laneType == ZLMode::bend)
                riff.setBendBypass (!on);
            else
                riff.setDensityBypass (!on);
        });
}

void ZLUnitController::randomise()
{
    auto& history = manager.getUndoHistory();
    // The push must come before the lane is changed and the end after it, so that the whole
    // randomisation falls inside one undo step.
    history.push();
    if (type == ZLMode::volume)
    {
        // The volume lane is randomised only while riff 0 is not using its own velocities; the
        // undo transaction is opened and closed either way.
        if (!manager.getRiff (0).isUsingOwnVelocities())
            manager.randomizeVolumeLane();
    }
    else if (type == ZLMode::density)
    {
        manager.randomizeStutterLane();
    }
    else
    {
        manager.randomizeBendLane();
    }
    history.endTransaction();
}

void ZLUnitController::reset()
{
    auto& history = manager.getUndoHistory();
    history.push();
    if (type == ZLMode::volume)
    {
        // Resetting the lane depends on riff 0, but the overrides are cleared in both cases,
        // within the same undo step.
        if (!manager.getRiff (0).isUsingOwnVelocities())
            manager.resetVolumeLane();
        manager.resetVolumeOverrides();
    }
    else if (type == ZLMode::density)
    {
        manager.resetStutterLane();
    }
    else
    {
        manager.clearPitchBends();
    }
    history.endTransaction();
}
