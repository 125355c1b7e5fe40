/*
 * Builds preset names from weighted templates and word lists, and rejects those that are taken,
 * too long or banned. Construction fills the vocabulary; after that makeUniqueName drives the
 * work: it records the taken names, then repeatedly picks a template, expands it word by word,
 * tidies the spaces and tests the result. If the attempts run out, it turns to a numbered
 * fallback. The set of taken names is member state rebuilt on each call, and both the test and the
 * fallback read it, so they depend on that step having run first.
 */
#include "ui/library/PresetNameGenerator.h"

#include <algorithm>
#include <cctype>

PresetNameGenerator::PresetNameGenerator() : PresetNameGenerator (std::random_device{}()) {}

// A given seed repeats its names only for the same sequence of calls and options, as each draw
// advances the engine. The standard fixes the output of mt19937 but not that of
// uniform_int_distribution, so another standard library may give other names.
PresetNameGenerator::PresetNameGenerator (uint32_t seed) : random (seed)
{
    fillWordLists();
}

void PresetNameGenerator::fillWordLists()
{
    // Keys are the placeholder names without braces and must match the templates' spelling
    // exactly; a placeholder found in no list expands to nothing.
    defaultWords = {
        {"adj", {"Analog", "Arctic", "Broken", "Celestial", "Cosmic", "Crystal", "Delayed", "Digital", "Drifting",
                 "Dusty", "Electric", "Evolving", "Fractal", "Frozen", "Fuzzy", "Gliding", "Golden", "Hidden",
                 "Kinetic", "Liquid", "Lunar", "Magnetic", "Midnight", "Modular", "Neon", "Nocturnal", "Restless",
                 "Rolling", "Shimmering", "Solar", "Sparse", "Static", "Tiny", "Velvet", "Wandering", "Warm", "Wild",
                 "Zero-G"}},
        {"noun", {"Sequence", "Riff", "Melody", "MIDI", "Bassline", "Arp", "Pulse", "Pattern", "Groove", "Phrase",
                  "Motif", "Note", "Lick", "Loop", "Cascade", "Orbit", "Spark", "Engine", "Wave", "Drift", "Signal",
                  "Echo", "Run", "Cycle", "Step", "Grid", "Flow", "Jam", "Beat", "Line", "Motion", "Path", "Sketch",
                  "Map", "Circuit", "Trail", "Bloom", "Flux", "Swing", "Shuffle", "Hook", "Figure"}},
        {"action", {"Bending", "Bouncing", "Chasing", "Cycling", "Dancing", "Drifting", "Falling", "Flickering",
                    "Looping", "Morphing", "Pulsing", "Rising", "Rolling", "Shifting", "Skipping", "Spinning",
                    "Wandering"}},
        {"suffix", {"Box", "Circuit", "Cloud", "Driver", "Dust", "Engine", "Factory", "Garden", "Generator", "Lab",
                    "Logic", "Machine", "Map", "Mode", "Path", "Sketch", "Station", "System", "Trail"}},
        {"state", {"Bloom", "Drift", "Flux", "Glow", "Motion", "Orbit", "Rush", "Shuffle", "Spark", "Swing", "Twist",
                   "Velocity"}},
        {"place", {"Afterglow", "Basement", "Dawn", "Dusk", "Horizon", "Moonroom", "Nightdrive", "Skylab", "Starfield",
                   "Sunroom", "Tunnel"}},
        {"material", {"Chrome", "Cloud", "Dust", "Glass", "Granite", "Neon", "Paper", "Plastic", "Velvet", "Vinyl",
                      "Wire"}},
    };

    // These weights add up to 100, so each reads as a percentage while all templates are usable.
    // Without numbers the {num} template drops out, the sum is 92, and the first template's chance
    // rises from 24 % to about 26 %.
    defaultTemplates = {{"{adj} {noun}", 24},         {"{action} {noun}", 16},     {"{noun} {suffix}", 14},
                        {"{state} {noun}", 10},       {"{adj} {noun} {num}", 8},   {"{place} {noun}", 7},
                        {"{material} {noun}", 7},     {"{adj} {suffix}", 6},       {"{noun} in {state}", 5},
                        {"{action} {adj} {noun}", 3}};

    // Category keys must be lower case, because the requested category is lowered before the
    // lookup. A category's list replaces the default list for that placeholder instead of adding
    // to it; placeholders it lacks use the default words.
    categories = {
        {"sequence",
         {{{"adj", {"Clocked", "Locked", "Linear", "Polyrhythmic", "Quantized", "Stepped"}},
           {"noun", {"Sequence", "Stepper", "Grid", "Cycle", "Loop", "Pattern", "Run", "Lane", "Track", "Motion"}},
           {"suffix", {"Clock", "Lane", "Matrix", "Stepper", "Transport"}},
           {"state", {"Rotation", "Stepflow", "Trigger", "Velocity"}}},
          {{"{adj} {noun}", 10}, {"{noun} {suffix}", 7}, {"{state} {noun}", 5}, {"{noun} {num}", 4}}}},
        {"riff",
         {{{"adj", {"Dirty", "Gnarly", "Loose", "Quick", "Sharp", "Slinky", "Snappy"}},
           {"noun", {"Riff", "Lick", "Hook", "Phrase", "Figure", "Run", "Jam", "Motif"}},
           {"suffix", {"Forge", "Sketch", "Factory", "Box", "Machine"}},
           {"action", {"Bending", "Snapping", "Tumbling", "Wailing", "Walking"}}},
          {{"{adj} {noun}", 12}, {"{action} {noun}", 8}, {"{noun} {suffix}", 5}}}},
        {"melody",
         {{{"adj", {"Bright", "Floating", "Lyrical", "Singing", "Tender", "Weightless"}},
           {"noun", {"Melody", "Motif", "Phrase", "Note", "Line", "Theme", "Figure", "Songline"}},
           {"action", {"Gliding", "Singing", "Soaring", "Unfolding"}},
           {"place", {"Horizon", "Moonlight", "Skyline", "Sunrise"}}},
          {{"{adj} {noun}", 12}, {"{action} {noun}", 8}, {"{place} {noun}", 5}}}},
        {"bass",
         {{{"adj", {"Deep", "Heavy", "Low", "Rubber", "Rolling", "Round", "Subby", "Thick"}},
           {"noun", {"Bassline", "Subline", "Lowline", "Groove", "Pulse", "Engine", "Drive", "Thump"}},
           {"action", {"Bouncing", "Driving", "Growling", "Rolling", "Thumping"}},
           {"suffix", {"Driver", "Engine", "Rig", "Stack", "Substation"}}},
          {{"{adj} {noun}", 14}, {"{action} {noun}", 8}, {"{noun} {suffix}", 5}}}},
        {"arp",
         {{{"adj", {"Clocked", "Crystal", "Glitter", "Spiral", "Starlit", "Tinkling"}},
           {"noun", {"Arp", "Arpeggio", "Cascade", "Ladder", "Orbit", "Ripple", "Run", "Spark"}},
           {"action", {"Cascading", "Climbing", "Falling", "Spiraling", "Tumbling"}},
           {"suffix", {"Ladder", "Machine", "Orbit", "Tower", "Web"}}},
          {{"{action} {noun}", 10}, {"{adj} {noun}", 10}, {"{noun} {suffix}", 5}}}},
        {"rhythm",
         {{{"adj", {"Kinetic", "Loose", "Offbeat", "Shuffled", "Syncopated", "Tight"}},
           {"noun", {"Rhythm", "Pattern", "Groove", "Beat", "Pulse", "Shuffle", "Swing", "Grid", "Accent"}},
           {"action", {"Skipping", "Swinging", "Tapping", "Tumbling"}},
           {"suffix", {"Clock", "Grid", "Machine", "Pocket", "Track"}}},
          {{"{adj} {noun}", 12}, {"{action} {noun}", 7}, {"{noun} {suffix}", 5}}}},
        {"random",
         {{{"adj", {"Chaotic", "Lucky", "Mutant", "Random", "Unruly", "Wild"}},
           {"noun", {"Chance", "Chaos", "Dice", "Entropy", "Glitch", "Mutation", "Scatter", "Seed", "Spark"}},
           {"action", {"Mutating", "Rolling", "Scrambling", "Shuffling", "Spinning"}},
           {"suffix", {"Dice", "Lab", "Machine", "Seed", "System"}}},
          {{"{adj} {noun}", 12}, {"{action} {noun}", 7}, {"{noun} {suffix}", 5}, {"{noun} {num}", 5}}}},
        {"evolving",
         {{{"adj", {"Evolving", "Growing", "Living", "Morphing", "Shifting", "Unfolding"}},
           {"noun", {"Bloom", "Drift", "Evolution", "Flux", "Motion", "Mutation", "Orbit", "Shift"}},
           {"action", {"Blooming", "Growing", "Morphing", "Unfolding"}},
           {"suffix", {"Bloom", "Engine", "Garden", "Motion", "System"}}},
          {{"{adj} {noun}", 12}, {"{action} {noun}", 8}, {"{noun} {suffix}", 5}}}},
    };

    // Matched as a substring without regard to ASCII case, so this entry also rules out "Chords"
    // and "Harpsichord".
    bannedWords = {"chord"};
    numberMin = 1;
    numberMax = 99;
}

