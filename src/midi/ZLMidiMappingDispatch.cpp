// The two dispatchers that run a bound command. No command records an undo step.
#include "midi/ZLMidiMapping.h"

#include "engine/ZLManager.h"

void ZLMidiMapping::keyPressed (ZLMidiCommandId id, bool pressed)
{
    if (id == ZLMidiCommandId::none)
        return;

    // The only command that acts on the release as well.
    if (id == ZLMidiCommandId::instantRandom)
    {
        forSelected ([pressed] (ZLSequencer& riff) { riff.setInstantRandom (pressed); });
        return;
    }

    if (pressed)
        runKey (id);
}

void ZLMidiMapping::controllerValueChanged (ZLMidiCommandId id, uint8_t rawValue)
{
    if (id == ZLMidiCommandId::none)
        return;

    const ZLMidiCommandValue value (rawValue);
    if (runRiffController (id, value) || runGlobalController (id, value) ||
        runSettingController (id, value) || runDiceController (id, value) || runEditorController (id, value))
        return;

    // Every other command with a key action is a button: a controller presses it at 127 only.
    if (value.trigger)
        runKey (id);
}

void ZLMidiMapping::runKey (ZLMidiCommandId id)
{
    if (!runRiffKey (id) && !runGlobalKey (id) && !runSettingKey (id))
        runEditorKey (id);
}

void ZLMidiMapping::forSelected (std::function<void (ZLSequencer&)> fn)
{
    manager.forEachSelectedAndLinkedRiff (std::move (fn));
}

void ZLMidiMapping::regenerateSelected (bool remix)
{
    const auto previousMode = manager.getDiceMode();
    if (remix)
        manager.setDiceMode (1);

    forSelected (
        [] (ZLSequencer& riff)
        {
            riff.generateSequence (static_cast<uint8_t> (ZLMode::wholeRiff));
            riff.notifyRiffRegenerated();
        });
    manager.randomizeVolumeLane();
    manager.randomizeStutterLane();
    manager.randomizeBendLane();

    if (remix)
        manager.setDiceMode (previousMode);
}
