/*
 * Checks how steps, notes and pitch shapes are laid out in the stored format, and how they are
 * read back. Expected bytes are built by hand from small helpers, field inside record inside array
 * inside element, and compared with what the writer produces or handed to the reader as input.
 * This lets the tests feed in older layouts, missing fields, surplus records and wrong types that
 * the current writer doesn't make. The last two tests read the same bytes from memory and through
 * a plain stream, since both ways have to agree.
 */
#include "vorn/VornTestSupport.h"
#include "persistence/StepNoteArrays.h"

using namespace vorntest;

namespace
{
constexpr uint32_t stepsElementId = 0x2C35B134u;
constexpr uint32_t notesElementId = 0x83815ECAu;

// A field is a 4-byte id, a 4-byte payload size, a kind byte and the payload, so it costs 9 bytes
// on top of its value. A one-byte field is 10 bytes long.
Bytes field (uint32_t fieldId, uint8_t kind, const Bytes& payload)
{
    return ByteBuilder().u32 (fieldId).u32 (payload.size()).u8 (kind).raw (payload);
}

// A record is its fields behind an 8-byte length that doesn't count itself. The sizes asserted in
// the tests follow from this.
Bytes record (const Bytes& fields)
{
    return ByteBuilder().u64 (fields.size()).raw (fields);
}

Bytes notesElement (const Bytes& content)
{
    return document (nested (notesElementId, content));
}

vorn::NoteList readNotesOf (const Bytes& bytes)
{
    OpenDocument doc (bytes);
    vorn::NoteList notes;
    notes.push_back ({}); // reading empties the list first
    vorn::readNotes (notes, doc.reader.element ({notesElementId}));
    return notes;
}
} // namespace

// The size is a 13-byte array header plus 128 records of 48 bytes: 13 + 6144 = 6157. A new step
// field or a changed width shows here first.
TEST (StepNoteArrays, DefaultStepsMakeA6157ByteElement)
{
    std::array<ZLStep, 128> steps{};
    auto bytes = writeDocument (
        [&] (vorn::Writer& w)
        {
            auto stepsElement = w.element ({stepsElementId});
            vorn::writeStepsArray (stepsElement, vorn::patternArrayId, steps.data(), steps.size());
        });

    auto payload = rootPayload (bytes);
    // The enclosing element adds 14 header bytes, whose last one is checked next. The size has to
    // be right before the payload is indexed.
    ASSERT_EQ (payload.size(), 14u + 6157u);
    EXPECT_EQ (payload[13], 106) << "check byte of the steps element";

    // each record: length 40, then volume, density, lockVolume, lockDensity
    auto firstRecord = record (concat ({field (0x2EE0698Fu, 2, {80}), field (0x72B9059Bu, 2, {1}),
                                        field (0xC1C42804u, 0, {0}), field (0x06004226u, 0, {0})}));
    // Four one-byte fields of 10 bytes make 40, and the length in front adds 8. The first record
    // starts after both headers, at 14 + 13.
    ASSERT_EQ (firstRecord.size(), 48u);
    EXPECT_EQ (Bytes (payload.begin() + 14 + 13, payload.begin() + 14 + 13 + 48), firstRecord);
}

