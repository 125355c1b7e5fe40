#pragma once

#include "engine/ZLListenerList.h"
#include "engine/ZLNoteLength.h"
#include "generation/ZLDice.h"
#include "generation/ZLGeneratedNote.h"
#include "generation/ZLNoteListNormaliser.h"
#include "generation/ZLStyleParams.h"
#include "sequencer/ZLInfinityMode.h"
#include "sequencer/ZLMode.h"
#include "sequencer/ZLMotion.h"
#include "sequencer/ZLRiffLock.h"
#include "sequencer/ZLScale.h"
#include "sequencer/ZLSequencerBase.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

class ZLManager;
class ZLMidiManager;
class ZLPlayhead;
struct ZLMidiImport;

namespace vorn
{
class Writer;
class Reader;
} // namespace vorn

/** One riff: its notes, lanes, bends, scale, playing and infinity settings,
    gategrid block flags, randomiser, lock and listeners.

    Every write of the riff's data takes the riff's lock (re-entrant), from the
    message thread, a MIDI command or the audio thread. Notifications reach the
    listeners at once on the message thread and are posted from other threads.
*/
class ZLSequencer : public ZLSequencerBase
{
public:
    /** The riff's notifications; the riff index comes first where there is one. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void enabledChanged (bool) {}
        virtual void riffMuteChanged (uint8_t riff, bool) {}
        virtual void riffSoloChanged (uint8_t riff, bool) {}
        virtual void modeChanged (uint8_t riff, ZLMode) {}
        virtual void stepChanged (uint8_t step) {}
        virtual void stepsChanged() {}
        virtual void notesChanged() {}
        virtual void pitchShapesChanged() {}
        virtual void stepCountChanged (uint8_t riff, uint8_t count) {}
        virtual void stepRangeChanged (uint8_t riff, const ZLSequencerRange&) {}
        virtual void noteLengthChanged (uint8_t riff, ZLNoteLength) {}
        virtual void shuffleChanged (uint8_t riff, uint8_t amount) {}
        virtual void motionChanged (uint8_t riff, ZLMotion) {}
        virtual void staccatoAllChanged (uint8_t riff, bool) {}
        virtual void legatoAllChanged (uint8_t riff, bool) {}
        virtual void infinityModeChanged (uint8_t riff, ZLInfinityMode) {}
        virtual void infinityCounterChanged (uint8_t riff, uint8_t passes) {}
        virtual void infinityActiveChanged (uint8_t riff, bool) {}
        virtual void infinityPassChanged (uint8_t riff, uint8_t pass) {}
        virtual void volumeInfinityActiveChanged (uint8_t riff, bool) {}
        virtual void volumeInfinityStepsChanged (uint8_t riff, uint8_t) {}
        virtual void volumeInfinityCounterChanged (uint8_t riff, uint8_t) {}
        virtual void pitchInfinityActiveChanged (uint8_t riff, bool) {}
        virtual void pitchInfinityStepsChanged (uint8_t riff, uint8_t) {}
        virtual void pitchInfinityCounterChanged (uint8_t riff, uint8_t) {}
        virtual void bendInfinityActiveChanged (uint8_t riff, bool) {}
        virtual void bendInfinityStepsChanged (uint8_t riff, uint8_t) {}
        virtual void bendInfinityCounterChanged (uint8_t riff, uint8_t) {}
        virtual void octaveChanged (uint8_t riff, uint8_t octave) {}
        virtual void ownVelocitiesChanged (uint8_t riff, bool) {}
        virtual void densityBypassChanged (uint8_t riff, bool) {}
        virtual void bendBypassChanged (uint8_t riff, bool) {}
        virtual void showScaleChanged (uint8_t riff, bool) {}
        virtual void foldChanged (uint8_t riff, bool) {}
        virtual void infinityProgressChanged (uint8_t riff, uint8_t pass) {}
        virtual void riffLinkChanged (uint8_t riff, bool) {}
        virtual void instantRandomChanged (bool pressed) {}
        virtual void octaveOffsetChanged (uint8_t riff, int32_t semitones) {}
        virtual void gategridChanged (uint8_t riff) {}
        virtual void speedChanged (uint8_t riff, double speed) {}
        virtual void riffRegenerated (uint8_t riff) {}
        /** The meter level rose from 0: a sleeping meter starts reading it. */
        virtual void meterLevelRaised (uint8_t riff) {}
        virtual void riffLockChanged (uint8_t riff, bool locked) {}
    };

    /** One lane's infinity settings. */
    struct LaneInfinity
    {
        bool active = false;
        uint8_t passes = 1;
        uint8_t counter = 0;
    };

    /** The copy the genre and scale popups keep while they preview a change. */
    struct Stash
    {
        std::array<ZLStep, numSteps> steps{};
        NoteList notes;
        uint8_t root = 0;
        uint16_t type = 0;
    };

    /** Builds the riff with its defaults; notifies nothing. The MIDI manager
        may be null, in which case the riff plays on channel 1. */
    ZLSequencer (ZLManager& manager, ZLPlayhead& playhead, ZLMidiManager* midiManager, uint8_t riffIndex);
    ~ZLSequencer() override;

    //==============================================================================
    // Engine queries (emission, views)
    std::pair<bool, uint8_t> findNoteAtStep (uint8_t step) override;
    std::pair<bool, ZLNote> getNoteAtStep (uint8_t step) override;
    uint8_t getGategridBlockCount() override;
    bool isGategridBlockActive (uint8_t block) override;
    void addMidiEvent (const juce::MidiMessage& message, int sampleOffset, int blockStart) override;
    void onProcessMessagesNewStep() override;
    double getStepPairDuration() override;
    double samplePositionOf (int sampleOffset) override;
    bool isTransportRunning() override;
    bool isTriggeredRiff() override;
    uint8_t transposeForOutput (uint8_t pitch) override;

    /** Runs once at the riff's next step on the audio thread; replaces a pending one unrun. */
    void setPendingStepAction (std::function<void()> action);

    //==============================================================================
    // Settings
    void setMode (ZLMode newMode);
    ZLMode getMode() const noexcept { return mode; }
    /** The step count stays 32 whatever is asked. */
    void setSteps (uint8_t count);
    void setStepRange (const ZLSequencerRange& newRange);
    void setStepRangeStart (uint8_t first);
    void setStepRangeEnd (uint8_t last);
    ZLSequencerRange getStepRange() const noexcept { return range; }
    void setNoteLength (ZLNoteLength length);
    ZLNoteLength getNoteLength() const noexcept { return static_cast<ZLNoteLength> (quantization); }
    /** Swing amount 0..100; the swing ratio follows as 0.5 + amount * 0.0025. */
    void setShuffle (uint8_t amount);
    uint8_t getShuffle() const noexcept { return shuffle; }
    double getSwingRatio() const noexcept { return swingRatio; }
    void setMotion (ZLMotion newMotion);
    ZLMotion getMotion() const noexcept { return static_cast<ZLMotion> (motion); }
    /** With transposeNotes the notes move by 12 semitones per octave of difference. */
    void setOctave (uint8_t octave, bool transposeNotes);
    uint8_t getOctave() const noexcept { return octaveState; }
    /** Clamped to -24..24. */
    void setOctaveOffset (int32_t semitones, bool notify);
    int32_t getOctaveOffset() const noexcept { return octaveOffset; }
    void setEnabled (bool shouldBeEnabled);
    bool isEnabled() const noexcept { return enabled; }
    void setInfinityMode (ZLInfinityMode newMode);
    ZLInfinityMode getInfinityMode() const noexcept { return infinityMode; }
    void setInfinityCounter (uint8_t passes);
    uint8_t getInfinityCounter() const noexcept { return infinitySteps; }
    void setInfinityActive (bool active);
    bool isInfinityActive() const noexcept { return infinityActive; }
    uint8_t getInfinityPass() const noexcept { return infinityPass; }
    void setPitchInfinityActive (bool active);
    void setVolumeInfinityActive (bool active);
    void setBendInfinityActive (bool active);
    /** Clamped to 1..16. */
    void setVolumeInfinitySteps (uint8_t passes);
    void setPitchInfinitySteps (uint8_t passes);
    void setBendInfinitySteps (uint8_t passes);
    LaneInfinity getVolumeInfinity() const noexcept { return volumeInfinity; }
    LaneInfinity getPitchInfinity() const noexcept { return pitchInfinity; }
    LaneInfinity getBendInfinity() const noexcept { return bendInfinity; }

    //==============================================================================
    // Mute, solo, link
    void setRiffMute (bool shouldMute);
    void setRiffSolo (bool shouldSolo);
    void setRiffLink (bool shouldLink);
    bool isRiffMuted() const noexcept { return mute; }
    bool isRiffSoloed() const noexcept { return solo; }
    bool isRiffLinked() const noexcept { return link; }

    //==============================================================================
    // Scale
    void setScaleRoot (uint8_t root);
    void setScaleType (uint16_t type);
    /** Moves every out-of-scale pitch to the nearest in-scale one, upward first. */
    void fitToScale();
    /** Fits the randomiser's pitch window around the riff's notes. */
    void focusPitchRange (bool force);
    ZLScale& getScale() noexcept { return scale; }
    const ZLScale& getScale() const noexcept { return scale; }

    //==============================================================================
    // Note and step editing
    /** Appends {start, length, pitch, excluded, locked, 0}; refused when the riff holds 128 notes. */
    void addNote (uint16_t start, uint16_t length, uint8_t pitch, uint8_t excluded, uint8_t locked);
    /** Appends a note of whole steps, activating the step's block first when asked. */
    void addNoteAtStep (uint8_t step, uint8_t lengthSteps, uint8_t pitch, uint8_t excluded, uint8_t locked,
                        bool activateBlock);
    /** The piano-roll click: a one-step note at the step, cutting what overlaps it.
        Refused, leaving the riff as it was, when the result would exceed 128 notes. */
    void placeStepNote (uint8_t step, uint8_t pitch);
    /** Replaces the note at index; out-of-range indices are ignored. */
    void setNote (uint8_t index, ZLNote note);
    /** Removes the note at index, silencing the steps only it covered. */
    void removeNote (uint8_t index);
    /** Removes every note the predicate picks, silencing the steps only they covered. */
    void removeNotesIf (const std::function<bool (ZLNote)>& predicate);
    /** The first note the predicate picks; index = note count when none. */
    std::pair<bool, uint8_t> findNoteIf (const std::function<bool (ZLNote)>& predicate);
    /** Calls the function on each note inside the lock; notifies nothing. */
    void forEachNote (const std::function<void (uint8_t, ZLNote&)>& function);
    /** Silences every step and removes all notes. */
    void clearNotesAndSilence();
    /** Removes the notes [first, last) without notifying. */
    void eraseNotes (size_t first, size_t last);
    void setStepVolume (uint8_t step, uint8_t volume);
    void setAllStepVolumes (uint8_t volume);
    /** Always notifies, even when nothing changed. */
    void setAllStepStutters (uint8_t stutterCount);
    /** Appends a bend and keeps the list sorted by start. */
    void addPitchShape (ZLBend bend);
    void clearPitchShapes();
    void stashNotes();
    void restoreStashedNotes();
    void restoreStashedSteps();
    Stash& getStash() noexcept { return stash; }

    //==============================================================================
    // Whole-riff transformations
    /** Resets the riff unless it is locked. */
    void clearSequence();
    void resetMode (ZLMode aspect);
    void reverseSequence();
    /** Notes that would leave 0..127 are removed. */
    void transpose (int8_t semitones);
    /** direction >= 1 moves one step later, otherwise one step earlier. A shift that
        would need more than 128 notes is refused. */
    void shiftSequence (int8_t direction);

    //==============================================================================
    // Speed
    /** Clamped to 0.5..2.0. */
    void setPlaybackSpeed (double speed);
    double getPlaybackSpeed() const noexcept { return gategridPlaybackSpeed; }
    /** 2.0 compresses ("double"), 0.5 stretches ("half"), within three levels each way. */
    void applySpeedChange (double factor);
    int8_t getSpeedLevel() const noexcept { return speedLevel; }
    size_t getSpeedHistorySize() const noexcept { return speedHistory.size(); }
    /** Forgets the compression chain; operations that replace the notes call it. */
    void resetSpeedHistory();

    //==============================================================================
    // Articulation flags, fold and small queries
    void setStaccatoAll (bool on);
    void setLegatoAll (bool on);
    void setDensityBypass (bool on);
    void setUseOwnVelocities (bool on);
    void setBendBypass (bool on);
    void setShowScale (bool on);
    void setFold (bool on);
    bool isStaccatoAll() const noexcept { return staccatoAll; }
    bool isLegatoAll() const noexcept { return legatoAll; }
    bool isDensityBypassed() const noexcept { return bypassDensity; }
    bool isUsingOwnVelocities() const noexcept { return bypassVolume; }
    bool isBendBypassed() const noexcept { return bypassBend; }
    bool isShowingScale() const noexcept { return showScaleActive; }
    bool isFolded() const noexcept { return foldActive; }
    /** Copies the step volumes into the own velocity lane (80 where a step is silent). */
    void storeStepVolumes();
    /** {lowest, highest} pitch of the notes that are not excluded; {128, 128} when none. */
    std::pair<int, int> getNotePitchRange() const;

    //==============================================================================
    // Gategrid blocks
    /** Lays out a block that is about to receive a note placed by hand; lock held. */
    void resolveBlockNotes (uint8_t block);
    std::array<uint8_t, maxBlocks> gategridLocks{};

    /** Writes a block's active flag under the riff's lock; ignored past the block count, for a
        locked block unless forced, and when unchanged. With notifyManager in Mono mode the
        manager's one-riff-per-block rule runs afterwards, outside the riff's lock. */
    void setGategridBlockActive (uint8_t block, bool active, bool force, bool notifyManager, bool notify);
    /** Writes a block's lock flag under the riff's lock; ignored past the block count or when unchanged. */
    void setGategridBlockLocked (uint8_t block, bool locked);
    /** Unlocks all sixteen blocks under the riff's lock, then sends gategridChanged once. */
    void clearGategridBlockLocks()
    {
        {
            const ZLRiffLock::ScopedLockType sl (lock);
            gategridLocks.fill (0);
        }
        listeners.call (&Listener::gategridChanged, riffIndex);
    }
    /** Combines the block and lock flags of oldCount blocks into newCount blocks (a block is on when
        any old block it covers was on); takes the riff's lock and notifies. */
    void resampleGategridBlocks (uint8_t oldCount, uint8_t newCount);
    /** Sends gategridChanged for this riff. */
    void notifyGategridChanged();
    /** The step span [first, end) of a block over the riff's steps for the manager's block count. */
    std::pair<int, int> getGategridBlockSpan (uint8_t block);
    /** Exchanges this riff's block with the source riff's block: flags and content. The caller holds
        the processor's callback lock; takes no riff lock. */
    void swapGategridBlocks (ZLSequencer* source, uint8_t targetBlock, uint8_t sourceBlock);
    /** Copies the source riff's block into this riff's block. The caller holds the callback lock. */
    void copyGategridBlock (ZLSequencer* source, uint8_t sourceBlock, uint8_t targetBlock);

    /** Whether the performance keyboard lets the riff start notes now. */
    bool isTriggerActive() override;
    uint64_t lockHoldCount() const noexcept override { return lock.getHoldCount(); }
    /** The riff's MIDI output channel 1..16. */
    int getOutputChannel() override;

    //==============================================================================
    // generation-facing operations
    /** The style parameters of a style name over the riff's scale, pitch window and playing range;
        the seed stays 1. Takes no lock and changes nothing. */
    static ZLStyleParams makeStyleParams (const ZLSequencer& riff, const juce::String& styleName);
    /** A riff's notes with their records, in room of their own. */
    using GeneratedNoteList = boost::container::static_vector<ZLGeneratedNote, maxNotes>;
    /** The most pitch shapes the locked blocks' copy keeps. */
    static constexpr size_t maxKeptBends = 2 * numSteps;

    /** Every note with its generation record, a default record where the riff's table has none. */
    std::vector<ZLGeneratedNote> captureGeneratedNotes();
    /** The same into a list of fixed room; allocates nothing (the audio thread's loop ends). */
    void captureGeneratedNotes (GeneratedNoteList& out);
    /** The same without the "RootFill" notes. */
    std::vector<ZLGeneratedNote> captureNonRootFillNotes();
    /** Rebuilds the records after a regeneration that put back the old content of the marked blocks. */
    void restoreGeneratedNotes (const std::vector<ZLGeneratedNote>& saved,
                                const std::vector<ZLGeneratedNote>& fresh, const uint8_t* blockMask,
                                uint8_t stepCount, uint8_t blockCount);
    /** The same over plain runs of records; allocates nothing. */
    void restoreGeneratedNotes (const ZLGeneratedNote* saved, size_t savedCount, const ZLGeneratedNote* fresh,
                                size_t freshCount, const uint8_t* blockMask, uint8_t stepCount,
                                uint8_t blockCount);
    /** Replaces the notes and records by the list; step volumes and the own lane follow. */
    void applyGeneratedNotes (const std::vector<ZLGeneratedNote>& list);
    /** Adds one generated note and its step volume; false (nothing added) at or past the grid end
        or when the riff is full, so that the caller adds no record. */
    bool addGeneratedNote (uint32_t start, int32_t length, int32_t pitch, int32_t velocity);
    /** Moves the pitches of the notes that are not excluded into the scale and the style's window. */
    void fitNotePitchesToScale (const ZLStyleParams& params);
    /** Adds root notes in uncovered steps by the riff's root/ghost fill amount. */
    void addRootFill (const ZLStyleParams& params, const std::vector<int>& pitches);
    /** The style generators; each empties the riff's records and commits its notes (riff cleared first). */
    void generatePulse (const ZLStyleParams& params);
    void generateHook (const ZLStyleParams& params, std::mt19937& random, const std::vector<int>& pitches,
                       uint8_t rangeStart, uint8_t rangeLength);
    void generateLeadArps (const ZLStyleParams& params, std::mt19937& random,
                           const std::vector<int>& pitches);
    void generateGuitar (const ZLStyleParams& params);
    void generateBassHooks (const ZLStyleParams& params, const std::vector<int>& pitches, uint8_t rangeStart,
                            uint8_t rangeLength);
    /** Replaces the riff's content by a riff of the parameters' style ("Hybrid" and unknown names
        pick one of the five from the seed), then adds the root fill, fits the scale and commits
        the velocities. The caller holds the riff's lock. */
    void generateFromStyle (const ZLStyleParams& params);
    /** Writes the generation records' velocities into the own lane and the step volumes. Other
        riffs' steps are written only when their lock is free at once, so that two riffs never wait
        for each other. */
    void commitGeneratedVelocities (ZLManager& m);

    //==============================================================================
    // Generation entry
    /** Regenerates one aspect (a ZLMode value 0..4) or the whole riff (5); locked riffs and
        locked gategrid blocks keep their content. Any thread. */
    void generateSequence (uint8_t what);
    /** Remixes the riff's steps and notes with its dice as one undo step; a locked riff and
        locked gategrid blocks keep their content. Message thread. */
    void remixAsUndoStep();
    /** Re-applies the root/ghost fill to the notes the style generators made. */
    void applyRootNotes();
    /** Reshapes the note lengths by the dice's note-length and staccato amounts; the caller holds
        the riff's lock and notifies. */
    void applyDurationMode();
    /** Fills the tables with this riff's part of one of the user's smart presets, picked with the
        riff's random source; leaves them as they are when there is none or it cannot be read.
        Reads the preset file on the calling thread; the smart set is read on the message thread only. */
    void loadRandomPresetRiff (std::array<ZLStep, numSteps>& stepTable, NoteList& noteList);
    /** The momentary instant-random control: a press saves the steps and notes and regenerates,
        the release puts them back. */
    void setInstantRandom (bool pressed);
    bool isInstantRandomPressed() const noexcept { return instantRandomPressed; }

    /** One note per start, short overlaps only (presets and MIDI import). */
    static std::vector<ZLNoteRecord> normalizeNoteList (std::vector<ZLNoteRecord> records);
    /** Replaces the shapes overlapping the marked blocks by the saved shapes of those blocks,
        then sorts by start step; an empty mask changes nothing. */
    static void restorePitchShapesInBlocks (std::vector<ZLBend>& shapes, const std::vector<ZLBend>& saved,
                                            const uint8_t* blockMask, uint8_t stepCount, uint8_t blockCount);
    /** The same over a plain run of saved shapes; allocates nothing while shapes has the room. */
    static void restorePitchShapesInBlocks (std::vector<ZLBend>& shapes, const ZLBend* saved, size_t savedCount,
                                            const uint8_t* blockMask, uint8_t stepCount, uint8_t blockCount);

    //==============================================================================
    // snapshots, undo, copy, MIDI files
    /** The riff's content and settings as a snapshot (see ZLRiffSnapshot::capture). */
    struct ZLRiffSnapshot captureSnapshot() const;
    /** The same into an existing record, reusing its room. */
    void captureSnapshot (struct ZLRiffSnapshot& out) const;
    /** How many notifications the riff, its scale and its randomiser have raised: it moves with every change
        of what the views draw. Safe from any thread. */
    uint64_t getChangeCount() const noexcept
    {
        return listeners.getCallCount() + scale.getChangeCount() + dice.getChangeCount();
    }
    /** Copies what the views draw into the picture, holding the riff's lock only for the copy. Message
        thread, outside painting. */
    void takePicture (struct ZLRiffPicture& picture) const;
    /** Writes a snapshot back field by field (see ZLRiffSnapshot::apply). */
    void applySnapshot (const struct ZLRiffSnapshot& snapshot, bool contentOnly);
    /** Takes over the source's notes with their effective velocities and its pitch shapes; the
        steps stay. The source may be this riff. Locked blocks keep their content. */
    void copyRiffNotesFrom (const ZLSequencer* source);
    /** Becomes a remixed variation of the source's content and frame; a locked riff, the riff
        itself and a null source are ignored. */
    void copyRiffFrom (const ZLSequencer* source);
    /** Exchanges notes, pitch shapes, velocity lanes and speed history with the other riff,
        never holding both locks. */
    void swapRiffWith (ZLSequencer* other);
    /** Copies the steps [start, end) with their notes and pitch shapes by offset steps inside
        this riff. A destination outside the 128 steps, or a result beyond 128 notes, is refused. */
    void copyRegion (juce::Range<int> stepRange, int32_t offset);
    /** Asks how to import the file (the import-choice popup) and imports it on the answer. */
    void importMidi (const juce::URL& file);
    /** Reads the MIDI file and replaces the riff's content with its notes; false, with the riff
        unchanged and the failure popup queued, when the file cannot be read. */
    bool performMidiImport (const juce::URL& file, bool fitToScale);
    /** Copies this riff's new content into every other unlocked riff, remixed when asked. */
    void finishMidiImport (bool remix);
    /** Appends the riff's notes as they sound over its playing range (time 0 = range start, 960
        ticks per quarter), closed by controller 123 and end-of-track. Takes the riff's lock. */
    void collectMidiExportNotes (juce::MidiMessageSequence& sequence);
    /** Clears the lock flags of every note and step. */
    void resetLocks();

    //==============================================================================
    // legacy XML
    /** Applies one riff of a legacy XML state ("Sequencer" + index): settings, scale, steps and
        randomiser; the notes and pitch shapes stay. Null does nothing. Takes the riff's lock. */
    void loadLegacyXml (const juce::XmlElement* element);

    //==============================================================================
    // Stored form
    /** Writes the riff element (settings, steps, lanes, notes, pitch shapes, randomiser, block
        flags, speed and speed history) into the writer's element, under the riff's lock. */
    void serialize_V2 (vorn::Writer& writer) const;
    /** Reads a riff element through the riff's setters, under the riff's lock. Values outside the
        model are limited; a missing required element raises the serialization library's errors. */
    void deserialize_V2 (const vorn::Reader& reader);
    /** Takes only the steps, notes and pitch shapes of a riff element, without locks on steps or
        notes, without speed history and without notifications; under the riff's lock. */
    void deserializeContent_V2 (const vorn::Reader& reader);

    //==============================================================================
    ZLDice& getDice() noexcept { return dice; }
    ZLRiffLock& getLock() noexcept { return lock; }
    juce::Random& getRandom() noexcept { return random; }
    ZLManager& getManager() noexcept { return manager; }

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    /** A locked riff ignores clearing and regeneration; written through setLocked. */
    bool locked = false;
    /** Writes the lock flag under the riff's lock and notifies riffLockChanged when it changed.
        Any thread: a MIDI command switches it on the audio thread. */
    void setLocked (bool shouldLock);
    /** Part of the manager's selection; written by the manager. */
    bool selected = false;
    /** The level 0..127 the row's MIDI meter shows; 0 from construction, as nothing measures it. */
    std::atomic<uint8_t> meterLevel{0};
    /** Stores the meter level; from 0 to more it wakes the meter (meterLevelRaised). Safe from any
        thread. */
    void setMeterLevel (uint8_t level)
    {
        if (meterLevel.exchange (level) == 0 && level > 0)
            listeners.call (&Listener::meterLevelRaised, riffIndex);
    }

