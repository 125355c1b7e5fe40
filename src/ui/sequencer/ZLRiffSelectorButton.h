#pragma once

#include "engine/ZLManager.h"
#include "ui/sequencer/ZLMidiMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The square button at the left of a riff row: shows the riff number and whether the riff is
    selected; a click adds or removes the riff from the selection, a double click selects only it, and
    a drag out of it carries the riff ("rs" + index) to another row, which swaps the two riffs' MIDI.
    Accepts "rs" and "rd" drags of other riffs. Carries the riff's MIDI meter. Message thread. */
class ZLRiffSelectorButton : public juce::Button,
                             public juce::DragAndDropTarget,
                             private ZLSequencer::Listener,
                             private ZLManager::Listener
{
public:
    ZLRiffSelectorButton (ZLManager& manager, uint8_t riffIndex);
    ~ZLRiffSelectorButton() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    /** The half-transparent picture that follows the pointer while the riff is dragged. */
    juce::Image createDragImage();

    ZLMidiMeter& getMeter() noexcept { return *meter; }
    bool isDragHovering() const noexcept { return dragHover; }

private:
    void enabledChanged (bool enabled) override;
    void meterLevelRaised (uint8_t) override;
    void selectionMaskChanged (uint8_t mask) override;
    bool isRiffInSelection() const noexcept;

    ZLManager& manager;
    ZLSequencer& sequencer;
    uint8_t riff;
    bool dragStarted = false;
    bool dragHover = false;
    std::unique_ptr<ZLMidiMeter> meter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLRiffSelectorButton)
};
