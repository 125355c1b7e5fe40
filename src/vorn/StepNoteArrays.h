#pragma once

#include "sequencer/ZLNote.h"
#include "sequencer/ZLStep.h"
#include "vorn/Reader.h"
#include "vorn/Writer.h"

#include <boost/container/static_vector.hpp>

#include <array>
#include <cstddef>
#include <cstdint>

namespace vorn
{
/** A riff's note list. */
using NoteList = boost::container::static_vector<ZLNote, 128>;

/** Id of the steps and the notes record arrays inside their elements. */
constexpr uint32_t patternArrayId = 0x873D0129u;

/** Id of the notes layout version property inside the notes element. */
constexpr uint32_t notesLayoutVersionId = 0xE2DC4DB6u;

/** Writes `count` step records (the callers pass 128) as a record array with the id into the
    writer's current element. */
void writeStepsArray (Writer& writer, uint32_t id, const ZLStep* steps, size_t count);

/** Reads the step record array with the id: record i fills step i, absent fields take the step
    defaults, and records beyond `count` are ignored. A missing array raises
    SerializationElementNotFoundError, another element type SerializationElementTypeError. */
void readStepsArray (const Reader& reader, uint32_t id, ZLStep* steps, size_t count);

/** Reads into a riff's 128 steps. */
inline void readStepsArray (const Reader& reader, uint32_t id, std::array<ZLStep, 128>& steps)
{
    readStepsArray (reader, id, steps.data(), steps.size());
}

/** Writes, into the writer's current element (the notes element), the layout version 2 and one
    note record per note, in list order. */
void writeNotes (const NoteList& notes, Writer& writer);

/** Empties the list and reads the notes element the reader stands for: layout 1 when the version
    is absent or below 2, else layout 2. A list that would grow past 128 notes raises the container's
    overflow exception; the notes read before stay in the list. */
void readNotes (NoteList& notes, const Reader& reader);
} // namespace vorn