std::string PresetNameGenerator::makeUniqueName (const std::unordered_set<std::string>& existingNames,
                                                 const Options& options)
{
    // Starts afresh so that names from an earlier call do not count. The name returned is not
    // added either: a caller that wants several distinct names must put each into existingNames
    // before the next call.
    takenLowerCase.clear();
    takenLowerCase.reserve (existingNames.size());
    for (const auto& name : existingNames)
        takenLowerCase.insert (toLowerAscii (name));

    // A maxAttempts of zero or less still gives one try.
    for (int32_t attempt = 0; attempt < std::max (options.maxAttempts, int32_t{1}); ++attempt)
    {
        std::string candidate;
        // Without a usable template the candidate stays empty, which isAcceptable rejects.
        if (const auto* t = pickTemplate (options))
            candidate = collapseSpaces (expandTemplate (*t, options));
        if (isAcceptable (candidate, options))
            return candidate;
    }
    return makeFallbackName (options);
}

const PresetNameGenerator::NameTemplate* PresetNameGenerator::pickTemplate (const Options& options)
{
    // The pointers refer to elements of the member vectors, so those vectors must not change while
    // a picked template is in use.
    std::vector<const NameTemplate*> usable;
    const auto collect = [&] (const std::vector<NameTemplate>& templates)
    {
        // Weights below 1 are left out, so each template collected here has a real share in the
        // draw.
        for (const auto& t : templates)
            if (t.weight >= 1 && (options.includeNumbers || !containsPlaceholder (t.pattern, "num")))
                usable.push_back (&t);
    };

    if (const auto found = categories.find (toLowerAscii (options.category)); found != categories.end())
        collect (found->second.templates);
    // Reached for an unknown category such as the default "any", and also when a category's
    // templates were all filtered out.
    if (usable.empty())
        collect (defaultTemplates);
    if (usable.empty())
        return nullptr;

    // Summed in 64 bits so that large weights cannot overflow before the total is capped for the
    // draw.
    int64_t sum = 0;
    for (const auto* t : usable)
        sum += t->weight;
    // Each template owns a stretch of the range as long as its weight. With weights 12, 8 and 5, a
    // draw of 14 leaves 2 after the first and -6 after the second, so the second is chosen; 1 to
    // 12 picks the first and 21 to 25 the third.
    auto r = randomInt (1, static_cast<int32_t> (std::min<int64_t> (sum, INT32_MAX)));
    for (const auto* t : usable)
    {
        r -= t->weight;
        if (r < 1)
            return t;
    }
    return usable.back();
}

