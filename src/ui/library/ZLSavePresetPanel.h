#pragma once

#include "ui/library/PresetNameGenerator.h"
#include "ui/widgets/ZLDrawableButton.h"
#include "ui/widgets/ZLPlainButtonLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class ZLManager;
class ZLPresetList;
class ZLPresetManager;

/** The "Save New Preset" form: a name field with a dice for a fresh name, three genre tag selectors,
    SAVE and close. A factory name is refused, a user name is overwritten only after a yes.
    Message thread only. */
class ZLSavePresetPanel : public juce::Component
{
public:
    ZLSavePresetPanel (ZLManager& manager, ZLPresetList* presetList);
    ~ZLSavePresetPanel() override;

    /** Fills the form from the loaded preset: its name (a factory one with " (edit)") and its tags. */
    void initFromCurrentPreset();
    /** Puts a fresh unused name into the field. */
    void generateRandomName();
    /** Saves under the trimmed name, asking or refusing on a clash; an empty name does nothing. */
    void saveClicked();
    /** Shows the tags on the selectors. */
    void updateTagSelectors();

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Called after a successful save; when empty, the close button is clicked instead. */
    std::function<void()> onSaved;

    std::unique_ptr<juce::TextEditor> nameEditor;
    std::unique_ptr<ZLDrawableButton> diceButton;
    std::array<std::unique_ptr<juce::TextButton>, 3> tagSelectors;
    std::unique_ptr<juce::TextButton> saveButton;
    std::unique_ptr<ZLDrawableButton> closeButton;
    /** Genre tags of the new preset; 0 is none. */
    std::array<uint8_t, 3> tags{0, 0, 0};

private:
    void savePresetWithName (const juce::String& name);
    void chooseTag (int slot);

    ZLManager& manager;
    ZLPresetManager* const presetManager;
    ZLPresetList* const presetList;
    ZLPlainButtonLAF buttonLook;
    ZLPlainButtonLAF tagLook;
    PresetNameGenerator nameGenerator;

    JUCE_DECLARE_NON_COPYABLE (ZLSavePresetPanel)
};
