/*
 * Builds the controls and riff rows, fills them from the manager and the selected riff, and
 * subscribes to both, then takes all of it apart again. Gestures reach the panel through listener
 * callbacks or through lambdas stored in the controls, while model changes arrive through the
 * listeners registered on the manager and on each riff, its scale and its dice. The looks come
 * first, because the build methods hand raw pointers to them to the controls. The destructor has
 * to cut the same links before the members go, so a control, look or listener added on one side
 * needs its counterpart on the other.
 */
#include "ui/sequencer/ZLSequencerPanel.h"

#include "engine/ZLConstants.h"
#include "engine/ZLScaleDefinition.h"
#include "ui/editor/ZLMidiMappingPanel.h"
#include "ui/sequencer/ZLRiffColours.h"
#include "ui/sequencer/ZLSequencerPanelHelpers.h"

namespace
{
constexpr juce::uint32 hiddenButtonColour = 0xFF21232D; // the text-button look draws no background in it
constexpr juce::uint32 mutedText = 0xFFA2A7C5;
constexpr juce::uint32 accentText = 0xFF94CDFA;
constexpr juce::uint32 valueText = 0xFFC9CCDB;

// Gives both background states the same colour, so the toggle state shows in the text alone: off
// is the colour of the untoggled text, on that of the toggled text.
void setButtonColours (juce::TextButton& b, juce::uint32 off, juce::uint32 on)
{
    b.setColour (juce::TextButton::buttonColourId, juce::Colour (hiddenButtonColour));
    b.setColour (juce::TextButton::buttonOnColourId, juce::Colour (hiddenButtonColour));
    b.setColour (juce::TextButton::textColourOffId, juce::Colour (off));
    b.setColour (juce::TextButton::textColourOnId, juce::Colour (on));
}

} // namespace

ZLSequencerPanel::ZLSequencerPanel (ZLManager& m, ZLDefaultLAF& lookAndFeel) : manager (m), laf (lookAndFeel)
{
    // The looks receive a pointer to the scale and not its value, so the look that owns the float
    // has to outlive this panel.
    const float* fontScale = laf.getScalePointer();
    rootScaleLook = std::make_unique<RootScaleLAF> (fontScale);
    // The two flags stand for the left and right side. Both are set for a button that stands
    // alone, and one each for the halves of a pair such as LOCK and its RST. button.
    buttonLookRound = std::make_unique<SequencerTextButtonLAF> (fontScale, true, true, 34.85f);
    buttonLookLeft = std::make_unique<SequencerTextButtonLAF> (fontScale, true, false, 34.85f);
    buttonLookRight = std::make_unique<SequencerTextButtonLAF> (fontScale, false, true, 34.85f);
    smallButtonLookLeft = std::make_unique<SequencerTextButtonLAF> (fontScale, true, false, 29.57f);
    smallButtonLookRight = std::make_unique<SequencerTextButtonLAF> (fontScale, false, true, 29.57f);
    gategridValueSliderLook = std::make_unique<GategridValueSliderLAF> (fontScale);
    gategridRandomButtonLook = std::make_unique<GategridRandomButtonLAF>();
    gategridRateComboLook = std::make_unique<GategridRateComboLAF> (fontScale);
    linkRandomizersLook = std::make_unique<LinkRandomizersButtonLAF>();
    pitchRangeLockLook = std::make_unique<PitchRangeLockButtonLAF>();
    exportAllLook = std::make_unique<ExportAllButtonLAF>();

    // The order matters: registerLearnableControls reaches into controls of both the top row and
    // the strip, such as the arrow buttons of sequenceShift and blockShift, so running it before
    // either build method would dereference null pointers.
    buildTopRow();
    buildStrip();
    registerLearnableControls();
    buildRows();

    // Listeners hear of later changes only, so the present state has to be pulled in here;
    // otherwise the controls would keep their defaults until something changed.
    showRiff (getSelectedSequencer());
    manager.addListener (this);
    // Subscribes to all riffs and not just the selected one, so that a new selection needs no
    // change of registration. The callbacks carry the riff's number, which isSelected can compare
    // with the selection.
    for (int i = 0; i < ZLManager::numRiffs; ++i)
    {
        auto& riff = manager.getRiff (i);
        riff.addListener (this);
        riff.getScale().addListener (this);
        riff.getDice().addListener (this);
    }
    showDiceValues (getSelectedSequencer());
    refreshGategridControls();
    // This state belongs to the manager and is shared by the riffs, so it is read from there and
    // not from the selected riff.
    gategridInfinity->setMode (manager.getGategridInfinityMode());
    gategridInfinity->setLoopCount (manager.getGategridInfinityCounter());
    gategridInfinity->setActive (manager.isGategridInfinityActive());
    gategridInfinity->setProgress (manager.getGategridInfinityProgress());

    // Presses on components outside the panel reach mouseDown from here on. Registered last, when
    // the popup and the scale button it deals with exist.
    juce::Desktop::getInstance().addGlobalMouseListener (this);
}

