#pragma once

#include "engine/ZLManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class ZLRiffView;

/** The step area of the BEND lane: the manager's shared bends, each as a range editor over a shape editor
    placed on the steps the bend covers (the x positions come from the piano roll's step columns). A bend is
    made by dropping a bend-shape button on the lane, moved or resized by dragging its shape editor, and
    changed or deleted in its editors; every change goes through the manager. Message thread. */
class ZLSequencerPitchBendOverlay : public juce::Component,
                                   private ZLSequencer::Listener,
                                   private ZLManager::Listener,
                                   public juce::DragAndDropTarget
{
public:
    class BendRangeEditor;
    class BendShapeEditor;

    /** The running mouse edit of a bend. */
    enum EditMode
    {
        noEdit = 0,
        moveStart = 1,
        moveEnd = 2,
        moveWhole = 3
    };

    /** One pair per possible bend and a spare for the drop preview and the edited bend. */
    static constexpr size_t numPairs = 129;
    static constexpr juce::uint32 tintColour = 0x4062D692;

    ZLSequencerPitchBendOverlay (ZLRiffView* riffView, ZLManager& manager, uint8_t riffIndex);
    ~ZLSequencerPitchBendOverlay() override;

    /** Points the overlay at another piano roll (the overlay replaces the piano roll per edited riff). */
    void setRiffView (ZLRiffView* view);
    ZLRiffView* getRiffView() const noexcept { return riffView; }

    BendRangeEditor& getRangeEditor (size_t pair) { return *rangeEditors[pair]; }
    BendShapeEditor& getShapeEditor (size_t pair) { return *shapeEditors[pair]; }
    int getEditMode() const noexcept { return editMode; }

    /** The trailing decimal number of a drag description ("bend shape 7" gives 7; a "-" right before the
        digits makes it negative; no digits give 0). */
    static int trailingNumber (const juce::String& description);
    /** The range a dropped bend gets from the riff's dice bend range: one above its low end unless the
        range is a single value. */
    int dropRangeFor() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    static constexpr juce::uint32 evenStepColour = 0xFF2E3142;
    static constexpr juce::uint32 oddStepColour = 0xFF343648;
    static constexpr juce::uint32 separatorColour = 0xFF242734;

private:
    // ZLSequencer::Listener
    void pitchShapesChanged() override;
    void stepCountChanged (uint8_t, uint8_t) override;
    void noteLengthChanged (uint8_t, ZLNoteLength) override;
    // ZLManager::Listener
    void bendLaneChanged() override;

    /** Step column c of the piano roll in the overlay's x, or an empty rectangle. */
    juce::Rectangle<float> columnRect (int column) const;
    /** The union of the first and last step column of a bend, clipped to the overlay. */
    juce::Rectangle<float> spanOf (int start, int length) const;
    /** Step under an x of the overlay. */
    int stepAt (float x) const;
    /** The bend a drop at the step makes: the whole note there when no bend touches it, else one step. */
    ZLBend bendForDropAt (int step, uint8_t shape, uint8_t range) const;
    /** The index of the first bend overlapping [start, start + length), if any. */
    std::optional<size_t> firstOverlap (const std::vector<ZLBend>& bends, int start, int length) const;
    /** The edited bend moved by delta steps, if that is allowed. */
    std::optional<ZLBend> candidateFor (int delta) const;
    void showPair (size_t pair, const ZLBend& bend, size_t bendIndex, juce::Rectangle<float> rangeArea,
                   juce::Rectangle<float> shapeArea);
    int noteLengthIndex() const;
    void endEdit();

    ZLRiffView* riffView;
    ZLManager& manager;
    uint8_t riffIndex;
    ZLSequencer* sequencer = nullptr;
    int stepCount = 32;

    std::vector<std::unique_ptr<BendRangeEditor>> rangeEditors;
    std::vector<std::unique_ptr<BendShapeEditor>> shapeEditors;

    bool dragOver = false;
    int droppedShape = 0;
    int dropRange = 1;
    /** Where the dragged shape is, in overlay coordinates, while it is over the overlay. */
    juce::Point<int> dragPosition;

    int editMode = noEdit;
    ZLBend editedBend;
    int8_t editDelta = 0;
    bool editTransactionOpen = false;

    JUCE_DECLARE_NON_COPYABLE (ZLSequencerPitchBendOverlay)
};
