/*
 * Installs the editor factory and checks that the processor's createEditor then returns a ZLEditor
 * at 1024 x 768; the editor is declared after the harness, so it is destroyed before the
 * processor.
 */
#include "support/engine/ProcessorHarness.h"
#include "ui/editor/ZLEditor.h"
#include "ui/editor/ZLEditorFactory.h"

#include <gtest/gtest.h>

#include <memory>

using kestro::test::ProcessorHarness;

TEST (EditorFactory, OnceInstalledTheProcessorsEditorIsTheInterfaceAtTheStoredSize)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();

    ZL::installEditorFactory();
    ASSERT_TRUE (processor.hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (dynamic_cast<ZLEditor*> (editor.get()), nullptr);
    EXPECT_EQ (editor->getWidth(), 1024);
    EXPECT_EQ (editor->getHeight(), 768);
}
