/*
 * Supplies the fixed musical data (groove patterns, genre profiles and scale sets) and works out
 * from the parameters which pitches a riff may use. The tables are function-local statics, built
 * on first use and constant afterwards, so the references and pointers handed out stay valid until
 * static destruction. An unknown genre or scale id falls back to a default entry, except in
 * groovesOfGenre, which returns an empty list. buildAllowedPitches joins a scale set with the note
 * range and picks the anchor that the intervals are counted from.
 */
#include "generation/ZLGrooveTables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// A row holds a genre id, a name and two patterns in the characters parseGroovePattern reads: 'h'
// is a plain hit, 'H' an accented one and 'O' one that is accented and tied, while '-' is skipped.
// A character's place is its sixteenth, so "--O---h---O---h-" has accented ties at beats 0.5 and
// 2.5 and plain hits at 1.5 and 3.5. Characters after the sixteenth would be ignored.
const std::vector<ZLGroove>& grooveTable()
{
    static const std::vector<ZLGroove> table {
        { 1, "house_01", "--O---h---O---h-", "--O---h-h-O-h-h-" },
        { 1, "house_02", "--h---O-h-h---O-", "--O-h-h---O---h-" },
        { 1, "house_03", "h-O---h---O-h-h-", "--O---h-h-O---hh" },
        { 1, "house_04", "--O-h-h---h---O-", "h-O---hh--O-h-h-" },
        { 2, "techhouse_01", "H--h--h-H---h-h-", "H-h---h-H--h--hh" },
        { 2, "techhouse_02", "H---h-h--h--Hh--", "H-h--h---Hh-h---" },
        { 2, "techhouse_03", "H-h--h---hh-H---", "H--hh---H-h--h-h" },
        { 2, "techhouse_04", "H--h-h--H---hh--", "H-h---hhH--h-h--" },
        { 3, "techno_01", "H-h-hh-hH-h-h-hh", "H-hh-h-hH-hh-h-h" },
        { 3, "techno_02", "H-h-h-hhh-H-h-hh", "Hhh-h-hhH-h-hhh-" },
        { 3, "techno_03", "H-hh-h-hh-Hh-h-h", "H-h-hhh-H-h-hh-h" },
        { 3, "techno_04", "Hh-h-hh-Hh-h-h-h", "H-h-hh-hHhh-h-hh" },
        { 4, "acid_01", "Hh-hh-h-Hhh-h-hh", "H-hhh-hhH-h-hh-h" },
        { 4, "acid_02", "Hhh-hh-hH-hh-hhh", "Hh-h-hhhH-hh-h-h" },
        { 4, "acid_03", "Hh-hhh-hHhh--h-h", "Hhhh-h-hh-hh-Hhh" },
        { 4, "acid_04", "H-hh-hHh-h-hhh-h", "Hhh-h-hhHh-h-hh-" },
        { 5, "trance_01", "--O---h---O---h-", "--O---h-h-O---h-" },
        { 5, "trance_02", "--h---O---h-h-O-", "--O-h-h---O---h-" },
        { 5, "trance_03", "--O---h-h-h---O-", "--O-h-h-h-O-h-h-" },
        { 5, "trance_04", "--h-h-O---h---O-", "--O---hh--O-h-h-" },
        { 6, "psy_01", "-hhh-hhh-hhh-hhh", "-hhh-hhh-hh--hhh" },
        { 6, "psy_02", "-hhh-hh--hhh-hhh", "-hh--hhh-hhh-hhh" },
        { 6, "psy_03", "-hHh-hhh-hHh-hhh", "-hhh-hHh-hhh-hHh" },
        { 6, "psy_04", "-hhh-hhh-h-h-hhh", "-hhh-h-h-hhh-hhh" },
        { 7, "electro_01", "H--h-h---h-Hh---", "H-h---hh--H--h-h" },
        { 7, "electro_02", "H---hh-h--H-h---", "H-hh---h-H---hh-" },
        { 7, "electro_03", "H-h--h---Hh---h-", "H--h---hh-H-h-h-" },
        { 7, "electro_04", "H--hh---h-H--h--", "Hh---h-h--Hh---h" },
        { 8, "italo_01", "H-h-h-h-H-h-h-h-", "H-h-hh-hH-h-h-hh" },
        { 8, "italo_02", "H-hhhh-hH-hhhh-h", "Hh-h-hh-Hh-h-hh-" },
        { 8, "italo_03", "H-h-hh-hHh-h-hh-", "Hhh-h-h-H-h-hhh-" },
        { 8, "italo_04", "Hh-h-h-hh-Hh-h-h", "H-h-hhh-Hh-h-hh-" },
        { 9, "ebm_01", "H--h-h-hH-h--h-h", "H-h--hh-H-h--hh-" },
        { 9, "ebm_02", "H---h-hhh---H-hh", "Hh--h-h-Hh--h-h-" },
        { 9, "ebm_03", "H-h-h--hH--h-h-h", "H--hh-h-H-h-h--h" },
        { 9, "ebm_04", "Hh---hh-H-h---hh", "H-h--h-hHh--h-h-" },
        { 10, "melodic_01", "O---h--hO---h--h", "O--h----O--h--h-" },
        { 10, "melodic_02", "O---h-h---O---hh", "O-h---h-O---h---" },
        { 10, "melodic_03", "O--h---hO-h---h-", "O---hh--O--h-h--" },
        { 10, "melodic_04", "O-h----hO---h-h-", "O---h--hO-h---hh" },
        { 11, "modular_01", "H--h-h--H-h--h-h", "H-h--h-hH--h-h--" },
        { 11, "modular_02", "H--h--h-H--h--h-", "H-h---h-H-h---h-" },
        { 11, "modular_03", "H-h--h---Hh--h-h", "H--h-h-hH---h--h" },
        { 11, "modular_04", "H---h-h-H--h-h--", "H-h-h---Hh---h-h" },
        { 12, "dubstep_01", "O------h----O---", "O---h------O--h-" },
        { 12, "dubstep_02", "O-----h-O-----h-", "O--h------O---h-" },
        { 12, "dubstep_03", "O-------h--O----", "O-h-----O----h--" },
        { 12, "dubstep_04", "O---h---O------h", "O------hO---h---" },
        { 13, "808_01", "O-------O---h---", "O----h------O--h" },
        { 13, "808_02", "O------hO-------", "O---h---------O-" },
        { 13, "808_03", "O---h---O-----h-", "O-h-----O---h---" },
        { 13, "808_04", "O-----h---O-----", "O--h----O------h" },
    };
    return table;
}

