#include "ui/editor/ZLEditor.h"

#include "engine/ZLProcessor.h"

ZLEditor::ZLEditor (ZLProcessor& p)
    : juce::AudioProcessorEditor (p)
    , processor (p)
{
    auto& manager = processor.getManager();
    setSize (manager.getEditorWidth(), manager.getEditorHeight());
}

void ZLEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF323E44));
}