private:
    /** A riff's content as it was before a regeneration or copy, for its locked gate blocks. */
    struct LockedBlockContent
    {
        std::array<ZLStep, numSteps> steps{};
        NoteList notes;
        boost::container::static_vector<ZLBend, maxKeptBends> bends;
        std::array<uint8_t, numSteps> ownLane{};
        std::array<uint8_t, numSteps> edited{};
        GeneratedNoteList records;
    };

    /** The MIDI file read for this riff; not readable, with the failure popup queued, when it
        cannot be read. */
    ZLMidiImport readMidiImport (const juce::URL& file);
    /** Replaces the riff's content with what was read from a MIDI file. */
    void applyMidiImport (const ZLMidiImport& imported, bool fitToScale);

    /** Takes the content the locked blocks keep. Called with this riff's lock held. */
    LockedBlockContent captureLockedBlockContent();
    /** Puts the kept content back into every locked block (the steps only when asked) and matches
        the generation records to the notes. Called with this riff's lock held. */
    void restoreLockedBlockContent (const LockedBlockContent& before, uint8_t stepCount, uint8_t blockCount,
                                    bool withSteps);

    /** The library path of a whole-riff generation: a riff of a library preset with one of the
        selected smart tags, in a scale of its own unless the scale lock is on. On the message thread
        the files are read first and the riff is then loaded under its lock (true when it was), so
        there it is called without the lock; elsewhere the files are read on the pool and the riff
        changes later on the message thread (false now). */
    bool generateFromPresetLibrary();
    /** Loads the library riff that arrived for this riff, then finishes it as the library path
        does, keeping the locked blocks. Message thread. */
    void finishLibraryRiff (const std::function<bool (ZLSequencer&)>& load, uint8_t root, uint16_t scaleType);
    /** The generation records of this riff's notes: the riff's table, or the double's own. */
    std::vector<ZLGenerationInfo>& generationTable();
    /** generateSequence after its checks: the generation itself, under this riff's lock. */
    void generateHere (uint8_t what);
    /** Whether this call of generateSequence runs in the double: a whole-riff style generation
        on the message thread. */
    bool generatesInWorkspace (uint8_t what);
    /** Hands the riff to its double, lets the double generate, and takes the result back: this
        riff's lock is held only for the two copies. Message thread. */
    void generateInWorkspace (uint8_t what);
    /** The riff's double, made on first use; it notifies this riff's listeners. */
    ZLSequencer& getWorkspace();
    /** (The double) takes what a generation reads from the riff. Both riffs' locks are held. */
    void takeGenerationInputsFrom (const ZLSequencer& riff);
    /** (The riff) takes what a generation wrote from its double. Both riffs' locks are held. */
    void takeGeneratedContentFrom (const ZLSequencer& workspaceRiff);

    void applyStepRange (ZLSequencerRange newRange, bool allowStartTurn);
    /** Opens the step's block for a note placed by hand; answers the block when it switched it on.
        Called with this riff's lock held. */
    std::optional<uint8_t> activateBlockForStep (uint8_t step);
    /** Mono mode: a block that another riff plays with notes in it switches the grid to poly before
        this riff opens it. Takes the other riffs' locks one at a time: never call it holding ours. */
    void prepareManualGategridBlockActivation (uint8_t block);
    /** Applies the mono rule to a block opened by hand, once this riff's lock is released. */
    void finishManualGategridBlockActivation (std::optional<uint8_t> opened);
    void placeStepNoteLocked (uint8_t step, uint8_t pitch);
    void unsilenceSteps (int firstStep, int lastStep);
    void clearSplitFlags() noexcept;
    void transposeNotesLocked (int8_t semitones, bool& changed);
    void setFlag (bool& flag, bool value, void (Listener::*method) (uint8_t, bool), uint32_t parameterId);
    void reanchorPitchWindow (int anchorNote);

    ZLPlayhead& playhead;
    ZLMode mode = ZLMode::pitch;
    ZLManager& manager;
    ZLMidiManager* midiManager;
    ZLScale scale;
    ZLDice dice;
    Stash stash;
    ZLInfinityMode infinityMode = ZLInfinityMode::infinity;
    uint8_t infinitySteps = 1;
    bool infinityActive = false;
    uint8_t infinityPass = 0;
    LaneInfinity volumeInfinity;
    LaneInfinity pitchInfinity;
    LaneInfinity bendInfinity;
    uint8_t octaveState = 2;
    bool showScaleActive = false;
    bool foldActive = false;
    int32_t octaveOffset = 0;
    juce::Random random;
    ZLRiffLock lock;
    ZLListenerList<Listener> listeners;
    std::function<void()> pendingStepAction;
    bool link = false;
    double gategridPlaybackSpeed = 1.0;
    int8_t speedLevel = 0;
    std::vector<NoteList> speedHistory;
    std::array<ZLStep, numSteps> instantRandomSteps{};
    NoteList instantRandomNotes;
    bool instantRandomPressed = false;
    std::unique_ptr<ZLSequencer> workspace;
    bool isWorkspace = false;
    std::vector<ZLGenerationInfo> workspaceTable;

    // infinity modes and automation
