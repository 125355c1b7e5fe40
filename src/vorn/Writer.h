#pragma once

#include "vorn/ImmediateWriterBackend.h"
#include "vorn/Key.h"
#include "vorn/SerializationElementIdError.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <variant>
#include <vector>

namespace vorn
{
/** What callers hold to write a document: a handle on one open element that either owns its
    element (and closes it when destroyed) or refers to one owned elsewhere. Values are written by
    key path; the leading ids of a path name nested elements, which are opened and closed around
    each value and continued when the same path is written again with nothing in between.

    The root writer must be destroyed before the output stream's bytes are used. */
class Writer
{
public:
    using Backend = SerializationV2Detail::ImmediateWriterBackend;

    /** Starts a document at the stream's current position and owns its root. */
    explicit Writer (juce::OutputStream& stream);

    /** Owns a backend, closing its element when destroyed. */
    explicit Writer (std::unique_ptr<Backend> owned);

    /** Refers to a backend owned elsewhere; the element stays open when this writer goes. */
    explicit Writer (Backend& referenced) noexcept;

    Writer (Writer&& other) noexcept;
    Writer& operator= (Writer&&) = delete;

    /** Closes an owned element, innermost first. */
    ~Writer();

    /** The element being written; raises std::bad_variant_access for a writer that holds none. */
    Backend& backend() const;

    /** Opens or continues the nested child named by a one-id key and returns a writer that owns it.
        The returned writer starts with nothing to continue. A longer key opens one element per id
        and the returned writer owns all of them. An empty key raises SerializationElementIdError. */
    Writer element (const Key& key);

    /** Opens or continues the nested child with the id. */
    Writer elementById (uint32_t id);

    /** The key-path form of element. */
    Writer elementRecursive (const Key& key) { return element (key); }

    /** Writes one value at the key path. An empty key raises SerializationElementIdError before
        anything is written. */
    template <typename T>
    void writeProperty (const Key& key, const T& value)
    {
        if (key.empty())
            throw SerializationElementIdError();
        writePropertyRecursive (backend(), key, 0, value);
    }

    /** Writes a C string (UTF-8) at the key path. */
    void writeProperty (const Key& key, const char* text) { writeProperty<const char*> (key, text); }

    /** Writes a tuple array with the id from a generator answering (emit, more). */
    template <typename... Ts>
    void writeTupleList (
        uint32_t id,
        SerializationV2Detail::NonDeduced<std::function<std::tuple<bool, bool> (std::tuple<Ts...>&)>>
            generator)
    {
        backend().writeTupleArray<Ts...> (id, std::move (generator));
    }

    /** Writes a tuple array with the id from `count` tuples of a producer. */
    template <typename... Ts>
    void
    writeTupleList (uint32_t id, size_t count,
                    SerializationV2Detail::NonDeduced<std::function<std::tuple<Ts...> (size_t)>> producer)
    {
        backend().writeTupleArray<Ts...> (id, count, std::move (producer));
    }

    /** Writes a record array with the id; the callback writes the fields of record i. */
    void writeRecordArray (uint32_t id, size_t count,
                           const std::function<void (RecordWriter&, size_t)>& writeRecord);

    /** Writes a record array with the id from records encoded whole (see the backend). */
    void writeEncodedRecordArray (uint32_t id, size_t count, size_t recordSize,
                                  const std::function<void (size_t, uint8_t*)>& encode)
    {
        backend().writeEncodedRecordArray (id, count, recordSize, encode);
    }

    /** Writes a blob with the id. */
    void writeBlob (uint32_t id, const juce::MemoryBlock& data);

private:
    template <typename T>
    static void writePropertyRecursive (Backend& element, const Key& key, size_t level, const T& value)
    {
        if (level + 1 == key.size())
        {
            element.writeProperty (key[level], value);
            return;
        }

        auto child = Backend::openElement (element, key[level]);
        writePropertyRecursive (child, key, level + 1, value);
    }

    void release() noexcept;

    // elements opened on the way to the owned one by a key of several ids, outermost first
    std::vector<std::unique_ptr<Backend>> ancestors;
    std::variant<std::monostate, std::unique_ptr<Backend>, Backend*> holder;
};
} // namespace vorn
