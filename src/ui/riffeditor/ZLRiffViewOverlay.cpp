/*
 * Builds, refreshes and tears down the controls of the piano roll overlay. The constructor calls
 * the create methods in dependency order, because looks, the wheel handler and the piano roll are
 * handed on as raw pointers to whatever is built next. Settings travel from the riffs to the
 * screen through refreshControls, which runs when the overlay is shown and when another riff is
 * chosen. The shared state is editedRiff, which picks the riff to read, and visibleRange, which is
 * recomputed from that riff's dice and passed to the piano roll. The destructor undoes listeners
 * and looks by hand before the members go.
 */
#include "ui/riffeditor/ZLRiffViewOverlay.h"

#include "ui/editor/ZLMidiMappingBox.h"
#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"
#include "ui/riffeditor/ZLPitchNames.h"
#include "ui/riffeditor/ZLRiffView.h"
#include "ui/riffeditor/ZLUnitLane.h"

namespace
{
// These values are laid out as alpha, red, green, blue. The leading FF makes each of them fully
// opaque. They are wrapped in juce::Colour where they are used.
constexpr juce::uint32 labelColour = 0xFFEEEEEE;
constexpr juce::uint32 bendColour = 0xFF92FFBF;
constexpr juce::uint32 slateColour = 0xFF383B4F;
constexpr juce::uint32 darkSlateColour = 0xFF2F3241;
constexpr juce::uint32 greyTextColour = 0xFFA2A7C5;
constexpr juce::uint32 lockOnTextColour = 0xFFFF707F;
constexpr juce::uint32 chooserTextColour = 0xFF59EDFD;
constexpr juce::uint32 closeBackgroundColour = 0xFF4D506A;
constexpr juce::uint32 pitchInfinityColour = 0xFF94CDFA;

const juce::Drawable* image (const char* name)
{
    return ZLImageCache::getInstance().getDrawable (name);
}

// The caller owns the returned label and must still add it to a parent, since nothing is attached
// here.
std::unique_ptr<juce::Label> makeLabel (const juce::String& text, juce::Justification justification, juce::Colour colour)
{
    auto label = std::make_unique<juce::Label>();
    label->setText (text, juce::dontSendNotification);
    label->setJustificationType (justification);
    label->setColour (juce::Label::textColourId, colour);
    label->setFont (ZLFonts::getMainFont (15.0f, 0.1f));
    // Clicks on the text fall through to whatever lies behind it, so a label never blocks a
    // neighbouring control that it overlaps.
    label->setInterceptsMouseClicks (false, false);
    // The bar gives the labels little room: no inner border, so the text gets all of it.
    label->setBorderSize ({});
    return label;
}
} // namespace

// The order of the calls below matters. Each step may pass raw pointers to objects made earlier,
// so moving a create call ahead of the look or view it uses would hand over a null pointer.
ZLRiffViewOverlay::ZLRiffViewOverlay (ZLManager& m) : manager (m)
{
    // Not always-on-top: the editor brings the overlay to the front when it opens it, and the warning and the
    // panels opened from the header must still come up over it.
    setInterceptsMouseClicks (true, true);

    // Must exist before createRiffView, which passes this pointer to the piano roll's constructor.
    wheelPassthrough = std::make_unique<WheelPassthrough>();

    pitchLabel = makeLabel ("PITCH", juce::Justification::right, juce::Colour (labelColour));
    addAndMakeVisible (*pitchLabel);
    createPitchRangeSliders();

    // The three looks come before the first createInfinitySection call. A null look would not
    // crash there: JUCE would silently fall back to the inherited one and the section would be
    // drawn in the wrong style.
    infinityNumberLook = std::make_unique<InfinityNumberSliderLAF>();
    infinityButtonLook = std::make_unique<InfinityButtonLAF> (juce::Colour (pitchInfinityColour));
    infinityButtonLookBend = std::make_unique<InfinityButtonLAF> (juce::Colour (bendColour));
    createInfinitySection (InfinityLane::pitch);

    volumeLabel = makeLabel ("VOLUME", juce::Justification::centred, juce::Colour (labelColour));
    addAndMakeVisible (*volumeLabel);
    volumeNudge = std::make_unique<ZLIncDecButtons>();
    volumeNudge->addListener (this);
    volumeNudge->setTooltip ("Raise or lower the global volume lane values.");
    addAndMakeVisible (*volumeNudge);
    createInfinitySection (InfinityLane::volume);

    bendLabel = makeLabel ("BEND", juce::Justification::centred, juce::Colour (bendColour));
    addAndMakeVisible (*bendLabel);
    // Made before createBendShapeButtons, which gives this look to each shape button.
    bendShapeLook = std::make_unique<BendShapeButtonLAF<std::array<ZLPitchShape, 13>>> (kPitchShapes);
    bendShapeSelector = std::make_unique<SquareBendShapeSelector>();
    bendShapeSelector->setBackgroundColour (juce::Colour (darkSlateColour));
    bendShapeSelector->setCornerSize ({ZLRelativeSize::height, 7.0f});
    createBendShapeButtons();
    addAndMakeVisible (*bendShapeSelector);

    createInfinitySection (InfinityLane::bend);
    createRiffChooser();
    createSideControls();
    // The piano roll has to precede the lanes, because createLanes gives the bend lane a pointer
    // to it.
    createRiffView();
    createLanes();

    // Sequencer changes are heard from index 0 alone, whichever riff is being edited, while dice
    // changes are heard from every riff. The destructor removes the same set, so the two places
    // must change together.
    manager.getRiff (0).addListener (this);
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        manager.getRiff (r).getDice().addListener (this);
    manager.getMidiManager().getMapping().addListener (this);

    // Runs last, when the controls that the boxes are placed over have all been built.
    setupMidiMappingBoxes();
}

