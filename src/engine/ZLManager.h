#pragma once

#include "app/ZLAudioTrackManager.h"
#include "engine/ZLExposedParameter.h"
#include "engine/ZLListenerList.h"
#include "engine/ZLPopupController.h"
#include "engine/ZLRiffParameterKey.h"
#include "engine/ZLSequencerMode.h"
#include "engine/ZLThreadPool.h"
#include "engine/ZLUndoHistory.h"
#include "engine/ZLUserScale.h"
#include "midi/ZLMidiManager.h"
#include "midi/ZLPerformanceManager.h"
#include "sequencer/ZLInfinityMode.h"
#include "sequencer/ZLSequencer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

class ZLPlayhead;
class ZLPresetManager;

namespace vorn
{
class Writer;
class Reader;
} // namespace vorn

/** The manager's gategrid lock mode; the manager only stores, saves and reports it. */
enum class ZLLockMode : uint8_t
{
    none = 0,
    /** Clicks in the piano roll and on per-step values toggle step locks. */
    stepLocks = 1
};

/** The model and controller of one processor: the services that the riffs and the
    editor share, the popup queue and the automation parameters.

    Lives exactly as long as its processor. Unless a declaration says otherwise,
    call it on the message thread.
*/
class ZLManager : private ZLSequencer::Listener, private ZLAudioTrackManager::Listener
{
public:
    /** Number of riffs a processor plays. */
    static constexpr int numRiffs = 6;

    /** Gategrid mode: poly or mono. */
    enum class GategridMode : uint8_t
    {
        poly = 0,
        mono = 1
    };

    /** Gategrid complexity: "LOW", "MED", "HIGH". */
    enum class GategridComplexity : uint8_t
    {
        low = 0,
        medium = 1,
        high = 2
    };

    /** Whether the lanes' volumes overwrite the riffs' own step volumes. */
    enum class StepVolumes
    {
        fromLane,
        keptPerRiff
    };

    /** The manager's notifications, delivered on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void selectedRiffChanged (uint8_t) {}
        virtual void selectionMaskChanged (uint8_t) {}
        virtual void scaleLockChanged (bool) {}
        virtual void lockModeChanged (ZLLockMode) {}
        virtual void allModeChanged (bool) {}
        virtual void scalesChanged() {}
        virtual void editorSizeChanged (int32_t, int32_t) {}
        virtual void diceModeChanged (uint8_t) {}
        virtual void warningMessagePosted (const juce::String&) {}
        virtual void gategridBlockCountChanged (uint8_t) {}
        virtual void gategridModeChanged (GategridMode) {}
        virtual void gategridComplexityChanged (GategridComplexity) {}
        virtual void gategridInfinityStateChanged (ZLInfinityMode, uint8_t, bool) {}
        virtual void gategridInfinityProgressChanged (uint8_t) {}
        virtual void gategridInfinityRateChanged (uint8_t) {}
        virtual void riffInfinityStateChanged (ZLInfinityMode, uint8_t, bool) {}
        virtual void riffInfinityProgressChanged (uint8_t) {}
        virtual void octaveShiftChanged (uint8_t) {}
        virtual void playbackSpeedChanged (double) {}
        virtual void randomLinkChanged (bool) {}
        virtual void rootGhostFillChanged (bool) {}
        virtual void volumeLaneChanged() {}
        virtual void stutterLaneChanged() {}
        virtual void bendLaneChanged() {}
        virtual void riffContentChanged() {}
        virtual void instrumentUIRequested() {}
    };

    /** Built inside the processor's constructor, on the message thread. */
    ZLManager (juce::AudioProcessor* processor, ZLPlayhead& playhead);
    ~ZLManager() override;

    ZLManager (const ZLManager&) = delete;
    ZLManager& operator= (const ZLManager&) = delete;

    juce::AudioProcessor* getProcessor() const noexcept { return processor; }

    /** The application-data base folder, copied at construction. */
    const juce::File& getDataFolder() const noexcept { return dataFolder; }
    ZLPlayhead& getPlayhead() const noexcept { return playhead; }
    ZLAudioTrackManager& getAudioTrackManager() noexcept { return audioTrackManager; }
    ZLPopupController& getPopupController() noexcept { return popupController; }