TEST (StepNoteArrays, StepsRoundTripAndAbsentFieldsTakeDefaults)
{
    std::array<ZLStep, 128> steps{};
    // The first and last steps carry unusual values, at both ends of the volume range and with
    // opposite locks, so a shift by one record or swapped locks would show.
    steps[0] = {127, 8, true, false};
    steps[127] = {0, 3, false, true};
    auto bytes =
        writeDocument ([&] (vorn::Writer& w)
                       { vorn::writeStepsArray (w, vorn::patternArrayId, steps.data(), steps.size()); });

    OpenDocument doc (bytes);
    std::array<ZLStep, 128> readBack{};
    // Filled with values unlike the defaults, so a step that the reader skips stays recognisable.
    readBack.fill ({1, 1, true, true});
    vorn::readStepsArray (doc.reader, vorn::patternArrayId, readBack);
    EXPECT_EQ (readBack, steps);

    // a record holding only the volume; the step after it has no record and keeps its value
    auto onlyVolume =
        document (arrayElement (vorn::patternArrayId, 24, record (field (0x2EE0698Fu, 2, {100}))));
    OpenDocument partial (onlyVolume);
    readBack.fill ({1, 1, true, true});
    vorn::readStepsArray (partial.reader, vorn::patternArrayId, readBack);
    // The locks go from true to false, which shows that absent fields are reset when a record
    // exists. The density is 1 both before and as the default, so it proves nothing here.
    EXPECT_EQ (readBack[0], (ZLStep{100, 1, false, false}));
    EXPECT_EQ (readBack[1], (ZLStep{1, 1, true, true}));
}

TEST (StepNoteArrays, StepsBeyondTheRiffAreIgnored)
{
    // Two records more than a riff has steps. They have to be dropped without a write past the
    // count given to the reader.
    std::vector<ZLStep> many (130, ZLStep{5, 2, false, false});
    auto bytes = writeDocument (
        [&] (vorn::Writer& w) { vorn::writeStepsArray (w, vorn::patternArrayId, many.data(), many.size()); });

    OpenDocument doc (bytes);
    std::array<ZLStep, 129> target{};
    target[128] = {9, 9, true, true}; // a guard just past the 128 steps read
    // This form takes a pointer and a count, which lets the test own one more step than it admits
    // to the reader.
    vorn::readStepsArray (doc.reader, vorn::patternArrayId, target.data(), 128);
    EXPECT_EQ (target[127], (ZLStep{5, 2, false, false}));
    EXPECT_EQ (target[128], (ZLStep{9, 9, true, true}));
}

TEST (StepNoteArrays, MissingStepsArrayRaises)
{
    // A single property stored under the array's id serves both failures: the next id isn't there
    // at all, while this one exists but isn't an array.
    auto bytes =
        writeDocument ([] (vorn::Writer& w) { w.writeProperty<uint8_t> ({vorn::patternArrayId}, 1); });
    OpenDocument doc (bytes);
    std::array<ZLStep, 128> steps{};
    EXPECT_THROW (vorn::readStepsArray (doc.reader, vorn::patternArrayId + 1, steps),
                  vorn::SerializationElementNotFoundError);
    EXPECT_THROW (vorn::readStepsArray (doc.reader, vorn::patternArrayId, steps),
                  vorn::SerializationElementTypeError);
}

TEST (StepNoteArrays, NotesAreWrittenInLayout2)
{
    vorn::NoteList notes;
    // The start and length are hundredths of a step, so this note begins at step 2.5 and lasts
    // half a step.
    notes.push_back ({250, 50, 60, 1, 0, 1});
    auto bytes = writeDocument (
        [&] (vorn::Writer& w)
        {
            auto notesElementWriter = w.element ({notesElementId});
            vorn::writeNotes (notes, notesElementWriter);
        });

    auto noteRecord = record (concat ({field (0xC7441A0Fu, 2, {250, 0}), field (0x83D03615u, 2, {50, 0}),
                                       field (0xBD324AB1u, 2, {60}), field (0x18A7BEEEu, 0, {1}),
                                       field (0xCE164093u, 0, {0}), field (0x449788A4u, 0, {1})}));
    // Two two-byte fields of 11 bytes and four one-byte fields of 10 make 62, and the length in
    // front brings the record to 70.
    ASSERT_EQ (noteRecord.size(), 70u);
    // The entire document is compared, which also fixes the order: the layout number comes before
    // the array. Without that number the reader takes the older layout.
    EXPECT_EQ (bytes, notesElement (concat ({shortProperty (0xE2DC4DB6u, 2, {2}),
                                             arrayElement (0x873D0129u, 24, noteRecord)})));

    auto readBack = readNotesOf (bytes);
    ASSERT_EQ (readBack.size(), 1u);
    EXPECT_EQ (readBack[0], notes[0]);
}

