#pragma once

#include "engine/ZLManager.h"
#include "ui/look/ZLDefaultLAF.h"
#include "ui/sequencer/ExportAllButtonLAF.h"
#include "ui/sequencer/GategridDivisionSlider.h"
#include "ui/sequencer/GategridLengthTextControl.h"
#include "ui/sequencer/GategridRandomButtonLAF.h"
#include "ui/sequencer/GategridRateComboLAF.h"
#include "ui/sequencer/GategridShiftControl.h"
#include "ui/sequencer/GategridValueSliderLAF.h"
#include "ui/sequencer/LinkRandomizersButtonLAF.h"
#include "ui/sequencer/OctaveValueSlider.h"
#include "ui/sequencer/PitchRangeLockButtonLAF.h"
#include "ui/sequencer/RootScaleLAF.h"
#include "ui/sequencer/SequencerTextButtonLAF.h"
#include "ui/sequencer/ZLDragExportButton.h"
#include "ui/sequencer/ZLFillAmountSliderControl.h"
#include "ui/sequencer/ZLGategridView.h"
#include "ui/sequencer/ZLGridController.h"
#include "ui/sequencer/ZLInfinityController.h"
#include "ui/sequencer/ZLRiffController.h"
#include "ui/sequencer/ZLScalePopup.h"
#include "ui/widgets/ZLCachedLayer.h"
#include "ui/widgets/ZLDualButtonControl.h"
#include "ui/widgets/ZLPitchRangeMatrixControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

/** The centre panel of the main window: the six riff rows (riff controller, gate grid and grid
    controller each), the top row of riff-generation controls and the strip of gate-grid controls
    between them. It shows the selected riff and the manager's shared values, turns every gesture into
    a manager or riff operation, and is the drag-and-drop container of its rows. Message thread. */