// Creates the riff-generation controls. Those that call addListener here must also appear in the
// destructor's removal lists, and those given a look in its list of looks to clear.
void ZLSequencerPanel::buildTopRow()
{
    rootBox = std::make_unique<juce::ComboBox>();
    rootBox->setLookAndFeel (rootScaleLook.get());
    // Item ids start at 1 because a combo box uses 0 for "nothing selected", so the root is the id
    // minus 1. For i = 9, note 69 gives the name "A" with id 10, which means root 9. The octave
    // number is left out of the names.
    for (int i = 0; i < 12; ++i)
        rootBox->addItem (juce::MidiMessage::getMidiNoteName (60 + i, true, false, 3), i + 1);
    rootBox->setColour (juce::ComboBox::textColourId, juce::Colour (0xFF59EDFDu));
    rootBox->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0x00000000u));
    rootBox->setTooltip ("Root Key Selector: transpose your riff(s) to a selected key");
    rootBox->addListener (this);
    addAndMakeVisible (*rootBox);

    scaleButton = std::make_unique<juce::TextButton> ("SCALE");
    scaleButton->setLookAndFeel (rootScaleLook.get());
    // The toggle state flips before buttonClicked is called, so the handler sees the new state and
    // not the one before the click.
    scaleButton->setClickingTogglesState (true);
    scaleButton->setColour (juce::TextButton::textColourOffId, juce::Colour (valueText));
    scaleButton->setColour (juce::TextButton::textColourOnId, juce::Colour (valueText));
    scaleButton->setTooltip ("Choose your preferred scale for the Riff");
    scaleButton->addListener (this);
    addAndMakeVisible (*scaleButton);

    swingSlider = std::make_unique<juce::Slider> (juce::Slider::LinearVertical, juce::Slider::TextBoxBelow);
    swingSlider->setLookAndFeel (rootScaleLook.get());
    swingSlider->setComponentID ("SWING");
    // A text box of zero width and height takes no room away from the slider.
    swingSlider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 0, 0);
    swingSlider->setRange (0.0, 100.0, 1.0);
    swingSlider->setNumDecimalPlacesToDisplay (0);
    swingSlider->setTextValueSuffix ("%");
    swingSlider->setDoubleClickReturnValue (true, 0.0);
    swingSlider->setTooltip ("Add Shuffle amount to your riff.");
    swingSlider->addListener (this);
    addAndMakeVisible (*swingSlider);

    riffInfinity = std::make_unique<ZLInfinityController>();
    riffInfinity->setLayout (0);
    riffInfinity->hideArrows();
    riffInfinity->enableCounterDrag();
    riffInfinity->setArrowInset (0.3f);
    riffInfinity->setTintColour (juce::Colour (mutedText));
    riffInfinity->setTooltip ("Infinity controls. Drag the value up or down to change the loop count.");
    riffInfinity->addListener (this);
    addAndMakeVisible (*riffInfinity);

    // The limits are the full span of MIDI note numbers; the lambda turns a number into the note
    // name shown.
    pitchRange = std::make_unique<ZLPitchRangeMatrixControl> (0, 127, [] (int v) { return ZL::pitchName (v); });
    pitchRange->setLookAndFeel (&laf);
    // Borrowed pointers into pitchRange, valid only as long as it lives. They let
    // sliderValueChanged and the drag callbacks tell the two ends apart by address.
    pitchStartSlider = pitchRange->lowSlider.get();
    pitchEndSlider = pitchRange->highSlider.get();
    for (auto* s : {pitchStartSlider, pitchEndSlider})
    {
        s->setTooltip ("Controls the active sequencer range.");
        s->addListener (this);
    }
    pitchDragUndo = std::make_unique<PitchDragUndo> (manager);
    // With false, the listener gets the mouse events of the control itself and not those of its
    // child components, so a press opens one undo transaction and the matching release closes it.
    pitchRange->addMouseListener (pitchDragUndo.get(), false);
    addAndMakeVisible (*pitchRange);

    pitchLockButton = std::make_unique<juce::TextButton> ("L");
    pitchLockButton->setLookAndFeel (pitchRangeLockLook.get());
    pitchLockButton->setClickingTogglesState (true);
    pitchLockButton->setColour (juce::TextButton::textColourOffId, juce::Colour (mutedText));
    pitchLockButton->setColour (juce::TextButton::textColourOnId, juce::Colour (0xFFFF707Fu));
    pitchLockButton->setTooltip (
        "Lock the pitch range. When unlocked, each algorithm chooses its own range per riff generation.");
    pitchLockButton->addListener (this);
    addAndMakeVisible (*pitchLockButton);

    // The popup closes through the scale button, so the button's toggle state and the popup follow
    // the same path as a user's click. triggerClick posts a message and does not act at once, so
    // the popup's own callback has returned before the click is handled.
    scalePopup = std::make_unique<ZLScalePopup> (manager, [this] { scaleButton->triggerClick(); });
    // Added without being made visible: the popup stays hidden until it is opened.
    addChildComponent (*scalePopup);

    octaveSlider = std::make_unique<OctaveValueSlider>();
    octaveSlider->setLookAndFeel (rootScaleLook.get());
    octaveSlider->setComponentID ("OCT");
    // Semitones in whole octaves, which leaves five positions: -24, -12, 0, 12 and 24.
    octaveSlider->setRange (-24.0, 24.0, 12.0);
    octaveSlider->setNumDecimalPlacesToDisplay (0);
    octaveSlider->setTextValueSuffix ("");
    // A press does not make the value jump to the mouse; a drag moves it from where it stands.
    octaveSlider->setSliderSnapsToMousePosition (false);
    octaveSlider->setDoubleClickReturnValue (true, 0.0);
    octaveSlider->setTooltip ("Move your riff up to +/-24 semitones Up or Down.");
    octaveSlider->addListener (this);
    addAndMakeVisible (*octaveSlider);

    fillControl = std::make_unique<ZLFillAmountSliderControl> ("FILL", [] (int v) { return juce::String (v) + "%"; });
    // Both pointers are borrowed from fillControl, which owns the slider and the button.
    fillSlider = fillControl->slider.get();
    fillLinkButton = fillControl->linkButton.get();
    fillSlider->setRange (0.0, 100.0, 1.0);
    fillSlider->setDoubleClickReturnValue (true, 0.0);
    fillSlider->setTooltip (
        "Fill empty 16th-note steps with root ghost notes after the selected algorithm generates a riff.");
    fillSlider->addListener (this);
    // Set without notification, and before the listener is added, so showing the manager's state
    // is not taken for a click that writes it back.
    fillLinkButton->setToggleState (manager.getRootGhostFill(), juce::dontSendNotification);
    fillLinkButton->addListener (this);
    fillControl->textEntryEnabled = true;
    addAndMakeVisible (*fillControl);

    octaveRandomButton = std::make_unique<juce::TextButton> ("OCT.");
    octaveRandomButton->setLookAndFeel (smallButtonLookLeft.get());
    setButtonColours (*octaveRandomButton, mutedText, accentText);
    octaveRandomButton->setComponentID ("gategrid-octave-random");
    octaveRandomButton->setTooltip ("Randomize the octave offset for all riffs.");
    octaveRandomButton->addListener (this);
    addAndMakeVisible (*octaveRandomButton);

    octaveResetButton = std::make_unique<juce::TextButton> ("RST.");
    octaveResetButton->setLookAndFeel (smallButtonLookRight.get());
    setButtonColours (*octaveResetButton, mutedText, valueText);
    octaveResetButton->setComponentID ("gategrid-octave-reset");
    octaveResetButton->setTooltip ("Reset all riff octaves to 0.");
    octaveResetButton->addListener (this);
    addAndMakeVisible (*octaveResetButton);

    sequenceShift = std::make_unique<ZLDualButtonControl> ("", buttonLookRound.get());
    sequenceShift->setActiveLook();
    sequenceShift->leftButton->setTooltip ("Click to move the sequence 1 step to the left.");
    sequenceShift->rightButton->setTooltip ("Click to move the sequence 1 step to the right.");
    // The sign is the direction: -1 for one step to the left, 1 for one to the right. The lambdas
    // capture the panel but live in a control it owns, so they need no removal in the destructor.
    sequenceShift->setOnLeftClicked ([this] { shiftSequence (-1); });
    sequenceShift->setOnRightClicked ([this] { shiftSequence (1); });
    addAndMakeVisible (*sequenceShift);
}

