#pragma once

#include <cstdint>

class ZLManager;

/** The preview state that both scale popups share: every riff keeps its own stash of steps, notes, root
    and type, so a preview always starts from the state at opening. Message thread only. */
namespace ZLScaleTargets
{
/** Copies each riff's steps (under its lock), notes, root and type into its stash. */
void stash (ZLManager& manager);
/** Puts every riff back as stashed: root, type, steps, notes. */
void restore (ZLManager& manager);
/** Sets the scale on every riff and fits its notes to it. */
void apply (ZLManager& manager, uint16_t scaleId);
/** The scale type of the selected riff. */
uint16_t current (const ZLManager& manager);
} // namespace ZLScaleTargets
