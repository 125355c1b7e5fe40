#pragma once

#include "sequencer/ZLBend.h"
#include "sequencer/ZLBendState.h"
#include "sequencer/ZLNote.h"
#include "sequencer/ZLPendingNote.h"
#include "sequencer/ZLSequencerRange.h"
#include "sequencer/ZLStep.h"

#include <boost/container/static_vector.hpp>
#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

/** One riff's grid data and the state of its audio-thread emission.

    The base has no lock of its own: every write and every `process` call
    happens under the derived riff's lock, or from a single thread.
    Its virtual defaults describe a riff that always runs, may always start
    notes, plays on channel 1 untransposed and measures in MIDI ticks.
*/
class ZLSequencerBase
{
public:
    /** The most notes a riff holds. */
    static constexpr size_t maxNotes = 128;
    /** The number of step records. */
    static constexpr int numSteps = 128;
    /** The most gategrid blocks. */
    static constexpr int maxBlocks = 16;
    /** Hundredths in the 32-step grid. */
    static constexpr int gridEnd = 3200;

    using NoteList = boost::container::static_vector<ZLNote, maxNotes>;

    /** The value the note look-ups answer when nothing is found. */
    static constexpr ZLNote noNote{3200, 100, 0, 0, 0, 0};

    /** Sets every member to its default. */
    explicit ZLSequencerBase (uint8_t riffIndex);
    virtual ~ZLSequencerBase();

    ZLSequencerBase (const ZLSequencerBase&) = delete;
    ZLSequencerBase& operator= (const ZLSequencerBase&) = delete;

    /** The first note in list order covering the step; not found: {false, note count}. */
    virtual std::pair<bool, uint8_t> findNoteAtStep (uint8_t step);
    /** The first note covering the step, or {false, noNote}. */
    virtual std::pair<bool, ZLNote> getNoteAtStep (uint8_t step);
    /** The first note covering the position in hundredths, or {false, noNote}. */
    virtual std::pair<bool, ZLNote> getNoteAtPosition (uint16_t position);
    /** The number of gategrid blocks the steps are divided into. */
    virtual uint8_t getGategridBlockCount();
    /** Whether the block plays. */
    virtual bool isGategridBlockActive (uint8_t block);
    /** Adds an emitted message to the riff's output; the base drops it. */
    virtual void addMidiEvent (const juce::MidiMessage& message, int sampleOffset, int blockStart);
    /** Called at the start of every step, before the step's MIDI. */
    virtual void onProcessMessagesNewStep();
    /** Duration of two steps; the base answers MIDI ticks at 960 per quarter note. */
    virtual double getStepPairDuration();
    /** The absolute sample position of an offset into the current block. */
    virtual double samplePositionOf (int sampleOffset);
    /** Whether the transport plays. */
    virtual bool isTransportRunning();
    /** Whether the transport's triggered riff is this one (or all riffs). */
    virtual bool isTriggeredRiff();
    /** Whether the riff may start notes now. */
    virtual bool isTriggerActive();
    /** The pitch as it leaves the riff. */
    virtual uint8_t transposeForOutput (uint8_t pitch);
    /** The MIDI channel 1..16 of the riff's output. */
    virtual int getOutputChannel();
    /** Factor on a played note's length. */
    virtual float getNoteLengthScale();
    /** Fills a bend record for the lane emission. */
    virtual void getEmissionParams (ZLBendState& out);
    /** How often the riff's lock was taken so far (0 without a lock): process tells by it whether
        anyone else held the lock, and so could have changed the notes, since its last call. */
    virtual uint64_t lockHoldCount() const noexcept;

    /** stepsCount / block count, divided in single precision. */
    double getStepsPerBlock();
    /** First step of block i of n over the step count: round(i * steps / n), halves to even. */
    int getBlockBoundary (int block, int blockCount) const noexcept;
    /** The gategrid block that holds the step (steps past the end count as the last step). */
    uint8_t blockIndexForStep (uint8_t step);
    /** The same for any step and block count: what blockIndexForStep answers for them. */
    static int blockOfStep (int step, int stepCount, int blockCount) noexcept;
    /** The same as getBlockBoundary for any step count. */
    static int blockBoundary (int block, int stepCount, int blockCount) noexcept;

