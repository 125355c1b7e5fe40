#pragma once

#include "midi/ZLMidiCommandId.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

/** One row of the table of learnable commands. */
struct ZLMidiCommand
{
    ZLMidiCommandId id;
    /** The kebab-case key the id is the hash of. */
    const char* key;
    /** The name the settings panel and the learn boxes show. */
    const char* displayName;
    /** A button or toggle, which may be bound to a key as well as to a controller. */
    bool isButton;
};

/** Number of learnable commands. */
inline constexpr size_t numMidiCommands = 220;

/** Every learnable command in its fixed order; constant, safe from any thread. */
extern const std::array<ZLMidiCommand, numMidiCommands> midiCommandTable;

/** The row with the id, or row 0 ("trigger-mode") when no row has it. Safe from any thread. */
const ZLMidiCommand& findMidiCommand (ZLMidiCommandId id) noexcept;

/** The id's row in the table, or -1. */
int getMidiCommandRow (ZLMidiCommandId id) noexcept;

/** First row of the 72 riff commands (twelve kinds of six rows) and of the 20 aspect commands
    (five aspects of four rows). */
inline constexpr int firstRiffCommandRow = 65;
inline constexpr int firstAspectCommandRow = 7;

/** The id of "riff-<riff + 1>-<action>": riffCommandId (2, "mute") is the id of "riff-3-mute". */
ZLMidiCommandId riffCommandId (uint8_t riff, std::string_view action);

/** Whether a row has the id (findMidiCommand cannot tell a miss from row 0). */
bool isMidiCommandInTable (ZLMidiCommandId id) noexcept;

/** The riff 0..5 a "riff-N-..." command addresses; 0 for every other id. */
uint8_t getRiffIndexForCommand (ZLMidiCommandId id) noexcept;

/** The ZLMode 0..4 of the twenty "mode-X", "-randomize", "-reset" and "-enable" commands; 0 for
    every other id. */
uint8_t getModeIndexForCommand (ZLMidiCommandId id) noexcept;
