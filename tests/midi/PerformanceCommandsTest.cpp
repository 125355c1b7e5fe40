// The MIDI commands of the performance keyboard: holds, quantize, clear and generate, from a learnt
// key and from a learnt controller.
#include <gtest/gtest.h>

#include "MidiTestSupport.h"
#include "midi/ZLPerformanceManager.h"
#include "support/MessagePump.h"
#include "support/engine/ProcessorHarness.h"

#include <functional>

using namespace kestro::test;

namespace
{
// Counts stores of all slots alike, which is enough to compare with the number of slots a
// generation may fill.
struct StoredLog : ZLPerformanceManager::Listener
{
    int stored = 0;
    void remixStored (uint8_t, int) override { ++stored; }
};

// Both helpers bind afresh at each call. A test can therefore go from key to controller with one
// command, since learning moves its binding, or reuse the number for another command, which takes
// it over.
struct Rig
{
    ProcessorHarness harness;
    ZLManager& manager = harness.manager();
    ZLPerformanceManager& pm = manager.getPerformanceManager();
    ZLMidiMapping& mapping = manager.getMidiManager().getMapping();

    // Sends the release as well as the press, so a command that also acted on the release would
    // show up as acting twice.
    void pressKey (const char* key)
    {
        mapping.learnNote (command (key), 100);
        sendNoteOn (manager, 100);
        sendNoteOff (manager, 100);
    }
    void turn (const char* key, int value)
    {
        mapping.learnController (command (key), 30);
        sendController (manager, 30, value);
    }
};
} // namespace

TEST (PerformanceCommands, HoldsFlipOnAKeyAndFollowAController)
{
    struct Case
    {
        const char* key;
        std::function<bool (const ZLPerformanceManager&)> hold;
    };
    const Case cases[] = {
        {"riffs-hold", [] (const ZLPerformanceManager& p) { return p.getRiffsHold(); }},
        {"sequencer-hold", [] (const ZLPerformanceManager& p) { return p.getSequencerHold(); }},
        {"remixes-hold", [] (const ZLPerformanceManager& p) { return p.getRemixesHold(); }},
    };

    for (const auto& c : cases)
    {
        Rig rig;
        rig.pressKey (c.key);
        EXPECT_TRUE (c.hold (rig.pm)) << c.key << ": a key flips it on";
        // A second full tap ends the hold. If the release flipped it too, the first tap would
        // already have left it off.
        rig.pressKey (c.key);
        EXPECT_FALSE (c.hold (rig.pm)) << c.key << ": and off";

        // A controller sets it: on from 64.
        for (const auto& [value, on] : {std::pair{64, true}, {63, false}, {127, true}, {0, false}})
        {
            // The expected states alternate, so a value that was ignored would leave the previous
            // state and fail. 64 and 63 lie on either side of the threshold.
            rig.turn (c.key, value);
            EXPECT_EQ (c.hold (rig.pm), on) << c.key << " at " << value;
        }
    }
}

TEST (PerformanceCommands, QuantizeFollowsAControllerOnly)
{
    Rig rig;
    // A key can be learnt for this command and still has no effect, so the binding alone does not
    // tell whether a command answers to keys.
    rig.pressKey ("remixes-quantize");
    EXPECT_FALSE (rig.pm.getQuantizeRemixes()) << "a key does nothing";

    for (const auto& [value, on] : {std::pair{100, true}, {10, false}, {64, true}, {63, false}})
    {
        rig.turn ("remixes-quantize", value);
        EXPECT_EQ (rig.pm.getQuantizeRemixes(), on) << "at " << value;
    }
}

TEST (PerformanceCommands, ClearAndGenerateActOnAKeyOrAController127)
{
    // The sender is given the rig because each case runs on a new one: a slot cleared by one case
    // cannot help the next to pass.
    struct Case
    {
        const char* what;
        std::function<void (Rig&)> send;
        bool acts;
    };
    const Case cases[] = {
        {"key", [] (Rig& r) { r.pressKey ("remixes-clear"); }, true},
        {"controller 127", [] (Rig& r) { r.turn ("remixes-clear", 127); }, true},
        {"controller 126", [] (Rig& r) { r.turn ("remixes-clear", 126); }, false},
    };
    for (const auto& c : cases)
    {
        Rig rig;
        rig.pm.storeRemix (3);
        rig.pm.storeRemix (4);
        // Locked after it was filled, so that there is content for the clear to spare.
        rig.pm.toggleRemixLock (4);
        c.send (rig);
        // With controller 126 nothing acts and slot 3 has to stay filled: only the full value
        // counts as a press, unlike the holds with their threshold of 64.
        EXPECT_EQ (rig.pm.getRemix (3).active, !c.acts) << "clear, " << c.what;
        EXPECT_TRUE (rig.pm.getRemix (4).active) << "clear, " << c.what << ": a locked slot stays";
    }

    const Case generate[] = {
        {"key", [] (Rig& r) { r.pressKey ("remixes-generate"); }, true},
        {"controller 127", [] (Rig& r) { r.turn ("remixes-generate", 127); }, true},
        {"controller 126", [] (Rig& r) { r.turn ("remixes-generate", 126); }, false},
    };
    for (const auto& c : generate)
    {
        Rig rig;
        StoredLog log;
        rig.pm.addListener (&log);
        // One of the 24 slots is locked while empty, which leaves 23 for the generation to fill.
        rig.pm.toggleRemixLock (7);
        c.send (rig);
        // Stores arrive through the message loop, so it is run in steps of 10 ms until all 23 are
        // in. For controller 126 the loop goes through all 100 steps, which gives an unwanted
        // generation time to show.
        for (int i = 0; i < 100 && log.stored < 23; ++i)
            pumpFor (10);
        EXPECT_EQ (log.stored, c.acts ? 23 : 0) << "generate, " << c.what << ": every unlocked slot";
        EXPECT_FALSE (rig.pm.getRemix (7).active)
            << "generate, " << c.what << ": the locked slot stays empty";
        // The log is destroyed before the rig and so must not stay registered.
        rig.pm.removeListener (&log);
    }
}