TEST (StepNoteArrays, NoNotesRoundTrip)
{
    auto bytes = writeDocument (
        [] (vorn::Writer& w)
        {
            auto notesElementWriter = w.element ({notesElementId});
            vorn::writeNotes ({}, notesElementWriter);
        });
    // An empty list still writes its layout number and an array without records, so the element
    // has the same shape whatever the riff holds.
    EXPECT_EQ (bytes, notesElement (concat (
                          {shortProperty (0xE2DC4DB6u, 2, {2}), arrayElement (0x873D0129u, 24, {})})));
    EXPECT_TRUE (readNotesOf (bytes).empty());
}

TEST (StepNoteArrays, FullRiffOfNotesRoundTrips)
{
    // The list is exactly as long as the reader allows. Starts run from 0 to 3175, so most need
    // their second byte, and the first two flags vary with different periods to reveal mixed-up
    // fields.
    vorn::NoteList notes;
    for (int i = 0; i < 128; ++i)
        notes.push_back ({static_cast<uint16_t> (i * 25), static_cast<uint16_t> (100 + i),
                          static_cast<uint8_t> (i), (uint8_t) (i % 2), (uint8_t) (i % 3 == 0), 0});

    auto bytes = writeDocument (
        [&] (vorn::Writer& w)
        {
            auto notesElementWriter = w.element ({notesElementId});
            vorn::writeNotes (notes, notesElementWriter);
        });
    EXPECT_EQ (readNotesOf (bytes), notes);
}

TEST (StepNoteArrays, OlderLayoutsStoreWholeSteps)
{
    // no version property: layout 1, start and length in whole steps of one byte
    auto layout1Record = record (
        concat ({field (0xC7441A0Fu, 2, {3}), field (0x83D03615u, 2, {2}), field (0xBD324AB1u, 2, {64})}));
    // Only the pitch is present, so start and length come from the defaults of whichever layout
    // applies.
    auto onlyPitch = record (field (0xBD324AB1u, 2, {60}));

    auto bytes = notesElement (arrayElement (0x873D0129u, 24, concat ({layout1Record, onlyPitch})));
    auto notes = readNotesOf (bytes);
    ASSERT_EQ (notes.size(), 2u);
    // Whole steps become hundredths on reading: start 3 turns into 300 and length 2 into 200.
    EXPECT_EQ (notes[0], (ZLNote{300, 200, 64, 0, 0, 0}));
    // The missing start reads as 128 whole steps, hence 12800, and the missing length as one step,
    // 100.
    EXPECT_EQ (notes[1], (ZLNote{12800, 100, 60, 0, 0, 0}));

    // An explicit layout number 1 has to read the same as no number at all.
    auto version1 = notesElement (
        concat ({shortProperty (0xE2DC4DB6u, 2, {1}), arrayElement (0x873D0129u, 24, onlyPitch)}));
    EXPECT_EQ (readNotesOf (version1)[0], (ZLNote{12800, 100, 60, 0, 0, 0}));
}

TEST (StepNoteArrays, Layout2DefaultsAndFieldSizes)
{
    auto onlyPitch =
        notesElement (concat ({shortProperty (0xE2DC4DB6u, 2, {2}),
                               arrayElement (0x873D0129u, 24, record (field (0xBD324AB1u, 2, {61})))}));
    // The default start depends on the layout: here it is 3200, already in hundredths, and not the
    // 12800 of the older layout. The default length comes to 100 in both.
    EXPECT_EQ (readNotesOf (onlyPitch)[0], (ZLNote{3200, 100, 61, 0, 0, 0}));

    // One byte is the correct start size in the older layout but an error in layout 2, where a
    // start takes two. The reader refuses it rather than widening the value.
    auto oneByteStart =
        notesElement (concat ({shortProperty (0xE2DC4DB6u, 2, {2}),
                               arrayElement (0x873D0129u, 24, record (field (0xC7441A0Fu, 2, {1})))}));
    EXPECT_EQ (errorOf<vorn::SerializationElementTypeError> ([&] { readNotesOf (oneByteStart); }),
               "wrong property size");
}

