/*
 * Builds six controls for one riff (half speed, double speed, export, octave, lock and clear) and
 * turns their use into calls on the riff and the manager. Changes also come back as notifications,
 * which are filtered by riff and shown without notifying again, so the two directions do not feed
 * each other. The controller serves as look and feel for its own buttons and listens to the riff,
 * the manager and the slider, which fixes the order of its destruction.
 */
#include "ui/sequencer/ZLGridController.h"

#include "app/platform/ZLPlatform.h"
#include "engine/ZLMidiFileExport.h"
#include "ui/editor/ZLMidiMappingPanel.h"
#include "ui/look/ZLFonts.h"
#include "ui/sequencer/ZLMidiExportChooser.h"
#include "ui/sequencer/ZLRiffColours.h"
#include "ui/sequencer/ZLUndoScope.h"
#include "ui/widgets/ZLSignedNumber.h"

namespace
{
constexpr juce::uint32 idleColour = 0xFFA2A7C5;
constexpr juce::uint32 pressedTextColour = 0xFFEEEEEE;
// Percent of the button, shared by the export, lock and clear icons so that they match in size.
constexpr int imageInset = 33;

// The window's size relative to 2048 by 1536, taking the smaller ratio: 1024 by 768 gives 0.5, and
// so does 2048 by 768.
float designScaleOf (const juce::Component& c)
{
    const auto* top = c.getTopLevelComponent();
    return juce::jmin (static_cast<float> (top->getHeight()) / 1536.0f, static_cast<float> (top->getWidth()) / 2048.0f);
}

// The riff keeps its octave as 0 to 4 with 2 as the centre: 0 is -24 semitones, 3 is +12. Values
// above 4 count as 4. sliderValueChanged does the reverse.
int octaveToSemitones (uint8_t octave)
{
    return (juce::jmin<int> (octave, 4) - 2) * 12;
}
} // namespace

ZLGridController::SequencerExportButton::SequencerExportButton (std::function<void (juce::Component&)> onDrag,
                                                                std::function<void()> onClick)
    : ZLDragExportButton ("exportSequencer", juce::DrawableButton::ImageOnButtonBackground, std::move (onDrag),
                          std::move (onClick))
{
}

