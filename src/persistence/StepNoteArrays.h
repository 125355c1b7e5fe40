#pragma once

#include "persistence/ZLStoredIds.h"
#include "sequencer/ZLBend.h"
#include "sequencer/ZLNote.h"
#include "sequencer/ZLStep.h"
#include "vorn/Reader.h"
#include "vorn/Writer.h"

#include <boost/container/static_vector.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorn
{
/** A riff's note list. */
using NoteList = boost::container::static_vector<ZLNote, 128>;

/** Id of the steps, notes and pitch-shape record arrays inside their elements. */
constexpr uint32_t patternArrayId = ZLStoredIds::records::pattern;

/** Id of the notes layout version property inside the notes element. */
constexpr uint32_t notesLayoutVersionId = ZLStoredIds::records::layoutVersion;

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
    is absent or below 2, else layout 2. Records past the 128th are ignored. */
void readNotes (NoteList& notes, const Reader& reader);

/** Writes `count` pitch-shape records as a record array with the id into the writer's element. */
void writePitchShapeArray (Writer& writer, uint32_t id, const ZLBend* shapes, size_t count);

/** Appends one shape per record of the pitch-shape record array with the id (callers clear the
    list first); absent fields take the record defaults. Missing and wrong-type arrays raise as
    readStepsArray does. */
void readPitchShapeArray (const Reader& reader, uint32_t id, std::vector<ZLBend>& shapes);
} // namespace vorn
