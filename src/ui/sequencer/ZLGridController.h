#pragma once

#include "engine/ZLManager.h"
#include "ui/look/ZLDefaultLAF.h"
#include "ui/sequencer/ZLDragExportButton.h"
#include "ui/widgets/ZLDrawableButton.h"
#include "ui/widgets/ZLLabelledSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The right block of one riff row: halve and double the riff's speed ("0.5x", "2x"), lock it against
    randomisation, export it as a MIDI file (click: save dialog; drag: the file dragged out of the
    program), move it by octaves and clear it. Bound to one riff; it is the look of its buttons.
    Message thread. */
class ZLGridController : public juce::Component,
                         private ZLSequencer::Listener,
                         private ZLManager::Listener,
                         private juce::LookAndFeel_V4,
                         private juce::Slider::Listener
{
public:
    /** The row's export button. */
    class SequencerExportButton : public ZLDragExportButton
    {
    public:
        SequencerExportButton (std::function<void (juce::Component&)> onDragStart, std::function<void()> onClick);
    };

    ZLGridController (uint8_t riffIndex, ZLManager& manager, ZLDefaultLAF* octaveLook);
    ~ZLGridController() override;

    void resized() override;

    /** "riff_" + riff number + "_%Y-%m-%d_%H-%M.mid" at that local time. */
    static juce::String getExportFileName (uint8_t riffIndex, juce::Time time);

    /** Writes the riff's MIDI file to the file from the save dialog (".mid" is given to a name without
        it); a failed write is reported with an "Error" popup and leaves any old file whole. */
    bool exportToFile (const juce::File& target);
    /** Opens the save dialog with the riff's export name. */
    void exportByDialog();
    /** Writes the riff into the program's private temporary folder and drags the file out; nothing is
        dragged when the write fails. */
    void exportByDrag();

    ZLManager& manager;
    const uint8_t riff;
    ZLSequencer& sequencer;
    ZLDefaultLAF* octaveLook;

    std::unique_ptr<juce::TextButton> halfSpeedButton;
    std::unique_ptr<juce::TextButton> doubleSpeedButton;
    std::unique_ptr<SequencerExportButton> exportButton;
    std::unique_ptr<ZLDrawableButton> lockButton;
    std::unique_ptr<ZLLabelledSlider> octaveControl;
    juce::Slider* octaveSlider = nullptr;
    std::unique_ptr<ZLDrawableButton> clearButton;
    std::unique_ptr<juce::FileChooser> fileChooser;

protected:
    /** Hands the written file to the system's drag and drop. */
    virtual void startExternalFileDrag (const juce::File& file);

private:
    void octaveChanged (uint8_t riff, uint8_t octave) override;
    void riffLockChanged (uint8_t riff, bool locked) override;
    void selectionMaskChanged (uint8_t mask) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;

    void applySpeedChange (double factor);
    void showOctave (uint8_t octave);

    std::unique_ptr<juce::Drawable> exportImage, lockImage, clearImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLGridController)
};
