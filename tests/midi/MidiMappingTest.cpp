/*
 * Drives the table that ties MIDI notes and controllers to commands through a real manager. A test
 * binds a command directly or by arming a learn target, sends a message through helpers that take
 * the callback lock, then checks the return value, which tells whether the message was consumed,
 * and the riff it should have changed. The storage tests write the table to memory and load it
 * elsewhere, or load records and legacy XML built by hand. Throughout, 255 is the number of an
 * unbound entry.
 */
#include <gtest/gtest.h>

#include "MidiTestSupport.h"
#include "midi/ZLMidiCommand.h"
#include "support/engine/ProcessorHarness.h"
#include "vorn/Reader.h"
#include "vorn/SerializationError.h"
#include "vorn/Writer.h"

#include <future>
#include <thread>

using namespace kestro::test;

namespace
{
// Keeps the two kinds of notice apart: single-command changes in order of arrival, and a bare
// count of whole-table updates, so a test can tell a bulk change from many small ones.
struct MappingLog : ZLMidiMapping::Listener
{
    std::vector<ZLMidiCommandId> changed;
    int updates = 0;
    void mappingChanged (ZLMidiCommandId id) override { changed.push_back (id); }
    void midiMapUpdated() override { ++updates; }
};

struct Rig
{
    // Members are built in this order, so the harness has to stay first: the two references below
    // are taken from it.
    ProcessorHarness harness;
    ZLManager& manager = harness.manager();
    ZLMidiMapping& mapping = manager.getMidiManager().getMapping();
    MappingLog log;
    Rig() { mapping.addListener (&log); }
    // The log is declared last and so destroyed first, before the harness. Leaving it registered
    // would let a late notice reach a dead object.
    ~Rig() { mapping.removeListener (&log); }
};

// Keys count riffs from one while getRiff counts from zero, so "riff-2-mute" is checked on getRiff
// (1).
const auto muteRiff1 = command ("riff-1-mute");
const auto muteRiff2 = command ("riff-2-mute");
const auto shuffle = command ("shuffle");
} // namespace

TEST (MidiMapping, AReleaseIsANoteOffOrAZeroVelocityNoteOnAndOnlyPressesToggle)
{
    Rig rig;
    rig.mapping.learnNote (muteRiff2, 50);
    auto& riff = rig.manager.getRiff (1);

    EXPECT_TRUE (sendNoteOn (rig.manager, 50));
    EXPECT_TRUE (riff.isRiffMuted());
    EXPECT_TRUE (sendNoteOn (rig.manager, 50, 0)); // a release, consumed
    EXPECT_TRUE (sendNoteOff (rig.manager, 50));
    EXPECT_TRUE (riff.isRiffMuted());
    // Velocity 1 is the weakest message that still counts as a press, and channel 10 shows that
    // the binding does not depend on the channel used before.
    EXPECT_TRUE (sendNoteOn (rig.manager, 50, 1, 10));
    EXPECT_FALSE (riff.isRiffMuted());

    // The instant random acts on its release, and a zero-velocity note-on is that release.
    rig.mapping.learnNote (command ("instant-random"), 51);
    // The key of this command names no riff, so the riff that the checks look at is selected
    // before the press.
    rig.manager.selectRiff (3);
    EXPECT_TRUE (sendNoteOn (rig.manager, 51));
    EXPECT_TRUE (rig.manager.getRiff (3).isInstantRandomPressed());
    sendNoteOn (rig.manager, 51, 0);
    EXPECT_FALSE (rig.manager.getRiff (3).isInstantRandomPressed());
}

