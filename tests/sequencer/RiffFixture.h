/*
 * Gives riff tests a real processor with its manager and playhead, one riff built on them, and a
 * log of what that riff tells its listeners. The riff calls the log's overrides, each of which
 * appends one line to a single list, so a test can compare the order and values of notifications
 * as plain strings. The log is registered once all members exist and removed before any is
 * destroyed. Tests can also write notes past the riff's own methods and read them back as a plain
 * vector.
 */
#pragma once

#include "engine/ZLProcessor.h"
#include "sequencer/ZLSequencer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestro::test
{
/** Writes every riff notification it receives as one short line. */
struct RiffEventLog : ZLSequencer::Listener
{
    // Grows in order of arrival and is not cleared here, so a test interested in one action has to
    // clear it first or look at the end.
    std::vector<std::string> events;

    void add (std::string s) { events.push_back (std::move (s)); }
    static std::string b (bool v) { return v ? "true" : "false"; }

    void enabledChanged (bool v) override { add ("enabled " + b (v)); }
    // The riff number is part of the line here, as it is for solo, link and gategrid; the other
    // overrides that receive one leave it out.
    void riffMuteChanged (uint8_t r, bool v) override { add ("mute " + std::to_string (r) + " " + b (v)); }
    void riffSoloChanged (uint8_t r, bool v) override { add ("solo " + std::to_string (r) + " " + b (v)); }
    // Enum values are logged as their integers, so renumbering an enum changes the expected
    // strings.
    void modeChanged (uint8_t, ZLMode m) override { add ("mode " + std::to_string ((int) m)); }
    void stepsChanged() override { add ("steps"); }
    void notesChanged() override { add ("notes"); }
    void pitchShapesChanged() override { add ("shapes"); }
    void stepCountChanged (uint8_t, uint8_t c) override { add ("stepCount " + std::to_string (c)); }
    void stepRangeChanged (uint8_t, const ZLSequencerRange& r) override
    {
        add ("range " + std::to_string (r.start) + " " + std::to_string (r.end));
    }
    void noteLengthChanged (uint8_t, ZLNoteLength l) override
    {
        add ("noteLength " + std::to_string ((int) l));
    }
    void shuffleChanged (uint8_t, uint8_t a) override { add ("shuffle " + std::to_string (a)); }
    void motionChanged (uint8_t, ZLMotion m) override { add ("motion " + std::to_string ((int) m)); }
    void staccatoAllChanged (uint8_t, bool v) override { add ("staccato " + b (v)); }
    void legatoAllChanged (uint8_t, bool v) override { add ("legato " + b (v)); }
    void infinityActiveChanged (uint8_t, bool v) override { add ("infinityActive " + b (v)); }
    void infinityPassChanged (uint8_t, uint8_t p) override { add ("infinityPass " + std::to_string (p)); }
    void pitchInfinityActiveChanged (uint8_t, bool v) override { add ("pitchInfinity " + b (v)); }
    void pitchInfinityCounterChanged (uint8_t, uint8_t c) override
    {
        add ("pitchCounter " + std::to_string (c));
    }
    void octaveChanged (uint8_t, uint8_t o) override { add ("octave " + std::to_string (o)); }
    void octaveOffsetChanged (uint8_t, int32_t o) override { add ("octaveOffset " + std::to_string (o)); }
    void densityBypassChanged (uint8_t, bool v) override { add ("densityBypass " + b (v)); }
    void foldChanged (uint8_t, bool v) override { add ("fold " + b (v)); }
    void riffLinkChanged (uint8_t r, bool v) override { add ("link " + std::to_string (r) + " " + b (v)); }
    void gategridChanged (uint8_t r) override { add ("gategrid " + std::to_string (r)); }
    // std::to_string writes a double with six decimals, so a speed of 2 reads "speed 2.000000".
    void speedChanged (uint8_t, double s) override { add ("speed " + std::to_string (s)); }
    void infinityModeChanged (uint8_t, ZLInfinityMode m) override { add ("infinityMode " + std::to_string ((int) m)); }
    void infinityCounterChanged (uint8_t, uint8_t c) override { add ("infinityCounter " + std::to_string (c)); }
    void volumeInfinityActiveChanged (uint8_t, bool v) override { add ("volumeInfinity " + b (v)); }
    void volumeInfinityStepsChanged (uint8_t, uint8_t v) override { add ("volumeSteps " + std::to_string (v)); }
    void volumeInfinityCounterChanged (uint8_t, uint8_t v) override { add ("volumeCounter " + std::to_string (v)); }
    void pitchInfinityStepsChanged (uint8_t, uint8_t v) override { add ("pitchSteps " + std::to_string (v)); }
    void bendInfinityActiveChanged (uint8_t, bool v) override { add ("bendInfinity " + b (v)); }
    void bendInfinityStepsChanged (uint8_t, uint8_t v) override { add ("bendSteps " + std::to_string (v)); }
    void bendInfinityCounterChanged (uint8_t, uint8_t v) override { add ("bendCounter " + std::to_string (v)); }
    void ownVelocitiesChanged (uint8_t, bool v) override { add ("ownVelocities " + b (v)); }
    void bendBypassChanged (uint8_t, bool v) override { add ("bendBypass " + b (v)); }
    void showScaleChanged (uint8_t, bool v) override { add ("showScale " + b (v)); }
};

/** A processor with its manager and transport, and one riff built on them. */
struct RiffFixture : ::testing::Test
{
    // Declaration order matters: the manager reference and the riff are both made from the
    // processor, so it has to be built first and destroyed last.
    ZLProcessor processor;
    ZLManager& manager = processor.getManager();
    // A separate object, not the one that manager.getRiff (0) returns, so changes made here do not
    // go through the manager's own riff.
    ZLSequencer riff{manager, processor.getPlayhead(), nullptr, 0};
    RiffEventLog log;

    RiffFixture() { riff.addListener (&log); }
    // The log is declared after the riff and so is destroyed first; without this call the riff
    // would be left with a pointer to a dead listener.
    ~RiffFixture() override { riff.removeListener (&log); }

    /** Replaces the riff's notes without notifications or step changes. */
    void setNotes (std::initializer_list<ZLNote> list) { riff.notes.assign (list.begin(), list.end()); }

    // Copies the notes into a std::vector, so they compare directly with a literal list and later
    // changes to the riff do not alter the result.
    std::vector<ZLNote> notes() const { return {riff.notes.begin(), riff.notes.end()}; }
};
} // namespace kestro::test

// Declared in the global namespace beside ZLNote, where GoogleTest finds it by argument-dependent
// lookup when it prints a failed comparison; inline because several test files include this
// header.
inline std::ostream& operator<< (std::ostream& os, const ZLNote& n)
{
    // The casts make byte-sized fields print as numbers instead of characters.
    return os << "{" << n.start << ", " << n.length << ", " << (int) n.pitch << ", ex " << (int) n.excluded
              << ", lock " << (int) n.locked << ", split " << (int) n.split << "}";
}
