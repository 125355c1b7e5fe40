// A whole-riff generation asked for on the message thread runs in the riff's double, outside the
// riff's lock, and only its result is copied in. It must give exactly what the same generation gives
// in place (as it runs on any other thread), and tell the listeners the same things in the same order.
#include "app/ZLGlobalSettingsManager.h"
#include "engine/ZLProcessor.h"
#include "generation/ZLGeneratedNoteTables.h"
#include "sequencer/ZLRiffSnapshot.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
/** Everything the riff, its dice and the manager say, in order. */
struct Heard : ZLSequencer::Listener, ZLDice::Listener, ZLManager::Listener
{
    std::vector<std::string> events;
    void stepChanged (uint8_t step) override { events.push_back ("step " + std::to_string (step)); }
    void stepsChanged() override { events.push_back ("steps"); }
    void notesChanged() override { events.push_back ("notes"); }
    void pitchShapesChanged() override { events.push_back ("shapes"); }
    void pitchRangeChanged (uint8_t, const juce::Range<int>& r) override
    {
        events.push_back ("window " + std::to_string (r.getStart()) + ".." + std::to_string (r.getEnd()));
    }
    void pitchInfinityRangeChanged (uint8_t, const juce::Range<int>& r) override
    {
        events.push_back ("infinity window " + std::to_string (r.getStart()) + ".." +
                          std::to_string (r.getEnd()));
    }
    void volumeLaneChanged() override { events.push_back ("volume lane"); }
    void riffContentChanged() override { events.push_back ("content"); }
};

struct Outcome
{
    ZLRiffSnapshot riff;
    std::vector<ZLGenerationInfo> records;
    int nextRiffDraw = 0;
    int nextDiceDraw = 0;
    std::vector<std::string> heard;
};

/** Puts the riff back as it was, seeds both random sources, generates the whole riff on this (the
    message) thread or on another one, and tells what came of it. */
Outcome generateWholeRiff (ZLManager& manager, ZLSequencer& riff, const ZLRiffSnapshot& before,
                           const std::vector<ZLGenerationInfo>& recordsBefore, int64_t seed, Heard& heard,
                           bool onMessageThread)
{
    ZLRiffSnapshot::apply (manager, riff, before, false);
    ZLGeneratedNoteTables::forRiff (riff.riffIndex) = recordsBefore;
    riff.getRandom().setSeed (seed * 7919);
    riff.getDice().getRandom().setSeed (seed * 104729);
    kestro::test::pumpFor (1);
    heard.events.clear();

    if (onMessageThread)
        riff.generateSequence (5);
    else
        std::thread ([&riff] { riff.generateSequence (5); }).join();
    kestro::test::pumpFor (5); // what the other thread posted

    Outcome o;
    o.riff = ZLRiffSnapshot::capture (manager, riff);
    o.records = ZLGeneratedNoteTables::forRiff (riff.riffIndex);
    o.nextRiffDraw = riff.getRandom().nextInt();
    o.nextDiceDraw = riff.getDice().getRandom().nextInt();
    o.heard = heard.events;
    return o;
}
} // namespace

TEST (MessageThreadGeneration, GivesWhatTheGenerationInPlaceGives)
{
    ZLProcessor processor;
    auto& manager = processor.getManager();
    auto& riff = manager.getRiff (2);
    Heard heard;
    riff.addListener (&heard);
    riff.getDice().addListener (&heard);
    manager.addListener (&heard);

    const char* const styles[] = {"Pulse", "Hook", "Guitar", "Lead Arps", "Bass Hooks", "Hybrid"};

    for (int variant = 0; variant < 2; ++variant)
    {
        if (variant == 1)
        {
            // Locked blocks, a root/ghost fill, the user's own pitch window and a folded roll.
            riff.setGategridBlockLocked (1, true);
            riff.setGategridBlockLocked (5, true);
            riff.getDice().setRootGhostFill (60);
            riff.getDice().setCustomPitchRange (true);
            riff.getDice().setPitchRange (50, 70);
            riff.setFold (true);
            riff.setScaleType (7);
        }

        for (const auto* style : styles)
        {
            for (int64_t seed = 1; seed <= 3; ++seed)
            {
                const auto label = std::string (style) + ", variant " + std::to_string (variant) + ", seed " +
                                   std::to_string (seed);
                manager.setSelectedStyle (style);
                kestro::test::pumpFor (1);

                const auto before = ZLRiffSnapshot::capture (manager, riff);
                const auto recordsBefore = ZLGeneratedNoteTables::forRiff (2);

                const auto inPlace = generateWholeRiff (manager, riff, before, recordsBefore, seed, heard, false);
                const auto inDouble = generateWholeRiff (manager, riff, before, recordsBefore, seed, heard, true);

                EXPECT_TRUE (inDouble.riff == inPlace.riff) << label;
                EXPECT_FALSE (inDouble.riff == before) << label;
                EXPECT_EQ (inDouble.records, inPlace.records) << label;
                EXPECT_EQ (inDouble.nextRiffDraw, inPlace.nextRiffDraw) << label;
                EXPECT_EQ (inDouble.nextDiceDraw, inPlace.nextDiceDraw) << label;
                EXPECT_EQ (inDouble.heard, inPlace.heard) << label;
                EXPECT_GT (inDouble.heard.size(), 3u) << label;
            }
        }
    }

    manager.removeListener (&heard);
    riff.getDice().removeListener (&heard);
    riff.removeListener (&heard);
}

