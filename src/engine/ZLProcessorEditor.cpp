// The one place the engine reaches into the interface: kept apart so that the engine's sources
// build and link without it (the state loader's fuzz target does).
#include "engine/ZLProcessor.h"
#include "ui/editor/ZLEditor.h"

juce::AudioProcessorEditor* ZLProcessor::createEditor()
{
    return new ZLEditor (*this);
}