    /** Advances the riff by numSamples samples, adding its MIDI at blockStart + offset of the
        current block. Audio thread, with the riff's lock held and outputBuffer set. */
    void process (int numSamples, int blockStart);

    /** The fractional step being played at a transport sample position; no side effects. */
    double getPlayPositionInSteps (double samplePosition);

    /** The timing of one sample: step, swing, motion, cycle marks, block gate, stutter. */
    void advanceTiming (int sampleOffset);
    /** The note-offs due at one sample, sent before its timing. */
    void sendDueNoteOffs (int sampleOffset, int blockStart);
    /** The emission of one sample, after its timing. */
    void emitStep (int sampleOffset, int blockStart);
    /** The 14-bit wheel value of a bend curve value 0..1 at a depth in semitones over a
        +-12 semitone wheel (0.5 is the centre 8192); depths above 12 count as 12. */
    static int pitchWheelFor (float curve, int depth) noexcept;

    /** Makes the emission check the notes against what it gathered from them before it uses that
        again. Process does it at a block's first call and whenever anyone else held the riff's lock
        since its last call; whoever changes the notes inside one call (the step hook) or between
        two calls of one block without the riff's lock must call it. */
    void invalidateNoteCache() noexcept;

    /** Sends the message only while the current step's block is active. */
    void emitMidiMessage (const juce::MidiMessage& message, int sampleOffset, int blockStart);

    /** Duration of two steps in MIDI ticks for a note length 0..13. */
    static double stepPairTicks (uint8_t noteLength) noexcept;
    /** Whole-note fraction of a note length 0..13 (4 for "4/1" ... 1/64). */
    static double noteLengthFactor (uint8_t noteLength) noexcept;

    /** Whether the note covers the step: start/100 <= step < max(start/100, (start+length)/100). */
    static bool noteCoversStep (const ZLNote& note, int step) noexcept;
    /** Whether the note covers the position: start <= p < max(start, start + length) in 16 bits. */
    static bool noteCoversPosition (const ZLNote& note, int position) noexcept;

    uint8_t riffIndex;
    bool cycleEnded = false;
    uint8_t halfwayCount = 0;
    uint8_t quarterCount = 0;
    bool turned = false;
    bool noteFound = false;
    bool freshNote = false;
    bool newStep = false;
    bool positionChanged = false;
    bool started = false;
    bool ratchetDue = false;
    bool passEnded = false; // the step just reached completed a pass over the range
    std::array<ZLStep, numSteps> steps;
    NoteList notes;
    std::vector<ZLBend> bends;
    std::array<uint8_t, numSteps> generatedVolumes;
    std::array<uint8_t, numSteps> manualVolumeOverrides;
    ZLBendState bendState;
    bool enabled = true;
    bool running = false;
    uint8_t stepsCount = 32;
    ZLSequencerRange range;
    uint8_t quantization = 9;
    uint8_t shuffle = 0;
    uint8_t motion = 0;
    uint16_t position = 0;
    uint16_t previousPosition = 0;
    uint8_t currentStep = 0;
    double lastPhase = 0.0;
    uint64_t lastStepCounter = 0;
    double stepShare = 0.0;
    ZLNote currentNote = noNote;
    uint8_t stutter = 1;
    int32_t stutterPosition = -1;
    bool pingPongBackward = false;
    int8_t increment = 1;
    bool blockActive = true;
    bool previousBlockActive = true;
    double swingRatio = 0.5;
    bool staccatoAll = false;
    bool legatoAll = false;
    bool bypassVolume = true;
    bool bypassDensity = false;
    bool bypassBend = false;
    ZLPendingNote soundingNote;
    ZLPendingNote tailNote;
    ZLPendingNote releasedNote;
    uint16_t releasedUntil = 0;
    bool solo = false;
    bool mute = false;
    bool resync = false;
    bool restart = false;
    bool flush = false; // the next block ends the riff's held notes first
    std::array<uint8_t, maxBlocks> gategridBlocks;
    uint8_t gategridBlockCount = 8;
    int blockSize = 0;
    juce::MidiBuffer* outputBuffer = nullptr;