TEST (MessageThreadGeneration, TheOtherEngineAndTheRemixGiveWhatTheyGiveInPlace)
{
    // The dice of the other engine and the remix rebuild the riff in its double too, so that a block
    // never waits for them: the result, the random sources' state and what the listeners hear must
    // be those of the work in place.
    ZLProcessor processor;
    auto& manager = processor.getManager();
    auto& settings = ZLGlobalSettingsManager::getInstance();
    const auto engineBefore = settings.randomizationEngine.load();

    struct Case
    {
        const char* name;
        uint8_t engine;
        uint8_t diceMode;
        std::function<void (ZLSequencer&)> prepare;
    };
    // The dice draws note places and stutter steps from freshly seeded shuffles: with the pitch and
    // density locked, the seeded sources decide everything it does.
    const auto lockNotesAndStutters = [] (ZLSequencer& r)
    {
        r.addNoteAtStep (2, 2, 60, 0, 0, false);
        r.addNoteAtStep (9, 1, 67, 0, 0, false);
        r.getDice().setPitchLock (true);
        r.getDice().setDensityLock (true);
    };
    const Case cases[] = {
        {"other engine: volumes and shapes", 1, 0, lockNotesAndStutters},
        {"other engine: volumes, the user's window", 1, 0,
         [lockNotesAndStutters] (ZLSequencer& r)
         {
             lockNotesAndStutters (r);
             r.getDice().setBendLock (true);
             r.getDice().setCustomPitchRange (true);
             r.getDice().setPitchRange (50, 70);
         }},
        // One note, one pitch in the window and no stutter steps: the remix's own shuffles have one
        // order only, so the seeded sources decide everything.
        {"remix", 0, 1,
         [] (ZLSequencer& r)
         {
             r.addNoteAtStep (4, 1, 60, 0, 0, false);
             r.steps[4].volume = 10; // below the volume range: the remix must move it
             r.getDice().setDensityNoteAmount (0);
             r.getDice().setCustomPitchRange (true);
             const int row = r.getDice().getFoldMap().firstRowAtOrAbove (60);
             r.getDice().setPitchRange (row, row);
         }},
    };

    for (const auto& c : cases)
    {
        auto& riff = manager.getRiff (2);
        riff.clearNotesAndSilence();
        auto& dice = riff.getDice();
        dice.setPitchLock (false);
        dice.setDensityLock (false);
        dice.setBendLock (false);
        dice.setCustomPitchRange (false);
        c.prepare (riff);
        settings.randomizationEngine.store (c.engine);
        manager.setDiceMode (c.diceMode);

        Heard heard;
        riff.addListener (&heard);
        riff.getDice().addListener (&heard);
        manager.addListener (&heard);

        const auto before = ZLRiffSnapshot::capture (manager, riff);
        const auto recordsBefore = ZLGeneratedNoteTables::forRiff (riff.riffIndex);
        for (int64_t seed = 1; seed <= 3; ++seed)
        {
            const auto label = std::string (c.name) + ", seed " + std::to_string (seed);
            const auto inPlace = generateWholeRiff (manager, riff, before, recordsBefore, seed, heard, false);
            const auto inDouble = generateWholeRiff (manager, riff, before, recordsBefore, seed, heard, true);

            EXPECT_TRUE (inDouble.riff == inPlace.riff) << label;
            EXPECT_FALSE (inDouble.riff == before) << label;
            EXPECT_EQ (inDouble.nextRiffDraw, inPlace.nextRiffDraw) << label;
            EXPECT_EQ (inDouble.nextDiceDraw, inPlace.nextDiceDraw) << label;
            EXPECT_EQ (inDouble.heard, inPlace.heard) << label;
            EXPECT_FALSE (inDouble.heard.empty()) << label;
        }

        manager.removeListener (&heard);
        riff.getDice().removeListener (&heard);
        riff.removeListener (&heard);
    }

    manager.setDiceMode (0);
    settings.randomizationEngine.store (engineBefore);
}

TEST (MessageThreadGeneration, ListenersRunAfterTheRiffIsReleased)
{
    ZLProcessor processor;
    auto& riff = processor.getManager().getRiff (0);

    struct LockProbe : ZLSequencer::Listener
    {
        ZLSequencer* riff = nullptr;
        int calls = 0;
        int heldByUs = 0;
        void notesChanged() override
        {
            ++calls;
            // Another thread can take the lock only when nobody holds it (the lock is re-entrant, so
            // this thread's own try would always succeed).
            bool taken = false;
            std::thread ([&] {
                taken = riff->getLock().tryEnter();
                if (taken)
                    riff->getLock().exit();
            }).join();
            heldByUs += taken ? 0 : 1;
        }
    } probe;
    probe.riff = &riff;
    riff.addListener (&probe);

    riff.generateSequence (5);
    EXPECT_GT (probe.calls, 0);
    EXPECT_EQ (probe.heldByUs, 0);

    riff.removeListener (&probe);
}
