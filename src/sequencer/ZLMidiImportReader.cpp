#include "sequencer/ZLMidiImportReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Whole-note fractions of the note lengths "4/1" ... "1/64".
constexpr double noteLengthFactors[] = {4.0,        2.0,        1.0,        0.5,        1.0 / 3.0,
                                        0.25,       1.0 / 6.0,  0.125,      1.0 / 12.0, 1.0 / 16.0,
                                        1.0 / 24.0, 1.0 / 32.0, 1.0 / 48.0, 1.0 / 64.0};

// Far beyond any position a riff can hold, yet safe to convert to a 64-bit integer.
constexpr double positionLimit = 1.0e15;

int64_t truncatedPosition (double hundredths) noexcept
{
    if (std::isnan (hundredths))
        return std::numeric_limits<int32_t>::max();
    return (int64_t) std::clamp (hundredths, -positionLimit, positionLimit);
}

struct TimeSignature
{
    int numerator = 4;
    int exponent = 2; // the denominator is 2 to this power

    bool isFourFour() const noexcept { return numerator == 4 && exponent == 2; }

    /** Ticks in one bar; 0 or less than a tick when the signature cannot describe a bar. */
    double barTicks (int tpq) const noexcept { return std::ldexp (tpq * 4.0 * numerator, -exponent); }
};

// The first time signature of a track, or none. A meta event too short to hold one reads as 4/4.
bool findTimeSignature (const juce::MidiMessageSequence& track, TimeSignature& result)
{
    for (const auto* holder : track)
    {
        const auto& m = holder->message;
        if (!m.isMetaEvent() || m.getMetaEventType() != 0x58)
            continue;

        result = {};
        if (m.getMetaEventLength() >= 2)
        {
            const auto* d = m.getMetaEventData();
            result = {d[0], d[1]};
        }
        return true;
    }
    return false;
}

// One note-on or note-off of any track, in the order the merged sequence keeps them.
struct NoteEvent
{
    double time = 0.0;
    uint8_t channel = 0; // 0..15
    uint8_t key = 0;     // as stored: a damaged file may hold a byte above 127
    uint8_t velocity = 0;
    bool on = false; // a note-on with velocity 0 is a note-off
};

// A note-on with the time at which it ends.
struct PairedNote
{
    double on = 0.0;
    double off = 0.0;
    uint8_t key = 0;
    uint8_t velocity = 0;
    bool ended = false;    // a note-off or a later note-on of the same key ended it
    bool repeated = false; // another note-on of the key struck at the same time replaces it
};

// Every track's note events merged by time in one sort; at equal times the earlier track's events come
// first and each track keeps its own order.
std::vector<NoteEvent> mergeNoteEvents (const juce::MidiFile& file)
{
    size_t total = 0;
    for (int t = 0; t < file.getNumTracks(); ++t)
        total += (size_t) file.getTrack (t)->getNumEvents();

    std::vector<NoteEvent> events;
    events.reserve (total);
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        for (const auto* holder : *file.getTrack (t))
        {
            const auto& m = holder->message;
            if (!m.isNoteOnOrOff())
                continue;
            const auto* d = m.getRawData();
            events.push_back ({m.getTimeStamp(), (uint8_t) (d[0] & 0x0F), d[1], d[2], m.isNoteOn()});
        }
    }
    std::stable_sort (events.begin(), events.end(),
                      [] (const NoteEvent& a, const NoteEvent& b) { return a.time < b.time; });
    return events;
}

// Pairs each note-on with the first later note-off of its key and channel; a second note-on of the key
// ends the held one where it starts. One pass, whatever the number of notes.
std::vector<PairedNote> pairNotes (const std::vector<NoteEvent>& events)
{
    std::vector<PairedNote> notes;
    std::vector<int> held (16 * 256, -1);
    std::vector<int> last (16 * 256, -1);

    for (const auto& e : events)
    {
        const auto slot = (size_t) e.channel * 256 + e.key;
        if (!e.on)
        {
            if (held[slot] >= 0)
            {
                notes[(size_t) held[slot]].off = e.time;
                notes[(size_t) held[slot]].ended = true;
                held[slot] = -1;
            }
            continue;
        }

        if (held[slot] >= 0)
        {
            notes[(size_t) held[slot]].off = e.time;
            notes[(size_t) held[slot]].ended = true;
        }
        // Two note-ons of one key at one time are the same note.
        if (last[slot] >= 0)
        {
            auto& previous = notes[(size_t) last[slot]];
            if (previous.ended && previous.on == e.time && previous.off <= previous.on)
                previous.repeated = true;
        }
        held[slot] = last[slot] = (int) notes.size();
        notes.push_back ({e.time, e.time, e.key, e.velocity, false, false});
    }
    return notes;
}
} // namespace

