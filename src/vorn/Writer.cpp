/*
 * Implements the handle through which callers write elements. The holder variant is empty, owns a
 * backend or points to one owned elsewhere, and calls go through backend(). Opening a child yields
 * a new Writer that owns it, plus any ancestors opened on the way.
 */
#include "vorn/Writer.h"

namespace vorn
{
Writer::Writer (juce::OutputStream& stream)
    : holder (std::make_unique<Backend> (stream))
{
}

Writer::Writer (std::unique_ptr<Backend> owned)
    : holder (std::move (owned))
{
    // A null pointer becomes the empty state, so backend() raises an exception instead of
    // dereferencing null.
    if (std::get<std::unique_ptr<Backend>> (holder) == nullptr)
        holder = std::monostate{};
}

Writer::Writer (Backend& referenced) noexcept
    : holder (&referenced)
{
}

Writer::Writer (Writer&& other) noexcept
    : ancestors (std::move (other.ancestors))
    , holder (std::move (other.holder))
{
    other.ancestors.clear();
    // A moved-from variant would still hold a null unique_ptr, so it is reset to empty.
    other.holder = std::monostate{};
}

Writer::~Writer()
{
    release();
}

void Writer::release() noexcept
{
    // The owned element is nested in the last ancestor, so it goes first and the ancestors follow
    // from the back.
    holder = std::monostate{};
    while (!ancestors.empty())
        ancestors.pop_back();
}

Writer::Backend& Writer::backend() const
{
    if (auto* owned = std::get_if<std::unique_ptr<Backend>> (&holder))
        return **owned;
    return *std::get<Backend*> (holder);
}

Writer Writer::elementById (uint32_t id)
{
    auto child = std::make_unique<Backend> (Backend::openElement (backend(), id));
    child->clearReopenChain();
    return Writer (std::move (child));
}

Writer Writer::element (const Key& key)
{
    if (key.empty())
        throw SerializationElementIdError();
    if (key.size() == 1)
        return elementById (key[0]);

    // Refers to this writer's backend for now, so a throw below does not close it. For a key of
    // three ids, two become ancestors and the third replaces this reference.
    Writer result (backend());
    auto* current = &backend();
    for (size_t level = 0; level + 1 < key.size(); ++level)
    {
        result.ancestors.push_back (std::make_unique<Backend> (Backend::openElement (*current, key[level])));
        current = result.ancestors.back().get();
        current->clearReopenChain();
    }

    // if this throws, the result closes what it opened so far, innermost first
    auto innermost = std::make_unique<Backend> (Backend::openElement (*current, key.last()));
    innermost->clearReopenChain();
    result.holder = std::move (innermost);
    return result;
}

void Writer::writeRecordArray (uint32_t id, size_t count,
                               const std::function<void (RecordWriter&, size_t)>& writeRecord)
{
    backend().writeRecordArray (id, count, writeRecord);
}

void Writer::writeBlob (uint32_t id, const juce::MemoryBlock& data)
{
    backend().writeBlob (id, data.getData(), data.getSize());
}
} // namespace vorn
