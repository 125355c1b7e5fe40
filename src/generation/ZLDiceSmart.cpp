// The smart dice, which crosses two riffs of the user's smart presets, and the rearrange of a riff's
// rhythm between its locked notes.
#include "generation/ZLDice.h"

#include "sequencer/ZLSequencer.h"

#include <algorithm>
#include <random>

namespace
{
using Element = ZLDice::RearrangeElement;
using Segment = ZLDice::RearrangeSegment;

// Notes with equal starts compare as equal, so the stable sorts and the merge below keep their
// previous order.
bool startsBefore (const ZLNote& a, const ZLNote& b) noexcept
{
    return a.start < b.start;
}

// The step extent of a note: [start / 100, start / 100 + max (1, end / 100 - start / 100)).
int startStepOf (const ZLNote& n) noexcept
{
    return n.start / 100;
}

// Counts the step boundaries crossed, with a floor of one: a note at 150 lasting 160 ends at 310
// and covers 3 - 1 = 2 steps, one at 150 lasting 40 covers 1. Moving a note by whole steps leaves
// the result unchanged, so rearrange can measure an element's relative notes with it.
int lengthStepsOf (const ZLNote& n) noexcept
{
    return std::max (1, (n.start + n.length) / 100 - n.start / 100);
}

// A plain element is one step long, so this count is also the segment's free room in steps.
int plainStepsOf (const Segment& segment) noexcept
{
    return (int) std::count_if (segment.elements.begin(), segment.elements.end(),
                                [] (const Element& e) { return !e.isNote; });
}

// Note elements first, plain steps after, each kind in its order.
void notesFirst (Segment& segment)
{
    std::stable_partition (segment.elements.begin(), segment.elements.end(),
                           [] (const Element& e) { return e.isNote; });
}

// Moves count plain steps from the end of one segment to the end of another.
void movePlainSteps (Segment& from, Segment& to, int count)
{
    // Expects the plain steps at the back, as notesFirst leaves them. It stops at a note element,
    // so fewer than count may move.
    for (int i = 0; i < count && !from.elements.empty() && !from.elements.back().isNote; ++i)
    {
        to.elements.push_back (from.elements.back());
        from.elements.pop_back();
    }
}
} // namespace

//==============================================================================
void ZLDice::smartRandomize()
{
    smartRandomize ([this] (StepTable& steps, NoteList& notes) { riff.loadRandomPresetRiff (steps, notes); });
}