TEST (StepNoteArrays, NotesPastTheModelsLimitAreIgnored)
{
    Bytes records;
    // Each record carries its own index as pitch, so the last pitch kept tells which records
    // survived: 127 means the first 128 stayed and the last was dropped.
    for (int i = 0; i < 129; ++i)
        records = concat ({records, record (field (0xBD324AB1u, 2, {static_cast<uint8_t> (i)}))});
    auto bytes = notesElement (
        concat ({shortProperty (0xE2DC4DB6u, 2, {2}), arrayElement (0x873D0129u, 24, records)}));

    OpenDocument doc (bytes);
    vorn::NoteList notes;
    // a stored list is outside input: the riff keeps the 128 notes it can hold
    EXPECT_NO_THROW (vorn::readNotes (notes, doc.reader.element ({notesElementId})));
    EXPECT_EQ (notes.size(), 128u);
    EXPECT_EQ (notes[127].pitch, 127);
}

TEST (StepNoteArrays, WholeRecordsReadAsFieldByField)
{
    // Records in the writer's exact layout are read whole when the bytes lie in memory; every
    // other record, and every record behind another kind of stream, is read field by field.
    const auto note = [] (Bytes start, Bytes pitch, uint8_t pitchKind, uint8_t locked, const Bytes& extra)
    {
        // The length bytes 34 12 read as 0x1234, lowest byte first. Its two halves differ, so
        // swapped bytes would be noticed.
        return record (concat ({field (0xC7441A0Fu, 2, start), field (0x83D03615u, 2, {0x34, 0x12}),
                                field (0xBD324AB1u, pitchKind, pitch), field (0x18A7BEEEu, 0, {0}),
                                field (0xCE164093u, 0, {locked}), field (0x449788A4u, 0, {1}), extra}));
    };
    // Besides the changed order, this record leaves out all three flags, which then read as 0.
    const auto pitchFirst = record (concat ({field (0xBD324AB1u, 2, {70}), field (0xC7441A0Fu, 2, {0xFF, 0xFF}),
                                             field (0x83D03615u, 2, {1, 0})}));

    struct Case
    {
        const char* name;
        Bytes records;
        ZLNote expected;
    };
    // Flag byte 7 is expected as 1: a flag is normalised on reading, so notes compare equal
    // whatever non-zero byte was stored.
    const std::vector<Case> cases{
        {"the writer's layout", note ({0xFF, 0xFF}, {127}, 2, 1, {}), {0xFFFF, 0x1234, 127, 0, 1, 1}},
        {"any non-zero flag byte", note ({5, 1}, {60}, 2, 7, {}), {0x0105, 0x1234, 60, 0, 1, 1}},
        {"another kind byte", note ({5, 1}, {61}, 1, 0, {}), {0x0105, 0x1234, 61, 0, 0, 1}},
        {"a field more", note ({5, 1}, {62}, 2, 0, field (0x1234u, 2, {9})), {0x0105, 0x1234, 62, 0, 0, 1}},
        {"fields in another order", pitchFirst, {0xFFFF, 1, 70, 0, 0, 0}},
    };

    for (const auto& c : cases)
    {
        // the same record twice, after one in the writer's layout, so a record read whole never
        // leaves the next one misplaced
        const auto bytes = notesElement (concat (
            {shortProperty (0xE2DC4DB6u, 2, {2}),
             arrayElement (0x873D0129u, 24, concat ({note ({1, 0}, {2}, 2, 0, {}), c.records, c.records}))}));

        const auto inMemory = readNotesOf (bytes);
        // Offers the same bytes as a stream without direct access to memory, which forces reading
        // field by field.
        StreamOnly stream (bytes);
        vorn::NoteList throughStream;
        vorn::readNotes (throughStream, vorn::Reader (stream).element ({notesElementId}));

        // The size is asserted first because the next lines index all three notes.
        ASSERT_EQ (inMemory.size(), 3u) << c.name;
        EXPECT_EQ (inMemory[0], (ZLNote{1, 0x1234, 2, 0, 0, 1})) << c.name;
        EXPECT_EQ (inMemory[1], c.expected) << c.name;
        EXPECT_EQ (inMemory[2], c.expected) << c.name;
        EXPECT_EQ (throughStream, inMemory) << c.name;
    }
}

