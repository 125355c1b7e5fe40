// MIDI files dropped on a riff: the import-choice popup, reading the file into the riff, and copying the
// result into the other riffs.
#include "app/platform/ZLStoredFile.h"
#include "engine/ZLManager.h"
#include "sequencer/ZLMidiImportReader.h"
#include "sequencer/ZLSequencer.h"

#include <algorithm>

void ZLSequencer::importMidi (const juce::URL& file)
{
    manager.addPopupMessage (ZLPopupType::midiImportChoice, {},
                             [this, file] (int result)
                             {
                                 // A file that cannot be read changes no riff and leaves no undo step.
                                 const auto imported = readMidiImport (file);
                                 if (!imported.readable)
                                     return;

                                 manager.beginUndoTransaction();
                                 switch (result)
                                 {
                                     case 1:
                                         applyMidiImport (imported, true);
                                         finishMidiImport (true);
                                         break;
                                     case 2:
                                         applyMidiImport (imported, false);
                                         finishMidiImport (false);
                                         manager.setGategridMode (ZLManager::GategridMode::mono);
                                         break;
                                     case 0:
                                     default:
                                         applyMidiImport (imported, true);
                                         break;
                                 }
                                 manager.endUndoTransaction();
                             });
}

bool ZLSequencer::performMidiImport (const juce::URL& file, bool fitToScale)
{
    const auto imported = readMidiImport (file);
    if (!imported.readable)
        return false;

    applyMidiImport (imported, fitToScale);
    return true;
}

ZLMidiImport ZLSequencer::readMidiImport (const juce::URL& file)
{
    const auto local = file.isLocalFile() ? file.getLocalFile() : juce::File();

    // MIDI files are small; anything larger than the framework's reader accepts is not read at all.
    // A FIFO or a link to a device would block or never end: only regular files are read.
    constexpr size_t largestFile = 200 * 1024 * 1024;
    const auto bytes = ZLStoredFile::readBytes (local, largestFile);
    auto imported = bytes.has_value() ? ZLMidiImportReader::read (bytes->getData(), bytes->getSize(),
                                                                  quantization, stepsCount)
                                      : ZLMidiImport{};
    if (!imported.readable)
    {
        // The name as the user sees it, not the URL's escaped form.
        const auto name =
            local != juce::File() ? local.getFileName() : juce::URL::removeEscapeChars (file.getFileName());
        manager.addPopupMessage (ZLPopupType::midiImportFailed, name, {});
    }
    return imported;
}

void ZLSequencer::applyMidiImport (const ZLMidiImport& imported, bool fitToScale)
{
    setSteps ((uint8_t) imported.stepCount);
    setStepRange ({0, (uint8_t) (stepsCount - 1)});

    {
        const ZLRiffLock::ScopedLockType sl (lock);
        steps.fill (ZLStep{});
        notes.clear();
        for (const auto& r : imported.notes)
            notes.push_back (r.note);
        resetSpeedHistory();
        bends.clear();
        // New content under the playhead: end what sounds and take the step from the position.
        resync = true;
        restart = true;
        if (imported.hasPitches)
            dice.setPitchRange (std::max (imported.lowestPitch - 12, 0),
                                std::min (imported.highestPitch + 12, 127));
    }

    if (fitToScale)
        this->fitToScale();

    // The velocities become the shared volume of their steps, in every riff.
    const int stepCount = stepsCount;
    size_t lastInRange = imported.notes.size();
    for (size_t i = 0; i < imported.notes.size(); ++i)
        if (imported.notes[i].note.start / 100 < stepCount)
            lastInRange = i;

    for (size_t i = 0; i < imported.notes.size(); ++i)
    {
        const auto& r = imported.notes[i];
        const int t = r.note.start / 100;
        if (t >= stepCount)
            continue;
        {
            // The manager writes its own six riffs; this one may stand apart (a preview riff).
            const ZLRiffLock::ScopedLockType sl (lock);
            steps[(size_t) t].volume = r.velocity;
        }
        manager.setVolumeStep ((uint8_t) t, r.velocity, i == lastInRange, false);
    }

    storeStepVolumes();
    manager.forEachRiff (
        [this] (ZLSequencer& riff)
        {
            if (&riff != this)
                riff.storeStepVolumes();
        });

    if (imported.skipped > 0)
        manager.addPopupMessage (ZLPopupType::midiImportTruncated,
                                 juce::String (imported.skipped) + " notes were skipped.", {});

    listeners.call (&Listener::stepsChanged);
    listeners.call (&Listener::notesChanged);
    listeners.call (&Listener::pitchShapesChanged);
    listeners.call (&Listener::gategridChanged, riffIndex);
}

void ZLSequencer::finishMidiImport (bool remix)
{
    std::array<ZLStep, numSteps> copiedSteps;
    NoteList copiedNotes;
    {
        const ZLRiffLock::ScopedLockType sl (lock);
        copiedSteps = steps;
        copiedNotes = notes;
    }
    const auto window = dice.getPitchRange();

    manager.forEachRiff (
        [&] (ZLSequencer& riff)
        {
            if (&riff == this || riff.locked)
                return;

            riff.setSteps (stepsCount);
            riff.setStepRange (range);
            riff.getDice().setPitchRange (window);
            {
                const ZLRiffLock::ScopedLockType sl (riff.lock);
                riff.steps = copiedSteps;
                riff.notes = copiedNotes;
                riff.bends.clear();
                riff.resync = true;
                riff.restart = true;
                if (remix)
                    riff.dice.remix (riff.steps, riff.notes);
            }
            riff.listeners.call (&Listener::stepsChanged);
            riff.listeners.call (&Listener::notesChanged);
            riff.listeners.call (&Listener::pitchShapesChanged);
            riff.listeners.call (&Listener::gategridChanged, riff.riffIndex);
        });
}
