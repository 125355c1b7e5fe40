#pragma once

#include "engine/ZLManager.h"
#include "midi/ZLMidiMapping.h"
#include "sequencer/ZLPitchShape.h"
#include "ui/riffeditor/BendShapeButtonLAF.h"
#include "ui/riffeditor/InfinityButtonLAF.h"
#include "ui/riffeditor/InfinityContainer.h"
#include "ui/riffeditor/InfinityNumberSliderLAF.h"
#include "ui/riffeditor/InfinityStepsSlider.h"
#include "ui/riffeditor/RecolouredImageButton.h"
#include "ui/riffeditor/RepeatTextButton.h"
#include "ui/riffeditor/RiffSelectorLAF.h"
#include "ui/riffeditor/RoundButtonLAF.h"
#include "ui/riffeditor/RoundedBackgroundContainer.h"
#include "ui/riffeditor/SideButtonLAF.h"
#include "ui/riffeditor/SquareBendShapeSelector.h"
#include "ui/riffeditor/WheelPassthrough.h"
#include "ui/riffeditor/ZLIncDecButtons.h"
#include "ui/riffeditor/ZLPitchScrollSliderLAF.h"
#include "ui/riffeditor/ZLUnitLanesContainer.h"
#include "ui/widgets/ZLUnitSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <bitset>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class ZLMidiMappingBox;
class ZLRiffView;
class ZLUnitLane;