TEST (StepNoteArrays, StepsAndShapesReadTheSameInPlaceAndThroughAStream)
{
    std::array<ZLStep, 128> steps{};
    std::vector<ZLBend> shapes;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        // Volume, density and the two locks repeat with different periods, so a record read from
        // the wrong place is unlikely to match by chance.
        steps[i] = {static_cast<uint8_t> (i), static_cast<uint8_t> (1 + i % 8), i % 3 == 0, i % 5 == 0};
        shapes.push_back ({static_cast<uint8_t> (i), static_cast<uint8_t> (255 - i), static_cast<uint8_t> (i % 13),
                           static_cast<uint8_t> (i % 12)});
    }
    auto bytes = writeDocument (
        [&] (vorn::Writer& w)
        {
            auto element = w.element ({stepsElementId});
            vorn::writeStepsArray (element, vorn::patternArrayId, steps.data(), steps.size());
            vorn::writePitchShapeArray (element, vorn::patternArrayId + 1, shapes.data(), shapes.size());
        });

    // one record in another layout among them: its volume field comes last
    const auto pattern = rootPayload (bytes);
    auto odd = record (concat ({field (0x72B9059Bu, 2, {4}), field (0xC1C42804u, 0, {1}), field (0x06004226u, 0, {0}),
                                field (0x2EE0698Fu, 2, {99})}));
    // Skips the document header (18 bytes), the element header (14) and the array header (13) to
    // reach the first step record.
    const auto stepsPayloadStart = bytes.begin() + 18 + 14 + 13;
    // Record 5 is replaced by one of the same 48 bytes, so the lengths stored in the enclosing
    // headers stay true and the records behind it don't move.
    bytes.erase (stepsPayloadStart + 48 * 5, stepsPayloadStart + 48 * 6);
    bytes.insert (bytes.begin() + 18 + 14 + 13 + 48 * 5, odd.begin(), odd.end());
    // Originally this step was {5, 6, false, true}. The expectation follows the spliced record, in
    // field order and not in stored order.
    steps[5] = {99, 4, true, false};
    ASSERT_EQ (pattern.size() + 18, bytes.size()) << "the record in the other layout has the same size";

    StreamOnly stream (bytes);
    const vorn::Reader throughStream (stream);
    OpenDocument inMemory (bytes);
    // The cast gives both entries the same pointer type, which a braced list in a range loop
    // needs.
    for (const auto* reader : {static_cast<const vorn::Reader*> (&inMemory.reader), &throughStream})
    {
        std::array<ZLStep, 128> readSteps{};
        std::vector<ZLBend> readShapes;
        const auto element = reader->element ({stepsElementId});
        vorn::readStepsArray (element, vorn::patternArrayId, readSteps);
        vorn::readPitchShapeArray (element, vorn::patternArrayId + 1, readShapes);
        EXPECT_EQ (readSteps, steps) << (reader == &throughStream ? "through the stream" : "in memory");
        EXPECT_EQ (readShapes, shapes) << (reader == &throughStream ? "through the stream" : "in memory");
    }
}
