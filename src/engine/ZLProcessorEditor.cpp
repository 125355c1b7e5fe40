// The processor reaches its editor only through the factory the interface installs, so the engine
// builds and links without the interface.
#include "engine/ZLProcessor.h"

#include <atomic>

namespace
{
std::atomic<ZLProcessor::EditorFactory> editorFactory{nullptr};
} // namespace

void ZLProcessor::setEditorFactory (EditorFactory factory) noexcept
{
    editorFactory = factory;
}

bool ZLProcessor::hasEditor() const
{
    return editorFactory.load() != nullptr;
}

juce::AudioProcessorEditor* ZLProcessor::createEditor()
{
    const auto factory = editorFactory.load();
    return factory != nullptr ? factory (*this) : nullptr;
}