TEST (MidiMapping, LearningBindsMovesAndConsumesWithoutRunningTheCommand)
{
    Rig rig;
    rig.mapping.setLearnTarget (muteRiff1);

    EXPECT_TRUE (sendNoteOn (rig.manager, 60));
    EXPECT_EQ (rig.mapping.getNoteNumber (muteRiff1), 60);
    EXPECT_FALSE (rig.manager.getRiff (0).isRiffMuted()) << "a learnt key must not also run the command";
    EXPECT_TRUE (sendNoteOff (rig.manager, 60)); // the release is learnt too, not run

    // Still armed: the next key and then a controller move the binding.
    EXPECT_TRUE (sendNoteOn (rig.manager, 61));
    EXPECT_EQ (rig.mapping.getNoteNumber (muteRiff1), 61);
    // An entry holds one number and its kind, so taking controller 20 gives up key 61, and asking
    // for the note number then yields 255.
    EXPECT_TRUE (sendController (rig.manager, 20, 127));
    EXPECT_EQ (rig.mapping.getControllerNumber (muteRiff1), 20);
    EXPECT_EQ (rig.mapping.getNoteNumber (muteRiff1), 255);
    EXPECT_FALSE (rig.manager.getRiff (0).isRiffMuted());

    // Learning stays armed after each capture. Without this line the note-ons below would be bound
    // and consumed instead of passing through.
    rig.mapping.setLearnTarget (ZLMidiCommandId::none);
    EXPECT_FALSE (sendNoteOn (rig.manager, 60)) << "the keys it left are free again";
    EXPECT_FALSE (sendNoteOn (rig.manager, 61));
    EXPECT_TRUE (sendController (rig.manager, 20, 127));
    EXPECT_TRUE (rig.manager.getRiff (0).isRiffMuted());
}

TEST (MidiMapping, AControllerOnlyCommandLearnsNoKeyAndTheKeyRunsItsOwnCommand)
{
    Rig rig;
    // Key 64 gets a command of its own first, so that the press has something to run while shuffle
    // is armed. Had shuffle captured the key, riff 1 would stay unmuted.
    rig.mapping.learnNote (muteRiff2, 64);
    rig.mapping.setLearnTarget (shuffle);

    EXPECT_TRUE (sendNoteOn (rig.manager, 64));
    EXPECT_EQ (rig.mapping.getMapping (shuffle).number, 255);
    EXPECT_TRUE (rig.manager.getRiff (1).isRiffMuted());
    EXPECT_FALSE (sendNoteOn (rig.manager, 65)) << "an unbound key passes on while a controller is armed";
    EXPECT_FALSE (sendToMapping (rig.manager, juce::MidiMessage::pitchWheel (1, 9000)));

    // Learning looks at the controller's number and not at its value: 5 binds as well as 127 did
    // in the test above.
    EXPECT_TRUE (sendController (rig.manager, 74, 5));
    EXPECT_EQ (rig.mapping.getControllerNumber (shuffle), 74);
}

TEST (MidiMapping, ANumberBelongsToOneCommandButNotesAndControllersAreSeparate)
{
    Rig rig;
    const auto a = command ("riff-3-solo");
    const auto b = command ("riff-4-solo");
    const auto c = command ("riff-5-solo");
    rig.mapping.learnNote (b, 60);
    rig.mapping.learnController (c, 60);
    // Drops the notices of the set-up, so the log holds just what the take-over of note 60 sends.
    rig.log.changed.clear();

    rig.mapping.learnNote (a, 60);

    EXPECT_EQ (rig.mapping.getNoteNumber (a), 60);
    EXPECT_EQ (rig.mapping.getMapping (b).number, 255);
    EXPECT_TRUE (rig.mapping.getMapping (b).isNote) << "the kind stays while unbound";
    EXPECT_EQ (rig.mapping.getControllerNumber (c), 60);
    // The command that loses its number is notified as well as the one that takes it, and the
    // taker's notice comes last.
    EXPECT_NE (std::find (rig.log.changed.begin(), rig.log.changed.end(), b), rig.log.changed.end());
    EXPECT_EQ (rig.log.changed.back(), a);

    EXPECT_TRUE (sendNoteOn (rig.manager, 60));
    EXPECT_TRUE (sendController (rig.manager, 60, 127, 10)); // channels are not compared
    // One number led to two commands: note 60 soloed riff 2 through a, controller 60 soloed riff 4
    // through c, and the untouched riff 3 shows that b no longer answers.
    EXPECT_TRUE (rig.manager.getRiff (2).isRiffSoloed());
    EXPECT_FALSE (rig.manager.getRiff (3).isRiffSoloed());
    EXPECT_TRUE (rig.manager.getRiff (4).isRiffSoloed());

    rig.mapping.clearMapping (c);
    EXPECT_FALSE (sendController (rig.manager, 60, 0));
}

