#pragma once

#include "engine/ZLListenerList.h"
#include "sequencer/ZLFoldMap.h"
#include "sequencer/ZLSequencerBase.h" // global settings, shared lanes, remix

#include <boost/container/static_vector.hpp>
#include <juce_core/juce_core.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>

class ZLManager;
class ZLSequencer;

namespace vorn
{
class Writer;
class Reader;
} // namespace vorn

/** One riff's randomiser: its randomisation settings, their notifications,
    the generator that rebuilds the riff's aspects from them, and the riff's fold map.

    Every setter writes under the dice lock. Lock order: the riff's lock first,
    then the dice lock; nothing takes the riff's lock while holding this one.
*/
class ZLDice
{
public:
    /** Notifications of the dice settings; the riff index comes first. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void pitchLockChanged (uint8_t riff, bool) {}
        virtual void volumeLockChanged (uint8_t riff, bool) {}
        virtual void densityLockChanged (uint8_t riff, bool) {}
        virtual void bendLockChanged (uint8_t riff, bool) {}
        virtual void customPitchRangeChanged (uint8_t riff, bool) {}
        virtual void pitchRangeChanged (uint8_t riff, const juce::Range<int>&) {}
        virtual void pitchInfinityRangeChanged (uint8_t riff, const juce::Range<int>&) {}
        virtual void volumeRangeChanged (uint8_t riff, const juce::Range<int>&) {}
        virtual void densityRangeChanged (uint8_t riff, const juce::Range<int>&) {}
        virtual void bendRangeChanged (uint8_t riff, const juce::Range<int>&) {}
        virtual void volumeFullRangeChanged (uint8_t riff, bool) {}
        virtual void complexityChanged (uint8_t riff, uint8_t) {}
        virtual void rootNotesChanged (uint8_t riff, uint8_t) {}
        virtual void rootGhostFillChanged (uint8_t riff, uint8_t) {}
        virtual void noteLengthChanged (uint8_t riff, uint8_t) {}
        virtual void repeatNotesChanged (uint8_t riff, bool) {}
        virtual void staccatoNotesChanged (uint8_t riff, uint8_t) {}
        virtual void legatoNotesChanged (uint8_t riff, uint8_t) {}
        virtual void bypassArticulationChanged (uint8_t riff, bool) {}
        virtual void densityNoteAmountChanged (uint8_t riff, uint8_t) {}
        virtual void bendNoteAmountChanged (uint8_t riff, uint8_t) {}
        virtual void bendShapesChanged (uint8_t riff, std::bitset<13>) {}
    };

    /** Built inside its riff; nothing is notified. */
    ZLDice (ZLSequencer& riff, ZLManager& manager);

    ZLDice (const ZLDice&) = delete;
    ZLDice& operator= (const ZLDice&) = delete;

    /** Amounts 0..100, stored as given; each notifies and pushes its host parameter. */
    void setComplexity (uint8_t amount);
    void setRootNotes (uint8_t amount);
    void setRootGhostFill (uint8_t amount);
    void setNoteLength (uint8_t amount);
    void setRepeatNotes (bool repeat);
    void setStaccatoNotes (uint8_t amount);
    void setLegatoNotes (uint8_t amount);
    void setDensityNoteAmount (uint8_t amount);
    void setBendNoteAmount (uint8_t amount);

    /** Aspect locks: a locked aspect is left alone by randomize and remix. */
    void setPitchLock (bool locked);
    void setVolumeLock (bool locked);
    void setDensityLock (bool locked);
    void setBendLock (bool locked);
    /** The pitch window is the user's own: whole-riff generation keeps it. */
    void setCustomPitchRange (bool custom);
    /** Leaves note lengths as placed when set. */
    void setBypassArticulation (bool bypass);

    /** Ranges other than the pitch window are stored as given; a range whose end lies below
        its start makes every draw from it yield the start. */
    void setVolumeRange (juce::Range<int> range);
    void setDensityRange (juce::Range<int> range);
    void setBendRange (juce::Range<int> range);

    /** Switches the scale of the step volumes between the volume range and 0..127. With
        rescaleSteps, a real switch converts the volumes of the steps below the step count.
        Takes the riff's lock, then the dice lock. */
    void setVolumeFullRange (bool on, bool rescaleSteps);

    /** Stores a non-empty set; always tells the listeners which set is in force. */
    void setBendShapes (std::bitset<13> shapes);

