/*
 * Builds a style's parameter record from a riff's frame. The name becomes an index, the index
 * selects a fixed set of control values, and the frame supplies the window, the scale and the step
 * length; a root note is then placed from the scale root and the window. Fields not assigned here,
 * such as channel and accentAmount, keep the defaults of ZLStyleParams.
 */
#include "generation/ZLStyleParams.h"

#include <algorithm>

int getStyleId (const juce::String& name)
{
    static const char* const names[] = {"Pulse",      "Hook",      "Guitar", "Lead Arps",
                                        "Bass Hooks", "BassHooks", "Bass"};
    // Runs parallel to names; the last three spellings share index 4.
    static const int ids[] = {0, 1, 2, 3, 4, 4, 4};

    for (size_t i = 0; i < std::size (names); ++i)
        if (name.equalsIgnoreCase (names[i]))
            return ids[i];

    return zlStyleHybrid;
}

juce::String getStyleName (int styleId)
{
    switch (styleId)
    {
        case zlStylePulse:
            return "Pulse";
        case zlStyleHook:
            return "Hook";
        case zlStyleGuitar:
            return "Guitar";
        case zlStyleLeadArps:
            return "Lead Arps";
        case zlStyleBassHooks:
            return "Bass Hooks";
        default:
            return "Hybrid";
    }
}

namespace
{
// Starts in the octave of the window's middle and moves by whole octaves. For root 0 in 50..68 the
// middle is 59, which gives 48; that is below 50, so one octave is added and the result is 60.
int rootNoteInWindow (int scaleRoot, int lo, int hi)
{
    const int mid = std::clamp ((lo + hi) / 2, 0, 127);
    int r = scaleRoot + 12 * (mid / 12);

    if (r < lo)
        r += 12 * ((lo - r - 1) / 12) + 12;

    // A window narrower than an octave may hold no pitch of the root's class: r then ends below lo.
    if (r > hi)
        r -= 12 + 12 * ((r - hi - 1) / 12);

    // Lowering can pass below MIDI note 0: root 9 in a window of 0..3 drops to -3 and returns to
    // 9.
    if (r < 0)
        r += 12;

    return std::clamp (r, 0, 127);
}

// The style tables below fill these fields by position, so reordering the fields changes what each
// table means.
struct StyleValues
{
    float energy, density, variation, syncopation, motion, stability, chordTones, octaveJumps, dynamics, gate,
        resolution;
    int baseVelocity, velocitySpread;
    bool extraVariation, allowRatchets;
};

const StyleValues& valuesForStyle (int id)
{
    static const StyleValues pulse{0.6f,  0.7f,  0.2f,  0.85f, 0.14f, 0.82f, 0.78f, 0.55f,
                                   0.72f, 0.72f, 0.82f, 96,    8,     false, false};
    static const StyleValues hook{0.68f, 0.78f, 0.32f, 0.82f, 0.16f, 0.55f, 0.72f, 0.45f,
                                  0.85f, 0.78f, 0.78f, 96,    10,    true,  true};
    static const StyleValues guitar{0.64f, 0.76f, 0.34f, 0.58f, 0.16f, 0.55f, 0.72f, 0.45f,
                                    0.78f, 0.78f, 0.78f, 96,    10,    true,  true};
    static const StyleValues leadArps{0.78f, 0.74f, 0.45f, 0.62f, 0.16f, 0.55f, 0.72f, 0.45f,
                                      0.78f, 0.78f, 0.78f, 94,    10,    true,  true};
    static const StyleValues bassHooks{0.68f, 0.74f, 0.28f, 0.78f, 0.16f, 0.55f, 0.72f, 0.45f,
                                       0.78f, 0.76f, 0.78f, 94,    10,    true,  true};

    switch (id)
    {
        case zlStylePulse:
            return pulse;
        case zlStyleHook:
            return hook;
        case zlStyleLeadArps:
            return leadArps;
        case zlStyleBassHooks:
            return bassHooks;
        default:
            return guitar; // Guitar and Hybrid share their values
    }
}
} // namespace

ZLStyleParams makeStyleParamsForFrame (const ZLStyleFrame& frame, const juce::String& styleName)
{
    const int id = getStyleId (styleName);

    ZLStyleParams p;
    // Storing the name of the index turns aliases into one spelling: "bass" is kept as "Bass
    // Hooks".
    p.styleName = getStyleName (id);

    const int lo = frame.windowLow;
    const int hi = frame.windowHigh;
    p.rootNote = rootNoteInWindow (frame.scaleRoot, lo, hi);
    p.scaleType = frame.scaleType;
    p.pitchLow = std::clamp (lo, 0, 127);
    p.pitchHigh = std::clamp (hi, 0, 127);

    p.lengthBeats = 8.0;
    // The step range is stretched over 8 beats: 0..31 gives 32 steps of 0.25, and 0..7 gives 8
    // steps of 1.0.
    const int n = (int) (uint8_t) (frame.rangeLast - frame.rangeFirst + 1);
    p.stepBeats = n > 1 ? 8.0 / n : 8.0;

    const auto& v = valuesForStyle (id);
    p.energy = v.energy;
    p.density = v.density;
    p.variation = v.variation;
    p.syncopation = v.syncopation;
    p.motion = v.motion;
    p.stability = v.stability;
    p.chordTones = v.chordTones;
    p.octaveJumps = v.octaveJumps;
    p.dynamics = v.dynamics;
    p.gate = v.gate;
    p.resolution = v.resolution;
    p.baseVelocity = v.baseVelocity;
    p.velocitySpread = v.velocitySpread;
    p.extraVariation = v.extraVariation;
    p.allowRatchets = v.allowRatchets;

    if (id == zlStyleGuitar || id == zlStyleHybrid)
    {
        // Guitar and Hybrid move the root to the first note of its class at or above pitchLow: 57
        // over a low of 40 has offset 5 and becomes 45.
        const int offset = ((p.rootNote - p.pitchLow) % 12 + 12) % 12;
        p.rootNote = p.pitchLow + offset;
    }

    p.density = std::clamp (p.density, 0.0f, 1.0f);
    p.variation = std::clamp (p.variation, 0.0f, 1.0f);
    p.syncopation = std::clamp (p.syncopation, 0.0f, 1.0f);
    p.dynamics = std::clamp (p.dynamics, 0.0f, 1.0f);
    p.gate = std::clamp (p.gate, 0.05f, 1.5f);
    p.velocitySpread = std::clamp (p.velocitySpread, 0, 64);
    return p;
}
