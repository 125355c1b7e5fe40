/*
 * Replaces the global new and delete operators so tests can count heap allocations. An
 * AllocationCounter notes the thread's running total when created and reports the difference. Both
 * variables are thread-local, so a counter must be used on the thread that created it and does not
 * see other threads.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local std::size_t allocations = 0;
// A depth, not a flag, so counters can be nested.
thread_local int counting = 0;

void* countedAllocate (std::size_t size)
{
    if (counting > 0)
        ++allocations;

    // malloc(0) may return null, which would look like a failure.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size)
{
    return countedAllocate (size);
}

void* operator new[] (std::size_t size)
{
    return countedAllocate (size);
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // Repeats the counting because countedAllocate throws, which would end the program inside a
    // noexcept function.
    if (counting > 0)
        ++allocations;
    return std::malloc (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    if (counting > 0)
        ++allocations;
    return std::malloc (size == 0 ? 1 : size);
}

void operator delete (void* p) noexcept
{
    std::free (p);
}

void operator delete[] (void* p) noexcept
{
    std::free (p);
}

void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}

void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}

namespace kestro::test
{
AllocationCounter::AllocationCounter()
    : start (allocations)
{
    ++counting;
}

AllocationCounter::~AllocationCounter()
{
    --counting;
}

std::size_t AllocationCounter::count() const
{
    return allocations - start;
}
} // namespace kestro::test
