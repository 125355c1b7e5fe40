#pragma once

#include "vorn/Vorn.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace kestro::test
{
/** The children of one nested element of a "zlst" document as raw bytes, so that a test can take a
    stored state apart, leave out or replace elements and put it together again. */
class StateDocument
{
public:
    /** One child: its id, its element type and its whole bytes, header included. */
    struct Child
    {
        uint32_t id = 0;
        uint8_t type = 0;
        juce::MemoryBlock bytes;
    };

    /** The root's children of a whole document ("zlst" and the root header first). */
    static StateDocument fromBlob (const juce::MemoryBlock& blob);
    /** The children of a nested child, given its whole bytes. */
    static StateDocument fromNested (const Child& nested);
    /** The root children that the function writes into a fresh document. */
    static StateDocument written (const std::function<void (vorn::Writer&)>& write);

    /** The whole document: "zlst", the root header and the children. */
    juce::MemoryBlock toBlob() const;
    /** A nested element with the id holding the children. */
    Child toNested (uint32_t id) const;

    std::vector<uint32_t> ids() const;
    bool has (uint32_t id) const;
    const Child& get (uint32_t id) const;
    /** Removes every child with the id. */
    void remove (uint32_t id);
    /** Replaces the first child with the id (the replacement keeps its own id), or appends it. */
    void replace (uint32_t id, const Child& replacement);
    /** Replaces (or appends) the children the function writes. */
    void replaceWith (const std::function<void (vorn::Writer&)>& write);

    std::vector<Child> children;
};
} // namespace kestro::test
