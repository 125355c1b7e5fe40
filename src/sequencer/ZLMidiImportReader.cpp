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
    int denominator = 4;

    bool isFourFour() const noexcept { return numerator == 4 && denominator == 4; }
};

// The first time signature of a track, or none. A signature that cannot describe a bar reads as 4/4.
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
            const int exponent = d[1];
            if (d[0] > 0 && exponent <= 6)
                result = {d[0], 1 << exponent};
        }
        return true;
    }
    return false;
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
    result.readable = true;

    const double stepTicks = tpq * 4.0 * noteLengthFactors[std::min<int> (noteLength, 13)];
    const double unit = stepTicks / 100.0;

    juce::MidiMessageSequence merged;
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* holder : *file.getTrack (t))
            if (holder->message.isNoteOnOrOff())
                merged.addEvent (holder->message);
    merged.updateMatchedPairs();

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
    const double barTicks = tpq * 4.0 * signature.numerator / std::max (signature.denominator, 1);

    const auto isNote = [] (const juce::MidiMessageSequence::MidiEventHolder* h)
    { return h->message.isNoteOn() && h->noteOffObject != nullptr; };

    double offset = 0.0;
    for (const auto* holder : merged)
    {
        if (isNote (holder))
        {
            offset = std::floor (holder->message.getTimeStamp() / barTicks) * barTicks;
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

    // Two note-ons of one key at one time: the pairing ends the first at once; it is the same note.
    const auto isRepeatedStart = [&merged] (int index)
    {
        const auto* h = merged.getEventPointer (index);
        const double time = h->message.getTimeStamp();
        if (h->noteOffObject->message.getTimeStamp() > time)
            return false;
        for (int j = index + 1; j < merged.getNumEvents(); ++j)
        {
            const auto& m = merged.getEventPointer (j)->message;
            if (m.getTimeStamp() > time)
                break;
            if (m.isNoteOn() && m.getNoteNumber() == h->message.getNoteNumber() &&
                m.getChannel() == h->message.getChannel())
                return true;
        }
        return false;
    };

    std::vector<ZLNoteRecord> records;
    for (int index = 0; index < merged.getNumEvents(); ++index)
    {
        const auto* holder = merged.getEventPointer (index);
        if (!isNote (holder) || isRepeatedStart (index))
            continue;

        const int64_t start = truncatedPosition ((holder->message.getTimeStamp() - offset) / unit);
        const int64_t end =
            truncatedPosition ((holder->noteOffObject->message.getTimeStamp() - offset) / unit);
        if (start < 0)
            continue; // before the riff's start: nowhere to put it
        if (start >= gridEnd)
        {
            ++result.skipped;
            continue;
        }

        const int64_t noteLength64 = std::min<int64_t> (std::max<int64_t> (1, end - start), gridEnd - start);
        ZLNoteRecord r;
        r.note = {
            (uint16_t) start, (uint16_t) noteLength64, (uint8_t) holder->message.getNoteNumber(), 0, 0, 0};
        r.velocity = holder->message.getVelocity();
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