    /** The process-wide worker pool this manager keeps alive. */
    ZLThreadPool& getThreadPool() const noexcept { return *threadPool; }

    /** The global trigger mode; safe from any thread. */
    ZLSequencerMode getTriggerMode() const noexcept;

    /** The editor's stored size (default 1024 x 768). */
    int getEditorWidth() const noexcept { return editorWidth; }
    int getEditorHeight() const noexcept { return editorHeight; }

    /** Stores the editor's size; the state keeps it. */
    void setEditorSize (int width, int height) noexcept;

    /** The preset library; exists from the end of construction to the start of destruction. */
    ZLPresetManager& getPresetManager() const noexcept { return *presetManager; }

    /** The key/scale lock of the genre panel (default on); the state and every undo step keep it. */
    bool getScaleLock() const noexcept { return scaleLock.load(); }
    /** Stores the flag and notifies scaleLockChanged when it changed. No undo. */
    void setScaleLock (bool shouldLock);

    /** The lock mode (default none); the state keeps it. Safe from any thread. */
    ZLLockMode getLockMode() const noexcept { return lockMode.load(); }
    /** Stores the mode as given and notifies lockModeChanged when it changed. */
    void setLockMode (ZLLockMode mode);

    /** True (the default): a gate block dragged onto another riff copies its content; false swaps
        the two blocks. The state keeps it. Safe from any thread. */
    bool getGategridDragCopies() const noexcept { return gategridDragCopies.load(); }
    /** Stores the drag mode; nothing is notified. */
    void setGategridDragCopies (bool copies) noexcept { gategridDragCopies.store (copies); }

    /** Calls fn for riff 0 to riff 5 in order, skipping empty slots. Takes no lock;
        fn locks the riff where it writes riff data. */
    void forEachRiff (std::function<void (ZLSequencer&)> fn);

    //==============================================================================
    // Riffs and the selection
    /** Riff 0..5; exists from the end of construction to the start of destruction. */
    ZLSequencer& getRiff (int index) const noexcept { return *riffs[static_cast<size_t> (index)]; }
    ZLMidiManager& getMidiManager() noexcept { return midiManager; }
    ZLPerformanceManager& getPerformanceManager() noexcept { return performanceManager; }

    /** The selection mask, one bit per riff, 0 for all six; safe from any thread. */
    uint8_t getSelectionMask() const noexcept { return selectionMask.load(); }
    bool isAllMode() const noexcept { return allMode; }

    /** Selects exactly one riff; ignored for riff >= 6 and while a selection change runs. */
    void selectRiff (uint8_t riff);
    /** Selects a set of riffs (63, all six, is stored as 0). */
    void setRiffSelectionMask (uint8_t mask);
    /** Adds or removes one riff; the last selected riff cannot be removed. */
    void toggleRiffInSelection (uint8_t riff);
    /** All mode selects every riff and links them; with notifyOnly only the notifications go out. */
    void setAllMode (bool allMode, bool notifyOnly);
    /** Rewrites every riff's selected flag from the mask, each under its riff's lock. */
    void applySelectionToRiffs();

    /** Calls fn for the selected riffs and, while a selected riff is linked, the other linked riffs,
        riff 0 to 5, each once. Takes no lock. */
    void forEachSelectedAndLinkedRiff (std::function<void (ZLSequencer&)> fn);

    //==============================================================================
    // Gategrid
    GategridMode getGategridMode() const noexcept { return gategridMode.load(); }
    GategridComplexity getGategridComplexity() const noexcept { return gategridComplexity.load(); }

