#pragma once

#include "engine/ZLListenerList.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <set>

/** A riff's scale: a root 0..11 and a type id naming a set of pitch classes.

    Ids 1..67 are the built-in scales, 68 and above custom scales. The set is
    owned by the scale table or the custom-scale list; the manager re-resolves
    every riff's type after it changes that list.
    Setters run on the caller's thread; the audio thread reads root and set
    between the riffs' runs without a lock.
*/
class ZLScale
{
public:
    /** Notifications of one riff's scale. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The root changed. */
        virtual void scaleRootChanged (uint8_t riff, uint8_t root) {}
        /** The type was set (also when it was already set); it travels as its low 8 bits. */
        virtual void scaleTypeChanged (uint8_t riff, uint8_t type) {}
    };

    /** Root 0, type 4 ("Minor"). */
    explicit ZLScale (uint8_t riffIndex);

    /** Stores and notifies when the root differs. */
    void setRoot (uint8_t root);
    /** Resolves the type id and notifies; an id no scale carries changes nothing
        and answers false. */
    bool setType (uint16_t type);

    /** Takes the other scale's root and type without notifying (a riff's generation double). */
    void copyFrom (const ZLScale& other) noexcept
    {
        root.store (other.root.load());
        type.store (other.type.load());
        pitchClasses.store (other.pitchClasses.load());
    }

    uint8_t getRoot() const noexcept { return root.load(); }
    /** The low 8 bits of the type id. */
    uint8_t getType() const noexcept { return static_cast<uint8_t> (type.load()); }
    /** The whole 16-bit type id. */
    uint16_t getTypeId() const noexcept { return type.load(); }
    /** The pitch classes, or null when the scale has none. */
    const std::set<uint8_t>* getPitchClasses() const noexcept { return pitchClasses.load(); }

    /** Whether ((note - root + 12) mod 12) is in the set; false without a set. */
    bool contains (int note) const noexcept;

    /** Moves the note into the limits (null: 0..127, end inclusive) and onto the
        nearest in-scale pitch, trying note + d before note - d when upFirst. */
    static void snapNoteToScale (const ZLScale& scale, int& note, const juce::Range<int>* limits,
                                 bool upFirst);

    /** The pitch classes of a type id, or null when no scale has the id. */
    static const std::set<uint8_t>* findPitchClasses (uint16_t type);

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }
    /** How many notifications the scale has raised: it moves with every change. Safe from any thread. */
    uint64_t getChangeCount() const noexcept { return listeners.getCallCount(); }

private:
    uint8_t riffIndex;
    std::atomic<uint8_t> root{0};
    std::atomic<uint16_t> type{4};
    std::atomic<const std::set<uint8_t>*> pitchClasses{nullptr};
    ZLListenerList<Listener> listeners;
};
