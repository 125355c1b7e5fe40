#pragma once

#include "midi/ZLMidiCommand.h"
#include "midi/ZLMidiMapping.h"
#include "ui/editor/settings/MappingComboLAF.h"

#include <functional>

/** The "MIDI Mapping" list: every learnable command with its note or controller, editable without
    MIDI learn. Message thread. */
class MidiMappingsModel : public juce::ListBoxModel
{
public:
    /** A combo box that can rebuild its items right before its menu opens. */
    class MappingComboBox : public juce::ComboBox
    {
    public:
        void showPopup() override;
        std::function<void()> onBeforePopup;
    };

    /** One command's row: its name, the KEY/CC switch and the number. The row is the look of its
        children and follows the mapping through its own listener. */
    class MidiMappingComponent : public juce::Component,
                                 public MappingComboLAF,
                                 public ZLMidiMapping::Listener
    {
    public:
        MidiMappingComponent (ZLMidiMapping& mapping, ZLMidiCommandId id, juce::String displayName);
        ~MidiMappingComponent() override;

        /** Shows the assignment ("CC7", "C3" or "--") without notifying. */
        void refreshText();
        /** "--" and the 128 notes or controllers of the current kind, the assignment selected. */
        void rebuildItems();

        void mappingChanged (ZLMidiCommandId id) override;
        void midiMapUpdated() override {}

        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}
        void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX,
                           int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
        juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

        void resized() override;
        void paint (juce::Graphics& g) override;

        ZLMidiMapping* mapping;
        ZLMidiCommandId commandId;
        juce::String displayName;
        juce::TextButton typeButton;
        MappingComboBox numberBox;
    };

    explicit MidiMappingsModel (ZLMidiMapping& mapping);

    int getNumRows() override { return (int) numMidiCommands; }
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override;

    ZLMidiMapping* mapping;
};