// Sets every control to the riff's present state first and registers with the riff and manager
// near the end, since their callbacks use the controls without checking for null.
ZLGridController::ZLGridController (uint8_t riffIndex, ZLManager& m, ZLDefaultLAF* look)
    : manager (m), riff (riffIndex), sequencer (m.getRiff (riffIndex)), octaveLook (look)
{
    halfSpeedButton = std::make_unique<juce::TextButton> ("0.5x");
    doubleSpeedButton = std::make_unique<juce::TextButton> ("2x");
    for (auto* b : {halfSpeedButton.get(), doubleSpeedButton.get()})
    {
        b->setColour (juce::TextButton::textColourOffId, juce::Colour (idleColour));
        b->setColour (juce::TextButton::textColourOnId, juce::Colour (pressedTextColour));
        b->setLookAndFeel (this);
        addAndMakeVisible (*b);
    }
    halfSpeedButton->setTooltip ("Expand notes (0.5x speed)");
    doubleSpeedButton->setTooltip ("Compress notes (2x speed)");
    halfSpeedButton->onClick = [this] { applySpeedChange (0.5); };
    doubleSpeedButton->onClick = [this] { applySpeedChange (2.0); };

    exportImage = ZL::makeRecolouredImage ("export", juce::Colour (idleColour));
    exportButton = std::make_unique<SequencerExportButton> ([this] (juce::Component&) { exportByDrag(); },
                                                            [this] { exportByDialog(); });
    exportButton->setImages (exportImage.get(), nullptr, ZL::findCachedImage ("exportActive"));
    exportButton->setLookAndFeel (this);
    exportButton->imageInsetPercent = imageInset;
    exportButton->setTooltip ("Click to export MIDI. Drag outside the plugin to drop MIDI into your DAW, or drag onto "
                              "another track to copy MIDI only and keep that track's active blocks.");
    addAndMakeVisible (*exportButton);

    lockImage = ZL::makeRecolouredImage ("sequencerLockInactive", juce::Colour (idleColour));
    auto* lockActive = ZL::findCachedImage ("sequencerLockActive");
    lockButton = std::make_unique<ZLDrawableButton> ("riffLock", juce::DrawableButton::ImageOnButtonBackground);
    // The pictures run normal, over, down, disabled, then the same for the toggled state. A
    // pressed or locked button shows the active picture.
    lockButton->setImages (lockImage.get(), nullptr, lockActive, nullptr, lockActive, lockActive, lockActive);
    lockButton->setClickingTogglesState (true);
    // Without notification, so that showing the present state does not count as a click.
    lockButton->setToggleState (sequencer.locked, juce::dontSendNotification);
    lockButton->setLookAndFeel (this);
    lockButton->setTooltip ("Lock this sequencer from randomization");
    lockButton->imageInsetPercent = imageInset;
    // The riff's lock is no undo step; its notification keeps the button in step with other changes.
    lockButton->onClick = [this] { sequencer.setLocked (lockButton->getToggleState()); };
    addAndMakeVisible (*lockButton);

    octaveControl = std::make_unique<ZLLabelledSlider> ("", [] (int v) { return formatSignedInt (v); });
    if (octaveLook != nullptr)
        octaveControl->setLookAndFeel (octaveLook);
    // A plain pointer into octaveControl, which owns the slider; it is valid only as long as that
    // control.
    octaveSlider = octaveControl->slider.get();
    // Whole octaves only: -24, -12, 0, 12 and 24.
    octaveSlider->setRange (-24.0, 24.0, 12.0);
    octaveSlider->setDoubleClickReturnValue (true, 0.0);
    octaveSlider->setNumDecimalPlacesToDisplay (0);
    octaveSlider->setTooltip ("Move your riff up to +/-24 semitones Up or Down.");
    // Set before the listener is added, so building the view writes nothing back to the riff.
    octaveSlider->setValue (octaveToSemitones (sequencer.getOctave()), juce::dontSendNotification);
    octaveSlider->addListener (this);
    addAndMakeVisible (*octaveControl);

    clearImage = ZL::makeRecolouredImage ("sequencerClearInactive", juce::Colour (idleColour));
    auto* clearActive = ZL::findCachedImage ("sequencerClearActive");
    clearButton = std::make_unique<ZLDrawableButton> ("clearSequencer", juce::DrawableButton::ImageOnButtonBackground);
    clearButton->setImages (clearImage.get(), nullptr, clearActive, nullptr, clearActive, clearActive, clearActive);
    clearButton->setLookAndFeel (this);
    clearButton->imageInsetPercent = imageInset;
    clearButton->setTooltip ("Clear sequencer and enable all blocks");
    clearButton->onClick = [this]
    {
        ZLUndoScope undo (manager);
        sequencer.clearSequence();
    };
    addAndMakeVisible (*clearButton);

    // Pairs each control with the action name from which its command id for this riff is made.
    const std::pair<const char*, juce::Component*> boxes[] = {{"speed-half", halfSpeedButton.get()},
                                                              {"speed-double", doubleSpeedButton.get()},
                                                              {"export", exportButton.get()},
                                                              {"octave", octaveControl.get()},
                                                              {"lock", lockButton.get()},
                                                              {"clear", clearButton.get()}};
    for (const auto& [action, control] : boxes)
        ZLMidiMappingPanel::addMappingBox (riffCommandId (riff, action), control);

    sequencer.addListener (this);
    manager.addListener (this);
    octaveControl->backgroundColour = juce::Colours::transparentBlack;
}

ZLGridController::~ZLGridController()
{
    // Callbacks stop before anything is destroyed, because they reach into the controls.
    manager.removeListener (this);
    sequencer.removeListener (this);
    // Must come before octaveControl goes, which takes the slider with it.
    octaveSlider->removeListener (this);

    // The buttons use this controller as their look: they go before it does.
    clearButton.reset();
    octaveControl.reset();
    lockButton.reset();
    exportButton.reset();
    doubleSpeedButton.reset();
    halfSpeedButton.reset();
    fileChooser.reset();
}

// The number in the name counts from 1, so riff 0 becomes "riff_1_". The time goes down to the
// minute, so two exports of a riff within one minute get the same name.
juce::String ZLGridController::getExportFileName (uint8_t riffIndex, juce::Time time)
{
    return time.formatted ("riff_" + juce::String (riffIndex + 1) + "_%Y-%m-%d_%H-%M.mid");
}

// Shared by the dialog and the drag, so a failure is reported the same way in both. The result
// tells the caller whether a file can be used.
bool ZLGridController::exportToFile (const juce::File& target)
{
    if (manager.exportRiffToMidiFile (target, riff))
        return true;

    manager.addPopupMessage (ZLPopupType::midiExportFailed, ZL::getMidiExportFile (target).getFullPathName(), {});
    return false;
}

void ZLGridController::exportByDialog()
{
    // The chooser may answer after the controller is gone; the export then returns false instead
    // of touching it.
    juce::Component::SafePointer<ZLGridController> safeThis (this);
    ZL::exportMidiFile (*this, "Export sequencer as MIDI", getExportFileName (riff, juce::Time::getCurrentTime()),
                        [safeThis] (const juce::File& file)
                        { return safeThis != nullptr && safeThis->exportToFile (file); },
                        fileChooser);
}

