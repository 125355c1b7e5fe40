#pragma once

#include "vorn/ImmediateReaderBackend.h"
#include "vorn/Key.h"
#include "vorn/SerializationElementIdError.h"

#include <juce_core/juce_core.h>

#include <variant>

namespace vorn
{
/** What callers hold to read a document: a view of one element that owns its backend or refers to
    one owned elsewhere. Values are read by key path: an absent value gives its default, but an
    absent or non-nested element on the way to it raises. */
class Reader
{
public:
    using Backend = SerializationV2Detail::ImmediateReaderBackend;

    /** Reads and checks the tag and root header at the stream's current position; the reader then
        stands for the root element. Raises SerializationFormatError for anything that is not a
        document. */
    explicit Reader (juce::InputStream& stream);

    /** Owns a copy of a backend. */
    explicit Reader (const Backend& owned);

    /** A reader that refers to a backend owned elsewhere. */
    static Reader referringTo (const Backend& backend);

    /** The element being read; raises std::bad_variant_access for a reader that holds none. */
    const Backend& backend() const;

    /** A reader for the nested element the key names; every id must name a nested child of the
        element before it. */
    Reader element (const Key& key) const;

    /** A reader for the nested child with the id. */
    Reader elementById (uint32_t id) const;

    /** The key-path form of element. */
    Reader elementRecursive (const Key& key) const { return element (key); }

    /** True when the key's last id names a nested child; the ids before it must name nested
        elements (missing: SerializationElementNotFoundError, other type: SerializationElementTypeError). */
    bool hasElement (const Key& key) const;

    /** The key-path form of hasElement. */
    bool hasElementRecursive (const Key& key) const { return hasElement (key); }

    /** True when the key's last id names a short or long property; the ids before it as above. */
    bool hasProperty (const Key& key) const;

    /** Reads the value at the key path, or the default when it is absent or stored otherwise. */
    template <typename T>
    T readProperty (const Key& key, const T& defaultValue) const
    {
        // the element's own view keeps the child list it builds; a copy would build it anew
        if (key.size() == 1)
            return backend().readProperty<T> (key.last(), defaultValue);
        auto parent = parentOf (key);
        return parent.readProperty<T> (key.last(), defaultValue);
    }

    /** Calls the consumer with each tuple of the tuple array with the id. */
    template <typename... Ts>
    void readTupleList (
        uint32_t id,
        SerializationV2Detail::NonDeduced<std::function<void (size_t, std::tuple<Ts...>)>> consumer) const
    {
        backend().readTupleArray<Ts...> (id, std::move (consumer));
    }

    /** Calls the consumer once per record of the record array with the id. */
    void readRecordArray (uint32_t id,
                          const std::function<void (size_t, const RecordReader&)>& consumer) const;

    /** Calls one of the consumers once per record of the record array with the id: records that
        match the fixed layout go to `fixedConsumer` as bytes when they can be read in place. */
    void readRecordArray (uint32_t id, const FixedRecordView& layout,
                          const std::function<void (size_t, const uint8_t*)>& fixedConsumer,
                          const std::function<void (size_t, const RecordReader&)>& consumer) const
    {
        backend().readRecordArray (id, layout, fixedConsumer, consumer);
    }

    /** The bytes of the blob with the id. */
    juce::MemoryBlock readBlob (uint32_t id) const;

private:
    Reader() = default;

    // the element that holds the key's last id, walking the leading ids
    Backend parentOf (const Key& key) const;

    std::variant<std::monostate, Backend, const Backend*> holder;
};
} // namespace vorn
