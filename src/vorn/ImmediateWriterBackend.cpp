/*
 * Writes a document front to back although sizes are unknown when headers go out: nested elements,
 * arrays and callback-written records begin with a zero length that patchLength fills in by
 * seeking back once their end is reached. One OutputBuffer pointer travels along the chain of open
 * elements. Opening a child takes it from the parent, closing returns it, and
 * beginWriteKeepingChain throws for an element without it. A close also leaves a reopenChain in
 * the parent, so that the next child with the same id can extend the old one; beginWrite clears
 * that chain because new content ends the chance to continue.
 */
#include "vorn/ImmediateWriterBackend.h"

#include "vorn/StreamIo.h"

#include <limits>
#include <stdexcept>

namespace vorn::SerializationV2Detail
{
namespace
{
// Only the id is filled in, low byte first. The patch on close starts at offset 5, so byte 4 keeps
// the zero written here.
void writeNestedHeaderPlaceholder (OutputBuffer& out, uint32_t id)
{
    uint8_t bytes[nestedHeaderSize] = {};
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t> (id >> (8 * i));
    out.write (bytes, sizeof (bytes));
}

uint64_t positionOf (OutputBuffer& out)
{
    return static_cast<uint64_t> (out.getPosition());
}

// Patches a u64 length field and returns to the end.
void patchLength (OutputBuffer& out, uint64_t fieldPosition, uint64_t length, const uint8_t* extra,
                  size_t extraSize)
{
    // The seek and write below move the position, so the end is remembered first; without the
    // return to it, later writes would overwrite the payload.
    auto end = positionOf (out);
    // When the seek is refused, nothing is written and the field keeps its zeros.
    if (fieldPosition > static_cast<uint64_t> (std::numeric_limits<juce::int64>::max())
        || !out.setPosition (static_cast<juce::int64> (fieldPosition)))
        return;

    // Room for the 8 length bytes and one extra byte, so extraSize may be at most 1. A length of
    // 300 becomes 2C 01 followed by six zeros.
    uint8_t bytes[9];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t> (length >> (8 * i));
    for (size_t i = 0; i < extraSize; ++i)
        bytes[8 + i] = extra[i];
    out.write (bytes, 8 + extraSize);
    out.setPosition (static_cast<juce::int64> (end));
}
} // namespace

ImmediateWriterBackend::ImmediateWriterBackend (juce::OutputStream& target)
    : ownBuffer (std::make_unique<OutputBuffer> (target))
    , stream (ownBuffer.get())
{
    auto& out = *stream;
    out.write (documentTag, tagSize);
    // Taken before the header is written: the size follows 4 id bytes and the type byte, so a
    // header at 100 has its size at 105 to 112 and its check byte at 113.
    sizeFieldPosition = positionOf (out) + 5;
    writeNestedHeaderPlaceholder (out, 0);
    payloadPosition = positionOf (out);
}

ImmediateWriterBackend::ImmediateWriterBackend (ImmediateWriterBackend& p, uint32_t id)
    : parent (&p)
{
    // The variant that keeps the chain is needed because the chain is consulted next. It throws
    // before anything is written if the parent already has an open child.
    auto& out = p.beginWriteKeepingChain();

    // Only the front entry is a direct child of the parent; later entries lie one level deeper
    // each. With the chain A, B, reopening A hands B on, so B can be continued inside A in turn.
    if (!p.reopenChain.empty() && p.reopenChain.front().header.id == id)
    {
        // nothing was written since that child closed: the stream stands at the end of its payload
        const auto& entry = p.reopenChain.front();
        // No header is written here. Keeping the old positions makes the next close measure from
        // the original payload start, so the new size covers the old and the added content.
        header = entry.header;
        sizeFieldPosition = entry.sizeFieldPosition;
        payloadPosition = entry.payloadPosition;
        reopenChain.assign (p.reopenChain.begin() + 1, p.reopenChain.end());
    }
    else
    {
        header = {id, static_cast<uint8_t> (ElementType::nested)};
        sizeFieldPosition = positionOf (out) + 5;
        writeNestedHeaderPlaceholder (out, id);
        payloadPosition = positionOf (out);
    }

    p.reopenChain.clear();
    stream = p.stream;
    // Done last, so a throw while the header is written leaves the parent with its stream. From
    // here on the parent refuses writes until close gives the pointer back.
    p.stream = nullptr;
}

ImmediateWriterBackend::ImmediateWriterBackend (ImmediateWriterBackend&& other) noexcept
    : ownBuffer (std::move (other.ownBuffer))
    , stream (other.stream)
    , parent (other.parent)
    , header (other.header)
    , sizeFieldPosition (other.sizeFieldPosition)
    , payloadPosition (other.payloadPosition)
    , reopenChain (other.reopenChain)
{
    // The buffer object stays at its heap address when ownBuffer moves, so the copied pointer
    // remains valid. The null here turns the close in the moved-from destructor into a no-op.
    other.stream = nullptr;
    other.parent = nullptr;
}

ImmediateWriterBackend::~ImmediateWriterBackend()
{
    close (*this);
}

ImmediateWriterBackend ImmediateWriterBackend::openElement (ImmediateWriterBackend& parent, uint32_t id)
{
    return ImmediateWriterBackend (parent, id);
}

void ImmediateWriterBackend::close (ImmediateWriterBackend& element) noexcept
{
    // Covers a second close, a moved-from element and one whose child still holds the stream.
    if (element.stream == nullptr)
        return;

    auto& out = *element.stream;
    try
    {
        auto end = positionOf (out);
        auto size = end >= element.payloadPosition ? end - element.payloadPosition : 0;
        uint8_t checkByte =
            computeCheckByte (element.header.id, static_cast<uint8_t> (ElementType::nested), size);
        // The check byte directly follows the size field, so both go out in one write.
        patchLength (out, element.sizeFieldPosition, size, &checkByte, 1);
    }
    catch (...)
    {
        // a stream that throws leaves the element unpatched; closing itself must not throw
    }

    // Only the root owns the buffer, so held bytes are pushed to the target when the document
    // ends, not at every nested close.
    if (element.ownBuffer != nullptr)
    {
        try
        {
            element.ownBuffer->flush();
        }
        catch (...)
        {
        }
    }

    if (auto* p = element.parent)
    {
        // Outside the try block, so the parent gets its stream back even when patching threw.
        p->stream = element.stream;
        p->reopenChain.clear();
        p->reopenChain.push_back ({element.header, element.sizeFieldPosition, element.payloadPosition});

        // a nesting deeper than the chain describes loses only the deepest continuation
        for (const auto& entry : element.reopenChain)
            if (p->reopenChain.size() < p->reopenChain.capacity())
                p->reopenChain.push_back (entry);
    }

    element.stream = nullptr;
}

OutputBuffer& ImmediateWriterBackend::beginWriteKeepingChain()
{
    if (stream == nullptr)
        throw std::logic_error ("vorn: writing into an element that has an open child or was closed");
    return *stream;
}

OutputBuffer& ImmediateWriterBackend::beginWrite()
{
    auto& out = beginWriteKeepingChain();
    // A child continued after this write would count the new bytes as part of its own payload, so
    // the next child gets a fresh header.
    reopenChain.clear();
    return out;
}

void ImmediateWriterBackend::writeProperty (uint32_t id, const char* text)
{
    // The explicit template argument is required: a plain call would choose this overload again
    // and recurse without end.
    writeProperty<const char*> (id, text);
}

// The short form stores the size in one byte at offset 5 and the kind at 6; the long form uses
// four size bytes from offset 5 and puts the kind at 9. The caller must choose the short form only
// for payloads of up to 255 bytes.
void ImmediateWriterBackend::writePropertyBytes (uint32_t id, ElementType type, ValueKind kind,
                                                 const std::byte* payload, size_t size)
{
    auto& out = beginWrite();

    uint8_t bytes[longPropertyHeaderSize];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t> (id >> (8 * i));
    bytes[4] = static_cast<uint8_t> (type);

    size_t headerLength = 0;
    if (type == ElementType::shortProperty)
    {
        jassert (size <= 0xFF);
        bytes[5] = static_cast<uint8_t> (size);
        bytes[6] = static_cast<uint8_t> (kind);
        headerLength = shortPropertyHeaderSize;
    }
    else
    {
        // Checked before the header goes out, so a refused payload leaves no partial property in
        // the stream.
        if (size > 0xFFFFFFFFu)
            throw std::length_error ("vorn: property payload longer than 32 bits can count");
        for (int i = 0; i < 4; ++i)
            bytes[5 + i] = static_cast<uint8_t> (size >> (8 * i));
        bytes[9] = static_cast<uint8_t> (kind);
        headerLength = longPropertyHeaderSize;
    }

    out.write (bytes, headerLength);
    if (size > 0)
        out.write (payload, size);
}

// Returns the position behind the header, which endArray needs to find the length field and
// compute the length. Each call must be paired with endArray, also when writing the content
// throws.
uint64_t ImmediateWriterBackend::beginArray (ElementType type, uint32_t id)
{
    auto& out = beginWrite();
    uint8_t bytes[arrayHeaderSize] = {};
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t> (id >> (8 * i));
    bytes[4] = static_cast<uint8_t> (type);
    out.write (bytes, sizeof (bytes));
    return positionOf (out);
}

// Callers run this inside catch blocks before rethrowing, so stream errors are swallowed to let
// the first exception through.
void ImmediateWriterBackend::endArray (uint64_t payloadStart) noexcept
{
    try
    {
        auto end = positionOf (*stream);
        // The length is the last 8 bytes of the header: a payload starting at 213 has its field at
        // 205.
        patchLength (*stream, payloadStart - 8, end >= payloadStart ? end - payloadStart : 0, nullptr, 0);
    }
    catch (...)
    {
    }
}

void ImmediateWriterBackend::writeRecordArray (uint32_t id, size_t count,
                                               const std::function<void (RecordWriter&, size_t)>& writeRecord)
{
    auto payloadStart = beginArray (ElementType::recordArray, id);
    auto& out = *stream;
    RecordWriter record (out);

    // The record being written when a callback throws is framed too, so that the records before it
    // stay readable: an unpatched length of 0 would make its fields read as the next records.
    bool recordOpen = false;
    uint64_t recordStart = 0;
    uint64_t fieldsStart = 0;
    const auto closeRecord = [&]
    {
        const auto end = positionOf (out);
        // The stored length leaves out its own 8 bytes: a record at 1000 with fields from 1008 to
        // 1050 gets 42.
        patchLength (out, recordStart, end >= fieldsStart ? end - fieldsStart : 0, nullptr, 0);
        recordOpen = false;
    };

    try
    {
        for (size_t i = 0; i < count; ++i)
        {
            recordStart = positionOf (out);
            const uint8_t placeholder[8] = {};
            out.write (placeholder, sizeof (placeholder));
            fieldsStart = positionOf (out);
            // Set only once the prefix is written, so a failed prefix write is not followed by a
            // patch.
            recordOpen = true;
            writeRecord (record, i);
            closeRecord();
        }
    }
    catch (...)
    {
        if (recordOpen)
        {
            try
            {
                closeRecord();
            }
            catch (...)
            {
                // a stream that throws leaves the record unpatched; the caller's error is the one to report
            }
        }
        // The record must be closed first, as the array length is measured from the position that
        // closing restores.
        endArray (payloadStart);
        throw;
    }
    endArray (payloadStart);
}

void ImmediateWriterBackend::writeEncodedRecordArray (uint32_t id, size_t count, size_t recordSize,
                                                     const std::function<void (size_t, uint8_t*)>& encode)
{
    constexpr size_t maxRecordSize = 2048;
    // Refused before beginArray, so a wrong size writes nothing and leaves the reopen chain
    // intact.
    if (recordSize > maxRecordSize || recordSize < 8)
        throw std::length_error ("vorn: an encoded record must hold its length and fit 2048 bytes");

    auto payloadStart = beginArray (ElementType::recordArray, id);
    auto& out = *stream;
    try
    {
        uint8_t record[maxRecordSize];
        for (size_t i = 0; i < count; ++i)
        {
            // The buffer is reused and not cleared, so encode must set all recordSize bytes,
            // length prefix included; no record is patched afterwards.
            encode (i, record);
            out.write (record, recordSize);
        }
    }
    catch (...)
    {
        endArray (payloadStart);
        throw;
    }
    endArray (payloadStart);
}

void ImmediateWriterBackend::writeBlob (uint32_t id, const void* data, size_t size)
{
    auto& out = beginWrite();
    uint8_t bytes[arrayHeaderSize] = {};
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t> (id >> (8 * i));
    bytes[4] = static_cast<uint8_t> (ElementType::blob);
    // The length is known up front, so no patch follows. The cast keeps shifts of 32 and more
    // defined where size_t has 32 bits.
    for (int i = 0; i < 8; ++i)
        bytes[5 + i] = static_cast<uint8_t> (static_cast<uint64_t> (size) >> (8 * i));
    out.write (bytes, sizeof (bytes));
    if (size > 0)
        out.write (data, size);
}
} // namespace vorn::SerializationV2Detail
