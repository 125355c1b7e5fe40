#pragma once

#include "midi/ZLMidiCommand.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

class ZLMidiMapping;
class ZLMidiMappingBox;

/** Placeholder for the MIDI-learn bar until its issue lands: the button that covers the editor and
    darkens the area of the learnable rows, and the one live bar that panels register their learnable
    controls with while they are built. A press on a box makes its command the learn target; a second
    press, or a press on the bar, ends learning. */
class ZLMidiMappingPanel : public juce::Button, private juce::Button::Listener
{
public:
    explicit ZLMidiMappingPanel (ZLMidiMapping& mapping);
    ~ZLMidiMappingPanel() override;

    /** Lays a box for the command over the target in the live bar; nothing when there is none. */
    static void addMappingBox (const ZLMidiCommand& command, juce::Component* target);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    /** Puts every box over its control; a box whose control is not showing gets empty bounds. */
    void resized() override;

    /** The darkened area, in the bar's coordinates; written by the editor's layout. */
    juce::Rectangle<int> shadedArea;
    /** Every box by command; boxes of one command keep their order of registration. */
    std::multimap<ZLMidiCommandId, std::unique_ptr<ZLMidiMappingBox>> mappingBoxes;

private:
    void buttonClicked (juce::Button* button) override;

    ZLMidiMapping& mapping;
    static ZLMidiMappingPanel* instance;

    JUCE_DECLARE_NON_COPYABLE (ZLMidiMappingPanel)
};
