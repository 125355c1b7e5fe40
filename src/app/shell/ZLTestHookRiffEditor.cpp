/*
 * Lets a test find its way around the riff editor and check what a riff holds and plays. Every
 * command keeps a pointer to the holder and looks up the editor or riff it needs when it runs, so
 * an editor opened or closed between requests is noticed. Places to click come back in the
 * editor's coordinates, and a closed editor gives a plain word rather than an error. The note
 * commands read the riff's list under its lock, while "loop-notes" runs the processor and listens
 * to the MIDI that comes out.
 */
#include "app/shell/ZLTestHook.h"

#include "app/shell/ZLStandaloneHolder.h"
#include "engine/ZLManager.h"
#include "engine/ZLProcessor.h"
#include "ui/editor/ZLEditor.h"
#include "ui/panels/ZLControlPanel.h"
#include "ui/riffeditor/ZLRiffView.h"
#include "ui/riffeditor/ZLRiffViewOverlay.h"

namespace
{
// A missing editor and a hidden overlay both give null, so callers need a single test for
// "closed". Fetch it again for each request instead of keeping the pointer.
ZLRiffViewOverlay* openOverlay (ZLStandaloneHolder& holder)
{
    auto* editor = holder.getEditor();
    if (editor == nullptr || !editor->getRiffViewOverlay().isVisible())
        return nullptr;
    return &editor->getRiffViewOverlay();
}

/** Plays one loop of the riff from its start through the processor, block by block as the player would,
    and lists its note-ons as "step:pitch". Only while no audio device runs the processor. */
juce::String playOneLoop (ZLProcessor& processor, int riffIndex)
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;

    auto& playhead = processor.getPlayhead();
    auto& riff = processor.getManager().getRiff (riffIndex);
    processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    // Stopped before the position goes back to 0 and started after it, so the loop begins at its
    // first step even if the playhead stood elsewhere.
    playhead.setPlaying (false, false);
    playhead.setPosition (0);
    playhead.setPlaying (true, false);

    const auto stepSamples = playhead.getNoteLengthSamples (riff.getNoteLength());
    // Rounded up so that a fraction of a sample at the end still belongs to the loop. With 5512.5
    // samples a step, 15 steps make 82687.5 and so 82688; 16 steps make exactly 88200.
    const auto loopSamples = (int64_t) std::ceil (stepSamples * (double) riff.stepsCount);

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    juce::StringArray heard;
    // Whole blocks are played, so the last one usually runs past the loop's end: 88200 samples
    // take 173 blocks, the last starting at 88064 and ending at 88576. A riff without steps plays
    // no block and gives an empty answer.
    for (int64_t start = 0; start < loopSamples; start += blockSize)
    {
        // Both buffers carry the last block's output. Left in place, the old MIDI would go into
        // the processor as input and could be listed twice.
        audio.clear();
        midi.clear();
        {
            const juce::ScopedLock sl (processor.getCallbackLock());
            processor.processBlock (audio, midi);
        }
        for (const auto event : midi)
        {
            const auto message = event.getMessage();
            const auto at = start + event.samplePosition;
            // The channel picks out this riff; another riff sent to the same channel would be
            // listed too. The last test drops note-ons of the next pass that fall into the final
            // block. The position is rounded to the nearest step, so with 5512.5 samples a step a
            // note-on at 11200 (2.03 steps) counts as step 2.
            if (message.isNoteOn() && message.getChannel() == riff.getOutputChannel() && at < loopSamples)
                heard.add (juce::String (juce::roundToInt ((double) at / stepSamples)) + ":" +
                           juce::String (message.getNoteNumber()));
        }
    }

    // Left prepared as the offline render prepared it: releasing here would silence every later render.
    playhead.setPlaying (false, false);
    return heard.joinIntoString (" ");
}
} // namespace