// Listeners are removed first, so no riff, dice or mapping can call into a half-destroyed overlay.
// Looks are then detached by hand because members die in reverse order of declaration, and several
// looks are declared after the controls that use them. sideButtonLook, for example, is declared
// after randomButton and so dies before it, which JUCE does not allow while the look is still in
// use.
ZLRiffViewOverlay::~ZLRiffViewOverlay()
{
    manager.getMidiManager().getMapping().removeListener (this);
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        manager.getRiff (r).getDice().removeListener (this);
    manager.getRiff (0).removeListener (this);

    // The casts give the list one element type, since the controls are of different slider
    // classes. A new slider that listens here or gets its own look belongs in this list too.
    for (auto* slider : {static_cast<juce::Slider*> (pitchMinSlider->slider.get()),
                         static_cast<juce::Slider*> (pitchMaxSlider->slider.get()),
                         static_cast<juce::Slider*> (pitchInfinitySteps.get()),
                         static_cast<juce::Slider*> (volumeInfinitySteps.get()),
                         static_cast<juce::Slider*> (bendInfinitySteps.get()), pitchScrollSlider.get()})
    {
        slider->removeListener (this);
        slider->setLookAndFeel (nullptr);
    }
    volumeNudge->removeListener (this);

    // The close button is absent because it uses onClick instead of a listener and is given no
    // look of its own. Any other button that is registered with this overlay or given one of its
    // looks has to be listed.
    for (auto* button :
         {static_cast<juce::Button*> (pitchInfinityToggle.get()), static_cast<juce::Button*> (pitchInfinityDec.get()),
          static_cast<juce::Button*> (pitchInfinityInc.get()), static_cast<juce::Button*> (volumeInfinityToggle.get()),
          static_cast<juce::Button*> (volumeInfinityDec.get()), static_cast<juce::Button*> (volumeInfinityInc.get()),
          static_cast<juce::Button*> (bendInfinityToggle.get()), static_cast<juce::Button*> (bendInfinityDec.get()),
          static_cast<juce::Button*> (bendInfinityInc.get()), static_cast<juce::Button*> (randomButton.get()),
          static_cast<juce::Button*> (remixButton.get()), static_cast<juce::Button*> (pitchRangeLock.get()),
          static_cast<juce::Button*> (zoomInButton.get()), static_cast<juce::Button*> (zoomOutButton.get()),
          static_cast<juce::Button*> (foldButton.get()), static_cast<juce::Button*> (fitButton.get()),
          static_cast<juce::Button*> (showScaleButton.get()), static_cast<juce::Button*> (transposeUpButton.get()),
          static_cast<juce::Button*> (shiftRightButton.get()), static_cast<juce::Button*> (shiftLeftButton.get()),
          static_cast<juce::Button*> (transposeDownButton.get())})
    {
        button->removeListener (this);
        button->setLookAndFeel (nullptr);
    }
    // The selector owns these buttons, so they are reached through it instead of through members.
    // An empty slot is skipped.
    for (int i = 0; i < SquareBendShapeSelector::numShapes; ++i)
        if (auto* button = bendShapeSelector->getButton (i))
        {
            button->removeListener (this);
            button->setLookAndFeel (nullptr);
        }
    // riffChooserLook is declared after riffChooser and is destroyed first, so the combo box has
    // to let go of it here.
    riffChooser->setLookAndFeel (nullptr);

    // This only detaches the children. They stay alive until the unique_ptr members that own them
    // are destroyed.
    removeAllChildren();
    // Destroys the boxes while the controls still exist. The multimap holds plain pointers to the
    // same boxes, so it is emptied straight afterwards and must not be read in between.
    ownedMappingBoxes.clear();
    mappingBoxes.clear();
    // wheelPassthrough is declared after riffView and would otherwise be destroyed first, although
    // the piano roll was constructed with a pointer to it. Resetting here makes the roll go before
    // it.
    riffView.reset();
}