    /** Clamps to 1..16 and resamples every riff's block flags; takes the callback lock. */
    void setGategridBlockCount (uint8_t count);
    /** Switching to Mono leaves at most one riff per block. No lock. */
    void setGategridMode (GategridMode mode);
    void setGategridComplexity (GategridComplexity complexity);
    /** In Mono mode leaves the block to one riff: a locked riff or block first, then the preferred
        riff, else one at random. Never call it while a riff's lock is held. */
    void enforceMonoBlock (uint8_t block, std::optional<uint8_t> preferredRiff);
    /** Re-randomises the block flags of the selected and linked riffs; takes the callback lock. */
    void randomizeGategridBlocksForSelected();
    /** Rotates the free blocks of the selected and linked riffs by shift; takes the callback lock. */
    void shiftGategridBlocksForSelected (int shift);
    /** A gate block dragged from one riff's grid onto a block of another (or the same) riff: copied,
        or swapped while the drag-copy mode is off, then the Mono rule runs for the blocks involved.
        Refused (false, nothing changes) for indices out of range, a locked source or target block and
        a block dropped onto itself. Takes the callback lock. */
    bool dropGategridBlock (uint8_t sourceRiff, uint8_t sourceBlock, uint8_t targetRiff, uint8_t targetBlock);

    /** The processor's callback lock (a lock of the manager's own without a processor). */
    const juce::CriticalSection& getCallbackLock() const noexcept;

    /** Queues a message for the user; safe from any thread. */
    void addPopupMessage (ZLPopupType type, juce::String text, std::function<void (int)> onButton);

    /** Pushes a global parameter's current value to the host inside one gesture; does
        nothing when no parameter has the id (always so in the stand-alone application).
        Runs on the thread of the model change. */
    void notifyParameterChanged (uint32_t id);

    /** The same for a per-riff parameter. */
    void notifyRiffParameterChanged (uint32_t id, uint8_t riff);

    /** Registers a parameter for the pushes above. The processor owns the parameter;
        only while the manager is being set up. */
    void addGlobalParameter (uint32_t id, ZLExposedParameter* parameter);
    void addRiffParameter (uint32_t id, uint8_t riff, ZLExposedParameter* parameter);

    /** Writes the state into the open root element: the six riffs, the performance manager and the
        manager-wide settings, and without presetOnly also the instrument, the preset bookkeeping,
        the editor size, the lock and dice modes, the MIDI routing, the smart-tag selection and the
        key/scale lock; then the version elements. Leaves the model unchanged. Message thread or
        the host's state thread. */
    void saveState (vorn::Writer& writer, bool presetOnly);

    /** Applies a state written by saveState with the same flag, through the setters, notifying as
        they do. Throws the serialization library's errors when a required element is missing or
        malformed; before the error leaves, the model is put back as it was. Instruments that cannot
        be restored are reported as a popup and do not fail the load. Message thread or the host's
        state thread. */
    void loadState (const vorn::Reader& reader, bool presetOnly);

    /** Reads the legacy XML state (root "ZephlorvaneKestro_State"); false when it cannot. */
    bool loadLegacyState (const juce::XmlElement& root);

    /** Tells the host that state it cannot see as a parameter changed. */
    void sendHostDisplayUpdate();

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    // riff-facing services
    /** The gategrid block count shared by all riffs, 1..16; safe from any thread. */
    uint8_t getGategridBlockCount() const noexcept { return riffGategridBlockCount.load(); }

    /** The global playback speed factor; safe from any thread. */
    double getPlaybackSpeed() const noexcept { return riffPlaybackSpeed.load(); }

    /** The octave shift index 0..4 (-24, -12, 0, +12, +24 semitones); safe from any thread. */
    uint8_t getOctaveShift() const noexcept { return riffOctaveShift.load(); }

    /** The dice mode as stored: 0 "Random", 1 "Remix"; safe from any thread. */
    uint8_t getDiceMode() const noexcept { return riffDiceMode.load(); }
    /** Stores the dice mode; "Smart" (2) is stored as "Random". */
    void setDiceMode (uint8_t mode);

    /** The selected riff 0..5; safe from any thread. */
    uint8_t getSelectedRiff() const noexcept { return riffSelected.load(); }

    /** The generation style picked in the style panel ("Hybrid" at start); safe from any thread. */
    juce::String getSelectedStyle() const;
    void setSelectedStyle (const juce::String& name);

    /** Tells the listeners about a warning that needs no answer; safe from any thread. */
    void postWarningMessage (const juce::String& text);