public:
    /** One disintegration pass of the riff infinity: removes the notes of a share of the start
        steps; the last of the counter's passes empties the riff and switches the infinity off.
        Locked riffs are left alone and locked blocks keep their content. Any thread; the audio
        thread runs it inside the callback lock. */
    void disintegrateSequence();
    /** One growth pass of the riff infinity: adds one-step notes towards a note count that suits
        the dice's complexity; the last pass switches the infinity off. Locked riffs are left alone
        and locked blocks keep their content. */
    void growSequence();
    /** Puts back, inside every locked block, what the current pass kept at its start. Lock held. */
    void relayOverGategridBlocks();
    /** The riff infinity's pass count; notifies infinityPassChanged when it changes, or always
        when asked. Takes the riff's lock. */
    void setInfinityPass (uint8_t pass, bool notifyUnchanged);

private:
    /** What an infinity pass keeps for the locked blocks. */
    struct InfinityKeep
    {
        std::array<ZLStep, numSteps> steps{};
        NoteList notes;
        std::array<uint8_t, numSteps> ownLane{};
        std::array<uint8_t, numSteps> edited{};
        GeneratedNoteList records;
    };

    /** Cleared when the riff goes, so that calls still queued for it do nothing. */
    struct AliveFlag
    {
        std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
        AliveFlag() = default;
        AliveFlag (const AliveFlag&) = delete;
        AliveFlag& operator= (const AliveFlag&) = delete;
        ~AliveFlag() { alive->store (false); }
    };

    /** The lane infinity part of the step hook: counts passes and regenerates the lanes. */
    void advanceLaneInfinity();
    void keepForLockedBlocks();
    /** The dice's pitch window as MIDI pitches (its rows mapped through a folded piano roll). */
    std::pair<int, int> pitchWindowAsPitches (juce::Range<int> window) const;
    /** Posts a notification to the message thread even when called there; never allocates. */
    template <typename... MethodArgs, typename... Args>
    void postToListeners (void (Listener::*method) (MethodArgs...), Args... args)
    {
        listeners.post (method, args...);
    }
    /** Posts the end of a disintegration or growth: the manager's riff infinity goes off. */
    void postRiffInfinityOff (bool notifyContent);

    InfinityKeep infinityKeep;
    AliveFlag aliveFlag;
    // end of infinity modes and automation

    // global settings, shared lanes, remix
public:
    /** Shuffles the rhythm between the locked notes (the randomiser's rearrange), then sends
        stepsChanged. Takes the riff's lock; any thread. */
    void rearrange();
    /** Writes one step record under the riff's lock when it differs, then sends stepChanged (and
        stepsChanged with alsoStepsChanged); false when nothing changed or the step is past 127. */
    bool writeStepRecord (uint8_t step, ZLStep record, bool alsoStepsChanged);
    /** Tells the listeners that a command regenerated the whole riff; any thread. */
    void notifyRiffRegenerated() { listeners.call (&Listener::riffRegenerated, riffIndex); }
    // end of global settings, shared lanes, remix
};
