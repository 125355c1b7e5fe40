#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

/** Proposes readable, unused names for new user presets by filling weighted templates with words.
    Works on UTF-8 std::string only. Message thread only: the random engine is not shared. */
class PresetNameGenerator
{
public:
    /** One pattern with "{placeholder}" fields and its relative chance. */
    struct NameTemplate
    {
        std::string pattern;
        int32_t weight = 0;
    };

    using WordLists = std::unordered_map<std::string, std::vector<std::string>>;

    /** Word lists that replace the default ones of the same placeholder, and the category's templates. */
    struct Category
    {
        WordLists words;
        std::vector<NameTemplate> templates;
    };

    /** What a caller asks for. */
    struct Options
    {
        std::string category = "any";
        size_t maxLength = 32;
        int32_t maxAttempts = 128;
        bool includeNumbers = true;
    };

    /** Builds the vocabulary and seeds the engine once from the system's random device. */
    PresetNameGenerator();
    /** Same vocabulary with a fixed seed, for repeatable runs. */
    explicit PresetNameGenerator (uint32_t seed);

    /** A name of at most maxLength bytes that no existing name equals ignoring ASCII case and that holds
        no banned word; falls back to "New Preset " + the lowest free number, then "New Preset". */
    std::string makeUniqueName (const std::unordered_set<std::string>& existingNames, const Options& options);

private:
    void fillWordLists();
    const NameTemplate* pickTemplate (const Options& options);
    std::string expandTemplate (const NameTemplate& t, const Options& options);
    std::string pickWord (const std::string& placeholder, const Options& options);
    int32_t randomInt (int32_t a, int32_t b);
    static std::string collapseSpaces (const std::string& text);
    static std::string trimSpaces (const std::string& text);
    static std::string toLowerAscii (const std::string& text);
    static bool containsPlaceholder (const std::string& pattern, const std::string& name);
    bool isAcceptable (const std::string& candidate, const Options& options) const;
    std::string makeFallbackName (const Options& options) const;

    WordLists defaultWords;
    std::vector<NameTemplate> defaultTemplates;
    std::unordered_map<std::string, Category> categories;
    std::vector<std::string> bannedWords;
    int32_t numberMin = 1, numberMax = 99;
    std::mt19937 random;
    std::unordered_set<std::string> takenLowerCase;
};