    /** Posts a call to the message thread, also from it, through the notification queue (no
        allocation, no wait); dropped once the manager is gone. Safe from any thread. */
    template <typename Fn>
    void postToMessageThread (Fn&& call)
    {
        auto delivery = [flag = aliveFlag.alive, this, c = std::forward<Fn> (call)]() mutable
        {
            if (flag->load())
                c (*this);
        };
        if (auto* queue = ZLNotificationQueue::getInstanceWithoutCreating())
            queue->post (std::move (delivery));
        else
            juce::MessageManager::callAsync (std::move (delivery));
    }
    /** Asks the interface, on the message thread, to open the hosted instrument's window
        (instrumentUIRequested). Safe from any thread; returns at once. */
    void invokeInstrumentUI();

private:
    std::atomic<uint8_t> riffDiceMode{0};
    std::atomic<uint8_t> riffSelected{0};
    juce::String riffSelectedStyle{"Hybrid"};
    mutable juce::SpinLock riffSelectedStyleLock;
    std::atomic<uint8_t> riffGategridBlockCount{8};
    std::atomic<double> riffPlaybackSpeed{1.0};
    std::atomic<uint8_t> riffOctaveShift{2};
    // end of riff-facing services

public:
    // custom scales
    /** The process-wide custom-scale list, in the order of creation or of the file, shared by
        every manager. Changed only on the message thread inside the callback lock; every riff
        re-resolves its scale type before that lock is released. */
    static std::vector<ZLUserScale>& getUserScales();

    /** "scales.xml" in the application-data base folder. */
    juce::File getScalesFile() const;

    /** Replaces the list by the file's scales. A missing file, or one that is not a scales
        document, changes nothing and answers false. Message thread. */
    bool loadUserScales();

    /** Makes a scale of the pitch classes of the selected riff's notes, gives it to that riff and
        writes the file. Answers false when no id is left or the list holds its most scales (nothing
        changes) or when the file could not be written (the list keeps the scale). Message thread. */
    bool addUserScale (juce::String name);

    /** Removes the first scale with the id; riffs on it fall back to type 1. Writes the file and
        answers false when it could not. Message thread. */
    bool removeUserScale (uint16_t id);

    /** Writes the list to the file: the document is built inside the callback lock and written
        after it is released. Answers false when the file could not be written. Message thread. */
    bool writeUserScales();

private:
    /** Gives every riff but skip its own scale type again; a type that no longer resolves, or
        removedId, becomes type 1. Callback lock held. */
    void resolveRiffScales (uint16_t removedId, ZLSequencer* skip = nullptr);
    // end of custom scales

private:
    /** saveState, with or without the remix slots' records. */
    void writeState (vorn::Writer& writer, bool presetOnly, ZLPerformanceManager::SlotRecords slots);

    /** The parts of a state load in their order; a failed load is undone up to the part it reached. */
    enum class LoadStage
    {
        settings,
        riffs,
        performance,
        selection,
        instrument,
        presets,
        editor,
        midi,
        smartTags,
        scaleLock
    };

    /** What a state load may change that the stored state does not hold, kept to undo a failed load. */
    struct LoadBackup;

    /** Applies the state's parts up to last, recording the part being applied in reached. With a
        backup, the state is that backup being put back: what the stored state cannot say exactly
        (the shared lanes, ranges, selected riff, stored tables, smart tags) comes from the backup. */
    void applyState (const vorn::Reader& reader, bool presetOnly, LoadStage last, LoadStage& reached,
                     const LoadBackup* restoring);
    /** The shared lanes take riff 1's volumes, stutters and bends and go into every riff (the step
        volumes only when asked). */
    void rebuildSharedLanesFromFirstRiff (StepVolumes volumes);
    /** Puts back, after the riffs were read from a backup, what their elements do not hold exactly. */
    void restoreUnstoredRiffParts (const LoadBackup& backup);

    /** The state as it was before the load in progress; its buffer is kept between loads. */
    juce::MemoryOutputStream loadBackupStream;
    /** Queues the popup listing the instruments a state could not restore, offering a rescan. */
    void reportUnrestoredInstruments (const std::vector<juce::String>& failures);