class ZLSequencerPanel : public juce::Component,
                         public juce::DragAndDropContainer,
                         private ZLManager::Listener,
                         private ZLSequencer::Listener,
                         private ZLDice::Listener,
                         private ZLScale::Listener,
                         private juce::ComboBox::Listener,
                         private juce::Slider::Listener,
                         private juce::Button::Listener,
                         private ZLInfinityController::Listener
{
public:
    ZLSequencerPanel (ZLManager& manager, ZLDefaultLAF& lookAndFeel);
    ~ZLSequencerPanel() override;

    /** Copies the background layer, drawn again only when the layout changes; nothing when the parent draws
        the background. */
    void paint (juce::Graphics& g) override;
    /** What the panel draws behind its children: the frame of the gate grids, their shadows, the strip with
        its slots and the top row's dividers. */
    void paintBackground (juce::Graphics& g);
    /** Everything the background is drawn from: the layout's areas and whether there are blocks. */
    std::vector<float> getBackgroundKey() const;
    /** The editor draws the background into its own layer, under everything it covers, which saves blending
        a second layer over the first at every paint. */
    void setBackgroundDrawnByParent (bool drawnByParent) noexcept { backgroundDrawnByParent = drawnByParent; }
    /** How often the background was drawn into the panel's own layer so far (it is copied the other times). */
    int getBackgroundDrawCount() const noexcept { return backgroundLayer.getDrawCount(); }
    void resized() override;
    /** Every press in the program: a click outside the open scale popup and its "SCALE" button closes it. */
    void mouseDown (const juce::MouseEvent& e) override;

    /** "kestro_all_riffs_<date>_<hour>-<minute>.mid" at the given local time. */
    static juce::String getExportAllFileName (juce::Time time);
    /** Writes all riffs into one MIDI file ("mid" appended when missing); a failure shows the export
        error popup and keeps any old file. */
    bool exportAllToFile (const juce::File& target);
    /** The export-all button's click: a save dialog with the dated name filled in. */
    void exportAllRiffsWithDialog();
    /** The export-all button's drag: writes into the program's private temporary folder and drags the
        file out of the program. */
    void exportAllRiffsByDrag (juce::Component& button);

    /** Sets every riff's step range to the blocks [first, end) of the gate grid, as one undo step. */
    void applyGategridBlockPlaybackRange (int firstBlock, int endBlock);

    ZLManager& manager;
    ZLDefaultLAF& laf;

    // Looks, built on the editor's shared font scale.
    std::unique_ptr<RootScaleLAF> rootScaleLook;
    std::unique_ptr<SequencerTextButtonLAF> buttonLookRound, buttonLookLeft, buttonLookRight, smallButtonLookLeft,
        smallButtonLookRight;

    // The top row.
    std::unique_ptr<juce::ComboBox> rootBox;
    std::unique_ptr<juce::TextButton> scaleButton;
    std::unique_ptr<juce::Slider> swingSlider;
    std::unique_ptr<ZLInfinityController> riffInfinity;
    std::unique_ptr<ZLPitchRangeMatrixControl> pitchRange;
    juce::Slider* pitchStartSlider = nullptr;
    juce::Slider* pitchEndSlider = nullptr;
    std::unique_ptr<juce::TextButton> pitchLockButton;
    std::unique_ptr<ZLScalePopup> scalePopup;
    std::unique_ptr<OctaveValueSlider> octaveSlider;
    std::unique_ptr<ZLFillAmountSliderControl> fillControl;
    juce::Slider* fillSlider = nullptr;
    juce::Button* fillLinkButton = nullptr;
    std::unique_ptr<juce::TextButton> octaveRandomButton;
    std::unique_ptr<juce::TextButton> octaveResetButton;
    std::unique_ptr<ZLDualButtonControl> sequenceShift;

    // The strip of gate-grid controls.
    std::unique_ptr<juce::TextButton> blockRandomButton;
    std::unique_ptr<GategridDivisionSlider> divisionSlider;
    std::unique_ptr<juce::TextButton> monoPolyButton;
    std::unique_ptr<juce::TextButton> complexityButton;
    std::unique_ptr<juce::Label> rateLabel;
    std::unique_ptr<juce::ComboBox> rateBox;
    std::unique_ptr<GategridShiftControl> blockShift;
    std::unique_ptr<juce::TextButton> lockButton;
    std::unique_ptr<juce::TextButton> lockResetButton;
    std::unique_ptr<juce::TextButton> randomLinkButton;
    std::unique_ptr<ZLInfinityController> gategridInfinity;
    std::unique_ptr<ZLDragExportButton> exportAllButton;
    std::unique_ptr<juce::FileChooser> exportChooser;
    std::unique_ptr<GategridLengthTextControl> rangeText;

    std::unique_ptr<GategridValueSliderLAF> gategridValueSliderLook;
    std::unique_ptr<GategridRandomButtonLAF> gategridRandomButtonLook;
    std::unique_ptr<GategridRateComboLAF> gategridRateComboLook;
    std::unique_ptr<LinkRandomizersButtonLAF> linkRandomizersLook;
    std::unique_ptr<PitchRangeLockButtonLAF> pitchRangeLockLook;
    std::unique_ptr<ExportAllButtonLAF> exportAllLook;

    // What the layout keeps for painting, in panel pixels.
    std::array<juce::Rectangle<int>, 4> topSections;
    juce::Rectangle<int> middleSections;
    juce::Rectangle<int> topFrame;
    juce::Rectangle<float> innerTopFrame;
    juce::Rectangle<float> strip;
    juce::Rectangle<float> rateSlot;
    /** How far the panel reaches up into the control strip above it; set by the editor. */
    int topOverlap = 0;
    /** A click on a gate block locks or unlocks it instead of switching it. */
    bool blockLockMode = false;

    /** Areas the editor paints behind the panel, in the panel's coordinates: the top row's frame and
        its raised inner part; empty until the gate grids have a size. */
    juce::Rectangle<int> backgroundArea;
    juce::Rectangle<int> raisedArea;
    /** Asks the editor to open the riff editor for a riff. */
    std::function<void (uint8_t)> onEditRiff;

    // The riff rows, index = riff.
    std::array<ZLGategridView*, ZLManager::numRiffs> gategridViews{};
    std::array<ZLRiffController*, ZLManager::numRiffs> riffControllers{};
    std::array<ZLGridController*, ZLManager::numRiffs> gridControllers{};

private:
    // Model notifications.
    void selectedRiffChanged (uint8_t riff) override;
    void selectionMaskChanged (uint8_t mask) override;
    void scalesChanged() override;
    void gategridBlockCountChanged (uint8_t count) override;
    void gategridModeChanged (ZLManager::GategridMode mode) override;
    void gategridComplexityChanged (ZLManager::GategridComplexity complexity) override;
    void gategridInfinityStateChanged (ZLInfinityMode mode, uint8_t counter, bool active) override;
    void gategridInfinityProgressChanged (uint8_t progress) override;
    void gategridInfinityRateChanged (uint8_t rate) override;
    void riffInfinityStateChanged (ZLInfinityMode mode, uint8_t counter, bool active) override;
    void riffInfinityProgressChanged (uint8_t progress) override;
    void octaveShiftChanged (uint8_t index) override;
    void randomLinkChanged (bool on) override;
    void rootGhostFillChanged (bool on) override;

    void stepRangeChanged (uint8_t riff, const ZLSequencerRange& range) override;
    void noteLengthChanged (uint8_t riff, ZLNoteLength length) override;
    void shuffleChanged (uint8_t riff, uint8_t amount) override;
    void infinityModeChanged (uint8_t riff, ZLInfinityMode mode) override;
    void infinityCounterChanged (uint8_t riff, uint8_t passes) override;
    void infinityActiveChanged (uint8_t riff, bool active) override;
    void infinityPassChanged (uint8_t riff, uint8_t pass) override;

    void customPitchRangeChanged (uint8_t riff, bool custom) override;
    void pitchRangeChanged (uint8_t riff, const juce::Range<int>& range) override;
    void rootGhostFillChanged (uint8_t riff, uint8_t amount) override;
    void bypassArticulationChanged (uint8_t riff, bool bypass) override;

    void scaleRootChanged (uint8_t riff, uint8_t root) override;
    void scaleTypeChanged (uint8_t riff, uint8_t type) override;

    // Gestures.
    void comboBoxChanged (juce::ComboBox* box) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void infinityGestureStarted (ZLInfinityController* controller) override;
    void infinityStateChanged (ZLInfinityController* controller, ZLInfinityMode mode, int loopCount, bool active) override;
    void infinityGestureEnded (ZLInfinityController* controller) override;

    void pitchRangeMoved (juce::Slider* moved);
    void shiftSequence (int direction);
    void randomizeBlocks();
    void switchGategridMode();
    void cycleComplexity();
    void shiftBlocks (int direction);
    void scaleButtonClicked();
    void lockModeClicked();
    void resetBlockLocks();
    void fillMoved (int value);
    void octaveMoved (int value);
    void randomizeOctaves();
    void resetOctaves();

    // Refreshes from the model; none of them calls back into it.
    bool isSelected (uint8_t riff) const noexcept { return riff == manager.getSelectedRiff(); }
    ZLSequencer* getSelectedSequencer() const noexcept;
    void showRiff (ZLSequencer* riff);
    void showDiceValues (ZLSequencer* riff);
    void refreshPitchRangeDisplay();
    void refreshScaleName (uint16_t scaleType);
    void showOctaveShift (uint8_t octaveIndex);
    void refreshGategridControls();
    void showRiffInfinity (ZLSequencer& riff);

    // Layout.
    void layoutTopRow (juce::Rectangle<int> area);
    float getDesignScale() const;

    void buildTopRow();
    void buildStrip();
    /** Lays a MIDI-learn box over each learnable control of the two rows, in the commands' order. */
    void registerLearnableControls();
    void buildRows();

    /** The pitch range control moves its sliders without drag notifications: its mouse gesture is the
        drag that makes one undo step. */
    struct PitchDragUndo : juce::MouseListener
    {
        explicit PitchDragUndo (ZLManager& m) : manager (m) {}
        void mouseDown (const juce::MouseEvent&) override { manager.beginUndoTransaction(); }
        void mouseUp (const juce::MouseEvent&) override { manager.endUndoTransaction(); }
        ZLManager& manager;
    };
    std::unique_ptr<PitchDragUndo> pitchDragUndo;
    ZLCachedLayer<std::vector<float>> backgroundLayer{juce::Image::ARGB};
    bool backgroundDrawnByParent = false;

    std::array<std::unique_ptr<ZLGategridView>, ZLManager::numRiffs> ownedGategridViews;
    std::array<std::unique_ptr<ZLRiffController>, ZLManager::numRiffs> ownedRiffControllers;
    std::array<std::unique_ptr<ZLGridController>, ZLManager::numRiffs> ownedGridControllers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLSequencerPanel)
};