// Makes a single pass over the pattern, so braces inside an inserted word would not be expanded
// again.
std::string PresetNameGenerator::expandTemplate (const NameTemplate& t, const Options& options)
{
    const auto& p = t.pattern;
    std::string out;
    for (size_t i = 0; i < p.size(); ++i)
    {
        // A brace without a closing partner is copied as ordinary text. In "{adj} {noun}" the
        // first field closes at index 4, and the name is the 3 characters from index 1.
        const auto close = p[i] == '{' && i + 1 < p.size() ? p.find ('}', i + 1) : std::string::npos;
        if (close == std::string::npos)
        {
            out += p[i];
            continue;
        }
        const auto name = p.substr (i + 1, close - i - 1);
        if (name == "num")
        {
            if (options.includeNumbers)
                out += std::to_string (randomInt (numberMin, numberMax));
        }
        else
        {
            out += pickWord (name, options);
        }
        // Continues from the closing brace; the loop's increment then steps past it.
        i = close;
    }
    return out;
}

std::string PresetNameGenerator::pickWord (const std::string& placeholder, const Options& options)
{
    // The list must not be empty, which both callers check. For size 0 the bounds would be 0 and
    // -1, and randomInt would put them in order and could return -1 as an index.
    const auto pickFrom = [this] (const std::vector<std::string>& words)
    { return words[static_cast<size_t> (randomInt (0, static_cast<int32_t> (words.size()) - 1))]; };

    // The category's own list wins; a missing or empty one falls through to the defaults.
    if (const auto category = categories.find (toLowerAscii (options.category)); category != categories.end())
        if (const auto list = category->second.words.find (placeholder);
            list != category->second.words.end() && !list->second.empty())
            return pickFrom (list->second);

    if (const auto list = defaultWords.find (placeholder); list != defaultWords.end() && !list->second.empty())
        return pickFrom (list->second);
    return {};
}

