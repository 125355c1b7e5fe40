#pragma once

#include "midi/ZLMidiCommand.h"
#include "midi/ZLMidiMapping.h"
#include "ui/editor/ZLMidiMappingBox.h"
#include "ui/editor/ZLPanelButtonLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

/** The MIDI-learn bar: covers the editor while learning is on, shows a hint and "Clear Mappings",
    and lays a learn box over every control a panel registered. Pressing a box makes its command the
    learn target; pressing it again or the bar's empty area ends learning. Message thread.
*/
class ZLMidiMappingPanel : public juce::Button,
                           private juce::Button::Listener,
                           private ZLMidiMapping::Listener
{
public:
    explicit ZLMidiMappingPanel (ZLMidiMapping& mapping);
    ~ZLMidiMappingPanel() override;

    /** Creates a box for the command over the control in the live bar; nothing without one. */
    static void addMappingBox (const ZLMidiCommand& command, juce::Component* target);
    /** The same for the table's row with this id. */
    static void addMappingBox (ZLMidiCommandId id, juce::Component* target);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void resized() override;

    /** The darkened area, in the bar's coordinates; written by the editor's layout. */
    juce::Rectangle<int> shadedArea;

    /** Every box, ordered by command id and, within one id, by registration. */
    std::multimap<ZLMidiCommandId, std::unique_ptr<ZLMidiMappingBox>> mappingBoxes;
    juce::Label& getHintLabel() noexcept { return *hintLabel; }
    juce::TextButton& getClearButton() noexcept { return *clearButton; }

    /** The idle hint and the two learn hints. */
    static const juce::String idleHint;
    static const juce::String noteHint;
    static const juce::String controllerHint;

private:
    void buttonClicked (juce::Button* button) override;
    void mappingChanged (ZLMidiCommandId id) override;
    void midiMapUpdated() override;
    void updateHintText();
    void setBoxesLit (ZLMidiCommandId id, bool lit);

    ZLPanelButtonLAF buttonLookAndFeel;
    ZLMidiMapping& mapping;
    std::unique_ptr<juce::Label> hintLabel;
    std::unique_ptr<juce::TextButton> clearButton;

    static ZLMidiMappingPanel* instance;

    JUCE_DECLARE_NON_COPYABLE (ZLMidiMappingPanel)
};