//==============================================================================
// construction

void ZLRiffViewOverlay::createPitchRangeSliders()
{
    // Turns a slider value into a note name, so both sliders show pitches as text while their
    // values stay plain numbers.
    const auto names = [] (int value) { return ZLPitchNames::noteName (value); };
    pitchMinSlider = std::make_unique<ZLUnitSlider> ("", names);
    pitchMaxSlider = std::make_unique<ZLUnitSlider> ("", names);

    const std::pair<ZLUnitSlider*, const char*> sliders[] = {
        {pitchMinSlider.get(), "Drag left or right to set the lowest visible and generated pitch."},
        {pitchMaxSlider.get(), "Drag left or right to set the highest visible and generated pitch."}};
    for (const auto& [unitSlider, tooltip] : sliders)
    {
        auto& slider = *unitSlider->slider;
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        // MIDI note numbers in whole semitones, the same limits that refreshControls clamps to
        // before it sets these sliders.
        slider.setRange (0.0, 127.0, 1.0);
        slider.setTooltip (tooltip);
        slider.addListener (this);
    }

    // The container is what becomes a child of the overlay. The slider inside is passed as a raw
    // pointer and stays owned by its own member, which is declared earlier and so outlives the
    // container.
    pitchMinContainer = std::make_unique<RoundedBackgroundContainer>();
    pitchMinContainer->setContent (pitchMinSlider.get());
    addAndMakeVisible (*pitchMinContainer);
    pitchMaxContainer = std::make_unique<RoundedBackgroundContainer>();
    pitchMaxContainer->setContent (pitchMaxSlider.get());
    addAndMakeVisible (*pitchMaxContainer);
}

