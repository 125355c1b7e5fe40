#pragma once

#include "ui/library/ZLPresetListItem.h"
#include "ui/widgets/ZLDrawableButton.h"

#include <array>

/** The component of one preset row: the name with its preview, rename, favourite, erase and open
    controls. Selects rows, loads on double click. Every model change goes to the preset manager;
    rebuilds that would delete this row are posted. Message thread only. */
class ZLPresetList::PresetItem::PresetComponent : public juce::Component, private ZLPresetManager::Listener
{
public:
    class TagComboBox;
    class TagPopup;
    class RiffButton;

    explicit PresetComponent (PresetItem& owner);
    ~PresetComponent() override;

    /** Shows the name editor over the name with the whole name selected. */
    void startRename();
    /** Hides the editor and renames to its trimmed text; the same, an empty or a refused name changes nothing. */
    void commitRename();

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    PresetItem& item;
    ZLPresetManager* const presetManager;
    std::unique_ptr<ZLDrawableButton> playButton;
    std::unique_ptr<juce::TextEditor> nameEditor;
    std::unique_ptr<ZLDrawableButton> editButton;
    std::unique_ptr<ZLDrawableButton> loveButton;
    std::unique_ptr<ZLDrawableButton> eraseButton;
    std::unique_ptr<ZLDrawableButton> openButton;
    /** The preset's genre tags, shown on an open row; disabled for factory presets. */
    std::array<std::unique_ptr<TagComboBox>, 3> tagBoxes;
    /** The genre chooser; lives in the top-level component while the row exists. */
    std::unique_ptr<TagPopup> tagPopup;
    std::array<uint8_t, 3> tags{0, 0, 0};
    /** The genre box the chooser serves, -1 none. */
    int popupBoxIndex = -1;
    /** The preset's six riffs, dragged onto the library's riff lanes. */
    std::array<std::unique_ptr<RiffButton>, 6> riffButtons;

    /** Opens the chooser for a genre box; a second click on the same box closes it. */
    void showTagPopup (int boxIndex);
    /** Hides the chooser; it then serves no box. */
    void hideTagPopup();
    /** Moves the chooser into the top-level component when it is elsewhere, and centres it there. */
    void positionTagPopup();

private:
    void currentPresetChanged (const juce::String& presetId) override;
    void previewPresetChanged (const juce::String& presetId) override;
    void presetInfoChanged (const juce::String& presetId) override;
    void tagSelected (uint8_t tag);
    void showTags();
    void showHeader();
    void selectAlone();
    void extendSelectionToThis();
    void askToErase();
    juce::String presetName() const { return item.presetId.substring (1); }
    int closedRowHeight() const;

    /** A preset drag or drag-scrolling was started by the current press. */
    bool dragStarted = false;
    /** Presses since the last release of the primary pointer. */
    uint8_t pressCount = 0;

    JUCE_DECLARE_NON_COPYABLE (PresetComponent)
};