TEST (MidiMapping, SwitchingKindKeepsTheNumberOnlyWhenItIsFree)
{
    Rig rig;
    const auto c = command ("riff-1-link");
    const auto other = command ("riff-2-link");
    rig.mapping.learnController (c, 20);
    rig.mapping.learnNote (other, 20);

    rig.mapping.setMappingIsNote (c, true);
    // Controller 20 would become note 20, which the other command holds. The switch of kind goes
    // through, but the number is given up rather than taken from its owner.
    EXPECT_EQ (rig.mapping.getMapping (c), (ZLMidiMappingEntry{true, 255}));
    EXPECT_FALSE (sendController (rig.manager, 20, 127));
    EXPECT_EQ (rig.mapping.getNoteNumber (other), 20);

    // Learning a controller also turns the kind back from note to controller, so the second switch
    // starts from controller 21. Note 21 has no owner, and this time the number survives.
    rig.mapping.learnController (c, 21);
    rig.mapping.setMappingIsNote (c, true);
    EXPECT_EQ (rig.mapping.getNoteNumber (c), 21);
    EXPECT_FALSE (sendController (rig.manager, 21, 127));
    EXPECT_TRUE (sendNoteOn (rig.manager, 21));
    EXPECT_TRUE (rig.manager.getRiff (0).isRiffLinked());
}

TEST (MidiMapping, ResetUnbindsEverythingAndStopsLearning)
{
    Rig rig;
    rig.mapping.learnNote (muteRiff1, 10);
    rig.mapping.learnController (shuffle, 11);
    rig.mapping.setLearnTarget (muteRiff2);
    // Only the difference is checked, since binding and arming may have sent updates of their own.
    const int before = rig.log.updates;

    rig.mapping.resetAllMappings();

    EXPECT_EQ (rig.log.updates, before + 1);
    EXPECT_EQ (rig.mapping.getLearnTarget(), ZLMidiCommandId::none);
    for (const auto& row : midiCommandTable)
        EXPECT_FALSE (rig.mapping.getMapping (row.id).isMapped()) << row.key;
    EXPECT_FALSE (sendNoteOn (rig.manager, 10));
    EXPECT_FALSE (sendController (rig.manager, 11, 3));
}

// A second thread stands in for the audio callback and holds the lock for 150 ms. It raises the
// flag just before letting go, so the main thread can find the flag set after clearMapping only if
// that call waited for the lock.
TEST (MidiMapping, MessageThreadChangesWaitForTheCallbackLock)
{
    Rig rig;
    rig.mapping.learnController (shuffle, 30);
    std::atomic<bool> released{false};
    std::promise<void> locked;
    std::thread audio (
        [&]
        {
            const juce::ScopedLock sl (rig.manager.getCallbackLock());
            // Signals that the lock is really held. Without the wait on this promise the mapping
            // could be cleared before the thread got the lock, and the test would prove nothing.
            locked.set_value();
            juce::Thread::sleep (150);
            // Set while the lock is still held, so whoever gets the lock next is sure to see it.
            released = true;
        });
    locked.get_future().wait();

    rig.mapping.clearMapping (shuffle);
    EXPECT_TRUE (released.load()) << "the table was written while the audio thread held the callback lock";
    audio.join();
    EXPECT_EQ (rig.mapping.getMapping (shuffle).number, 255);
}