// One builder serves all three lanes. The texts and image names are picked by lane, the controls
// are built in locals, and the switch at the end moves them into that lane's members. The looks
// must already exist.
void ZLRiffViewOverlay::createInfinitySection (InfinityLane lane)
{
    struct Names
    {
        const char *name, *onImage, *decName, *incName;
        const char *stepsTip, *toggleTip, *decTip, *incTip;
    };
    static const Names pitch{"pitchInfinity", "infinityActivePitch", "pitchInfinityDec", "pitchInfinityInc",
                             "Set how many loops pass before pitch infinity triggers.",
                             "Toggle pitch infinity on or off.", "Decrease pitch infinity loop count.",
                             "Increase pitch infinity loop count."};
    static const Names volume{"volumeInfinity", "infinityActiveVol", "volumeInfinityDec", "volumeInfinityInc",
                              "Set how many loops pass before volume infinity triggers.",
                              "Toggle volume infinity on or off.", "Decrease volume infinity loop count.",
                              "Increase volume infinity loop count."};
    static const Names bend{"bendInfinity", "infinityActiveBend", "bendInfinityDec", "bendInfinityInc",
                            "Set how many loops pass before bend infinity triggers.", "Toggle bend infinity on or off.",
                            "Decrease bend infinity loop count.", "Increase bend infinity loop count."};
    const auto& n = lane == InfinityLane::pitch ? pitch : (lane == InfinityLane::volume ? volume : bend);

    auto steps = std::make_unique<InfinityStepsSlider>();
    steps->setLookAndFeel (infinityNumberLook.get());
    // Loop counts run from 1 to 16 in whole steps, so the slider cannot express zero loops.
    // Switching the feature off is the toggle's job.
    steps->setRange (1.0, 16.0, 1.0);
    steps->setTooltip (n.stepsTip);
    steps->addListener (this);

    auto toggle = std::make_unique<RecolouredImageButton> (n.name, juce::DrawableButton::ImageFitted);
    // The first argument is the normal image and the fifth is the normal image for the toggled-on
    // state. The null slots in between leave the hover, pressed and disabled images unset.
    toggle->setImages (image ("infinityInactive"), nullptr, nullptr, nullptr, image (n.onImage));
    // JUCE flips the state before it notifies listeners, so buttonClicked already sees the new
    // state.
    toggle->setClickingTogglesState (true);
    toggle->setLookAndFeel (lane == InfinityLane::bend ? infinityButtonLookBend.get() : infinityButtonLook.get());
    toggle->setTooltip (n.toggleTip);
    toggle->addListener (this);

    auto dec = std::make_unique<ZLDrawableButton> (n.decName, juce::DrawableButton::ImageFitted);
    // The third slot is the pressed image, so the arrow turns white only while it is held down.
    dec->setImages (image ("arrowdullleft"), nullptr, image ("arrowwhiteleft"));
    auto inc = std::make_unique<ZLDrawableButton> (n.incName, juce::DrawableButton::ImageFitted);
    inc->setImages (image ("arrowdullright"), nullptr, image ("arrowwhiteright"));
    for (auto* arrow : {dec.get(), inc.get()})
    {
        arrow->imageInsetPercent = 41;
        arrow->addListener (this);
    }
    dec->setTooltip (n.decTip);
    inc->setTooltip (n.incTip);

    auto section = std::make_unique<InfinityContainer>();
    // The section receives plain pointers and does not own the controls. They stay valid through
    // the moves below, because moving a unique_ptr changes the owner and not the address of the
    // object.
    section->setToggle (toggle.get());
    section->setDecButton (dec.get());
    section->setIncButton (inc.get());
    section->setStepsSlider (steps.get());
    section->setCompact();
    addAndMakeVisible (*section);

    switch (lane)
    {
        case InfinityLane::pitch:
            pitchInfinitySteps = std::move (steps);
            pitchInfinityToggle = std::move (toggle);
            pitchInfinityDec = std::move (dec);
            pitchInfinityInc = std::move (inc);
            pitchInfinitySection = std::move (section);
            break;
        case InfinityLane::volume:
            volumeInfinitySteps = std::move (steps);
            volumeInfinityToggle = std::move (toggle);
            volumeInfinityDec = std::move (dec);
            volumeInfinityInc = std::move (inc);
            volumeInfinitySection = std::move (section);
            break;
        case InfinityLane::bend:
            bendInfinitySteps = std::move (steps);
            bendInfinityToggle = std::move (toggle);
            bendInfinityDec = std::move (dec);
            bendInfinityInc = std::move (inc);
            bendInfinitySection = std::move (section);
            break;
    }
}

void ZLRiffViewOverlay::createBendShapeButtons()
{
    for (int i = 0; i < SquareBendShapeSelector::numShapes; ++i)
    {
        auto button = std::make_unique<BendShapeButton>();
        // The ID is the loop index as text, so the first button carries "0". It identifies the
        // shape without a separate lookup table.
        button->setComponentID (juce::String (i));
        button->setLookAndFeel (bendShapeLook.get());
        button->addListener (this);
        button->setTooltip ("Selects which bend shapes can be used for a new riff. Click and drag a shape to the "
                            "seqencer to create a bend manually.");
        button->setVisible (true);
        // Ownership passes to the selector here, and the local pointer is null afterwards. All
        // setup therefore has to happen before this line.
        bendShapeSelector->setButton (i, std::move (button));
    }
}

void ZLRiffViewOverlay::createRiffChooser()
{
    riffChooserLook = std::make_unique<RiffSelectorLAF>();
    // Zero alpha makes the popup's own background fully transparent.
    riffChooserLook->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0x00000000));

    riffChooser = std::make_unique<juce::ComboBox>();
    riffChooser->setComponentID ("RIFF");
    riffChooser->setLookAndFeel (riffChooserLook.get());
    riffChooser->setColour (juce::ComboBox::textColourId, juce::Colour (chooserTextColour));
    for (int i = 1; i <= ZLManager::numRiffs; ++i)
        riffChooser->addItem ("Riff " + juce::String (i), i);
    // Item IDs start at 1 because a ComboBox uses 0 for no selection. ID 1 therefore matches the
    // initial editedRiff of 0, and it is set silently since the piano roll and the lanes do not
    // exist yet.
    riffChooser->setSelectedId (1, juce::dontSendNotification);
    riffChooser->setTooltip ("Choose which riff the piano roll edits.");
    riffChooser->onChange = [this]
    {
        // Converts the 1-based ID to a 0-based riff, so ID 3 edits riff index 2. The check matters
        // when nothing is selected: 0 minus 1 would wrap to 255 in a uint8_t.
        const auto id = riffChooser->getSelectedId();
        if (id >= 1)
            setEditedRiff (static_cast<uint8_t> (id - 1));
    };
    addAndMakeVisible (*riffChooser);
}