// Creates the gate-grid controls. Two ways of wiring are mixed here: an onClick lambda lives and
// dies with its button, while a control wired with addListener must be listed in the destructor as
// well.
void ZLSequencerPanel::buildStrip()
{
    blockRandomButton = std::make_unique<juce::TextButton>();
    blockRandomButton->setLookAndFeel (gategridRandomButtonLook.get());
    blockRandomButton->setTooltip ("Randomize gate grid blocks");
    blockRandomButton->onClick = [this] { randomizeBlocks(); };
    addAndMakeVisible (*blockRandomButton);

    divisionSlider = std::make_unique<GategridDivisionSlider>();
    divisionSlider->setLookAndFeel (gategridValueSliderLook.get());
    divisionSlider->setTooltip ("Set the number of gate grid blocks");
    divisionSlider->addListener (this);
    addAndMakeVisible (*divisionSlider);

    monoPolyButton = std::make_unique<juce::TextButton> ("MONO");
    monoPolyButton->setLookAndFeel (buttonLookRound.get());
    monoPolyButton->setClickingTogglesState (true);
    // The text has the same colour in both toggle states, so the colour does not tell the mode.
    setButtonColours (*monoPolyButton, accentText, accentText);
    monoPolyButton->setTooltip ("Allow one or multiple active blocks per column");
    monoPolyButton->onClick = [this] { switchGategridMode(); };
    addAndMakeVisible (*monoPolyButton);

    // The label starts from the manager's present complexity, so it is right before the first
    // click.
    complexityButton = std::make_unique<juce::TextButton> (
        ZL::complexityName (static_cast<int> (manager.getGategridComplexity())));
    complexityButton->setLookAndFeel (buttonLookRound.get());
    setButtonColours (*complexityButton, accentText, accentText);
    complexityButton->setTooltip ("Click to cycle gate grid randomization complexity");
    complexityButton->onClick = [this] { cycleComplexity(); };
    addAndMakeVisible (*complexityButton);

    rateLabel = std::make_unique<juce::Label> ("RATE", "RATE");
    rateLabel->setJustificationType (juce::Justification::centredLeft);
    rateLabel->setColour (juce::Label::textColourId, juce::Colour (mutedText));
    addAndMakeVisible (*rateLabel);

    rateBox = std::make_unique<juce::ComboBox>();
    rateBox->setLookAndFeel (gategridRateComboLook.get());
    const auto& rates = ZL::getRateNoteLengths();
    // The id is the position in the rate table plus 1, not the note length's own value; the name
    // is looked up by note length. The third entry, rates[2], has id 3 whatever its note length
    // is, so an id has to go back through rates[id - 1].
    for (size_t i = 0; i < rates.size(); ++i)
        rateBox->addItem (kNoteLengthNames[static_cast<size_t> (rates[i])], static_cast<int> (i) + 1);
    rateBox->setTooltip ("Select time signature for the riff selected.");
    rateBox->addListener (this);
    addAndMakeVisible (*rateBox);

    blockShift = std::make_unique<GategridShiftControl> ("SHIFT", buttonLookRound.get());
    blockShift->textColour = juce::Colour (mutedText);
    blockShift->leftButton->setTooltip ("Shift gate blocks one position to the left");
    blockShift->rightButton->setTooltip ("Shift gate blocks one position to the right");
    blockShift->setOnLeftClicked ([this] { shiftBlocks (-1); });
    blockShift->setOnRightClicked ([this] { shiftBlocks (1); });
    addAndMakeVisible (*blockShift);

    lockButton = std::make_unique<juce::TextButton> ("LOCK");
    lockButton->setLookAndFeel (buttonLookLeft.get());
    lockButton->setClickingTogglesState (true);
    setButtonColours (*lockButton, mutedText, 0xFFDF6574);
    lockButton->setTooltip ("Toggle block lock mode");
    lockButton->addListener (this);
    addAndMakeVisible (*lockButton);

    lockResetButton = std::make_unique<juce::TextButton> ("RST.");
    lockResetButton->setLookAndFeel (buttonLookRight.get());
    setButtonColours (*lockResetButton, mutedText, 0xFFDF6574);
    lockResetButton->setTooltip ("Unlock all locked blocks");
    lockResetButton->addListener (this);
    addAndMakeVisible (*lockResetButton);

    randomLinkButton = std::make_unique<juce::TextButton> ("RANDOM LINK");
    randomLinkButton->setLookAndFeel (linkRandomizersLook.get());
    randomLinkButton->setClickingTogglesState (true);
    setButtonColours (*randomLinkButton, mutedText, accentText);
    // Shows the stored setting without notification, for the same reason as the fill link button.
    randomLinkButton->setToggleState (manager.getRandomLink(), juce::dontSendNotification);
    randomLinkButton->setTooltip ("When enabled, the main randomize button also randomizes gate blocks.");
    randomLinkButton->addListener (this);
    addAndMakeVisible (*randomLinkButton);

    // Differs from riffInfinity in its layout and in allowing fractions. Both report to the same
    // listener callbacks, which receive the controller's pointer to tell them apart.
    gategridInfinity = std::make_unique<ZLInfinityController>();
    gategridInfinity->setLayout (1);
    gategridInfinity->setAllowFractions (true);
    gategridInfinity->hideArrows();
    gategridInfinity->enableCounterDrag();
    gategridInfinity->setArrowStyle (0.14f, 0.34f, 3.0f, 2.0f);
    gategridInfinity->setTintColour (juce::Colour (mutedText));
    gategridInfinity->setTooltip ("Grid infinity controls. Drag the value up or down to change the loop count.");
    gategridInfinity->addListener (this);
    addAndMakeVisible (*gategridInfinity);

    // The first callback serves a drag out of the button and the second a plain click, so one
    // button offers both ways to export.
    exportAllButton = std::make_unique<ZLDragExportButton> (
        "exportGategrid", juce::DrawableButton::ImageFitted,
        [this] (juce::Component& button) { exportAllRiffsByDrag (button); }, [this] { exportAllRiffsWithDialog(); });
    // The images are for the normal, hovered and pressed state, in that order; the last two share
    // one picture.
    exportAllButton->setImages (ZL::findCachedImage ("exportAll"), ZL::findCachedImage ("exportAllActive"),
                                ZL::findCachedImage ("exportAllActive"));
    exportAllButton->setLookAndFeel (exportAllLook.get());
    // Fully transparent in both toggle states, which leaves only the image visible.
    exportAllButton->setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0x00000000u));
    exportAllButton->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00000000u));
    exportAllButton->setTooltip ("Click to export all riffs or drag MIDI into your DAW");
    addAndMakeVisible (*exportAllButton);

    rangeText = std::make_unique<GategridLengthTextControl>();
    rangeText->setTooltip ("Drag or scroll the numbers to adjust the gate grid playback range");
    // The end is exclusive: a first of 0 and an end of 4 cover the blocks 0 to 3.
    rangeText->onRangeChanged = [this] (int first, int end) { applyGategridBlockPlaybackRange (first, end); };
    addAndMakeVisible (*rangeText);
}

