#pragma once

#include "app/ZLAppFolders.h"
#include "engine/ZLManager.h"
#include "engine/ZLPopupMessage.h"
#include "persistence/ZLPresetManager.h"
#include "vorn/Writer.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestro::test
{
/** The presets folder every processor of the test process uses. */
inline juce::File presetsFolder()
{
    return getAppFolders().presetsFolder;
}

/** Empties the presets folder, so the next processor starts as on a first start. */
inline void resetPresetsFolder()
{
    presetsFolder().deleteRecursively();
}

/** A test that owns the presets folder: it starts empty and is left empty, so that no later test
    of the process meets the files this one wrote (a processor reports every unreadable preset it
    finds there). */
struct PresetsFolderTest : testing::Test
{
    void SetUp() override { resetPresetsFolder(); }
    void TearDown() override { resetPresetsFolder(); }
};

/** Every queued popup, oldest first; the queue is left empty. */
inline std::vector<ZLPopupMessage> takePopups (ZLManager& manager)
{
    std::vector<ZLPopupMessage> popups;
    ZLPopupMessage m;
    while (manager.getPopupController().popNext (m.type, m.text, m.onButton))
        popups.push_back (m);
    return popups;
}

/** The manager's state as a preset body, to compare two states. */
inline juce::MemoryBlock presetBody (ZLManager& manager)
{
    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream stream (block, false);
        vorn::Writer writer (stream);
        manager.saveState (writer, true);
    }
    return block;
}

/** Replaces every riff's notes by one note per riff at a pitch of its own, so states differ. */
inline void fillRiffs (ZLManager& manager, int pitchBase)
{
    for (int i = 0; i < ZLManager::numRiffs; ++i)
    {
        auto& riff = manager.getRiff (i);
        riff.clearNotesAndSilence();
        riff.addNote (0, 100, (uint8_t) (pitchBase + i), 0, 0);
    }
}
} // namespace kestro::test
