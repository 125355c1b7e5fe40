#pragma once

#include "engine/ZLListenerList.h"
#include "midi/ZLMidiCommandId.h"
#include "midi/ZLMidiCommandValue.h"
#include "midi/ZLMidiMappingEntry.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <unordered_map>

class ZLManager;
class ZLSequencer;

namespace vorn
{
class Writer;
class Reader;
} // namespace vorn

/** MIDI learn and the learnt commands: binds incoming notes and controllers to the commands of
    the command table and runs a bound command when its note or controller arrives.

    Every write of the binding tables happens inside the processor's callback lock: the audio
    thread learns inside it, and the message-thread operations take it for their change and
    notify after releasing it. The reads below take it too, briefly.
*/
class ZLMidiMapping
{
public:
    /** Notifications, delivered on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The binding of the command changed. */
        virtual void mappingChanged (ZLMidiCommandId id) = 0;
        /** All bindings were reset or reloaded. */
        virtual void midiMapUpdated() {}
    };

    /** Every command of the table unbound, learning off. Built inside the manager's constructor. */
    explicit ZLMidiMapping (ZLManager& manager);
    ~ZLMidiMapping();

    ZLMidiMapping (const ZLMidiMapping&) = delete;
    ZLMidiMapping& operator= (const ZLMidiMapping&) = delete;

    /** Learns or runs a command from a note or controller; true when the message is used up and
        goes no further. Channels are not compared. Audio thread, inside the callback lock. */
    bool processMidiMessage (const juce::MidiMessage& message);
    /** Whether processMidiMessage could use the message up (while learning: any note or
        controller). Audio thread, inside the callback lock. */
    bool takes (const juce::MidiMessage& message) const noexcept;

    /** Arms learning for the command, none switches it off. Message thread. */
    void setLearnTarget (ZLMidiCommandId id);
    /** Safe from any thread. */
    ZLMidiCommandId getLearnTarget() const noexcept { return learnTarget.load(); }

    /** Binds the command to the note (to the controller), taking the number from any command
        that held it. Always true. Any thread; takes the callback lock. */
    bool learnNote (ZLMidiCommandId id, uint8_t note);
    bool learnController (ZLMidiCommandId id, uint8_t controller);

    /** Unbinds the command. Message thread. */
    void clearMapping (ZLMidiCommandId id);
    /** Moves the binding between note and controller; it is dropped when the number is taken on
        the other side. Message thread. */
    void setMappingIsNote (ZLMidiCommandId id, bool isNote);
    /** Learning off and every command of the table unbound. Message thread. */
    void resetAllMappings();

    /** The command's binding; a command without an entry reads as unbound. Message thread. */
    ZLMidiMappingEntry getMapping (ZLMidiCommandId id) const;
    /** The bound controller, or 255. */
    uint8_t getControllerNumber (ZLMidiCommandId id) const;
    /** The bound note, or 255. */
    uint8_t getNoteNumber (ZLMidiCommandId id) const;

    /** Reads a legacy "Mapping" element of controller bindings. Message thread. */
    void loadLegacyXml (const juce::XmlElement& mappingElement);
    /** Writes the "midiMappings" element into the writer's current element. */
    void serialize_V2 (vorn::Writer& writer) const;
    /** Replaces every binding by the "midiMappings" element; throws the serialization errors when
        it is missing or of another type (the bindings are reset by then). Message thread. */
    void deserialize_V2 (const vorn::Reader& reader);

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

private:
    using CommandTable = std::array<ZLMidiCommandId, 128>;

    struct Tables
    {
        std::unordered_map<ZLMidiCommandId, ZLMidiMappingEntry> entries;
        CommandTable noteToCommand;
        CommandTable controllerToCommand;
    };

    /** Ids whose mappingChanged goes out once the lock is released. */
    struct Changes
    {
        std::array<ZLMidiCommandId, 4> ids;
        int count = 0;
        void add (ZLMidiCommandId id) noexcept { ids[static_cast<size_t> (count++)] = id; }
    };

    const juce::CriticalSection& tableLock() const noexcept;
    ZLMidiMappingEntry& entryFor (ZLMidiCommandId id);
    void clearLocked (ZLMidiCommandId id, Changes& changes);
    bool learn (ZLMidiCommandId id, uint8_t number, bool isNote);
    void resetLocked();
    void notify (const Changes& changes);

    // The dispatchers, audio thread inside the callback lock. Each run* answers whether the id
    // is one of its commands.
    void keyPressed (ZLMidiCommandId id, bool pressed);
    void controllerValueChanged (ZLMidiCommandId id, uint8_t value);
    void runKey (ZLMidiCommandId id);
    bool runRiffKey (ZLMidiCommandId id);
    bool runRiffController (ZLMidiCommandId id, const ZLMidiCommandValue& value);
    bool runGlobalKey (ZLMidiCommandId id);
    bool runGlobalController (ZLMidiCommandId id, const ZLMidiCommandValue& value);
    bool runSettingKey (ZLMidiCommandId id);
    bool runSettingController (ZLMidiCommandId id, const ZLMidiCommandValue& value);
    bool runDiceController (ZLMidiCommandId id, const ZLMidiCommandValue& value);
    bool runEditorKey (ZLMidiCommandId id);
    bool runEditorController (ZLMidiCommandId id, const ZLMidiCommandValue& value);
    /** Regenerates the selected and linked riffs and the shared lanes, in Remix mode when asked. */
    void regenerateSelected (bool remix);
    void forSelected (std::function<void (ZLSequencer&)> fn);

    std::atomic<ZLMidiCommandId> learnTarget{ZLMidiCommandId::none};
    ZLManager& manager;
    std::unique_ptr<Tables> tables;
    ZLListenerList<Listener> listeners;
};
