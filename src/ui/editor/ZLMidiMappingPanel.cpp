#include "ui/editor/ZLMidiMappingPanel.h"

#include "midi/ZLMidiMapping.h"
#include "ui/editor/ZLMidiMappingBox.h"

ZLMidiMappingPanel* ZLMidiMappingPanel::instance = nullptr;

ZLMidiMappingPanel::ZLMidiMappingPanel (ZLMidiMapping& m)
    : juce::Button (juce::String())
    , mapping (m)
{
    instance = this;
    addListener (this);
}

ZLMidiMappingPanel::~ZLMidiMappingPanel()
{
    if (instance == this)
        instance = nullptr;
    mappingBoxes.clear();
}

void ZLMidiMappingPanel::addMappingBox (const ZLMidiCommand& command, juce::Component* target)
{
    if (instance == nullptr)
        return;

    auto& box = instance->mappingBoxes
                    .emplace (command.id, std::make_unique<ZLMidiMappingBox> (command, target, instance->mapping))
                    ->second;
    instance->addAndMakeVisible (*box);
    box->addListener (instance);
}

void ZLMidiMappingPanel::paintButton (juce::Graphics& g, bool, bool)
{
    g.setColour (juce::Colour (0x80000000));
    g.fillRect (shadedArea);
}

void ZLMidiMappingPanel::resized()
{
    for (auto& [id, box] : mappingBoxes)
    {
        auto* target = box->target;
        if (target == nullptr)
            continue;
        box->setBounds (target->isShowing() ? getLocalArea (target, target->getLocalBounds())
                                            : juce::Rectangle<int>());
    }
}

void ZLMidiMappingPanel::buttonClicked (juce::Button* button)
{
    const auto old = mapping.getLearnTarget();
    auto target = ZLMidiCommandId::none;
    if (auto* box = dynamic_cast<ZLMidiMappingBox*> (button); box != nullptr && box->commandId != old)
        target = box->commandId;

    for (auto& [id, box] : mappingBoxes)
        if (id == old || id == target)
            box->setToggleState (id == target, juce::dontSendNotification);

    mapping.setLearnTarget (target);
}