void ZLRiffViewOverlay::createSideControls()
{
    randomButton = std::make_unique<RecolouredImageButton> ("overlayRand", juce::DrawableButton::ImageFitted);
    randomButton->setImages (image ("randomPianoOff"), nullptr, image ("randomPianoOn"));
    remixButton = std::make_unique<RecolouredImageButton> ("overlayRemix", juce::DrawableButton::ImageFitted);
    remixButton->setImages (image ("remixPianoOff"), nullptr, image ("remixPianoOn"));

    closeButton = std::make_unique<ZLDrawableButton> ("closeOverlay", juce::DrawableButton::ImageFitted);
    closeButton->setImages (image ("close1"), nullptr, image ("close2"));
    closeButton->imageInsetPercent = 28;
    closeButton->backgroundColour = juce::Colour (closeBackgroundColour);
    closeButton->backgroundCornerSize = {ZLRelativeSize::height, 15.0f};
    closeButton->setTooltip ("Close the piano roll overlay.");
    // onClose is tested first because calling an empty std::function throws.
    closeButton->onClick = [this]
    {
        if (onClose)
            onClose();
    };

    pitchScrollLook = std::make_unique<ZLPitchScrollSliderLAF>();
    pitchScrollSlider = std::make_unique<juce::Slider> (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    pitchScrollSlider->setLookAndFeel (pitchScrollLook.get());
    pitchScrollSlider->setTooltip ("Drag to scroll the visible pitch range.");
    pitchScrollSlider->addListener (this);

    // Both looks are shared by many buttons below, so they are created before the first loop that
    // hands them out.
    sideButtonLook = std::make_unique<SideButtonLAF>();
    roundButtonLook = std::make_unique<RoundButtonLAF>();

    for (auto* dice : {randomButton.get(), remixButton.get()})
    {
        dice->imageInsetPercent = 33;
        dice->setColour (juce::DrawableButton::backgroundColourId, juce::Colour (slateColour));
        dice->setLookAndFeel (sideButtonLook.get());
        dice->addListener (this);
    }
    randomButton->setTooltip (
        "Randomize the Pitch, Duration, Velocity, Density and Bend for the selected or linked riff.");
    remixButton->setTooltip ("Create an instant remix variation");

    pitchRangeLock = std::make_unique<juce::TextButton> ("L");
    pitchRangeLock->setComponentID ("pitchRangeLock");
    // The button keeps its own on or off state, and refreshControls sets it again from the edited
    // riff's custom pitch range flag.
    pitchRangeLock->setClickingTogglesState (true);
    pitchRangeLock->setLookAndFeel (sideButtonLook.get());
    pitchRangeLock->setColour (juce::TextButton::buttonColourId, juce::Colour (slateColour));
    // The background is the same for on and off, so with these colours only the letter shows the
    // state: grey when unlocked, red when locked.
    pitchRangeLock->setColour (juce::TextButton::buttonOnColourId, juce::Colour (slateColour));
    pitchRangeLock->setColour (juce::TextButton::textColourOffId, juce::Colour (greyTextColour));
    pitchRangeLock->setColour (juce::TextButton::textColourOnId, juce::Colour (lockOnTextColour));
    pitchRangeLock->setTooltip (
        "Lock the generated pitch range. When unlocked, algorithms choose a range on each generation.");
    pitchRangeLock->addListener (this);

    zoomInButton = std::make_unique<RepeatTextButton> ("+");
    zoomOutButton = std::make_unique<RepeatTextButton> ("-");
    for (auto* zoom : {zoomInButton.get(), zoomOutButton.get()})
    {
        zoom->setLookAndFeel (roundButtonLook.get());
        // The click fires on the press and not on the release, so the zoom reacts at once.
        zoom->setTriggeredOnMouseDown (true);
        zoom->setColour (juce::TextButton::buttonColourId, juce::Colour (darkSlateColour));
        zoom->setColour (juce::TextButton::textColourOffId, juce::Colour (greyTextColour));
        zoom->addListener (this);
    }
    zoomInButton->setTooltip ("Zoom in the visible pitch range.");
    zoomOutButton->setTooltip ("Zoom out the visible pitch range.");
    // The sign follows the width of the pitch range and not the zoom: the plus button passes -1
    // because zooming in shows fewer pitches.
    zoomInButton->onRepeat = [this] { zoomPitchRange (-1); };
    zoomOutButton->onRepeat = [this] { zoomPitchRange (1); };

    foldButton = std::make_unique<juce::TextButton> ("FOLD");
    fitButton = std::make_unique<juce::TextButton> ("FIT");
    showScaleButton = std::make_unique<juce::TextButton> ("SHOW SCALE");
    // FOLD and SHOW SCALE are states that stay on. FIT is left out because it is a one-off action.
    foldButton->setClickingTogglesState (true);
    showScaleButton->setClickingTogglesState (true);
    for (auto* text : {foldButton.get(), fitButton.get(), showScaleButton.get()})
    {
        text->setLookAndFeel (sideButtonLook.get());
        text->setColour (juce::TextButton::buttonColourId, juce::Colour (darkSlateColour));
        text->setColour (juce::TextButton::buttonOnColourId, juce::Colour (darkSlateColour));
        text->setColour (juce::TextButton::textColourOffId, juce::Colour (greyTextColour));
        text->setColour (juce::TextButton::textColourOnId, juce::Colour (greyTextColour));
        text->addListener (this);
    }
    foldButton->setTooltip ("While Enabled, only show the notes of the selected scale.");
    fitButton->setTooltip ("Moves all the active notes to the nearest matching notes from the selected scale.");
    showScaleButton->setTooltip ("While enabled, the notes of the selected scale are highlighted.");

    struct Arrow
    {
        // A reference to the member itself, so the loop below can create the button directly in
        // the right unique_ptr. It also stays assignable through the const table entry, since
        // const does not reach through a reference.
        std::unique_ptr<RecolouredImageButton>& button;
        const char *name, *off, *on, *tooltip;
    };
    const Arrow arrows[] = {
        {transposeUpButton, "transposeUp", "ArrowLightUpInactive", "ArrowLightUpActive",
         "Click to move the riff up to the next available note."},
        {shiftRightButton, "shiftRight", "ArrowLightRightInactive", "ArrowLightRightActive",
         "Click to move the sequence 1 step to the right."},
        {shiftLeftButton, "shiftLeft", "ArrowLightLeftInactive", "ArrowLightLeftActive",
         "Click to move the sequence 1 step to the left."},
        {transposeDownButton, "transposeDown", "ArrowLightDownInactive", "ArrowLightDownActive",
         "Click to move the riff down to the next available note."}};
    for (const auto& arrow : arrows)
    {
        arrow.button = std::make_unique<RecolouredImageButton> (arrow.name, juce::DrawableButton::ImageFitted);
        // The ID repeats the button's name, which gives each arrow a stable text key.
        arrow.button->setComponentID (arrow.name);
        arrow.button->setImages (image (arrow.off), nullptr, image (arrow.on));
        arrow.button->imageInsetPercent = 30;
        arrow.button->setColour (juce::DrawableButton::backgroundColourId, juce::Colour (darkSlateColour));
        arrow.button->setLookAndFeel (sideButtonLook.get());
        arrow.button->setTooltip (arrow.tooltip);
        arrow.button->addListener (this);
    }

    // FOLD is laid out and learnable but stays off the overlay.
    for (auto* c : std::initializer_list<juce::Component*>{
             randomButton.get(), remixButton.get(), closeButton.get(), pitchScrollSlider.get(), pitchRangeLock.get(),
             zoomInButton.get(), zoomOutButton.get(), fitButton.get(), showScaleButton.get(), transposeUpButton.get(),
             shiftRightButton.get(), shiftLeftButton.get(), transposeDownButton.get()})
        addAndMakeVisible (*c);
}

void ZLRiffViewOverlay::createRiffView()
{
    // The roll gets its riff and pitch range before it becomes visible. On the first call these
    // are the defaults, riff 0 and pitches 48 to 84, which refreshControls replaces later.
    riffView = std::make_unique<ZLRiffView> (manager, wheelPassthrough.get());
    riffView->setRiff (editedRiff);
    riffView->setVisiblePitchRange (visibleRange);
    addAndMakeVisible (*riffView);
}

void ZLRiffViewOverlay::createLanes()
{
    lanesContainer = std::make_unique<ZLUnitLanesContainer>();
    // The lanes are all built with 0, whatever editedRiff is. refreshControls later passes each of
    // them the riff being edited.
    volumeLane = std::make_unique<ZLUnitLane> (manager, 0, ZLMode::volume, nullptr);
    // Only the bend lane is tied to the piano roll, so setEditedRiff has to give it the new one
    // whenever the roll is replaced.
    bendLane = std::make_unique<ZLUnitLane> (manager, 0, ZLMode::bend, riffView.get());
    // The stutter lane works in density mode. Look for ZLMode::density, not for a stutter mode,
    // when tracing its data.
    stutterLane = std::make_unique<ZLUnitLane> (manager, 0, ZLMode::density, nullptr);
    stutterLane->bottomLane = true;
    lanesContainer->setLanes (volumeLane.get(), bendLane.get(), stutterLane.get());
    addAndMakeVisible (*lanesContainer);
}

//==============================================================================
void ZLRiffViewOverlay::setVisible (bool shouldBeVisible)
{
    // The base class does the actual showing or hiding. What follows runs on every call, so
    // showing an overlay that is already visible refreshes it again.
    juce::Component::setVisible (shouldBeVisible);

    if (!shouldBeVisible)
    {
        // MIDI learn must not stay on behind a hidden overlay. The check avoids ending it when it
        // was never started.
        if (midiLearnActive)
            setMidiLearnActive (false);
        return;
    }

    // The riffs can change while the overlay is closed, so the controls are read again each time
    // it opens.
    refreshControls();
    // Called directly because JUCE calls resized only when the size changes, and showing the
    // overlay does not change the lane's size.
    bendLane->resized();
    repaint();
}

// Gives up a square in the parent's bottom right corner, so the mouse reaches whatever lies
// beneath the overlay there. Every other point belongs to the overlay, and so does the whole area
// when it has no parent.
bool ZLRiffViewOverlay::hitTest (int x, int y)
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return true;

    const auto* top = getTopLevelComponent();
    // The square is 32 pixels at a window size of 1024 by 768 and follows the smaller of the two
    // ratios. A window of 2048 by 1152 gives min (1.5, 2.0) = 1.5, hence 48 pixels.
    const auto scale = std::min ((float) top->getHeight() / 768.0f, (float) top->getWidth() / 1024.0f);
    const auto r = juce::roundToInt (32.0f * scale);
    // Limited to the parent's size, so in a tiny parent the square never starts at a negative
    // position.
    const auto w = std::min (r, parent->getWidth());
    const auto h = std::min (r, parent->getHeight());
    const juce::Rectangle<int> corner (parent->getWidth() - w, parent->getHeight() - h, w, h);

    // x and y are relative to the overlay while the square is in the parent's coordinates, so it
    // is converted before the comparison.
    return !getLocalArea (parent, corner).contains (x, y);
}

