#pragma once

#include "app/ZLGlobalSettingsManager.h"
#include "engine/ZLManager.h"
#include "ui/sequencer/ZLGategridGeometry.h"
#include "ui/widgets/ZLCachedLayer.h"
#include "ui/widgets/ZLRiffPictureFollower.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <optional>

/** One riff's gate grid: the row of gate blocks with a miniature of the riff's notes, the blocks
    outside the step range shaded, locked blocks marked and the playing position painted over the
    blocks. It draws from its copy of the riff, taken again when the riff changes, never from the riff.
    A click switches a block (or locks it in lock mode), a block dragged onto any grid is copied or
    swapped there, a whole riff dropped on the grid swaps or copies the riffs, and a MIDI file dropped
    on it is imported after the user chooses how. Message thread. */
class ZLGategridView : public juce::Component,
                       private ZLSequencer::Listener,
                       private ZLGlobalSettingsManager::Listener,
                       public juce::DragAndDropTarget,
                       public juce::FileDragAndDropTarget
{
public:
    ZLGategridView (uint8_t riff, ZLManager& manager);
    ~ZLGategridView() override;

    /** Stops (true) or resumes (false) following the playing position; resuming repaints the view. */
    void setPlaybackPaintingSuspended (bool suspended);
    bool isPlaybackPaintingSuspended() const noexcept { return playbackPaintingSuspended; }

    /** Recomputes the playing position and repaints what it moved over. Runs once per display refresh. */
    void updatePlaybackPosition();

    /** The whole grid's area; empty without blocks or size. */
    juce::Rectangle<float> getGridBounds() const;
    /** The block under the point, or -1. */
    int getBlockAt (juce::Point<int> p) const;
    /** A block's whole-pixel rectangle; empty outside 0 .. count - 1. */
    juce::Rectangle<int> getBlockBounds (int block) const;
    /** The x of a fractional block position; -1 for a negative position or blocks without width. */
    float getXForBlockPosition (float position) const;

    void resized() override;
    /** Draws the grid from two cached pictures of it, one unplayed and one wholly played, the played one
        up to the playing position: at each frame only the columns the position moved over are copied. */
    void paint (juce::Graphics& g) override;
    /** Draws the whole grid with the playing position at `position` (negative: none). What paint copies. */
    void paintGrid (juce::Graphics& g, float position) const;

    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray&, int, int) override {}
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    float getPlayPosition() const noexcept { return playPosition; }
    bool isKeyboardHeld() const noexcept { return keyboardHeld; }
    bool isRiffDragHovering() const noexcept { return riffDragHover; }
    std::optional<uint8_t> getHoverBlock() const noexcept { return hoverBlock; }
    juce::Component& getMidiDropOverlay() noexcept;

    const uint8_t riff;
    ZLManager& manager;
    ZLSequencer* const sequencer;

    /** The copy of the riff that painting reads. */
    const ZLRiffPicture& getPicture() const noexcept { return picture.get(); }

    /** A click locks or unlocks a block instead of switching it; set by the panel's LOCK toggle. */
    bool lockMode = false;
    /** Gap between blocks and at both ends, in pixels; negative means 0.2 % of the width. */
    float blockGap = -1.0f;

private:
    struct MidiDropOverlay;

    /** Whatever the cached pictures depend on beyond their size and scale. */
    struct LayerKey
    {
        uint64_t pictureChanges = 0;
        int count = 0;
        float gap = 0.0f;
        int hoverBlock = -1;
        bool keyboardHeld = false, riffKeyHeld = false, dragHover = false, dots = false;

        bool operator== (const LayerKey& o) const noexcept
        {
            return pictureChanges == o.pictureChanges && count == o.count && gap == o.gap &&
                   hoverBlock == o.hoverBlock && keyboardHeld == o.keyboardHeld && riffKeyHeld == o.riffKeyHeld &&
                   dragHover == o.dragHover && dots == o.dots;
        }
    };

    ZLGategridGeometry getGeometry() const;
    void stepsChanged() override;
    void notesChanged() override;
    void stepRangeChanged (uint8_t riff, const ZLSequencerRange& range) override;
    void gategridChanged (uint8_t riff) override;
    void stepCountChanged (uint8_t riff, uint8_t count) override;
    void gategridPreviewNotesAsDotsChanged (bool asDots) override;
    void repaintUnlessSuspended();
    /** Takes the riff's copy again if it changed, and repaints when it did. */
    void followRiff();

    void dropGategridBlock (const juce::String& description, juce::Point<int> position);
    void dropRiff (const juce::String& description);
    void setHoverBlock (std::optional<uint8_t> block);

    ZLRiffPictureFollower picture{*sequencer, [this]
                                  {
                                      ++pictureChanges;
                                      repaintUnlessSuspended();
                                  }};
    uint64_t pictureChanges = 0;
    ZLCachedLayer<LayerKey> unplayedLayer{juce::Image::ARGB}, playedLayer{juce::Image::ARGB};
    /** The picture paint draws: the played picture's columns up to `frameColumn`, the unplayed one's after. */
    juce::Image frameImage;
    int frameColumn = 0;
    int frameUnplayedDraws = -1, framePlayedDraws = -1;
    float playPosition = -1.0f;
    bool keyboardHeld = false;
    bool playbackPaintingSuspended = false;
    bool riffDragHover = false;
    juce::VBlankAttachment vblankAttachment;
    uint8_t dragBlock = 0;
    bool dragPending = false;
    std::optional<uint8_t> hoverBlock;
    bool dragStarted = false;
    juce::Image dragImage;
    std::unique_ptr<MidiDropOverlay> midiDropOverlay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLGategridView)
};
