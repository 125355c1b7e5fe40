/*
 * Makes a single-voice line from records in any order: sorting comes first, because both the
 * choice of one note per start and the later shortening rely on ascending starts.
 */
#include "generation/ZLNoteListNormaliser.h"

#include <algorithm>

std::vector<ZLNoteRecord> ZLNoteListNormaliser::normalizeNoteList (std::vector<ZLNoteRecord> records)
{
    std::sort (records.begin(), records.end(),
               [] (const ZLNoteRecord& a, const ZLNoteRecord& b)
               {
                   if (a.note.start != b.note.start)
                       return a.note.start < b.note.start;
                   if (a.note.pitch != b.note.pitch)
                       return a.note.pitch < b.note.pitch;
                   return a.note.length < b.note.length;
               });

    std::vector<ZLNoteRecord> kept;
    kept.reserve (records.size());

    for (const auto& r : records)
    {
        if (!kept.empty())
        {
            const auto& last = kept.back().note;
            // Equal starts keep the first (lowest) note; this also drops exact duplicates.
            if (last.start == r.note.start)
                continue;
        }
        kept.push_back (r);
    }

    for (size_t i = 0; i < kept.size(); ++i)
    {
        auto& note = kept[i].note;
        const int ownEnd = note.start + note.length;
        auto end = (uint16_t) ownEnd;

        // Each later note that begins before this one's own end limits it to 25 past that start. A
        // note from 0 to 300 with the next at 100 ends at 125, while one ending at 110 stays as it
        // is. The line below keeps the length at least 1.
        for (size_t j = i + 1; j < kept.size() && kept[j].note.start < ownEnd; ++j)
            end = std::min (end, (uint16_t) (kept[j].note.start + 25));

        note.length = (uint16_t) (std::max ((int) note.start + 1, (int) end) - note.start);
    }

    return kept;
}
