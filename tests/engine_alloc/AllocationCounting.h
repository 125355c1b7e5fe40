#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace kestro::test
{
/** What an allocation went through. */
enum class AllocationKind
{
    operatorNew,
    malloc,
    calloc,
    realloc,
};

/** Allocations counted on the threads that counted, by kind. */
struct AllocationCounts
{
    std::array<size_t, 4> byKind{};

    size_t total() const noexcept { return byKind[0] + byKind[1] + byKind[2] + byKind[3]; }
    /** "new 3, malloc 1, calloc 0, realloc 2". */
    std::string describe() const;
};

/** Counts every operator new, malloc, calloc and realloc (and their aligned forms) made on the
    thread that creates it, until it is destroyed. The first few counted allocations keep their
    call stacks. This program replaces the allocation functions for everything linked into it. */
class CountAllocationsOnThisThread
{
public:
    CountAllocationsOnThisThread() noexcept;
    ~CountAllocationsOnThisThread();
    CountAllocationsOnThisThread (const CountAllocationsOnThisThread&) = delete;
    CountAllocationsOnThisThread& operator= (const CountAllocationsOnThisThread&) = delete;
};

/** Everything counted since the last reset, on any thread. */
AllocationCounts countedAllocations() noexcept;
/** Forgets the counts and the kept call stacks. Call while nothing counts. */
void resetAllocationCounts() noexcept;
/** The kept call stacks of the first counted allocations, one frame a line. */
std::string describeCountedAllocations();
} // namespace kestro::test
