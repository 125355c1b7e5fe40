/*
 * Runs one step over each of the manager's riffs to save, put back or replace its scale and notes,
 * which is what a scale preview needs. The calls depend on order: stash fills the riffs' stashes,
 * and restore reads them without checking that anything was stashed. The apply call touches
 * neither, and current reads the selected riff alone.
 */
#include "ui/sequencer/ZLScaleTargets.h"

#include "engine/ZLManager.h"

namespace
{
template <typename Fn>
void forEachRiff (ZLManager& manager, Fn&& step)
{
    for (int i = 0; i < ZLManager::numRiffs; ++i)
        step (manager.getRiff (i));
}
} // namespace

void ZLScaleTargets::stash (ZLManager& manager)
{
    forEachRiff (manager,
                 [] (ZLSequencer& riff)
                 {
                     auto& stash = riff.getStash();
                     {
                         // Held just for the copy of the steps; stashNotes below runs after its
                         // release.
                         const ZLRiffLock::ScopedLockType sl (riff.getLock());
                         stash.steps = riff.steps;
                     }
                     riff.stashNotes();
                     stash.root = riff.getScale().getRoot();
                     stash.type = riff.getScale().getTypeId();
                 });
}

void ZLScaleTargets::restore (ZLManager& manager)
{
    forEachRiff (manager,
                 [] (ZLSequencer& riff)
                 {
                     const auto& stash = riff.getStash();
                     riff.setScaleRoot (stash.root);
                     riff.setScaleType (stash.type);
                     // Contents go back last, overriding changes made by the two setters.
                     riff.restoreStashedSteps();
                     riff.restoreStashedNotes();
                 });
}

void ZLScaleTargets::apply (ZLManager& manager, uint16_t scaleId)
{
    forEachRiff (manager,
                 [scaleId] (ZLSequencer& riff)
                 {
                     riff.setScaleType (scaleId);
                     riff.fitToScale();
                 });
}

uint16_t ZLScaleTargets::current (const ZLManager& manager)
{
    return manager.getRiff (manager.getSelectedRiff()).getScale().getTypeId();
}
