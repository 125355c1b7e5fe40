#pragma once

#include "ui/library/PresetNameGenerator.h"
#include "ui/library/ZLGenreTagChooser.h"
#include "ui/widgets/ZLDrawableButton.h"
#include "ui/widgets/ZLPlainButtonLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class ZLManager;
class ZLPresetList;
class ZLPresetManager;

/** The "Save New Preset" form: a name field with a dice for a fresh name, three genre tag selectors
    with a genre list, SAVE and close. A factory name is refused, a user name is overwritten only after
    a yes. Message thread only. */
class ZLSavePresetPanel : public juce::Component
{
public:
    /** One of the three tag slots: shows its genre; a click opens or closes the genre list for it. */
    class TagSelector : public juce::Button
    {
    public:
        TagSelector();
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

        juce::String label{"-"};
        /** True while the genre list is open for this slot. */
        bool active = false;
    };

    /** One genre of the list; on while its genre is the slot's tag. A click does not switch it. */
    class TagPopupButton : public juce::Button
    {
    public:
        TagPopupButton (const juce::String& label, uint8_t tag);
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

        const uint8_t tag;
        const juce::String label;
    };

    /** The genre list ("-" clears a slot), shown over the library. */
    class TagPopup : public ZLGenreTagChooser
    {
    public:
        TagPopup();
        ~TagPopup() override;

        /** Adds a genre's button with that label and tag as the list's next one. */
        void addButton (const juce::String& label, uint8_t tag);

        /** The tag of the slot the list serves. */
        uint8_t currentTag = 0;
        std::vector<std::unique_ptr<TagPopupButton>> choiceButtons;
    };

    ZLSavePresetPanel (ZLManager& manager, ZLPresetList* presetList);
    ~ZLSavePresetPanel() override;

    /** Fills the form from the loaded preset: its name (a factory one with " (edit)") and its tags. */
    void initFromCurrentPreset();
    /** Puts a fresh unused name into the field. */
    void generateRandomName();
    /** Saves under the trimmed name, asking or refusing on a clash; an empty name does nothing. */
    void saveClicked();
    /** Opens the genre list for slot i, or closes it when it is open for that slot. */
    void tagSelectorClicked (int i);
    /** Closes the genre list and shows the tags on the selectors. */
    void resetTagState();
    /** Shows the tags and which slot the list serves on the selectors. */
    void updateTagSelectors();

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Called after a successful save; when empty, the close button is clicked instead. */
    std::function<void()> onSaved;

    std::unique_ptr<juce::TextEditor> nameEditor;
    std::unique_ptr<ZLDrawableButton> diceButton;
    std::array<std::unique_ptr<TagSelector>, 3> tagSelectors;
    /** Lives in the panel's parent, so it can be larger than the panel. */
    std::unique_ptr<TagPopup> tagPopup;
    /** Genre tags of the new preset; 0 is none. */
    std::array<uint8_t, 3> tags{0, 0, 0};
    /** The slot 0..2 the genre list is open for, -1 when it is closed. */
    int activeTagSelector = -1;
    std::unique_ptr<juce::TextButton> saveButton;
    std::unique_ptr<ZLDrawableButton> closeButton;

private:
    void savePresetWithName (const juce::String& name);
    void attachTagPopup();
    void positionTagPopup();

    ZLManager& manager;
    ZLPresetManager* const presetManager;
    ZLPresetList* const presetList;
    ZLPlainButtonLAF buttonLook;
    PresetNameGenerator nameGenerator;

    JUCE_DECLARE_NON_COPYABLE (ZLSavePresetPanel)
};