/** The riff editor: the piano roll of one riff over the sequencer panel, with its top bar (riff chooser,
    pitch-range lock, dice, the three lanes' infinity settings, the global volume nudge, the bend shapes and
    the close button), the left column (FIT, transpose and shift, pitch zoom and scroll) and the three
    articulation lanes below. Most controls write the same setting into all six riffs. The editor builds one,
    keeps it hidden while closed and switches its MIDI-learn boxes. Message thread.
*/
class ZLRiffViewOverlay : public juce::Component,
                          public juce::DragAndDropContainer,
                          private ZLSequencer::Listener,
                          private ZLDice::Listener,
                          private juce::Slider::Listener,
                          private juce::Button::Listener,
                          private ZLIncDecButtons::Listener,
                          private ZLMidiMapping::Listener
{
public:
    explicit ZLRiffViewOverlay (ZLManager& manager);
    ~ZLRiffViewOverlay() override;

    /** Called by the close button. */
    std::function<void()> onClose;

    void setVisible (bool shouldBeVisible) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Shows another riff in a new piano roll. */
    void setEditedRiff (uint8_t riff);
    uint8_t getEditedRiff() const noexcept { return editedRiff; }
    /** Reads the edited riff's settings into every control. */
    void refreshControls();

    /** Shows or hides the MIDI-learn boxes; hiding ends learning. */
    void setMidiLearnActive (bool active);
    bool isMidiLearnActive() const noexcept { return midiLearnActive; }
    /** Creates the boxes once (the constructor calls it). */
    void setupMidiMappingBoxes();
    /** Places every box over its control. */
    void layoutMappingBoxes();

    /** Gives the visible pitch range to all six riffs' generation, fixing their pitch windows. */
    void applyVisiblePitchRangeToGeneration();
    /** Narrows (-1) or widens (+1) the visible range by one pitch at each end. */
    void zoomPitchRange (int direction);
    /** The random button: regenerates the selected and linked riffs and the three lanes, one undo step. */
    void triggerGlobalDice();
    /** The remix button: the same in remix mode, then the dice mode as it was. */
    void triggerRemixDice();

    juce::Range<int> getVisiblePitchRange() const noexcept { return visibleRange; }
    ZLRiffView& getRiffView() noexcept { return *riffView; }
    /** Every MIDI-learn box with its command. */
    const std::multimap<ZLMidiCommandId, ZLMidiMappingBox*>& getMappingBoxes() const noexcept { return mappingBoxes; }
    juce::Rectangle<int> getTopBarArea() const noexcept { return topBarArea; }
    juce::Rectangle<int> getLeftColumnArea() const noexcept { return leftColumnArea; }
    juce::Rectangle<int> getLanesArea() const noexcept { return lanesArea; }

    static constexpr juce::uint32 backgroundColour = 0xFF252835;
    static constexpr juce::uint32 barColour = 0xFF2F3241;
    static constexpr juce::uint32 stackColour = 0xFF383B4F;

    // The controls, in the order the overlay creates them.
    std::unique_ptr<ZLUnitSlider> pitchMinSlider;
    std::unique_ptr<ZLUnitSlider> pitchMaxSlider;
    std::unique_ptr<RoundedBackgroundContainer> pitchMinContainer;
    std::unique_ptr<RoundedBackgroundContainer> pitchMaxContainer;
    std::unique_ptr<juce::Label> pitchLabel;
    std::unique_ptr<RecolouredImageButton> pitchInfinityToggle;
    std::unique_ptr<ZLDrawableButton> pitchInfinityDec;
    std::unique_ptr<ZLDrawableButton> pitchInfinityInc;
    std::unique_ptr<InfinityStepsSlider> pitchInfinitySteps;
    std::unique_ptr<InfinityContainer> pitchInfinitySection;
    std::unique_ptr<ZLIncDecButtons> volumeNudge;
    std::unique_ptr<juce::Label> volumeLabel;
    std::unique_ptr<RecolouredImageButton> volumeInfinityToggle;
    std::unique_ptr<ZLDrawableButton> volumeInfinityDec;
    std::unique_ptr<ZLDrawableButton> volumeInfinityInc;
    std::unique_ptr<InfinityStepsSlider> volumeInfinitySteps;
    std::unique_ptr<InfinityContainer> volumeInfinitySection;
    std::unique_ptr<BendShapeButtonLAF<std::array<ZLPitchShape, 13>>> bendShapeLook;
    std::unique_ptr<SquareBendShapeSelector> bendShapeSelector;
    std::unique_ptr<juce::Label> bendLabel;
    std::unique_ptr<RecolouredImageButton> bendInfinityToggle;
    std::unique_ptr<ZLDrawableButton> bendInfinityDec;
    std::unique_ptr<ZLDrawableButton> bendInfinityInc;
    std::unique_ptr<InfinityStepsSlider> bendInfinitySteps;
    std::unique_ptr<InfinityContainer> bendInfinitySection;
    std::unique_ptr<juce::ComboBox> riffChooser;
    std::unique_ptr<RiffSelectorLAF> riffChooserLook;
    std::unique_ptr<RecolouredImageButton> randomButton;
    std::unique_ptr<RecolouredImageButton> remixButton;
    std::unique_ptr<juce::TextButton> pitchRangeLock;
    std::unique_ptr<ZLDrawableButton> closeButton;
    std::unique_ptr<juce::Slider> pitchScrollSlider;
    std::unique_ptr<ZLPitchScrollSliderLAF> pitchScrollLook;
    std::unique_ptr<RepeatTextButton> zoomInButton;
    std::unique_ptr<RepeatTextButton> zoomOutButton;
    std::unique_ptr<SideButtonLAF> sideButtonLook;
    std::unique_ptr<RoundButtonLAF> roundButtonLook;
    std::unique_ptr<juce::TextButton> foldButton;
    std::unique_ptr<juce::TextButton> fitButton;
    std::unique_ptr<juce::TextButton> showScaleButton;
    std::unique_ptr<RecolouredImageButton> transposeUpButton;
    std::unique_ptr<RecolouredImageButton> shiftRightButton;
    std::unique_ptr<RecolouredImageButton> shiftLeftButton;
    std::unique_ptr<RecolouredImageButton> transposeDownButton;
    std::unique_ptr<ZLUnitLane> volumeLane;
    std::unique_ptr<ZLUnitLane> bendLane;
    std::unique_ptr<ZLUnitLane> stutterLane;

private:
    /** The controls of one lane's infinity section. */
    struct InfinityControls
    {
        RecolouredImageButton* toggle;
        ZLDrawableButton* dec;
        ZLDrawableButton* inc;
        InfinityStepsSlider* steps;
        InfinityContainer* section;
    };

    enum class InfinityLane
    {
        pitch,
        volume,
        bend
    };

    // construction
    void createLabels();
    void createPitchRangeSliders();
    void createInfinitySection (InfinityLane lane);
    void createBendShapeButtons();
    void createRiffChooser();
    void createSideControls();
    void createRiffView();
    void createLanes();
    void addMappingBox (ZLMidiCommandId id, juce::Component* control);

    // controls
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void incDecStepped (ZLIncDecButtons* buttons, int delta) override;
    void incDecGestureStarted() override;
    void incDecGestureEnded() override;
    void pitchRangeSliderMoved (bool maximumMoved);
    void pitchScrollMoved();
    void updatePitchScrollSlider();
    void showVisibleRange();
    void setPitchRangeLocked (bool locked);
    void setLaneInfinityActive (InfinityLane lane, bool active);
    void setLaneInfinitySteps (InfinityLane lane, int steps);
    void stepInfinityCount (InfinityLane lane, int delta);
    void transposeRiffs (int semitones);
    void shiftRiffs (int direction);
    void foldRiffs (bool folded);
    void fitRiffsToScale();
    void showScaleInRiffs (bool show);
    void toggleBendShape (int index);
    void updateBendShapeButtons (std::bitset<13> shapes);
    void regenerateRiffsAndLanes();
    InfinityControls controlsOf (InfinityLane lane);
    void refreshInfinitySection (InfinityLane lane);

    // ZLSequencer::Listener (riff 1)
    void stepsChanged() override;
    void gategridChanged (uint8_t) override;
    void volumeInfinityActiveChanged (uint8_t, bool) override;
    void volumeInfinityStepsChanged (uint8_t, uint8_t) override;
    void volumeInfinityCounterChanged (uint8_t, uint8_t) override;
    void pitchInfinityActiveChanged (uint8_t, bool) override;
    void pitchInfinityStepsChanged (uint8_t, uint8_t) override;
    void pitchInfinityCounterChanged (uint8_t, uint8_t) override;
    void bendInfinityActiveChanged (uint8_t, bool) override;
    void bendInfinityStepsChanged (uint8_t, uint8_t) override;
    void bendInfinityCounterChanged (uint8_t, uint8_t) override;
    void ownVelocitiesChanged (uint8_t, bool) override;
    void densityBypassChanged (uint8_t, bool) override;
    void bendBypassChanged (uint8_t, bool) override;
    // ZLDice::Listener (all six)
    void customPitchRangeChanged (uint8_t riff, bool on) override;
    void pitchRangeChanged (uint8_t riff, const juce::Range<int>& range) override;
    void volumeRangeChanged (uint8_t riff, const juce::Range<int>&) override;
    void volumeFullRangeChanged (uint8_t riff, bool) override;
    void densityRangeChanged (uint8_t riff, const juce::Range<int>&) override;
    void densityNoteAmountChanged (uint8_t riff, uint8_t) override;
    void bendRangeChanged (uint8_t riff, const juce::Range<int>&) override;
    void bendNoteAmountChanged (uint8_t riff, uint8_t) override;
    // ZLMidiMapping::Listener
    void mappingChanged (ZLMidiCommandId id) override;
    void midiMapUpdated() override;

    ZLManager& manager;
    uint8_t editedRiff = 0;
    juce::Rectangle<int> topBarArea, leftColumnArea, lanesArea;

    std::unique_ptr<ZLRiffView> riffView;
    juce::Range<int> visibleRange{48, 84};
    std::unique_ptr<InfinityNumberSliderLAF> infinityNumberLook;
    std::unique_ptr<InfinityButtonLAF> infinityButtonLook;
    std::unique_ptr<InfinityButtonLAF> infinityButtonLookBend;
    std::unique_ptr<WheelPassthrough> wheelPassthrough;
    std::unique_ptr<ZLUnitLanesContainer> lanesContainer;
    bool midiLearnActive = false;
    std::multimap<ZLMidiCommandId, ZLMidiMappingBox*> mappingBoxes;
    std::vector<std::unique_ptr<ZLMidiMappingBox>> ownedMappingBoxes;
    float margin = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLRiffViewOverlay)
};
