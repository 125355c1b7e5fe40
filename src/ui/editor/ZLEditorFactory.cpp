/*
 * Registers a factory with the processor class that builds a ZLEditor for whichever processor
 * asks.
 */
#include "ui/editor/ZLEditorFactory.h"

#include "engine/ZLProcessor.h"
#include "ui/editor/ZLEditor.h"

void ZL::installEditorFactory()
{
    ZLProcessor::setEditorFactory ([] (ZLProcessor& processor) -> juce::AudioProcessorEditor*
                                   { return new ZLEditor (processor); });
}