    void instrumentChanged (const juce::String& name) override;
    void notesChanged() override;
    void riffMuteChanged (uint8_t riff, bool) override;
    void riffSoloChanged (uint8_t riff, bool) override;
    void notifySelectionChanged (bool allModeBefore, uint8_t selectedBefore);
    void randomizePolyBlocks (juce::Random& random, const std::array<ZLSequencer*, numRiffs>& gathered,
                              size_t numGathered);
    void randomizeMonoBlocks (juce::Random& random, const std::array<ZLSequencer*, numRiffs>& gathered,
                              size_t numGathered);

    static void pushToHost (ZLExposedParameter& parameter);

    juce::File dataFolder;
    std::shared_ptr<ZLThreadPool> threadPool;
    juce::AudioProcessor* processor;
    ZLPlayhead& playhead;
    std::array<std::unique_ptr<ZLSequencer>, numRiffs> riffs; // built by the constructor, never replaced
    ZLAudioTrackManager audioTrackManager;
    std::atomic<uint8_t> selectionMask{0};
    bool selecting = false;
    ZLUndoHistory undoHistory{*this};
    ZLMidiManager midiManager;
    ZLPerformanceManager performanceManager;
    bool allMode = true;
    std::atomic<ZLLockMode> lockMode{ZLLockMode::none};
    std::atomic<bool> scaleLock{true};
    std::atomic<GategridMode> gategridMode{GategridMode::poly};
    std::atomic<GategridComplexity> gategridComplexity{GategridComplexity::medium};
    std::atomic<bool> gategridDragCopies{true};
    juce::CriticalSection ownCallbackLock;
    int32_t editorWidth = 1024;
    int32_t editorHeight = 768;
    std::unique_ptr<ZLPresetManager> presetManager;
    ZLPopupController popupController;
    ZLListenerList<Listener> listeners;
    std::unordered_map<uint32_t, ZLExposedParameter*> globalParameters;
    std::unordered_map<ZLRiffParameterKey, ZLExposedParameter*, ZLRiffParameterKeyHash> riffParameters;

    // snapshots, undo, copy, MIDI files
public:
    /** The undo history of whole arrangements. */
    ZLUndoHistory& getUndoHistory() noexcept { return undoHistory; }
    /** Opens an undoable user action (or nests in the open one); close it with endUndoTransaction. */
    void beginUndoTransaction() { undoHistory.push(); }
    /** Closes one level of the open user action. */
    void endUndoTransaction() { undoHistory.endTransaction(); }
    /** The header's undo and redo buttons; both take the callback lock. */
    void undo() { undoHistory.undo(); }
    void redo() { undoHistory.redo(); }
    /** Forgets every undo and redo step. */
    void clearUndoHistory() { undoHistory.clear(); }
    /** The scale-lock flag as an undo step stores it. */
    bool getScaleLockForUndo() const;
    /** Puts back the scale-lock flag of an undo step, notifying scaleLockChanged when it changed. */
    void restoreScaleLockFromUndo (bool shouldLock);
    /** Copies the shared lanes into an undo step without allocating (the entry's bends have room). */
    void captureSharedLanesForUndo (ZLUndoEntry& entry) const;
    /** Puts back the shared lanes of an undo step; the riffs are restored from their own snapshots. */
    void restoreSharedLanesFromUndo (const ZLUndoEntry& entry);

    /** The control strip's dice button: inside one undo step, the first selected or linked riff
        generates a whole new riff and the others become variations of it (or, with the legacy
        randomisation engine, each generates its own and the shared lanes follow); with random
        link on the gate blocks are randomised too. Message thread. */
    void rollGlobalDice();

    /** Writes one riff (0..5) as a Standard MIDI File. The notes are collected under the callback
        lock, the file is written after it is released. False when the file was not completely
        written. Message thread. */
    bool exportRiffToMidiFile (const juce::File& target, uint8_t riff);
    /** Writes every riff that sounds now, one track each. Message thread. */
    bool exportAllRiffsToMidiFile (const juce::File& target);

