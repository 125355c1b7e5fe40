// Replaces the allocation functions of the whole test program so that the allocations made on a
// chosen thread can be counted: operator new through its own path, and malloc, calloc and realloc
// (which the framework's buffers use) through glibc's own entry points.
#include "AllocationCounting.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <execinfo.h>
#include <new>
#include <utility>
#include <vector>

// Glibc's own entry points, declared by hand. Going through them keeps the replacements below from
// calling themselves, and keeps an operator new from being counted a second time as a malloc.
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);
}

namespace
{
using kestro::test::AllocationKind;

constexpr int maxKeptStacks = 256;
constexpr int maxFrames = 24;

// One counted allocation with its call stack. The storage is fixed, so recording one needs no
// allocation.
struct KeptStack
{
    AllocationKind kind = AllocationKind::operatorNew;
    int frames = 0;
    void* addresses[maxFrames] = {};
};

// A depth rather than a flag, so counters can be nested on a thread. Each thread has its own,
// which leaves other threads' allocations out.
thread_local int countingDepth = 0;
// Set while an allocation is being recorded, so that one made by the recording itself neither
// counts nor recurses.
thread_local bool insideHook = false;
// Indexed by AllocationKind, so the order here, in byKind and in the printed names must follow the
// enum.
std::atomic<size_t> counts[4];
// Goes on rising after the table is full, so readers must limit it to maxKeptStacks.
std::atomic<int> keptCount{0};
KeptStack kept[maxKeptStacks];

// backtrace() loads the unwinder on its first use, which allocates: do it before anything counts.
const bool unwinderLoaded = []
{
    void* frames[2];
    return backtrace (frames, 2) >= 0;
}();

void noteAllocation (AllocationKind kind) noexcept
{
    if (countingDepth == 0 || insideHook)
        return;

    insideHook = true;
    counts[(int) kind].fetch_add (1, std::memory_order_relaxed);
    // The atomic increment gives each thread a slot of its own. The 256th allocation takes slot
    // 255, the last; the 257th is still counted but keeps no stack.
    const int slot = keptCount.fetch_add (1, std::memory_order_relaxed);
    if (slot < maxKeptStacks)
    {
        kept[slot].kind = kind;
        kept[slot].frames = backtrace (kept[slot].addresses, maxFrames);
    }
    insideHook = false;
}

void* newOrThrow (size_t size)
{
    noteAllocation (AllocationKind::operatorNew);
    // A request for zero bytes becomes one byte, because malloc may answer zero with null, which
    // would look like running out of memory here.
    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// Memory from memalign is released by the ordinary free, so the aligned deletes need no path of
// their own.
void* alignedNewOrThrow (size_t size, std::align_val_t alignment)
{
    noteAllocation (AllocationKind::operatorNew);
    if (auto* p = __libc_memalign ((size_t) alignment, size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

extern "C"
{
void* malloc (size_t size)
{
    noteAllocation (AllocationKind::malloc);
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    noteAllocation (AllocationKind::calloc);
    return __libc_calloc (count, size);
}

void* realloc (void* p, size_t size)
{
    // One call counts once, whether the block grows, shrinks, moves or is new.
    noteAllocation (AllocationKind::realloc);
    return __libc_realloc (p, size);
}

// The aligned C functions have no kind of their own and count as malloc.
void* memalign (size_t alignment, size_t size)
{
    noteAllocation (AllocationKind::malloc);
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    noteAllocation (AllocationKind::malloc);
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    noteAllocation (AllocationKind::malloc);
    auto* p = __libc_memalign (alignment, size);
    // posix_memalign reports failure through its return value, and the caller's pointer is left as
    // it was.
    if (p == nullptr)
        return ENOMEM;
    *result = p;
    return 0;
}

// Releasing is not counted. Since all the replacements allocate from the same glibc heap, this and
// the deletes can share one release function.
void free (void* p)
{
    __libc_free (p);
}
}

void* operator new (size_t size)
{
    return newOrThrow (size);
}
void* operator new[] (size_t size)
{
    return newOrThrow (size);
}
// The nothrow forms return null on failure, where the plain ones throw.
void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation (AllocationKind::operatorNew);
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new[] (size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation (AllocationKind::operatorNew);
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new (size_t size, std::align_val_t alignment)
{
    return alignedNewOrThrow (size, alignment);
}
void* operator new[] (size_t size, std::align_val_t alignment)
{
    return alignedNewOrThrow (size, alignment);
}
void operator delete (void* p) noexcept
{
    __libc_free (p);
}
void operator delete[] (void* p) noexcept
{
    __libc_free (p);
}
// Size and alignment are ignored in these overloads: the heap knows the block from its address.
void operator delete (void* p, size_t) noexcept
{
    __libc_free (p);
}
void operator delete[] (void* p, size_t) noexcept
{
    __libc_free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    __libc_free (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    __libc_free (p);
}
void operator delete (void* p, size_t, std::align_val_t) noexcept
{
    __libc_free (p);
}
void operator delete[] (void* p, size_t, std::align_val_t) noexcept
{
    __libc_free (p);
}

namespace kestro::test
{
std::string AllocationCounts::describe() const
{
    return "new " + std::to_string (byKind[0]) + ", malloc " + std::to_string (byKind[1]) + ", calloc " +
           std::to_string (byKind[2]) + ", realloc " + std::to_string (byKind[3]);
}

// Must be destroyed on the thread that created it, since each thread has its own depth.
CountAllocationsOnThisThread::CountAllocationsOnThisThread() noexcept
{
    ++countingDepth;
}

CountAllocationsOnThisThread::~CountAllocationsOnThisThread()
{
    --countingDepth;
}

// The four values are loaded one by one, so they belong together only when no thread is counting.
AllocationCounts countedAllocations() noexcept
{
    AllocationCounts result;
    for (size_t i = 0; i < result.byKind.size(); ++i)
        result.byKind[i] = counts[i].load (std::memory_order_relaxed);
    return result;
}

void resetAllocationCounts() noexcept
{
    for (auto& c : counts)
        c.store (0, std::memory_order_relaxed);
    // The old stacks stay in the table but are out of reach, and their slots are filled again from
    // 0.
    keptCount.store (0, std::memory_order_relaxed);
}

// Builds strings and a vector, so call it after the counter is gone, or its own allocations are
// counted too.
std::string describeCountedAllocations()
{
    static const char* const kindNames[] = {"operator new", "malloc", "calloc", "realloc"};
    const int n = std::min (keptCount.load(), maxKeptStacks);

    // The same place allocating again and again is told once, with its count.
    std::vector<std::pair<int, int>> distinct; // first index, count
    // Keeps the order of first appearance: stacks A, B, A become {0, 2} and {1, 1}.
    for (int i = 0; i < n; ++i)
    {
        const auto same = [&] (const std::pair<int, int>& d)
        {
            const auto& a = kept[d.first];
            const auto& b = kept[i];
            return a.kind == b.kind && a.frames == b.frames &&
                   std::equal (a.addresses, a.addresses + a.frames, b.addresses);
        };
        const auto found = std::find_if (distinct.begin(), distinct.end(), same);
        if (found != distinct.end())
            ++found->second;
        else
            distinct.push_back ({i, 1});
    }

    std::string text = "the first " + std::to_string (n) + " counted allocations came from:\n";
    for (size_t d = 0; d < distinct.size() && d < 12; ++d)
    {
        const auto& stack = kept[distinct[d].first];
        text += std::to_string (distinct[d].second) + " x " + kindNames[(int) stack.kind] + ":\n";
        // The array and its strings are one malloc block, so a single free releases them. On
        // failure it is null and frames print as "?".
        char** symbols = backtrace_symbols (stack.addresses, stack.frames);
        for (int f = 2; f < stack.frames; ++f) // the hook's own frames first
        {
            std::string frame = symbols != nullptr ? symbols[f] : "?";
            // "binary(mangled+0x12)": demangle the name between the brackets.
            const auto open = frame.find ('(');
            const auto plus = frame.find ('+', open == std::string::npos ? 0 : open);
            // A frame without a name, such as "binary(+0x12)", has the plus right after the
            // bracket and is left as it is.
            if (open != std::string::npos && plus != std::string::npos && plus > open + 1)
            {
                int status = 0;
                const auto mangled = frame.substr (open + 1, plus - open - 1);
                // Returns null for names that are not mangled C++, such as plain C functions, and
                // then the raw line is kept. Otherwise the buffer belongs to the caller.
                if (char* name = abi::__cxa_demangle (mangled.c_str(), nullptr, nullptr, &status))
                {
                    frame = name;
                    std::free (name);
                }
            }
            if (frame.find ("processBlock") != std::string::npos)
                break; // what called the block is the test's
            text += "    " + frame.substr (0, 150) + "\n";
        }
        std::free (symbols);
    }
    return text;
}
} // namespace kestro::test
