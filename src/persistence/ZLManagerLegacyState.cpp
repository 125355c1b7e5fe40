// A processor state in the legacy XML form.
#include "engine/ZLManager.h"

#include "persistence/ZLLegacyXml.h"
#include "persistence/ZLPresetManager.h"

#include <algorithm>

// The version test comes before any change, so a false return leaves the manager as it was. It
// compares the whole number, so unlike the file probe it does not accept 257 as 1.
bool ZLManager::loadLegacyState (const juce::XmlElement& root)
{
    if (!root.hasAttribute ("v") || root.getIntAttribute ("v") != 1)
        return false;

    for (int i = 0; i < numRiffs; ++i)
        riffs[(size_t) i]->loadLegacyXml (ZL::findLegacyChild (&root, "Sequencer" + juce::String (i)));

    rebuildSharedLanesFromFirstRiff (StepVolumes::fromLane);

    // An index out of range is ignored, not clamped, and is tested before narrowing, so 256 cannot
    // turn into riff 0.
    if (const int selected = root.getIntAttribute ("selectedRiff", 0); selected >= 0 && selected < numRiffs)
        selectRiff ((uint8_t) selected);

    if (const bool all = root.getBoolAttribute ("allMode", false); all != allMode)
        setAllMode (all, false);

    // Cleared after the riffs, selection and mode are set, so anything those steps recorded goes
    // too.
    undoHistory.clear();
    midiManager.loadLegacyXml (ZL::findLegacyChild (&root, "Midi"));

    // The size the editor will take, kept inside what a window can be.
    editorWidth = std::clamp (root.getIntAttribute ("editor-width", 1024), 256, 4096);
    editorHeight = std::clamp (root.getIntAttribute ("editor-height", 768), 144, 2304);
    listeners.call (&Listener::editorSizeChanged, editorWidth, editorHeight);

    // Listeners hear of the lock mode only when it changes.
    if (const auto mode = (ZLLockMode) std::clamp (root.getIntAttribute ("lock-mode", 0), 0, 255); mode != lockMode)
    {
        lockMode = mode;
        listeners.call (&Listener::lockModeChanged, mode);
    }

    if (const auto preset = root.getStringAttribute ("loaded-preset"); preset.isNotEmpty())
        presetManager->restoreCurrentPreset (preset);

    setDiceMode ((uint8_t) std::clamp (root.getIntAttribute ("dice-mode", 0), 0, 255));
    return true;
}