void ZLDice::smartRandomize (const PresetRiffLoader& loadRandomPresetRiff)
{
    const juce::ScopedLock sl (lock);

    StepTable stepsA;
    NoteList notesA;
    // The loader leaves the tables as they are when it has no preset, so they start out blank and
    // a failed load shows as an empty note list.
    stepsA.fill (ZLStep{});
    if (loadRandomPresetRiff)
        loadRandomPresetRiff (stepsA, notesA);

    const auto pitches = getUsedPitches (notesA);
    if (pitches.empty())
    {
        riff.clearSequence();
        return;
    }

    StepTable stepsB;
    NoteList notesB;
    const auto loadB = [&]
    {
        stepsB.fill (ZLStep{});
        notesB.clear();
        if (loadRandomPresetRiff)
            loadRandomPresetRiff (stepsB, notesB);
    };
    loadB();
    // Up to 16 more tries for a riff that differs from A. If they all bring A's content, A is
    // crossed with itself. An empty B differs from A, which has notes here, and ends the loop.
    for (int retry = 0; retry < 16 && stepsB == stepsA && notesB == notesA; ++retry)
        loadB();

    // Halfway between A's lowest and highest pitch, rounded down: 48 and 71 give 48 + 23 / 2 = 59.
    // If A uses a single pitch, mid equals it and A contributes no notes.
    const int mid = pitches.front() + (pitches.back() - pitches.front()) / 2;

    // The lower notes of A and the higher notes of B, merged by start, A's first on equal starts.
    NoteList lower, upper;
    for (const auto& n : notesA)
        if (n.pitch < mid)
            lower.push_back (n);
    for (const auto& n : notesB)
        if (n.pitch >= mid)
            upper.push_back (n);
    std::stable_sort (lower.begin(), lower.end(), startsBefore);
    std::stable_sort (upper.begin(), upper.end(), startsBefore);

    std::vector<ZLNote> merged;
    merged.reserve (lower.size() + upper.size());
    std::merge (lower.begin(), lower.end(), upper.begin(), upper.end(), std::back_inserter (merged),
                startsBefore);

    // Overlaps: a note that shares its start with the next goes, otherwise it ends where the next begins.
    std::vector<bool> dropped (merged.size(), false);
    for (size_t i = 0; i + 1 < merged.size(); ++i)
    {
        auto& cur = merged[i];
        const auto& next = merged[i + 1];
        const auto curEnd = (uint16_t) (cur.start + cur.length);
        const auto nextEnd = (uint16_t) (next.start + next.length);
        const bool overlap =
            next.start < std::max (cur.start, curEnd) && cur.start < std::max (next.start, nextEnd);
        if (!overlap)
            continue;
        // Of notes that overlap on one start the last stays, so a note of B wins over one of A
        // there. Otherwise the earlier note is cut: one at 200 lasting 300, followed by one at
        // 350, keeps 150.
        if (cur.start == next.start)
            dropped[i] = true;
        else
            cur.length = (uint16_t) (next.start - cur.start);
    }

    std::vector<ZLNote> crossed;
    crossed.reserve (merged.size());
    for (size_t i = 0; i < merged.size(); ++i)
        if (!dropped[i] && merged[i].start < ZLSequencerBase::gridEnd)
            crossed.push_back (merged[i]);

    if (crossed.empty())
    {
        riff.clearSequence();
        return;
    }

    // Every note lasts at most one step and never into the next one.
    riff.clearNotesAndSilence();
    for (size_t i = 0; i < crossed.size(); ++i)
    {
        const auto& n = crossed[i];
        const int nextStart = i + 1 < crossed.size() ? crossed[i + 1].start : ZLSequencerBase::gridEnd;
        const int room = nextStart - n.start > 0 ? nextStart - n.start : 1;
        const int length = juce::jlimit (1, 100, std::min<int> (room, n.length));
        riff.addNote (n.start, (uint16_t) length, n.pitch, n.excluded, n.locked);
    }

    // Each step takes its record from the riff its sounding note came from.
    bool low = crossed.front().pitch < mid;
    // Pitch alone tells the source: below mid came from A, the rest from B. The lengths used here
    // are those before the one-step cap, so a note from 0 to 300 decides steps 0, 1 and 2.
    size_t cursor = 0;
    const int stepCount = std::min<int> (riff.stepsCount, ZLSequencerBase::numSteps);
    for (int s = 0; s < stepCount; ++s)
    {
        while (cursor < crossed.size() && crossed[cursor].start + crossed[cursor].length <= s * 100)
        {
            // The next note takes over as soon as the current one has ended, so the steps of a gap
            // follow the note after it. Past the last note, low keeps its value.
            ++cursor;
            if (cursor < crossed.size())
                low = crossed[cursor].pitch < mid;
        }

        riff.writeStepRecord ((uint8_t) s, low ? stepsA[(size_t) s] : stepsB[(size_t) s], false);
    }

    riff.fitToScale();
    riff.focusPitchRange (false);
}

