#pragma once

#include "ui/library/ZLLibraryBrowserItem.h"

/** The component of a pack's row in the source tree: erase, and drops of presets dragged out of the
    preset list. Message thread only. */
class ZLLibraryPanel::BrowserPresetItem::PackComponent : public juce::Component, public juce::DragAndDropTarget
{
public:
    explicit PackComponent (BrowserPresetItem& owner);

    /** Asks whether to delete the pack (and its user presets); the answer finds the pack by name. */
    void askToErase();

    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    BrowserPresetItem& item;
    std::unique_ptr<ZLDrawableButton> exportButton;
    std::unique_ptr<ZLDrawableButton> eraseButton;

private:
    void setHover (bool hover);

    JUCE_DECLARE_NON_COPYABLE (PackComponent)
};
