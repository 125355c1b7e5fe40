// Preloaded into the real program by bench/realprogram/run (LD_PRELOAD): counts, per thread, the
// allocations (malloc, calloc, realloc; operator new comes through malloc) and the mutex waits that
// found the mutex taken, with the time waited. For the threads named in KESTRO_COUNTER_STACKS
// (name prefixes, comma-separated) every allocation also keeps the first return addresses of its
// call stack, as does every thread's allocation among its first events (before it names itself);
// every contended wait of every thread does. The run script resolves them to source
// lines, which tells the program's own code from the framework's and the sound server's.
//
// A snapshot is written on SIGUSR2 and at exit, into KESTRO_COUNTER_OUT.<n> (with /proc/self/maps
// beside it as .<n>.maps): counts since the start, longest waits since the previous snapshot. Nothing
// here allocates through the hooks it counts, and it takes no pthread mutex of its own.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
}

namespace
{
constexpr int maxThreads = 1024;
// The program's start alone leaves thousands of call stacks: room for what comes after it.
constexpr int maxSites = 1 << 16;
// A full table is not searched to its end on every allocation.
constexpr int maxProbes = 512;
constexpr int stackDepth = 16;
constexpr int nameBytes = 16;
// The hooks themselves and the allocator or mutex entry.
constexpr int framesSkipped = 2;

struct ThreadRecord
{
    std::atomic<int> tid{0};
    char name[nameBytes]{};
    std::atomic<uint64_t> allocations{0};
    std::atomic<uint64_t> contendedWaits{0};
    std::atomic<uint64_t> waitNs{0};
    std::atomic<uint64_t> longestWaitNs{0};
    std::atomic<uint64_t> waitsOver50us{0};
    std::atomic<uint64_t> waitsOver100us{0};
};

enum class SiteKind : uint8_t
{
    allocation,
    wait
};

struct Site
{
    std::atomic<uint64_t> key{0}; // 0: free
    SiteKind kind = SiteKind::allocation;
    int thread = 0;
    int depth = 0;
    void* frames[stackDepth]{};
    std::atomic<uint64_t> count{0};
    std::atomic<uint64_t> longestNs{0};
};

ThreadRecord threads[maxThreads];
Site sites[maxSites];
std::atomic<int> nextThread{0};
std::atomic<bool> ready{false};
std::atomic<bool> snapshotWanted{false};
std::atomic<int> snapshotNumber{0};
// A site whose frames are being written; no hash takes this value or 0.
constexpr uint64_t siteBeingFilled = ~0ull;
char outputBase[512]{};
char stackNames[256]{};

int (*realLock) (pthread_mutex_t*) = nullptr;
int (*realTryLock) (pthread_mutex_t*) = nullptr;

thread_local __attribute__ ((tls_model ("initial-exec"))) int threadIndex = -1;
thread_local __attribute__ ((tls_model ("initial-exec"))) bool inHook = false;
thread_local __attribute__ ((tls_model ("initial-exec"))) bool keepsStacks = false;
thread_local __attribute__ ((tls_model ("initial-exec"))) uint32_t eventsSinceNameCheck = 0;
thread_local __attribute__ ((tls_model ("initial-exec"))) uint32_t eventsSoFar = 0;
// A new thread carries its creator's name until it names itself, and its first events (the device
// thread's set-up) come before that: they are watched one by one, with their stacks.
constexpr uint32_t earlyEvents = 256;

uint64_t nowNs() noexcept
{
    timespec ts{};
    clock_gettime (CLOCK_MONOTONIC, &ts);
    return (uint64_t) ts.tv_sec * 1000000000ull + (uint64_t) ts.tv_nsec;
}

void raiseTo (std::atomic<uint64_t>& value, uint64_t candidate) noexcept
{
    auto old = value.load (std::memory_order_relaxed);
    while (candidate > old && !value.compare_exchange_weak (old, candidate, std::memory_order_relaxed))
    {
    }
}

bool nameMatchesStackList (const char* name) noexcept
{
    const char* p = stackNames;
    while (*p != '\0')
    {
        const char* end = std::strchr (p, ',');
        const size_t length = end != nullptr ? (size_t) (end - p) : std::strlen (p);
        if (length > 0 && std::strncmp (name, p, length) == 0)
            return true;
        if (end == nullptr)
            break;
        p = end + 1;
    }
    return false;
}

void refreshName (ThreadRecord& record) noexcept
{
    char name[nameBytes]{};
    if (prctl (PR_GET_NAME, name, 0, 0, 0) != 0)
        return;
    std::memcpy (record.name, name, nameBytes);
    keepsStacks = eventsSoFar < earlyEvents || nameMatchesStackList (name);
}

ThreadRecord* current() noexcept
{
    if (threadIndex < 0)
    {
        const int index = nextThread.fetch_add (1, std::memory_order_relaxed);
        threadIndex = index < maxThreads ? index : maxThreads - 1;
        threads[threadIndex].tid.store ((int) syscall (SYS_gettid), std::memory_order_relaxed);
        refreshName (threads[threadIndex]);
    }
    auto& record = threads[threadIndex];
    // Threads are named after they start: look again at each early event, then now and then.
    const bool early = eventsSoFar < earlyEvents;
    if (early)
        ++eventsSoFar;
    if (++eventsSinceNameCheck >= 256 || early)
    {
        eventsSinceNameCheck = 0;
        refreshName (record);
    }
    return &record;
}

uint64_t hashFrames (SiteKind kind, int thread, void* const* frames, int depth) noexcept
{
    uint64_t h = 1469598103934665603ull ^ (uint64_t) kind ^ ((uint64_t) thread << 8);
    for (int i = 0; i < depth; ++i)
    {
        h ^= (uint64_t) (uintptr_t) frames[i];
        h *= 1099511628211ull;
    }
    return h == 0 || h == siteBeingFilled ? 1 : h;
}

void recordSite (SiteKind kind, uint64_t waitedNs) noexcept
{
    void* frames[stackDepth + framesSkipped];
    const int got = backtrace (frames, stackDepth + framesSkipped);
    const int depth = got > framesSkipped ? got - framesSkipped : 0;
    void* const* kept = frames + framesSkipped;
    const uint64_t key = hashFrames (kind, threadIndex, kept, depth);

    // No lock: a real-time thread spinning on one could keep its holder from ever running. Two
    // threads that fill the same site at once may leave it twice; the run script adds them up.
    for (int probe = 0; probe < maxProbes; ++probe)
    {
        auto& site = sites[(key + (uint64_t) probe) % maxSites];
        auto existing = site.key.load (std::memory_order_acquire);
        if (existing == 0 && site.key.compare_exchange_strong (existing, siteBeingFilled))
        {
            site.kind = kind;
            site.thread = threadIndex;
            site.depth = depth;
            std::memcpy (site.frames, kept, sizeof (void*) * (size_t) depth);
            site.key.store (key, std::memory_order_release);
            existing = key;
        }
        if (existing != key)
            continue;
        site.count.fetch_add (1, std::memory_order_relaxed);
        raiseTo (site.longestNs, waitedNs);
        return;
    }
}

void countAllocation() noexcept
{
    if (inHook || !ready.load (std::memory_order_relaxed))
        return;
    inHook = true;
    auto* record = current();
    record->allocations.fetch_add (1, std::memory_order_relaxed);
    if (keepsStacks)
        recordSite (SiteKind::allocation, 0);
    inHook = false;
}

//==============================================================================
// Snapshots, written by a thread of this library.

void writeAll (int fd, const char* text, size_t length) noexcept
{
    while (length > 0)
    {
        const auto written = ::write (fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= (size_t) written;
    }
}

void copyFile (const char* from, const char* to) noexcept
{
    const int in = ::open (from, O_RDONLY | O_CLOEXEC);
    const int out = ::open (to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    char buffer[8192];
    for (ssize_t n; in >= 0 && out >= 0 && (n = ::read (in, buffer, sizeof buffer)) > 0;)
        writeAll (out, buffer, (size_t) n);
    if (in >= 0)
        ::close (in);
    if (out >= 0)
        ::close (out);
}

void writeSnapshot() noexcept
{
    if (outputBase[0] == '\0')
        return;
    const int number = snapshotNumber.fetch_add (1);
    char path[600];
    std::snprintf (path, sizeof path, "%s.%d", outputBase, number);
    const int fd = ::open (path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;

    char line[1024];
    const int count = std::min (nextThread.load(), maxThreads);
    for (int i = 0; i < count; ++i)
    {
        auto& t = threads[i];
        char name[nameBytes + 1]{};
        std::memcpy (name, t.name, nameBytes);
        for (char& c : name)
            if (c == '\t' || c == '\n')
                c = ' ';
        const int n = std::snprintf (
            line, sizeof line, "thread\t%d\t%d\t%s\t%llu\t%llu\t%llu\t%llu\t%llu\t%llu\n", i, t.tid.load(),
            name, (unsigned long long) t.allocations.load(), (unsigned long long) t.contendedWaits.load(),
            (unsigned long long) t.waitNs.load(), (unsigned long long) t.longestWaitNs.exchange (0),
            (unsigned long long) t.waitsOver50us.load(), (unsigned long long) t.waitsOver100us.load());
        writeAll (fd, line, (size_t) n);
    }

    for (auto& site : sites)
    {
        if (const auto key = site.key.load (std::memory_order_acquire); key == 0 || key == siteBeingFilled)
            continue;
        int n = std::snprintf (line, sizeof line, "site\t%s\t%d\t%llu\t%llu",
                               site.kind == SiteKind::allocation ? "alloc" : "wait", site.thread,
                               (unsigned long long) site.count.load(),
                               (unsigned long long) site.longestNs.exchange (0));
        for (int f = 0; f < site.depth && n < (int) sizeof line - 24; ++f)
            n += std::snprintf (line + n, sizeof line - (size_t) n, "\t%p", site.frames[f]);
        n += std::snprintf (line + n, sizeof line - (size_t) n, "\n");
        writeAll (fd, line, (size_t) n);
    }
    ::close (fd);

    std::snprintf (path, sizeof path, "%s.%d.maps", outputBase, number);
    copyFile ("/proc/self/maps", path);
}

void* snapshotThread (void*)
{
    inHook = true; // its own work is not the program's
    prctl (PR_SET_NAME, "kestro-counter", 0, 0, 0);
    for (;;)
    {
        if (snapshotWanted.exchange (false))
            writeSnapshot();
        usleep (20000);
    }
    return nullptr;
}

void onSnapshotSignal (int) noexcept
{
    snapshotWanted.store (true);
}

__attribute__ ((constructor)) void startCounting()
{
    inHook = true;
    realLock = reinterpret_cast<int (*) (pthread_mutex_t*)> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    realTryLock = reinterpret_cast<int (*) (pthread_mutex_t*)> (dlsym (RTLD_NEXT, "pthread_mutex_trylock"));

    if (const char* out = std::getenv ("KESTRO_COUNTER_OUT"))
        std::snprintf (outputBase, sizeof outputBase, "%s", out);
    if (const char* names = std::getenv ("KESTRO_COUNTER_STACKS"))
        std::snprintf (stackNames, sizeof stackNames, "%s", names);

    // The first unwinding loads its library (and allocates): done here, not inside a hook.
    void* warm[4];
    backtrace (warm, 4);

    struct sigaction action = {};
    action.sa_handler = onSnapshotSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction (SIGUSR2, &action, nullptr);

    pthread_t thread;
    pthread_create (&thread, nullptr, snapshotThread, nullptr);
    pthread_detach (thread);

    inHook = false;
    ready.store (realLock != nullptr && realTryLock != nullptr);
}

__attribute__ ((destructor)) void stopCounting()
{
    inHook = true;
    writeSnapshot();
}
} // namespace

//==============================================================================
extern "C"
{
void* malloc (size_t size)
{
    countAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    countAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, size_t size)
{
    countAllocation();
    return __libc_realloc (pointer, size);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    countAllocation();
    return __libc_memalign (alignment, size);
}

void* memalign (size_t alignment, size_t size)
{
    countAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    countAllocation();
    void* p = __libc_memalign (alignment, size);
    if (p == nullptr)
        return ENOMEM;
    *result = p;
    return 0;
}

int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (inHook || !ready.load (std::memory_order_relaxed))
    {
        if (realLock == nullptr)
            realLock = reinterpret_cast<int (*) (pthread_mutex_t*)> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        return realLock (mutex);
    }

    const int tried = realTryLock (mutex);
    if (tried != EBUSY)
        return tried;

    const auto started = nowNs();
    const int result = realLock (mutex);
    const auto waited = nowNs() - started;

    inHook = true;
    auto* record = current();
    record->contendedWaits.fetch_add (1, std::memory_order_relaxed);
    record->waitNs.fetch_add (waited, std::memory_order_relaxed);
    raiseTo (record->longestWaitNs, waited);
    if (waited > 50000)
        record->waitsOver50us.fetch_add (1, std::memory_order_relaxed);
    if (waited > 100000)
        record->waitsOver100us.fetch_add (1, std::memory_order_relaxed);
    recordSite (SiteKind::wait, waited);
    inHook = false;
    return result;
}
}