void ZLSequencerPanel::registerLearnableControls()
{
    using C = ZLMidiCommandId;
    // A list of pairs and not a map, because neither side is unique. One command can sit on two
    // controls, as shiftLeft does on both left arrows, and one control can take several commands,
    // as rangeText does for the start and the end of the range. Controls without an entry, such as
    // the fill slider, get no box.
    const std::pair<C, juce::Component*> boxes[] = {
        {C::scaleRoot, rootBox.get()},
        {C::scaleType, scaleButton.get()},
        {C::shuffle, swingSlider.get()},
        {C::infinityMode, riffInfinity.get()},
        {C::infinityCounter, riffInfinity.get()},
        {C::infinityActive, riffInfinity.get()},
        {C::infinityModeLeft, riffInfinity.get()},
        {C::infinityModeRight, riffInfinity.get()},
        {C::modePitchRangeStart, pitchStartSlider},
        {C::modePitchRangeEnd, pitchEndSlider},
        {C::shiftLeft, sequenceShift->leftButton.get()},
        {C::shiftRight, sequenceShift->rightButton.get()},
        {C::gategridRandom, blockRandomButton.get()},
        {C::gategridDivision, divisionSlider.get()},
        {C::gategridMono, monoPolyButton.get()},
        {C::gategridPoly, monoPolyButton.get()},
        {C::gategridComplexity, complexityButton.get()},
        {C::quantization, rateBox.get()},
        {C::shiftLeft, blockShift->leftButton.get()},
        {C::shiftRight, blockShift->rightButton.get()},
        {C::gategridLockMode, lockButton.get()},
        {C::resetLocks, lockResetButton.get()},
        {C::infinityMode, gategridInfinity.get()},
        {C::infinityCounter, gategridInfinity.get()},
        {C::infinityActive, gategridInfinity.get()},
        {C::gategridInfinityLeft, gategridInfinity.get()},
        {C::gategridInfinityRight, gategridInfinity.get()},
        {C::exportSeq, exportAllButton.get()},
        {C::stepRangeStart, rangeText.get()},
        {C::stepRangeEnd, rangeText.get()},
        {C::octaveTranspose, octaveSlider.get()},
    };
    for (const auto& [id, control] : boxes)
        ZLMidiMappingPanel::addMappingBox (id, control);
}