namespace
{
juce::MemoryBlock saveMappings (ZLMidiMapping& mapping)
{
    juce::MemoryBlock block;
    {
        // The inner scope ends the stream before the block is returned: a MemoryOutputStream may
        // reserve more than it needs and trims the block to the written size when it is destroyed.
        juce::MemoryOutputStream out (block, false);
        vorn::Writer writer (out);
        mapping.serialize_V2 (writer);
    }
    return block;
}

/** The payload length of the "midiMappings" element: the u64 after its id and type byte. */
uint64_t mappingsPayloadBytes (const juce::MemoryBlock& block)
{
    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    const uint8_t id[] = {0x83, 0x05, 0x13, 0xD5, 32};
    // The 13 bytes are the five compared here and the eight of the length, so both reads stay
    // inside the block. A shorter block skips the loop and gives 0.
    for (size_t i = 0; i + 13 <= block.getSize(); ++i)
        if (std::memcmp (bytes + i, id, sizeof (id)) == 0)
        {
            uint64_t length = 0;
            // The length is stored with its lowest byte first, so it is rebuilt from the last byte
            // down. 1320 is 0x528, stored as 28 05 and six zeros: the final round computes (0x05
            // << 8) | 0x28.
            for (int b = 7; b >= 0; --b)
                length = (length << 8) | bytes[i + 5 + static_cast<size_t> (b)];
            return length;
        }
    return 0;
}
} // namespace

TEST (MidiMapping, StoredBindingsTakeSixBytesEachAndReadBackWithoutPerCommandNotices)
{
    Rig rig;
    rig.mapping.learnNote (muteRiff1, 36);
    rig.mapping.learnController (shuffle, 36);
    rig.mapping.learnController (command ("synth-volume"), 7);
    const auto saved = saveMappings (rig.mapping);
    // A record is a four-byte id, a bool and a one-byte number. At six bytes each, 1320 bytes are
    // 220 records although three commands are bound: unbound entries are written too.
    EXPECT_EQ (mappingsPayloadBytes (saved), 1320u);

    Rig other;
    // The receiving rig starts with a binding that the saved state lacks and with an armed target.
    // Both have to be gone after the load, which replaces the table rather than merging into it.
    other.mapping.learnNote (command ("riff-6-clear"), 40);
    other.mapping.setLearnTarget (muteRiff2);
    other.log.changed.clear();
    const int updatesBefore = other.log.updates;
    {
        juce::MemoryInputStream in (saved, false);
        vorn::Reader reader (in);
        other.mapping.deserialize_V2 (reader);
    }
    // A load sends two whole-table updates however many commands it touches, so a listener that
    // follows only single-command notices misses it.
    EXPECT_EQ (other.log.updates, updatesBefore + 2);
    EXPECT_TRUE (other.log.changed.empty());
    EXPECT_EQ (other.mapping.getLearnTarget(), ZLMidiCommandId::none);
    for (const auto& row : midiCommandTable)
        EXPECT_EQ (other.mapping.getMapping (row.id), rig.mapping.getMapping (row.id)) << row.key;
    EXPECT_TRUE (sendNoteOn (other.manager, 36));
    EXPECT_TRUE (other.manager.getRiff (0).isRiffMuted());
    EXPECT_FALSE (sendNoteOn (other.manager, 40));
}

TEST (MidiMapping, AStateWithoutBindingsThrowsAfterTheReset)
{
    Rig rig;
    rig.mapping.learnNote (muteRiff1, 36);
    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream out (block, false);
        vorn::Writer writer (out);
        // A well-formed property, but not the element the mapping looks for, so it is the absence
        // of the bindings that makes the load throw.
        writer.writeProperty<uint8_t> ({vorn::fnv1a ("inputChannel")}, 3);
    }
    juce::MemoryInputStream in (block, false);
    vorn::Reader reader (in);
    EXPECT_THROW (rig.mapping.deserialize_V2 (reader), vorn::SerializationError);
    // The old binding is gone although the load failed. A caller that catches the error is left
    // with an empty table, not with the previous one.
    EXPECT_FALSE (rig.mapping.getMapping (muteRiff1).isMapped());
}