void ZLGridController::exportByDrag()
{
    const auto target =
        ZLPlatform::getTemporaryFolder().getChildFile (getExportFileName (riff, juce::Time::getCurrentTime()));
    // The file is written before the drag begins, as the receiving program needs one that exists.
    // A failed export starts no drag.
    if (exportToFile (target))
        startExternalFileDrag (ZL::getMidiExportFile (target));
}

void ZLGridController::startExternalFileDrag (const juce::File& file)
{
    // The true lets the receiver move the file instead of copying it.
    juce::DragAndDropContainer::performExternalDragDropOfFiles ({file.getFullPathName()}, true);
}

void ZLGridController::applySpeedChange (double factor)
{
    // Each click has an undo scope of its own. The factor is the playing speed: 0.5 spreads the
    // notes out, 2 packs them together.
    ZLUndoScope undo (manager);
    sequencer.applySpeedChange (factor);
}

void ZLGridController::resized()
{
    juce::Grid grid;
    using Track = juce::Grid::TrackInfo;
    grid.templateColumns = {Track (juce::Grid::Fr (1)), Track (juce::Grid::Fr (1)), Track (juce::Grid::Fr (1))};
    grid.templateRows = {Track (juce::Grid::Fr (1)), Track (juce::Grid::Fr (1))};
    grid.columnGap = juce::Grid::Px (1);
    grid.rowGap = juce::Grid::Px (1);
    // Filled row by row: half speed, lock and export above; double speed, octave and clear below.
    grid.items = {juce::GridItem (*halfSpeedButton), juce::GridItem (*lockButton),    juce::GridItem (*exportButton),
                  juce::GridItem (*doubleSpeedButton), juce::GridItem (*octaveControl), juce::GridItem (*clearButton)};
    grid.performLayout (getLocalBounds());

    // The shifts follow the layout, which sets every position anew, so they do not add up over
    // repeated resizes. In a window of 2048 by 1536 the left column moves 9 pixels and the middle
    // one 3.
    const auto s = designScaleOf (*this);
    const int speedShift = juce::roundToInt (9.0f * s);
    const int middleShift = juce::roundToInt (3.0f * s);
    for (auto* c : {static_cast<juce::Component*> (halfSpeedButton.get()), static_cast<juce::Component*> (doubleSpeedButton.get())})
        c->setTopLeftPosition (c->getX() + speedShift, c->getY());
    for (auto* c : {static_cast<juce::Component*> (lockButton.get()), static_cast<juce::Component*> (octaveControl.get())})
        c->setTopLeftPosition (c->getX() + middleShift, c->getY());
}

// Called by JUCE for the two speed buttons, whose look is this controller. The font follows the
// button's height: 50 pixels give 12.1.
void ZLGridController::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    const bool on = button.getToggleState() || down;
    g.setColour (button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
    g.setFont (ZLFonts::getMainFont (static_cast<float> (button.getHeight()) * 24.2f / 100.0f, 0.1f));
    g.drawFittedText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1, 1.0f);
}

void ZLGridController::showOctave (uint8_t octave)
{
    // A notification here would reach sliderValueChanged and write the value back to the riff
    // within another undo scope.
    octaveSlider->setValue (octaveToSemitones (octave), juce::dontSendNotification);
}

void ZLGridController::octaveChanged (uint8_t r, uint8_t octave)
{
    // The notification names its riff; those for other riffs must not move this slider.
    if (r == riff)
        showOctave (octave);
}

void ZLGridController::riffLockChanged (uint8_t r, bool locked)
{
    if (r == riff)
        lockButton->setToggleState (locked, juce::dontSendNotification);
}

void ZLGridController::selectionMaskChanged (uint8_t)
{
    for (auto* c : {static_cast<juce::Component*> (halfSpeedButton.get()), static_cast<juce::Component*> (doubleSpeedButton.get()),
                    static_cast<juce::Component*> (exportButton.get()), static_cast<juce::Component*> (lockButton.get()),
                    static_cast<juce::Component*> (clearButton.get())})
        c->repaint();
    octaveControl->backgroundColour = juce::Colours::transparentBlack;
}

void ZLGridController::sliderValueChanged (juce::Slider* slider)
{
    if (slider != octaveSlider)
        return;

    const int v = juce::roundToInt (slider->getValue());
    // Maps the slider back to 0 to 4: -24 gives 0, 0 gives 2 and +12 gives 36 / 12 = 3.
    const auto octave = static_cast<uint8_t> (juce::jlimit (0, 4, (v + 24) / 12));
    ZLUndoScope undo (manager);
    sequencer.setOctave (octave, true);
}

void ZLGridController::sliderDragStarted (juce::Slider* slider)
{
    // One drag can pass through several octaves. The transaction opened here stays open until
    // sliderDragEnded, so the two must keep the same condition to remain paired.
    if (slider == octaveSlider)
        manager.beginUndoTransaction();
}

void ZLGridController::sliderDragEnded (juce::Slider* slider)
{
    if (slider == octaveSlider)
        manager.endUndoTransaction();
}
