#pragma once

#include "engine/ZLManager.h"
#include "engine/ZLProcessor.h"
#include "generation/ZLGeneratedNoteTables.h"
#include "sequencer/ZLSequencer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestro::test
{
/** Counts the riff notifications that tell the panels to redraw content. */
struct ContentLog : ZLSequencer::Listener
{
    std::vector<std::string> events;
    void stepsChanged() override { events.push_back ("steps"); }
    void notesChanged() override { events.push_back ("notes"); }
    void pitchShapesChanged() override { events.push_back ("shapes"); }
    void instantRandomChanged (bool pressed) override { events.push_back (pressed ? "press" : "release"); }
};

/** A processor with its manager and transport, and one riff in C major built on them. */
template <uint8_t RiffIndex = 0>
struct DiceRiffT : ::testing::Test
{
    ZLProcessor processor;
    ZLManager& manager = processor.getManager();
    ZLSequencer riff{manager, processor.getPlayhead(), nullptr, RiffIndex};
    ZLDice& dice = riff.getDice();
    ContentLog log;

    DiceRiffT()
    {
        riff.getScale().setType (3); // C major
        ZLGeneratedNoteTables::forRiff (RiffIndex).clear();
        riff.addListener (&log);
    }
    ~DiceRiffT() override { riff.removeListener (&log); }

    std::vector<ZLNote> notes() const { return {riff.notes.begin(), riff.notes.end()}; }
    std::vector<ZLStep> steps() const { return {riff.steps.begin(), riff.steps.end()}; }
};

using DiceRiff = DiceRiffT<0>;
} // namespace kestro::test
