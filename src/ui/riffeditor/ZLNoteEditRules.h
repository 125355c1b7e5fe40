#pragma once

#include "sequencer/ZLNote.h"

class ZLSequencer;

/** The rules the piano roll applies when an edit ends or a note edge is dragged. Positions are hundredths
    of a step. Message thread. */
namespace ZLNoteEditRules
{
/** Whether the edited note `a` pushes `b` (another note of the same riff) out when the edit ends: they must
    overlap in time and share a pitch or a start step, overlap by more than a quarter step, have `a`
    covering `b`, or have a very short `a` inside the start of a longer `b`. */
bool notesConflict (const ZLNote& a, const ZLNote& b) noexcept;

/** Switches on the riff's gate blocks that the note overlaps. With fromFirstActive the blocks before the
    first overlapping block that already plays are left alone. Blocks set by hand stay as they are; in
    mono mode the manager keeps each block to one riff. */
void activateBlocksUnderNote (ZLSequencer& riff, const ZLNote& note, bool fromFirstActive);

/** A dragged note edge: the nearest whole step within 12, else the nearest quarter step within 5, else the
    position itself (halves round up). */
int snapEdge (int position) noexcept;

/** A moved note's start: the nearest quarter step within 7, else the position itself. */
int snapMoveStart (int position) noexcept;
} // namespace ZLNoteEditRules