void ZLTestHook::addRiffEditorCommands (ZLStandaloneHolder& holder)
{
    // The commands hold this pointer for as long as the hook keeps them, so the holder must
    // outlive the hook.
    auto* const h = &holder;

    // Where the control strip's EDIT button is, in the editor's coordinates.
    addCommand ("edit-place",
                [h] (const juce::StringArray&)
                {
                    auto* editor = h->getEditor();
                    if (editor == nullptr)
                        return juce::String ("none");
                    // Looks through the panel's direct children only, and isShowing() also demands
                    // that the parents are visible, so a hidden button answers "none".
                    for (auto* child : editor->getControlPanel().getChildren())
                        if (child->getName() == "editRiff" && child->isShowing())
                        {
                            const auto centre = editor->getLocalPoint (child, child->getLocalBounds().getCentre());
                            return juce::String (centre.x) + " " + juce::String (centre.y);
                        }
                    return juce::String ("none");
                });

    addCommand ("riff-editor",
                [h] (const juce::StringArray&)
                {
                    auto* overlay = openOverlay (*h);
                    if (overlay == nullptr)
                        return juce::String ("closed");
                    auto& riff = h->getProcessor().getManager().getRiff (overlay->getEditedRiff());
                    const ZLRiffLock::ScopedLockType sl (riff.getLock());
                    // Counts the whole list, excluded notes too, so the number can be higher than
                    // what "riff-note" finds sounding.
                    return "open " + juce::String (overlay->getEditedRiff()) + " notes " +
                           juce::String ((int) riff.notes.size());
                });

    // Every gate block of a riff switched on, so that a journey does not depend on what start-up generated.
    addCommand ("open-blocks",
                [h] (const juce::StringArray& arguments)
                {
                    // A number outside the range is clamped and missing or non-numeric text reads
                    // as 0, so some riff is always changed: with six riffs, "9" means riff 5.
                    auto& riff = h->getProcessor().getManager().getRiff (
                        juce::jlimit (0, ZLManager::numRiffs - 1, arguments[0].getIntValue()));
                    for (uint8_t b = 0; b < riff.getGategridBlockCount(); ++b)
                        riff.setGategridBlockActive (b, true, true, false, true);
                    return juce::String ("done");
                });

    addCommand ("riff-rows",
                [h] (const juce::StringArray&)
                {
                    auto* overlay = openOverlay (*h);
                    if (overlay == nullptr)
                        return juce::String ("none");
                    // Both ends are pitches on show, unlike the usual half-open range: 48 to 72
                    // stands for 25 rows.
                    const auto range = overlay->getRiffView().getVisiblePitchRange();
                    return juce::String (range.getStart()) + " " + juce::String (range.getEnd());
                });

    // The middle of a step's cell on a pitch's row, in the editor's coordinates, and whether a click there
    // draws ("x y free": an active block and no note of that pitch over the step) or meets a note or a
    // switched-off block ("x y taken"); "none" when the editor
    // is closed or the row is not shown.
    addCommand ("riff-cell",
                [h] (const juce::StringArray& arguments)
                {
                    auto* overlay = openOverlay (*h);
                    if (overlay == nullptr)
                        return juce::String ("none");
                    auto& view = overlay->getRiffView();
                    const auto step = arguments[0].getIntValue();
                    const auto pitch = arguments[1].getIntValue();
                    const auto range = view.getVisiblePitchRange();
                    auto& riff = h->getProcessor().getManager().getRiff (overlay->getEditedRiff());
                    // Must come before the step is narrowed to uint8_t below, where a larger
                    // number would wrap round to another step.
                    if (step < 0 || step >= (int) riff.stepsCount)
                        return juce::String ("none");

                    // Each row is asked for its pitch, so nothing here depends on which way the
                    // rows run. The end is included: 48 to 72 has length 24 and rows 0 to 24.
                    for (int row = 0; row <= range.getLength(); ++row)
                    {
                        const auto centre =
                            juce::Point<float> (view.getColumn (step).getCentreX(), view.getRow (row).getCentreY());
                        if (view.yToPitch ((int) centre.y) != pitch)
                            continue;

                        bool taken = !riff.isGategridBlockActive (riff.blockIndexForStep ((uint8_t) step));
                        {
                            const ZLRiffLock::ScopedLockType sl (riff.getLock());
                            // Starts and lengths are in hundredths of a step. A note at 200 with
                            // length 150 ends at 350, so it covers steps 2 and 3 (300 < 350) but
                            // not 4. Keep this test the same as the one in "riff-note".
                            for (const auto& note : riff.notes)
                                taken = taken || (note.excluded == 0 && note.pitch == pitch &&
                                                  note.start / 100 <= step && step * 100 < note.start + note.length);
                        }
                        // The editor can't be null here, since openOverlay() found the overlay
                        // through it.
                        const auto inEditor = h->getEditor()->getLocalPoint (&view, centre);
                        return juce::String (inEditor.x, 1) + " " + juce::String (inEditor.y, 1) +
                               (taken ? " taken" : " free");
                    }
                    return juce::String ("none");
                });

    // The pitch of the edited riff's sounding note over a step, or "none".
    addCommand ("riff-note",
                [h] (const juce::StringArray& arguments)
                {
                    auto* overlay = openOverlay (*h);
                    if (overlay == nullptr)
                        return juce::String ("none");
                    const auto step = arguments[0].getIntValue();
                    auto& riff = h->getProcessor().getManager().getRiff (overlay->getEditedRiff());
                    const ZLRiffLock::ScopedLockType sl (riff.getLock());
                    // The first match in list order wins, so a chord over the step reports just
                    // one of its pitches.
                    for (const auto& note : riff.notes)
                        if (note.excluded == 0 && note.start / 100 <= step && step * 100 < note.start + note.length)
                            return juce::String (note.pitch);
                    return juce::String ("none");
                });

    addCommand ("loop-notes",
                [h] (const juce::StringArray& arguments)
                {
                    // playOneLoop() prepares the processor anew and moves the playhead, which
                    // would disturb a device playing at the same time.
                    if (h->hasAudioDevice())
                        return juce::String ("busy");
                    return playOneLoop (h->getProcessor(), juce::jlimit (0, ZLManager::numRiffs - 1,
                                                                          arguments[0].getIntValue()));
                });
}