// Creates the three components of each riff row. The private arrays own them, while the public
// arrays hold plain pointers for access from outside and must not be used to delete anything.
void ZLSequencerPanel::buildRows()
{
    for (size_t i = 0; i < ZLManager::numRiffs; ++i)
    {
        // The components take the riff's number as their identity, and it is also their index in
        // the arrays.
        const auto riff = static_cast<uint8_t> (i);
        ownedGategridViews[i] = std::make_unique<ZLGategridView> (riff, manager);
        ownedRiffControllers[i] = std::make_unique<ZLRiffController> (riff, manager);
        ownedGridControllers[i] = std::make_unique<ZLGridController> (riff, manager, &laf);
        gategridViews[i] = ownedGategridViews[i].get();
        riffControllers[i] = ownedRiffControllers[i].get();
        gridControllers[i] = ownedGridControllers[i].get();
        addAndMakeVisible (*gategridViews[i]);
        addAndMakeVisible (*riffControllers[i]);
        addAndMakeVisible (*gridControllers[i]);
    }
}

// Undoes the constructor while all members still exist: first the sources of callbacks, then the
// looks, then the model listeners and last the rows and the popup.
ZLSequencerPanel::~ZLSequencerPanel()
{
    // Goes first, so that no press elsewhere in the program can reach a panel that is half taken
    // apart.
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    riffInfinity->removeListener (this);
    gategridInfinity->removeListener (this);
    // The casts are needed because a braced list in a range-for must have one element type; the
    // borrowed pointers already have it. The same holds for the lists below.
    for (auto* s : {static_cast<juce::Slider*> (swingSlider.get()), pitchStartSlider, pitchEndSlider,
                    static_cast<juce::Slider*> (octaveSlider.get()), fillSlider,
                    static_cast<juce::Slider*> (divisionSlider.get())})
        s->removeListener (this);
    // Holds the buttons wired with addListener. The random, mono/poly and complexity buttons use
    // onClick and so are absent.
    for (auto* b : {static_cast<juce::Button*> (scaleButton.get()), static_cast<juce::Button*> (pitchLockButton.get()),
                    fillLinkButton, static_cast<juce::Button*> (octaveRandomButton.get()),
                    static_cast<juce::Button*> (octaveResetButton.get()), static_cast<juce::Button*> (lockButton.get()),
                    static_cast<juce::Button*> (lockResetButton.get()), static_cast<juce::Button*> (randomLinkButton.get())})
        b->removeListener (this);
    rootBox->removeListener (this);
    rateBox->removeListener (this);
    // pitchDragUndo is declared after pitchRange and is therefore destroyed before it; without
    // this line the control would be left with a dangling listener.
    pitchRange->removeMouseListener (pitchDragUndo.get());

    // Members are destroyed in reverse order of declaration, so looks declared below the controls,
    // such as gategridValueSliderLook, die before the controls that use them. Clearing the
    // pointers first keeps a control from referring to a dead look, which JUCE also asserts
    // against in debug builds.
    for (auto* c : {static_cast<juce::Component*> (rootBox.get()), static_cast<juce::Component*> (scaleButton.get()),
                    static_cast<juce::Component*> (swingSlider.get()), static_cast<juce::Component*> (pitchRange.get()),
                    static_cast<juce::Component*> (pitchLockButton.get()), static_cast<juce::Component*> (octaveSlider.get()),
                    static_cast<juce::Component*> (octaveRandomButton.get()),
                    static_cast<juce::Component*> (octaveResetButton.get()),
                    static_cast<juce::Component*> (blockRandomButton.get()),
                    static_cast<juce::Component*> (divisionSlider.get()), static_cast<juce::Component*> (monoPolyButton.get()),
                    static_cast<juce::Component*> (complexityButton.get()), static_cast<juce::Component*> (rateBox.get()),
                    static_cast<juce::Component*> (lockButton.get()), static_cast<juce::Component*> (lockResetButton.get()),
                    static_cast<juce::Component*> (randomLinkButton.get()),
                    static_cast<juce::Component*> (exportAllButton.get())})
        c->setLookAndFeel (nullptr);
    // The arrow buttons hold the round look too.
    for (auto* d : {sequenceShift.get(), static_cast<ZLDualButtonControl*> (blockShift.get())})
    {
        d->leftButton->setLookAndFeel (nullptr);
        d->rightButton->setLookAndFeel (nullptr);
    }
    // The constructor gives the panel itself no look, so this covers one set from elsewhere.
    setLookAndFeel (nullptr);

    // The manager and its riffs are only referenced here and outlive the panel. A registration
    // left behind would make their next change call into a destroyed object. The order is the
    // reverse of the constructor's.
    for (int i = ZLManager::numRiffs; --i >= 0;)
    {
        auto& riff = manager.getRiff (i);
        riff.getDice().removeListener (this);
        riff.getScale().removeListener (this);
        riff.removeListener (this);
    }
    manager.removeListener (this);

    // The test comes before the decrement because the index is unsigned and can't drop below zero.
    // With six riffs the body sees 5 down to 0. Inside a row the order is the reverse of
    // buildRows.
    for (size_t i = ZLManager::numRiffs; i-- > 0;)
    {
        ownedGridControllers[i].reset();
        ownedRiffControllers[i].reset();
        ownedGategridViews[i].reset();
    }
    // The popup's callback uses scaleButton, so it goes while that button still exists.
    scalePopup.reset();
}
