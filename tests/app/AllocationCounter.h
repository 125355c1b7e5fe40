#pragma once

#include <cstddef>

namespace kestro::test
{
/** Counts the global operator new calls made on this thread while it lives. */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    std::size_t count() const;

private:
    std::size_t start;
};
} // namespace kestro::test