TEST (MidiMapping, LegacyControllerBindingsAreReadAndDamagedChildrenSkipped)
{
    Rig rig;
    rig.mapping.learnNote (muteRiff1, 36);
    // The tag gives kind and number, cId the command as a signed decimal: -1774576090 plus 2^32 is
    // 2520391206, the 0x963A1E26 checked below. CC200 is above the controller range of 0 to 127
    // and names the same command as CC7, so accepting it would take the binding away from 7. CC9
    // has no cId. CC11 comes last to show that damaged children do not end the reading.
    const auto xml = juce::parseXML (R"(<Mapping>
        <CC7 cId="-1774576090"/>
        <CC200 cId="-1774576090"/>
        <CC9/>
        <Note5 cId="1"/>
        <CC11 cId=")" + juce::String ((int32_t) vorn::fnv1a ("shuffle")) +
                                     R"("/>
    </Mapping>)");
    ASSERT_NE (xml, nullptr);

    // The second pass loads over the result of the first and must end in the same table.
    for (int pass = 0; pass < 2; ++pass)
    {
        rig.mapping.loadLegacyXml (*xml);
        const auto division = command ("gategrid-division");
        EXPECT_EQ (static_cast<uint32_t> (division), 0x963A1E26u);
        EXPECT_EQ (rig.mapping.getControllerNumber (division), 7);
        EXPECT_EQ (rig.mapping.getControllerNumber (shuffle), 11);
        EXPECT_FALSE (rig.mapping.getMapping (muteRiff1).isMapped());
        EXPECT_FALSE (sendController (rig.manager, 9, 1));
    }
    EXPECT_TRUE (sendController (rig.manager, 7, 127));
    EXPECT_EQ (rig.manager.getGategridBlockCount(), 16);
}

TEST (MidiMapping, AStoredNumberOrCommandNamedTwiceLeavesConsistentTables)
{
    Rig rig;
    const auto a = command ("riff-1-solo");
    const auto b = command ("riff-2-solo");
    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream out (block, false);
        vorn::Writer writer (out);
        // Read in order, the second record takes controller 10 from a, the third gives a
        // controller 11, and the fourth turns b into a note. Its number 200 is above 127, so b
        // ends unbound.
        const std::tuple<uint32_t, bool, uint8_t> records[] = {
            {static_cast<uint32_t> (a), false, 10},
            {static_cast<uint32_t> (b), false, 10},
            {static_cast<uint32_t> (a), false, 11},
            {static_cast<uint32_t> (b), true, 200},
        };
        writer.writeTupleList<uint32_t, bool, uint8_t> (vorn::fnv1a ("midiMappings"), std::size (records),
                                                        [&records] (size_t i) { return records[i]; });
    }
    juce::MemoryInputStream in (block, false);
    vorn::Reader reader (in);
    rig.mapping.deserialize_V2 (reader);

    EXPECT_EQ (rig.mapping.getControllerNumber (a), 11);
    EXPECT_EQ (rig.mapping.getMapping (b), (ZLMidiMappingEntry{true, 255}));
    // Checks the lookup from number to command, not just the entries: a leftover link from
    // controller 10 would still consume the message.
    EXPECT_FALSE (sendController (rig.manager, 10, 127)) << "no command holds controller 10 any more";
    EXPECT_TRUE (sendController (rig.manager, 11, 127));
    EXPECT_TRUE (rig.manager.getRiff (0).isRiffSoloed());
    EXPECT_FALSE (rig.manager.getRiff (1).isRiffSoloed());
}