// Both ends are included. The bounds are put in order first because the distribution requires the
// lower one not to exceed the upper.
int32_t PresetNameGenerator::randomInt (int32_t a, int32_t b)
{
    std::uniform_int_distribution<int32_t> distribution (std::min (a, b), std::max (a, b));
    return distribution (random);
}

std::string PresetNameGenerator::collapseSpaces (const std::string& text)
{
    std::string out;
    bool pendingSpace = false;
    for (const char c : text)
    {
        // The cast matters for UTF-8 bytes: where char is signed they are negative, and
        // std::isspace is undefined for such values.
        if (std::isspace (static_cast<unsigned char> (c)))
        {
            // A space is only noted here and written before the next visible character, so leading
            // and trailing runs vanish and inner runs shrink to one: "  Neon   Orbit " becomes
            // "Neon Orbit".
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace)
            out += ' ';
        pendingSpace = false;
        out += c;
    }
    return trimSpaces (out);
}

std::string PresetNameGenerator::trimSpaces (const std::string& text)
{
    const auto isSpace = [] (char c) { return std::isspace (static_cast<unsigned char> (c)) != 0; };
    auto begin = text.begin();
    auto end = text.end();
    // On text made up of spaces alone, begin reaches end and the result is empty.
    while (begin != end && isSpace (*begin))
        ++begin;
    while (end != begin && isSpace (*(end - 1)))
        --end;
    return {begin, end};
}

// Independent of the locale. Accented letters keep their case, so names that differ only in the
// case of such a letter count as different.
std::string PresetNameGenerator::toLowerAscii (const std::string& text)
{
    std::string out (text);
    // Bytes of multi-byte sequences are >= 0x80 and stay as they are.
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char> (c - 'A' + 'a');
    return out;
}

bool PresetNameGenerator::containsPlaceholder (const std::string& pattern, const std::string& name)
{
    // The braces are part of the search, so a plain "num" in the text does not count as a
    // placeholder.
    return pattern.find ("{" + name + "}") != std::string::npos;
}

bool PresetNameGenerator::isAcceptable (const std::string& candidate, const Options& options) const
{
    const auto trimmed = trimSpaces (candidate);
    // The length is in bytes, not characters, so an accented letter in UTF-8 uses more than one.
    if (trimmed.empty() || trimmed.size() > options.maxLength)
        return false;
    const auto lower = toLowerAscii (trimmed);
    if (takenLowerCase.count (lower) != 0)
        return false;
    for (const auto& banned : bannedWords)
    {
        const auto word = toLowerAscii (banned);
        // An empty banned word is skipped because find would report it in every name and reject
        // them all.
        if (!word.empty() && lower.find (word) != std::string::npos)
            return false;
    }
    return true;
}

std::string PresetNameGenerator::makeFallbackName (const Options& options) const
{
    // Takes the lowest number whose name is free, reading the set that makeUniqueName filled for
    // this call.
    for (int n = 1; n <= 9999; ++n)
    {
        auto name = "New Preset " + std::to_string (n);
        if (name.size() <= options.maxLength && takenLowerCase.count (toLowerAscii (name)) == 0)
            return name;
    }
    // Last resort, returned without a length or duplicate check. A maxLength of 11 leads here,
    // since even "New Preset 1" needs 12 bytes.
    return "New Preset";
}