    /** The fractional step the emission reached at the end of its last block (the step plus the part
        of it that has run, mirrored while the riff runs backwards); -1 before the riff first plays.
        Written by the audio thread, read by the views without a lock. */
    double getEmittedStepPosition() const noexcept { return emittedStepPosition.load (std::memory_order_relaxed); }

private:
    std::atomic<double> emittedStepPosition{-1.0};
    bool segmentPlaying = false;
    double segmentPairDuration = 1.0;
    double segmentPositionBase = 0.0; // samplePositionOf (0): the position of sample i is base + i
    // The stutter check divides the phase by 1 / stutter at every sample; the quotient of the
    // previous sample is the next sample's other half.
    double stutterDivisor = 1.0;
    uint8_t stutterDivisorOf = 1;
    double stutterCeilPhase = -1.0;
    double stutterCeilDivisor = 0.0;
    double stutterCeil = 0.0;
    bool segmentTriggerActive = true;
    bool segmentWholeBase = true; // the base is a whole number of samples: quiet stretches are kept
    // Where the quiet stretch that a run is in ends, for the state it was found in: the end of a
    // hundredth or a stutter slice is looked for once, not sample by sample at every run.
    struct QuietStretch
    {
        double pairDuration = 0.0;
        double ratio = 0.0;
        double stutterDivisor = 0.0;
        double slice = 0.0;
        int64_t counter = -1;
        int step = -1;
        uint16_t position = 0;     // the riff's position when the stretch was found
        int lastPosition = 0;      // the furthest position the stretch may reach
        bool stutterWatched = false;
        double from = 0.0; // absolute samples: [from, to) are quiet
        double to = 0.0;
        bool endKnown = false; // to is the first sample that is not (else only as far as was looked)
    };
    QuietStretch quietStretch;
    int offGridStep = -1;
    // The notes the off-grid lists were gathered from: a segment compares them with the notes
    // before it trusts the lists when the riff's lock was let go to anyone since the last segment.
    std::array<ZLNote, maxNotes> gatheredNotes{};
    size_t gatheredNoteCount = maxNotes + 1;
    bool gatheredNotesChecked = false;
    uint64_t holdsAtLastProcess = 0;
    // Where the last event added to outputBuffer starts (-1: unknown), to tell that the buffer still
    // ends with it.
    int lastOutputOffset = -1;
    int lastOutputEnd = -1;
    int lastOutputTime = 0;
    int64_t cachedCounter = 0;
    int cachedRangeLength = 0;
    int cachedCounterIndex = 0;
    std::array<uint8_t, maxNotes> offGridIndices{};
    size_t offGridCount = 0;

public:

protected:
    std::pair<bool, uint8_t> findNoteAtStepUnlocked (uint8_t step) const noexcept;
    /** Adds an event to outputBuffer at the time; events come in time order, so a channel message
        goes at the end without looking for its place. */
    void addToOutput (const juce::MidiMessage& message, int time);

private:
    bool isPlayingNow();
    void refreshSegmentState();
    void findOffGridStart();
    /** Gathers the notes of the step that start off the grid, once per step and content. */
    void gatherOffGridNotes (int step) noexcept;
    /** How far the position may move on in the step with nothing happening on the way. */
    int lastUneventfulPosition (int step) noexcept;
    void checkGatheredNotes() noexcept;
    void takeAbsoluteStep (uint8_t step);
    void advanceStep();
    void updateBlockGate();
    void lookUpStepNote();
    void checkStutter (double phase);
    struct SampleTiming
    {
        double t;
        double phase;
        double share;
        int64_t n;
    };
    SampleTiming timingAt (int sampleOffset) const noexcept;
    int countedStepFor (int64_t n) noexcept;
    int positionStepFor (int counted) const noexcept;
    int passQuietSamples (int from, int to);
    void startStep (int sampleOffset, int blockStart);
    void startNote (uint8_t step, bool gridNote, int sampleOffset, int blockStart);
    void startOffGridNote (int sampleOffset, int blockStart);
    void emitPitchBend (int sampleOffset, int blockStart);
    void releaseNote (ZLPendingNote& note, uint16_t limit, int sampleOffset, int blockStart);
    void sendNoteOff (const ZLPendingNote& note, bool gated, int sampleOffset, int blockStart);
    void endAllNotes (int sampleOffset, int blockStart);
    uint8_t channelByte();
    int heldNoteNumber() const noexcept;
};
