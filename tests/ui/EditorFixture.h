#pragma once

#include "support/MessagePump.h"
#include "support/engine/ProcessorHarness.h"
#include "ui/editor/ZLEditor.h"

#include <gtest/gtest.h>

#include <memory>

namespace kestro::test
{
/** A real editor on a prepared stand-alone processor, at the stored size (1024 x 768 unless a test
    changes the manager first). */
class EditorFixture : public testing::Test
{
protected:
    void SetUp() override { editor = std::make_unique<ZLEditor> (harness.processor()); }
    void TearDown() override
    {
        editor.reset();
        pumpFor (10);
    }

    ZLManager& manager() { return harness.manager(); }

    /** Clicks a button the way the framework delivers a click (posted) and lets it arrive. */
    static void click (juce::Button& button)
    {
        button.triggerClick();
        pumpFor (20);
    }

    /** One undoable change of the selected riff; true when it changed the riffs. */
    bool makeUndoStep()
    {
        auto& m = manager();
        const auto before = m.getUndoHistory().getNumUndoEntries();
        // A new sequence can, rarely, equal the old one; such a step is not kept.
        for (int attempt = 0; attempt < 5 && m.getUndoHistory().getNumUndoEntries() == before; ++attempt)
        {
            m.beginUndoTransaction();
            m.getRiff (m.getSelectedRiff()).generateSequence (5);
            m.endUndoTransaction();
        }
        return m.getUndoHistory().getNumUndoEntries() == before + 1;
    }

    ProcessorHarness harness;
    std::unique_ptr<ZLEditor> editor;
};
} // namespace kestro::test