//==============================================================================
std::vector<ZLDice::RearrangeSegment> ZLDice::buildRearrangeSegments()
{
    const ZLRiffLock::ScopedLockType rl (riff.getLock());

    std::vector<Segment> segments;
    const int stepCount = std::min<int> (riff.stepsCount, ZLSequencerBase::numSteps);
    if (stepCount == 0)
        return segments;

    std::vector<ZLNote> ordered (riff.notes.begin(), riff.notes.end());
    std::stable_sort (ordered.begin(), ordered.end(), startsBefore);

    int segStart = 0, used = 0;
    int groupFirst = 0, groupEnd = 0; // the steps the last note element really covers
    Segment current;

    const auto recordAt = [&] (int step) { return riff.steps[(size_t) juce::jlimit (0, 127, step)]; };
    const auto addPlainStepsUpTo = [&] (int span)
    {
        // Gaps are not recorded where they occur; the missing steps are appended when the segment
        // closes. One single-step note in four free steps gives that note and three plain steps. A
        // span that is already covered adds nothing.
        while (used < span && segStart + used < ZLSequencerBase::numSteps)
        {
            Element plain;
            plain.step = recordAt (segStart + used);
            current.elements.push_back (plain);
            ++used;
        }
    };

    bool ended = false;
    for (const auto& n : ordered)
    {
        if (n.locked == 0)
        {
            // Unlocked notes that overlap the previous note element join it, so that a chord or an
            // overlap keeps its shape and the segment's elements still add up to its steps.
            const int first = startStepOf (n), length = lengthStepsOf (n);
            Element* last = current.elements.empty() ? nullptr : &current.elements.back();
            // Overlap is judged in whole steps. With a group on steps 4 to 6 (groupEnd 7), a note
            // on steps 5 to 8 joins it: the end moves to 9, used grows by 2 and the element's
            // length becomes 5.
            if (last != nullptr && last->isNote && first < groupEnd)
            {
                const int end = std::max (groupEnd, first + length);
                used += end - groupEnd;
                groupEnd = end;
                auto relative = n;
                // The start becomes relative to the group's first step so that the element can be
                // laid out elsewhere: 550 in a group from step 4 becomes 150.
                relative.start = (uint16_t) (n.start - groupFirst * 100);
                last->notes.push_back (relative);
                last->length = (uint8_t) std::min (255, groupEnd - groupFirst);
            }
            else
            {
                Element element;
                element.isNote = true;
                element.length = (uint8_t) std::min (255, length);
                element.step = recordAt (first);
                auto relative = n;
                relative.start = (uint16_t) (n.start % 100);
                element.notes.push_back (relative);
                current.elements.push_back (std::move (element));
                used += length;
                groupFirst = first;
                groupEnd = first + length;
            }
        }
        else
        {
            // A locked note closes the segment in front of it, even an empty one. It enters no
            // segment itself, so rearrange leaves it in place.
            addPlainStepsUpTo (startStepOf (n) - segStart);
            current.start = (uint8_t) juce::jlimit (0, 255, segStart);
            segments.push_back (std::move (current));
            current = Segment{};
            segStart = (n.start + n.length) / 100;
            used = 0;
        }

        if (segStart == stepCount)
        {
            ended = true;
            break;
        }
    }

    if (!ended)
    {
        addPlainStepsUpTo (stepCount - segStart);
        current.start = (uint8_t) juce::jlimit (0, 255, segStart);
        segments.push_back (std::move (current));
    }
    return segments;
}

