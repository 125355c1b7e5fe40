#pragma once

#include "sequencer/ZLNote.h"

#include <cstdint>
#include <cstring>

/** The fixed articulation texts of generated notes. Records point at these; they are compared by content. */
struct ZLArticulation
{
    static constexpr const char* normal = "Normal";
    static constexpr const char* tie = "Tie";
    static constexpr const char* slide = "Slide";
    static constexpr const char* ratchet = "Ratchet";
    static constexpr const char* palmMute = "PalmMute";
    static constexpr const char* accentPalm = "AccentPalm";
    static constexpr const char* open = "Open";
    static constexpr const char* lead = "Lead";
    static constexpr const char* ghost = "Ghost";
    static constexpr const char* hybrid = "Hybrid";
    static constexpr const char* rootFill = "RootFill";

    /** The text of an articulation code 0..9, or the fallback for any other code. */
    static const char* forCode (int code, const char* fallback) noexcept
    {
        static const char* const texts[] = {normal,     tie,  slide, ratchet, palmMute,
                                            accentPalm, open, lead,  ghost,   hybrid};
        return code >= 0 && code <= 9 ? texts[code] : fallback;
    }

    /** True when both texts are equal (a null text equals only a null text). */
    static bool same (const char* a, const char* b) noexcept
    {
        if (a == nullptr || b == nullptr)
            return a == b;
        return std::strcmp (a, b) == 0;
    }
};

/** What a generator meant for one note of a riff. */
struct ZLGenerationInfo
{
    int32_t velocity = 80;
    uint8_t accent = 0;
    uint8_t sounding = 1;
    int32_t subIndex = 0;
    int32_t step = 0;
    const char* articulation = ZLArticulation::normal;

    bool operator== (const ZLGenerationInfo& o) const noexcept
    {
        return velocity == o.velocity && accent == o.accent && sounding == o.sounding &&
               subIndex == o.subIndex && step == o.step &&
               ZLArticulation::same (articulation, o.articulation);
    }
    bool operator!= (const ZLGenerationInfo& o) const noexcept { return !(*this == o); }
};

/** A riff note together with its generation record. */
struct ZLGeneratedNote
{
    ZLNote note;
    ZLGenerationInfo info;

    bool operator== (const ZLGeneratedNote& o) const noexcept { return note == o.note && info == o.info; }
    bool operator!= (const ZLGeneratedNote& o) const noexcept { return !(*this == o); }
};