// The pointers lead into the static table and keep its row order, so moving or adding rows changes
// which groove a given index selects. An id without rows gives an empty list, which a caller must
// rule out before taking an index modulo its size.
std::vector<const ZLGroove*> groovesOfGenre (int genre)
{
    std::vector<const ZLGroove*> result;
    for (const auto& groove : grooveTable())
        if (groove.genre == genre)
            result.push_back (&groove);
    return result;
}

// Entries are found by position, genre 1 at index 0, so their order must follow the ids. Motif
// values are semitones from the anchor, and since chooseGenreInterval wraps the hit index, motifs
// may differ in length. Values from 12 up have to pass its octave check, and a negative one such
// as -5 may be raised by 12. The third entry of motifB also sets the size of the odd-bar jump:
// genre 10 has 15 there and jumps by 15, genre 1 has 7 and jumps by 12.
const ZLGenreProfile& genreProfile (int genre)
{
    // legato, slide, ratchet, bend, longNotes; motifA; motifB
    static const std::vector<ZLGenreProfile> profiles {
        // 1 house
        { 0.78, 0.02, 0.02, 0.01, false,
          { 0, 0, 7, 0, 12, 7, 0, 3 },
          { 0, 12, 7, 10, 0, 15, 12, 7 } },
        // 2 techhouse
        { 0.67, 0.04, 0.04, 0.01, false,
          { 0, 0, 7, 3, 0, 10, 7, 0 },
          { 0, 12, 10, 7, 15, 12, 7, 0 } },
        // 3 techno
        { 0.60, 0.04, 0.08, 0.02, false,
          { 0, 0, 7, 0, 0, 12, 7, 0 },
          { 0, 7, 12, 7, 0, 15, 12, 0 } },
        // 4 acid
        { 0.50, 0.34, 0.18, 0.12, false,
          { 0, 12, 7, 3, 0, 2, 3, 7, 10, 12, 7, 2 },
          { 0, 15, 19, 12, 10, 7, 3, 2, 12, 10, 7, 0 } },
        // 5 trance
        { 0.72, 0.04, 0.03, 0.02, false,
          { 0, 0, 7, 0, 12, 7, 0, 0 },
          { 0, 12, 7, 12, 15, 12, 7, 0 } },
        // 6 psy
        { 0.48, 0.02, 0.08, 0.01, false,
          { 0, 0, 7, 0, 0, 12, 7, 0, 0, 7, 3, 0 },
          { 0, 7, 12, 7, 0, 15, 12, 7, 3, 7, 0, 0 } },
        // 7 electro
        { 0.58, 0.08, 0.08, 0.05, false,
          { 0, 12, 7, 3, 0, 10, 7, 0 },
          { 0, 19, 15, 12, 10, 7, 3, 0 } },
        // 8 italo
        { 0.62, 0.03, 0.05, 0.02, false,
          { 0, 12, 7, 12, 3, 15, 7, 12 },
          { 0, 12, 19, 12, 15, 12, 7, 0 } },
        // 9 ebm
        { 0.54, 0.05, 0.06, 0.03, false,
          { 0, 0, 10, 7, 0, 12, 10, 7 },
          { 0, 12, 10, 15, 7, 12, 3, 0 } },
        // 10 melodic
        { 0.88, 0.14, 0.02, 0.04, true,
          { 0, 7, 10, 7, 3, 5, 7, 0 },
          { 0, 12, 15, 12, 10, 7, 3, 0 } },
        // 11 modular
        { 0.57, 0.18, 0.14, 0.08, false,
          { 0, 7, 12, 3, 10, 15, 7, 2 },
          { 0, 12, 19, 15, 10, 7, 14, 0 } },
        // 12 dubstep
        { 0.93, 0.16, 0.03, 0.16, true,
          { 0, 0, 7, 12, 3, 0 },
          { 0, 12, 19, 10, 7, 0 } },
        // 13 808
        { 0.95, 0.38, 0.01, 0.28, true,
          { 0, 0, 12, 7, 0, -5 },
          { 0, 12, 19, 15, 7, 0 } },
    };

    // kFallbackGenre is not checked again before it is used as an index, so it must itself be an
    // id with a profile.
    if (genre < 1 || genre > int (profiles.size()))
        genre = kFallbackGenre;
    return profiles[size_t (genre - 1)];
}

