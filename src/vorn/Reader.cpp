/*
 * Resolves key paths against a backend that the reader either owns or points to. Leading ids are
 * walked down to a parent element, and the last id is then looked up in that parent. Access goes
 * through one accessor that hides which kind of holder is in use, so the remaining methods work
 * the same for both.
 */
#include "vorn/Reader.h"

namespace vorn
{
Reader::Reader (juce::InputStream& stream)
    : holder (Backend::openDocument (stream))
{
}

Reader::Reader (const Backend& owned)
    : holder (owned)
{
}

Reader Reader::referringTo (const Backend& backend)
{
    Reader reader;
    // Storing the address avoids a copy, so the backend must outlive this reader and copies made
    // of it.
    reader.holder = &backend;
    return reader;
}

const Reader::Backend& Reader::backend() const
{
    if (auto* owned = std::get_if<Backend> (&holder))
        return *owned;
    return *std::get<const Backend*> (holder);
}

Reader::Backend Reader::parentOf (const Key& key) const
{
    if (key.empty())
        throw SerializationElementIdError();

    auto current = backend();
    // Stops before the last id: for a key of three ids it descends through the first two, and for
    // a single id it returns a copy of the current backend.
    for (size_t level = 0; level + 1 < key.size(); ++level)
        current = current.elementById (key[level]);
    return current;
}

Reader Reader::element (const Key& key) const
{
    // A single id is looked up directly, which spares the backend copy parentOf would make.
    if (key.size() == 1)
        return elementById (key.last());
    auto parent = parentOf (key);
    return Reader (parent.elementById (key.last()));
}

Reader Reader::elementById (uint32_t id) const
{
    return Reader (backend().elementById (id));
}

bool Reader::hasElement (const Key& key) const
{
    auto found = key.size() == 1 ? backend().findElement (key.last()) : parentOf (key).findElement (key.last());
    return found.found && found.type == ElementType::nested;
}

bool Reader::hasProperty (const Key& key) const
{
    auto found = key.size() == 1 ? backend().findElement (key.last()) : parentOf (key).findElement (key.last());
    return found.found &&
           (found.type == ElementType::shortProperty || found.type == ElementType::longProperty);
}

void Reader::readRecordArray (uint32_t id,
                              const std::function<void (size_t, const RecordReader&)>& consumer) const
{
    backend().readRecordArray (id, consumer);
}

juce::MemoryBlock Reader::readBlob (uint32_t id) const
{
    return backend().readBlob (id);
}
} // namespace vorn