    /** Clamps both ends to 0..127 and orders them; stores the window as the pitch
        window and the pitch-infinity range. */
    void setPitchRange (int start, int end);
    void setPitchRange (juce::Range<int> window) { setPitchRange (window.getStart(), window.getEnd()); }
    /** The range the pitch lane's infinity mode draws from. */
    void setPitchInfinityRange (juce::Range<int> range);

    bool getPitchLock() const noexcept { return lockPitch; }
    bool getVolumeLock() const noexcept { return lockVolume; }
    bool getDensityLock() const noexcept { return lockDensity; }
    bool getBendLock() const noexcept { return lockBend; }
    bool getCustomPitchRange() const noexcept { return pitchRangeLocked; }
    /** The pitch window in fold-map rows; readable without the lock. */
    juce::Range<int> getPitchRange() const noexcept { return pitchRange; }
    juce::Range<int> getPitchInfinityRange() const noexcept { return pitchInfinityRange; }
    juce::Range<int> getVolumeRange() const noexcept { return volumeRange; }
    juce::Range<int> getDensityRange() const noexcept { return densityRange; }
    juce::Range<int> getBendRange() const noexcept { return bendRange; }
    bool getVolumeFullRange() const noexcept { return volumeRangeUseFull; }
    uint8_t getComplexity() const noexcept { return complexity; }
    uint8_t getRootNotes() const noexcept { return rootNotesPercent; }
    uint8_t getRootGhostFill() const noexcept { return rootGhostFillPercent; }
    uint8_t getNoteLength() const noexcept { return noteLengthPercent; }
    bool getRepeatNotes() const noexcept { return repeatNotes; }
    uint8_t getStaccatoNotes() const noexcept { return staccatoStepsPercent; }
    uint8_t getLegatoNotes() const noexcept { return legatoStepsPercent; }
    bool getBypassArticulation() const noexcept { return bypassArticulation; }
    uint8_t getDensityNoteAmount() const noexcept { return densityStepsPercent; }
    uint8_t getBendNoteAmount() const noexcept { return bendStepsPercent; }
    std::bitset<13> getBendShapes() const noexcept { return selectedBendShapes; }

    uint8_t getRiffIndex() const noexcept { return riffIndex; }

    /** Rebuilds one aspect of the riff (a ZLMode value: 0 pitch, 1 duration, 2 volume,
        3 density, 4 bend, 5 all) from the settings, leaving locked aspects, locked notes and
        locked steps alone. The caller holds the riff's lock and notifies the riff's listeners. */
    void randomize (uint8_t aspect);

    /** Applies a legacy XML "Dice" element: its locks and ranges (from attributes, or from its
        36-byte text block when it has none), fixed values for everything else, then every setting's
        notification. Null does nothing. Takes the dice lock. */
    void loadLegacyXml (const juce::XmlElement* element);

    /** One of the selected bend shapes, drawn from the dice's random source. */
    uint8_t pickBendShape();

    /** The riff's note rows. */
    ZLFoldMap& getFoldMap() noexcept { return foldMap; }
    const ZLFoldMap& getFoldMap() const noexcept { return foldMap; }

    /** Takes the other dice's settings, pitch windows and random state without notifying (the
        riff's generation double); the fold map is rebuilt from this dice's riff. */
    void copySettingsFrom (const ZLDice& other);

    /** The dice lock. */
    juce::CriticalSection& getLock() noexcept { return lock; }
    /** The dice's own random source. */
    juce::Random& getRandom() noexcept { return random; }

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }
    /** How many notifications the randomiser has raised: it moves with every change. Safe from any thread. */
    uint64_t getChangeCount() const noexcept { return listeners.getCallCount(); }

    /** The stored state's writer and reader (see the definitions). */
    void serialize_V2 (vorn::Writer& writer) const;
    void deserialize_V2 (const vorn::Reader& reader);

    /** One stored table; an empty optional is an unused slot. */
    using ByteList = std::optional<std::array<uint8_t, 128>>;
    /** Tables that only the stored state carries: read, kept and written back unchanged. Written
        under the dice lock. */
    std::array<ByteList, 6> byteListsA;
    std::array<ByteList, 8> byteListsB;