    // global settings, shared lanes, remix
public:
    /** Every emitted note moves by (index - 2) * 12 semitones; values above 4 give 4. Takes the
        callback lock; any thread. */
    void setOctaveShift (uint8_t index);
    /** Clamped to 0.25..4.0; a value about equal to the current one is ignored. Takes the callback lock. */
    void setPlaybackSpeed (double speed);
    /** When on, the randomise action and remix generation also randomise the gate blocks. */
    void setRandomLink (bool on);
    bool getRandomLink() const noexcept { return randomLink.load(); }
    /** When on, regenerating draws a new root/ghost fill amount first. */
    void setRootGhostFill (bool on);
    bool getRootGhostFill() const noexcept { return rootGhostFill.load(); }
    /** Sets the note length of every riff that has another one; takes the callback lock. */
    void setNoteLengthForAllRiffs (ZLNoteLength length);
    /** Draws a new root/ghost fill amount 0..100 for one riff and returns it. */
    uint8_t randomizeRootGhostFill (uint8_t riff);
    /** Draws one amount for the selected and linked riffs and returns it. */
    uint8_t randomizeRootGhostFillForSelectedAndLinked();

    /** The shared VOLUME, STUTTER and BEND lanes. None of these takes the callback lock; each riff
        is written under its own lock, so never call them while holding a riff's lock. */
    void setVolumeStep (uint8_t step, uint8_t volume, bool notify, bool keepEdited);
    /** Sets the step in the lane and every riff and marks it edited in every riff. */
    void setVolumeStepEdited (uint8_t step, uint8_t volume);
    /** Clears every riff's edited marks. */
    void resetVolumeOverrides();
    /** Volume 100 on every step; nothing while riff 1 plays its own velocities. */
    void resetVolumeLane();
    /** A new volume lane from riff 1's randomiser; nothing while riff 1 plays its own velocities. */
    void randomizeVolumeLane();
    void setStutterStep (uint8_t step, uint8_t stutter);
    void resetStutterLane();
    void randomizeStutterLane();
    /** Adds a bend; the lane keeps at most one bend per step's worth (128) and stays sorted by start. */
    void addPitchBend (ZLBend shape);
    /** Indices at or past the end are ignored. */
    void replacePitchBend (uint8_t index, ZLBend shape);
    void removePitchBend (uint8_t index);
    void clearPitchBends();
    /** New bends from riff 1's randomiser, copied to every riff. */
    void randomizeBendLane();
    /** Writes all three lanes into every riff (after a state load); the riffs keep their own step
        volumes when asked. */
    void applySharedLanesToRiffs (StepVolumes volumes = StepVolumes::fromLane);
    /** Stores a generated velocity in the shared volume lane unless riff 1 edited the step; writes
        no riff. Steps from 128 are ignored. */
    void storeGeneratedVolume (uint8_t step, uint8_t volume);
    /** Tells the listeners that the shared volume lane changed (after a run of stored volumes). */
    void notifyVolumeLaneChanged() { listeners.call (&Listener::volumeLaneChanged); }

    /** Lane values; steps from 128 answer the defaults. */
    uint8_t getSharedVolume (uint8_t step) const noexcept;
    uint8_t getSharedStutter (uint8_t step) const noexcept;
    std::vector<ZLBend> getSharedBends() const;

private:
    /** Gives the riff the shared bends, under its lock. */
    void copySharedBendsInto (ZLSequencer& riff, const ZLBend* bends, size_t count);
    /** Sorts the lane and copies it into every riff. */
    void applySharedBends (bool sort);

    std::atomic<bool> randomLink{true};
    std::atomic<bool> rootGhostFill{false};
    std::array<uint8_t, ZLSequencerBase::numSteps> sharedVolume = makeFilledLane (80);
    std::array<uint8_t, ZLSequencerBase::numSteps> sharedStutter = makeFilledLane (1);
    std::vector<ZLBend> sharedBends = makeBendLane(); // room reserved: the audio thread may fill it
    mutable juce::SpinLock sharedBendsLock;