void ZLDice::rearrange()
{
    const ZLRiffLock::ScopedLockType rl (riff.getLock());

    const auto diceShuffle = [this] (auto& values)
    {
        std::mt19937 engine ((uint32_t) random.nextInt());
        std::shuffle (values.begin(), values.end(), engine);
    };

    auto& notes = riff.notes;
    std::stable_sort (notes.begin(), notes.end(), startsBefore);
    // Must come before the erase below: the segments hold copies of the unlocked notes, which are
    // added back from them at the end.
    auto segments = buildRearrangeSegments();

    // Gives 0 to size - 1 moves, with locked notes counted in the size. nextInt needs a limit
    // above zero, hence the check for an empty list.
    const int moves = notes.empty() ? 0 : random.nextInt ((int) notes.size());
    notes.erase (std::remove_if (notes.begin(), notes.end(), [] (const ZLNote& n) { return n.locked == 0; }),
                 notes.end());

    for (int move = 0; move < moves; ++move)
    {
        diceShuffle (segments);

        // The source: the first note element of the first segment, in shuffled order, that has one.
        size_t s1 = segments.size(), e = 0;
        for (size_t i = 0; i < segments.size() && s1 == segments.size(); ++i)
        {
            diceShuffle (segments[i].elements);
            for (size_t j = 0; j < segments[i].elements.size(); ++j)
                if (segments[i].elements[j].isNote)
                {
                    s1 = i;
                    e = j;
                    break;
                }
        }
        if (s1 == segments.size())
            continue;

        const int le = segments[s1].elements[e].length;
        const int f1 = plainStepsOf (segments[s1]);

        // The target: a note element that fits where the source was, or room for the source.
        size_t s2 = segments.size(), f = 0;
        bool withPartner = false;
        for (size_t i = 0; i < segments.size() && s2 == segments.size(); ++i)
        {
            if (i == s1)
                continue;
            const int f2 = plainStepsOf (segments[i]);
            for (size_t j = 0; j < segments[i].elements.size(); ++j)
            {
                const auto& candidate = segments[i].elements[j];
                if (!candidate.isNote)
                    continue;
                // A coin flip on one random bit passes over about half of the candidates, which
                // varies the partner beyond the order of the list.
                if ((random.nextInt() & (1 << 30)) != 0)
                    continue;
                const int lf = candidate.length;
                // Both segments must keep their total of steps, so plain steps make up a
                // difference in length. With le = 3 and lf = 1 the target needs 2 of them to give
                // back.
                if (lf == le || (lf < le && f2 >= le - lf) || (lf > le && f1 >= lf - le))
                {
                    s2 = i;
                    f = j;
                    withPartner = true;
                    break;
                }
            }
            if (s2 == segments.size() && f2 >= le)
                s2 = i;
        }
        if (s2 == segments.size())
            continue;

        auto& a = segments[s1];
        auto& b = segments[s2];
        if (withPartner)
        {
            const int lf = b.elements[f].length;
            std::swap (a.elements[e], b.elements[f]);
            notesFirst (a);
            notesFirst (b);
            // After the swap the target has gained le steps and given lf. For 3 and 1, two plain
            // steps go back, and the source's segment balances: -3 + 1 + 2 = 0.
            const int d = le - lf;
            if (d > 0)
                movePlainSteps (b, a, d);
            else if (d < 0)
                movePlainSteps (a, b, -d);
        }
        else
        {
            // Segment a is not reordered here, because e must still index the source. The target
            // has at least le plain steps, so after le - 1 of them have moved its last element is
            // still a plain one.
            notesFirst (b);
            movePlainSteps (b, a, le - 1);
            // The source's place goes to the plain step that is now last in the target.
            auto source = std::move (a.elements[e]);
            a.elements[e] = std::move (b.elements.back());
            b.elements.back() = std::move (source);
        }
    }

    // Lay every segment out again from its first step.
    const int stepCount = std::min<int> (riff.stepsCount, ZLSequencerBase::numSteps);
    for (auto& segment : segments)
    {
        // Shuffled once more, so the order within a segment can change even when moves is 0.
        diceShuffle (segment.elements);
        int pos = segment.start;
        for (const auto& element : segment.elements)
        {
            if (element.isNote)
            {
                for (const auto& n : element.notes)
                {
                    // addNoteAtStep is given whole steps, so an offset inside a step is dropped: a
                    // relative start of 150 lands on pos + 1.
                    const int first = pos + n.start / 100;
                    if (first < ZLSequencerBase::numSteps)
                        riff.addNoteAtStep ((uint8_t) first, (uint8_t) lengthStepsOf (n), n.pitch, 0, 0,
                                            false);
                }
            }

            // Written at the element's first step; the other steps under a longer element keep the
            // record they have.
            if (pos < stepCount)
                riff.writeStepRecord ((uint8_t) pos, element.step, true);
            pos += element.length;
        }
    }
}

//==============================================================================
void ZLSequencer::rearrange()
{
    dice.rearrange();
    // writeStepRecord stays silent when a record does not change, so this call makes sure that
    // listeners hear of the new rhythm. By now dice.rearrange has released its hold on the riff's
    // lock.
    listeners.call (&Listener::stepsChanged);
}

bool ZLSequencer::writeStepRecord (uint8_t step, ZLStep record, bool alsoStepsChanged)
{
    if (step >= numSteps)
        return false;
    {
        const ZLRiffLock::ScopedLockType sl (lock);
        if (steps[step] == record)
            return false;
        steps[step] = record;
    }
    // Called after this method's own lock scope has closed, though a caller such as
    // ZLDice::rearrange still holds the lock here.
    listeners.call (&Listener::stepChanged, step);
    if (alsoStepsChanged)
        listeners.call (&Listener::stepsChanged);
    return true;
}