// Replaces the piano roll instead of retargeting it, then repairs everything that pointed to the
// old one. The riff index is zero-based and must be below ZLManager::numRiffs. References obtained
// earlier from getRiffView are invalid after this call.
void ZLRiffViewOverlay::setEditedRiff (uint8_t riff)
{
    editedRiff = riff;
    // Set silently, otherwise the chooser's onChange would call this method again. Riff index 2
    // selects ID 3.
    riffChooser->setSelectedId (riff + 1, juce::dontSendNotification);

    if (riffView != nullptr)
        removeChildComponent (riffView.get());
    // The new roll is constructed before the assignment destroys the old one. From here until
    // setRiffView below, the bend overlay still refers to the old roll, so nothing in between may
    // use it.
    riffView = std::make_unique<ZLRiffView> (manager, wheelPassthrough.get());
    riffView->setRiff (riff);
    // This is still the previous riff's range. It only bridges the gap until refreshControls reads
    // the new riff's own.
    riffView->setVisiblePitchRange (visibleRange);
    addAndMakeVisible (*riffView);

    if (bendLane != nullptr && bendLane->getType() == ZLMode::bend)
    {
        // A lane without an overlay gets one built for the new roll. An existing overlay is kept
        // and only given the new pointer.
        if (bendLane->pitchBendOverlay == nullptr)
        {
            bendLane->pitchBendOverlay = std::make_unique<ZLSequencerPitchBendOverlay> (riffView.get(), manager, 0);
            bendLane->addAndMakeVisible (*bendLane->pitchBendOverlay);
        }
        else
        {
            bendLane->pitchBendOverlay->setRiffView (riffView.get());
        }
        // The lane's own size has not changed, so JUCE would not lay it out by itself and a newly
        // added overlay would keep its empty bounds.
        bendLane->resized();
    }

    // Comes after the swap, because it writes the pitch range into riffView and must reach the new
    // roll. The resized call that follows is needed since a new component has no size yet.
    refreshControls();
    resized();
}