private:
    friend class ZLSequencer;

    template <typename T>
    void setAmount (T& field, T value, void (Listener::*method) (uint8_t, T), uint32_t parameterId);
    void setRange (juce::Range<int>& field, juce::Range<int> value,
                   void (Listener::*method) (uint8_t, const juce::Range<int>&));
    /** Uniform in [lo, hi]; lo without a draw when hi <= lo. */
    int drawBetween (int lo, int hi);
    void randomizeNotes (int noteTarget);
    void randomizeVolumes();
    void randomizeDensity();
    void randomizeBends();

    bool lockPitch = false;
    bool lockVolume = false;
    bool lockDensity = false;
    bool lockBend = false;
    bool pitchRangeLocked = false;
    juce::Range<int> pitchRange{48, 84};
    juce::Range<int> pitchInfinityRange{0, 127};
    juce::Range<int> volumeRange{60, 127};
    juce::Range<int> densityRange{1, 4};
    juce::Range<int> bendRange{1, 3};
    bool volumeRangeUseFull = false;
    uint8_t complexity = 40;
    uint8_t rootNotesPercent = 35;
    uint8_t rootGhostFillPercent = 0;
    uint8_t noteLengthPercent = 50;
    bool repeatNotes = true;
    uint8_t staccatoStepsPercent = 50;
    uint8_t legatoStepsPercent = 50;
    bool bypassArticulation = false;
    uint8_t densityStepsPercent = 0;
    uint8_t bendStepsPercent = 0;
    std::bitset<13> selectedBendShapes{1};

    juce::Random random;
    ZLSequencer& riff;
    ZLManager& manager;
    uint8_t riffIndex;
    juce::CriticalSection lock;
    ZLFoldMap foldMap;
    ZLListenerList<Listener> listeners;

    // global settings, shared lanes, remix
public:
    using StepTable = std::array<ZLStep, ZLSequencerBase::numSteps>;
    using NoteList = ZLSequencerBase::NoteList;

    /** Fills the tables with this riff's part of a smart preset picked at random; leaves them as
        they are when there is none or it cannot be read. */
    using PresetRiffLoader = std::function<void (StepTable&, NoteList&)>;

    /** Varies pitches, volumes and stutters without touching the rhythm, then moves every note
        outside the window's scale pitches onto them. Works on the riff's own tables (the caller
        holds the riff's lock) or on copies; takes the dice lock; notifies nobody. */
    void remix (StepTable& steps, NoteList& notes);

    /** Gives the riff the scale, fits its notes, gives all six riffs this riff's pitch window from
        before the call and remixes five times. The caller holds the riff's lock. */
    void randomizeGenrePattern (uint8_t root, uint16_t scaleType);

    /** Pitches (0..127, each at most once) in room of their own: the infinity passes ask for
        them on the audio thread. */
    using PitchList = boost::container::static_vector<int, 128>;
    /** Note start steps, one per note. */
    using StartStepList = boost::container::static_vector<uint8_t, ZLSequencerBase::maxNotes>;

    /** The window's pitches snapped to the riff's scale, ascending, without duplicates. */
    PitchList getScalePitchesInWindow() const;
    /** The pitches the notes use, ascending, without duplicates. */
    static PitchList getUsedPitches (const NoteList& notes);
    /** The window's scale pitches that no note uses. */
    PitchList getUnusedPitchesInRange (const NoteList& notes) const;
    /** The start step of every note starting below step 32, in list order. */
    static StartStepList collectNoteStartSteps (const NoteList& notes);

    /** Crosses the lower notes of one smart preset riff with the higher notes of another, each
        with its step records; clears the riff when there is nothing to cross. The caller holds
        the riff's lock; takes the dice lock. */
    void smartRandomize (const PresetRiffLoader& loadRandomPresetRiff);
    /** The same with the riff's own source of smart preset riffs (ZLSequencer::loadRandomPresetRiff). */
    void smartRandomize();

    /** One unit that rearranging moves: a plain step, or unlocked notes that overlap one another
        (a single note when nothing overlaps) with the step record at their first step. */
    struct RearrangeElement
    {
        bool isNote = false;
        uint8_t length = 1;   // steps it occupies
        ZLStep step;          // the record that travels with it
        std::vector<ZLNote> notes; // starts relative to the element's first step
    };

    /** The elements between two locked notes, from the segment's first step. */
    struct RearrangeSegment
    {
        uint8_t start = 0;
        std::vector<RearrangeElement> elements;
    };

    /** The riff's notes (ordered by start) and free steps cut into segments at its locked notes. */
    std::vector<RearrangeSegment> buildRearrangeSegments();

    /** Shuffles the rhythm between the locked notes: unlocked notes and free steps change order
        and trade places between segments, their pitches and step records with them. Takes the
        riff's lock. */
    void rearrange();

private:
    /** lo + nextInt (hi + 1 - lo) when hi >= lo, else lo. */
    int uniformIn (int lo, int hi);
    /** The pitch when the scale has it, else the nearest scale pitch in [low, high], up first. */
    int snapInWindow (int pitch, int low, int high) const;
    void remixStutters (StepTable& steps);
    // end of global settings, shared lanes, remix
};