ZLMidiImport ZLMidiImportReader::read (const void* data, size_t size, uint8_t noteLength,
                                       int currentStepCount)
{
    juce::MemoryInputStream in (data, size, false);
    juce::MidiFile file;
    if (!file.readFrom (in, false))
        return {};
    return read (file, noteLength, currentStepCount);
}

ZLMidiImport ZLMidiImportReader::read (const juce::MidiFile& file, uint8_t noteLength, int currentStepCount)
{
    ZLMidiImport result;

    // Only ticks per quarter note give steps; 0 and SMPTE divisions have no place here.
    const int tpq = file.getTimeFormat();
    if (tpq <= 0)
        return result;

    const double stepTicks = tpq * 4.0 * noteLengthFactors[std::min<int> (noteLength, 13)];
    const double unit = stepTicks / 100.0;

    TimeSignature signature;
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        TimeSignature found;
        if (findTimeSignature (*file.getTrack (t), found) && !found.isFourFour())
        {
            signature = found;
            break;
        }
    }
    // A bar shorter than a tick (a numerator of 0, a denominator far below 1/64) cannot place notes.
    const double barTicks = signature.barTicks (tpq);
    if (!(barTicks >= 1.0))
        return {};
    result.readable = true;

    const auto notes = pairNotes (mergeNoteEvents (file));

    double offset = 0.0;
    for (const auto& n : notes)
    {
        if (n.ended)
        {
            offset = std::floor (n.on / barTicks) * barTicks;
            break;
        }
    }

    double length = 0.0;
    bool haveLength = false;
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto* track = file.getTrack (t);
        if (track->getNumEvents() == 0)
            continue;
        const double trackLength = track->getEventTime (track->getNumEvents() - 1) - offset;
        length = haveLength ? std::max (length, trackLength) : trackLength;
        haveLength = true;
    }
    const int64_t stepsFromLength = truncatedPosition (length / stepTicks) + 1;

    std::vector<ZLNoteRecord> records;
    for (const auto& n : notes)
    {
        if (!n.ended || n.repeated)
            continue;

        const int64_t start = truncatedPosition ((n.on - offset) / unit);
        const int64_t end = truncatedPosition ((n.off - offset) / unit);
        if (start < 0)
            continue; // before the riff's start: nowhere to put it
        if (start >= gridEnd)
        {
            ++result.skipped;
            continue;
        }

        const int64_t noteLength64 = std::min<int64_t> (std::max<int64_t> (1, end - start), gridEnd - start);
        ZLNoteRecord r;
        // A damaged file may store data bytes above 127; a riff only holds MIDI pitches and velocities.
        r.note = {(uint16_t) start, (uint16_t) noteLength64, std::min<uint8_t> (n.key, 127), 0, 0, 0};
        r.velocity = std::min<uint8_t> (n.velocity, 127);
        records.push_back (r);
    }

    int64_t largestEnd = 0;
    if (!records.empty())
    {
        records = ZLNoteListNormaliser::normalizeNoteList (std::move (records));

        // A riff holds 128 notes; the rest are reported with the skipped ones.
        if ((int) records.size() > maxNotes)
        {
            result.skipped += (int) records.size() - maxNotes;
            records.resize ((size_t) maxNotes);
        }

        result.hasPitches = true;
        result.lowestPitch = 127;
        result.highestPitch = 0;
        for (const auto& r : records)
        {
            result.lowestPitch = std::min<int> (result.lowestPitch, r.note.pitch);
            result.highestPitch = std::max<int> (result.highestPitch, r.note.pitch);
            largestEnd = std::max<int64_t> (largestEnd, r.note.start + r.note.length);
        }
    }

    const int64_t fromNotes = (largestEnd + 99) / 100;
    result.stepCount = (int) std::clamp<int64_t> (
        std::max ({stepsFromLength, fromNotes, (int64_t) currentStepCount}), 16, 32);

    if (!records.empty())
    {
        const int gridHundredths = result.stepCount * 100;
        const double bars = std::max (1.0, std::ceil (length / barTicks - 0.0001));
        const int64_t loop =
            std::max (truncatedPosition (std::nearbyint (bars * barTicks / unit)), largestEnd);

        if (loop > 0 && loop < gridHundredths)
        {
            const auto original = records.size();
            for (int64_t copyOffset = loop, k = 1; k <= 3 && copyOffset < gridHundredths;
                 ++k, copyOffset += loop)
            {
                for (size_t i = 0; i < original && (int) records.size() < maxNotes; ++i)
                {
                    const int64_t newStart = records[i].note.start + copyOffset;
                    if (newStart >= gridHundredths)
                        continue;
                    auto copy = records[i];
                    copy.note.start = (uint16_t) newStart;
                    copy.note.length =
                        (uint16_t) std::min<int64_t> (copy.note.length, gridHundredths - newStart);
                    records.push_back (copy);
                }
            }
        }
    }

    result.notes = std::move (records);
    return result;
}