// Copies one way, from the riff to the controls. The sliders and toggles are set without
// notification, since a notification would look like a user's edit and go back through the
// listener callbacks. An index out of range leaves everything as it was.
void ZLRiffViewOverlay::refreshControls()
{
    if (editedRiff >= ZLManager::numRiffs)
        return;

    auto& riff = manager.getRiff (editedRiff);
    auto& dice = riff.getDice();
    const auto window = dice.getPitchRange();
    const auto low = juce::jlimit (0, 127, window.getStart());
    // Both ends are clamped to MIDI notes and the end is never below the start. A stored window of
    // -5 to 60 becomes 0 to 60, for example. The end is itself the highest pitch, as it goes
    // unchanged into the maximum slider, so 127 and not 128 is its limit.
    visibleRange = {low, juce::jmax (low, juce::jlimit (0, 127, window.getEnd()))};

    pitchMinSlider->slider->setValue (visibleRange.getStart(), juce::dontSendNotification);
    pitchMaxSlider->slider->setValue (visibleRange.getEnd(), juce::dontSendNotification);
    pitchRangeLock->setToggleState (dice.getCustomPitchRange(), juce::dontSendNotification);
    pitchInfinityToggle->setToggleState (riff.getPitchInfinity().active, juce::dontSendNotification);
    volumeInfinityToggle->setToggleState (riff.getVolumeInfinity().active, juce::dontSendNotification);
    bendInfinityToggle->setToggleState (riff.getBendInfinity().active, juce::dontSendNotification);
    updateBendShapeButtons (dice.getBendShapes());

    // Both this call and the next depend on the new visibleRange, so they must stay below its
    // assignment.
    updatePitchScrollSlider();
    riffView->setVisiblePitchRange (visibleRange);

    for (auto lane : {InfinityLane::pitch, InfinityLane::volume, InfinityLane::bend})
        refreshInfinitySection (lane);

    // Hands over the edited riff itself, which is how the lanes follow a change of riff despite
    // being built with 0.
    for (auto* lane : {volumeLane.get(), bendLane.get(), stutterLane.get()})
        lane->refreshFromSequencer (&riff);
}