// Each set lists semitones above the root in ascending order. The order matters because
// nearestMember settles a tie in favour of the earlier entry. Every set from id 1 on contains 0,
// so the root's own pitch class is always allowed. The empty entry at 0 makes the position in the
// list equal to the id; without it every scale would move by one.
const std::vector<int32_t>& scaleSetForType (int scaleType)
{
    // Id for id the built-in scales; custom scales are not known here.
    static const std::vector<std::vector<int32_t>> sets {
        {}, // 0: no scale
        { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, // 1
        { 0, 3, 5, 6, 7, 10 }, // 2
        { 0, 2, 4, 5, 7, 9, 11 }, // 3
        { 0, 2, 3, 5, 7, 8, 10 }, // 4
        { 0, 2, 3, 5, 7, 9, 10 }, // 5
        { 0, 2, 4, 5, 7, 9, 10 }, // 6
        { 0, 1, 3, 5, 7, 8, 10 }, // 7
        { 0, 2, 4, 6, 7, 9, 11 }, // 8
        { 0, 1, 3, 5, 6, 8, 10 }, // 9
        { 0, 2, 3, 5, 7, 8, 11 }, // 10
        { 0, 2, 3, 5, 7, 9, 11 }, // 11
        { 0, 2, 5, 7, 10 }, // 12
        { 0, 3, 5, 7, 10 }, // 13
        { 0, 2, 4, 7, 9 }, // 14
        { 0, 1, 3, 4, 6, 7, 10 }, // 15
        { 0, 2, 3, 5, 6, 8, 9, 11 }, // 16
        { 0, 3, 4, 6, 8, 11 }, // 17
        { 0, 2, 3, 6, 7, 9, 10 }, // 18
        { 0, 1, 4, 5, 7, 8, 10 }, // 19
        { 0, 2, 4, 5, 7, 9 }, // 20
        { 0, 1, 4, 5, 7, 8, 10 }, // 21
        { 0, 1, 3, 4, 5, 6, 8, 10 }, // 22
        { 0, 1, 4, 6, 8, 10, 11 }, // 23
        { 0, 2, 3, 5, 6, 7, 8, 11 }, // 24
        { 0, 2, 3, 5, 6, 8, 9, 11 }, // 25
        { 0, 2, 4, 5, 6, 8, 10 }, // 26
        { 0, 1, 3, 7, 8 }, // 27
        { 0, 1, 4, 5, 7, 8, 11 }, // 28
        { 0, 4, 6, 7, 11 }, // 29
        { 0, 2, 5, 7, 10 }, // 30
        { 0, 2, 4, 5, 7, 8, 10 }, // 31
        { 0, 2, 3, 7, 8 }, // 32
        { 0, 2, 3, 6, 7, 8, 11 }, // 33
        { 0, 1, 4, 5, 7, 8, 11 }, // 34
        { 0, 1, 5, 7, 8 }, // 35
        { 0, 2, 5, 7, 8 }, // 36
        { 0, 1, 4, 5, 6, 8, 11 }, // 37
        { 0, 2, 4, 6, 9, 10 }, // 38
        { 0, 1, 4, 5, 8, 9 }, // 39
        { 0, 1, 3, 4, 6, 8, 10 }, // 40
        { 0, 2, 4, 6, 8, 10 }, // 41
        { 0, 4, 7 }, // 42
        { 0, 3, 7 }, // 43
        { 0, 4, 7, 11 }, // 44
        { 0, 3, 7, 10 }, // 45
        { 0, 4, 7, 10 }, // 46
        { 0, 3, 7, 11 }, // 47
        { 0, 3, 6, 9 }, // 48
        { 0, 3, 6, 10 }, // 49
        { 0, 4, 7, 8 }, // 50
        { 0, 3, 7, 8 }, // 51
        { 0, 2, 4, 7, 11 }, // 52
        { 0, 2, 3, 7, 10 }, // 53
        { 0, 2, 4, 7 }, // 54
        { 0, 2, 3, 7 }, // 55
        { 0, 4, 8, 11 }, // 56
        { 0, 3, 8, 10 }, // 57
        { 0, 1, 4, 5, 7, 8 }, // 58
        { 0, 2, 4, 6, 8, 10 }, // 59
        { 0, 1, 4, 6, 7, 10 }, // 60
        { 0, 1, 2, 6, 7, 8 }, // 61
        { 0, 1, 3, 4, 7, 8, 9 }, // 62
        { 0, 2, 4, 6, 9 }, // 63
        { 0, 1, 3, 5, 8 }, // 64
        { 0, 3, 5, 8, 11 }, // 65
        { 0, 2, 3, 5, 8, 10 }, // 66
        { 0, 3, 5, 7, 8, 9, 10 }, // 67
    };

    // Id 0 is sent to the chromatic set as well, so the empty placeholder is never returned.
    if (scaleType < 1 || scaleType >= int (sets.size()))
        scaleType = 1;
    return sets[size_t (scaleType)];
}

// Collects the scale's pitches within the range first and then chooses the anchor among them, so
// the anchor is always one of the allowed pitches. With root 60, scale 43 and a range of 60 to 72,
// the pitches are 60, 63, 67 and 72.
ZLAllowedPitches buildAllowedPitches (const ZLGenreParams& params)
{
    ZLAllowedPitches allowed;
    allowed.anchor = 60;
    // Points into the static table, so it remains valid after this function returns.
    allowed.scaleSet = &scaleSetForType (params.scaleType);

    const auto pitchClassOf = [&] (int32_t pitch)
    {
        // The remainder takes the sign of the difference: pitch 35 with root 60 gives -25 % 12 =
        // -1, which must become 11 to match a scale member.
        int32_t pc = (pitch - params.root) % 12;
        return pc < 0 ? pc + 12 : pc;
    };
    const auto& set = *allowed.scaleSet;

    // Going upwards leaves the list sorted, which the tie rules here and in intervalToPitch build
    // on. A lowNote above highNote skips the loop and leaves the work to the fallback below.
    for (int32_t p = params.lowNote; p <= params.highNote; ++p)
        if (std::find (set.begin(), set.end(), pitchClassOf (p)) != set.end())
            allowed.pitches.push_back (p);

    // A narrow range can miss the scale altogether: root 60, scale 43 and notes 61 to 62 leave
    // only the clamped root, 61. The list is therefore never empty, and the front() calls below
    // have an element to read.
    if (allowed.pitches.empty())
        allowed.pitches.push_back (std::clamp (params.root, std::min (params.lowNote, params.highNote),
                                               std::max (params.lowNote, params.highNote)));

    // The anchor is the root-class pitch nearest to 30 % of the range, the lower one on a tie.
    const double target = params.lowNote + (params.highNote - params.lowNote) * 0.3;

    // For the range 0 to 127 the target is 38.1. With root 60 the nearest candidate is 36, at a
    // distance of 2.1 against 9.9 for 48.
    std::vector<int32_t> candidates;
    for (auto p : allowed.pitches)
        if (pitchClassOf (p) == 0)
            candidates.push_back (p);
    // A range shorter than an octave may hold no root. Notes 61 to 66 with root 60 and scale 43
    // allow only 63, which then becomes the anchor.
    if (candidates.empty())
        candidates = allowed.pitches;

    double bestDistance = std::abs (candidates.front() - target);
    allowed.anchor = candidates.front();
    for (auto p : candidates)
    {
        const double distance = std::abs (p - target);
        // Because the list ascends, the strict comparison is what keeps the lower pitch: a range
        // of 48 to 68 has its target at 54, six away from both 48 and 60, and 48 stays.
        if (distance < bestDistance)
        {
            bestDistance = distance;
            allowed.anchor = p;
        }
    }
    return allowed;
}