    static std::array<uint8_t, ZLSequencerBase::numSteps> makeFilledLane (uint8_t value) noexcept
    {
        std::array<uint8_t, ZLSequencerBase::numSteps> lane{};
        lane.fill (value);
        return lane;
    }
    static std::vector<ZLBend> makeBendLane()
    {
        std::vector<ZLBend> lane;
        lane.reserve (ZLSequencerBase::numSteps);
        return lane;
    }
    // end of global settings, shared lanes, remix

    // infinity modes and automation
public:
    /** The riff infinity: regenerate, disintegrate or grow the selected and linked riffs at riff
        cycle ends. Sets each of those riffs' infinity settings. No lock; any thread. */
    void setRiffInfinityState (ZLInfinityMode mode, uint8_t counter, bool active);
    /** The gategrid infinity: re-randomise, switch off or switch on the gate blocks. Switching Grow
        on clears the free blocks of the unlocked selected and linked riffs first. No lock. */
    void setGategridInfinityState (ZLInfinityMode mode, uint8_t counter, bool active);
    /** Gategrid steps per riff cycle: 1 when rate <= 1, 2 for 2, 4 from 3 on. No lock. */
    void setGategridInfinityRate (uint8_t rate);

    ZLInfinityMode getRiffInfinityMode() const noexcept { return riffInfinityMode.load(); }
    uint8_t getRiffInfinityCounter() const noexcept { return riffInfinityCounter.load(); }
    bool isRiffInfinityActive() const noexcept { return riffInfinityActive.load(); }
    uint8_t getRiffInfinityProgress() const noexcept { return riffInfinityProgress.load(); }
    ZLInfinityMode getGategridInfinityMode() const noexcept { return gategridInfinityMode.load(); }
    uint8_t getGategridInfinityCounter() const noexcept { return gategridInfinityCounter.load(); }
    bool isGategridInfinityActive() const noexcept { return gategridInfinityActive.load(); }
    uint8_t getGategridInfinityProgress() const noexcept { return gategridInfinityProgress.load(); }
    uint8_t getGategridInfinityRate() const noexcept { return gategridInfinityRate.load(); }

    /** What the sounding riffs reported at the end of a block: runs the riff boundary once when a
        riff ended its loop, and the grid boundary once for that plus once per half or quarter point
        as the rate asks. Audio thread, inside the callback lock. */
    void handleBoundaries (bool cycleEnded, uint8_t halfwayCount, uint8_t quarterCount);
    /** One riff cycle end for the riff infinity. Audio thread, inside the callback lock. */
    void handleRiffBoundary();
    /** One gategrid step for the gategrid infinity. Audio thread, inside the callback lock. */
    void handleGridBoundary();

    /** Builds the 123 host parameters and registers them with the processor; does nothing in the
        stand-alone application or without a processor. Once, from the constructor. */
    void setupAutomationParameters();

private:
    /** Cleared when the manager goes, so that calls still queued for it do nothing. */
    struct AliveFlag
    {
        std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
        AliveFlag() = default;
        AliveFlag (const AliveFlag&) = delete;
        AliveFlag& operator= (const AliveFlag&) = delete;
        ~AliveFlag() { alive->store (false); }
    };

    /** Switches a share of one riff's free blocks off (Disintegration) or on (Grow). */
    void runGridStep (ZLSequencer& riff, bool grow, uint8_t progress, uint8_t counter, bool last);

    std::atomic<ZLInfinityMode> riffInfinityMode{ZLInfinityMode::infinity};
    std::atomic<uint8_t> riffInfinityCounter{1};
    std::atomic<bool> riffInfinityActive{false};
    std::atomic<uint8_t> riffInfinityProgress{0};
    std::atomic<ZLInfinityMode> gategridInfinityMode{ZLInfinityMode::infinity};
    std::atomic<uint8_t> gategridInfinityCounter{1};
    std::atomic<bool> gategridInfinityActive{false};
    std::atomic<uint8_t> gategridInfinityProgress{0};
    std::atomic<uint8_t> gategridInfinityRate{1};
    AliveFlag aliveFlag;
    // end of infinity modes and automation
};