// Updates the loop count only. The on or off toggles are set in refreshControls. editedRiff is not
// checked here, so it must already be valid.
void ZLRiffViewOverlay::refreshInfinitySection (InfinityLane lane)
{
    auto& riff = manager.getRiff (editedRiff);
    const auto settings = lane == InfinityLane::pitch    ? riff.getPitchInfinity()
                          : lane == InfinityLane::volume ? riff.getVolumeInfinity()
                                                         : riff.getBendInfinity();
    const auto controls = controlsOf (lane);
    // The slider limits the value to its range of 1 to 16, so a stored count outside it is shown
    // as the nearest end.
    controls.steps->setValue (settings.passes, juce::dontSendNotification);
    // Repaints the section even when the count is unchanged, a case in which the slider would not
    // redraw by itself.
    controls.section->repaint();
}

// Bundles a lane's controls as plain pointers, so shared code can treat the three lanes alike. The
// members keep ownership, and the pointers are null until createInfinitySection has run for that
// lane.
ZLRiffViewOverlay::InfinityControls ZLRiffViewOverlay::controlsOf (InfinityLane lane)
{
    switch (lane)
    {
        case InfinityLane::pitch:
            return {pitchInfinityToggle.get(), pitchInfinityDec.get(), pitchInfinityInc.get(),
                    pitchInfinitySteps.get(), pitchInfinitySection.get()};
        case InfinityLane::volume:
            return {volumeInfinityToggle.get(), volumeInfinityDec.get(), volumeInfinityInc.get(),
                    volumeInfinitySteps.get(), volumeInfinitySection.get()};
        case InfinityLane::bend:
            // Bend leaves the switch and uses the final return, so the function returns a value on
            // every path.
            break;
    }
    return {bendInfinityToggle.get(), bendInfinityDec.get(), bendInfinityInc.get(), bendInfinitySteps.get(),
            bendInfinitySection.get()};
}
