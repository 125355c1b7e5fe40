// Replaces pthread_mutex_lock for the whole test program, so that the mutexes a chosen thread asks
// for with a blocking lock (the framework's locks, std::mutex) can be recorded. Trying a lock is not
// recorded: a thread that only tries never waits.
#include "LockCounting.h"

#include <atomic>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>

namespace
{
constexpr int maxMutexes = 64;
constexpr int maxFrames = 16;

struct Record
{
    std::atomic<const void*> address{nullptr};
    std::atomic<size_t> times{0};
    int frames = 0;
    void* stack[maxFrames] = {};
};

thread_local int countingDepth = 0;
thread_local bool insideHook = false;
Record records[maxMutexes];

void note (const void* mutex) noexcept
{
    if (countingDepth == 0 || insideHook)
        return;
    insideHook = true;
    for (auto& r : records)
    {
        const void* expected = nullptr;
        if (r.address.compare_exchange_strong (expected, mutex))
        {
            r.frames = backtrace (r.stack, maxFrames);
            r.times = 1;
            break;
        }
        if (expected == mutex)
        {
            ++r.times;
            break;
        }
    }
    insideHook = false;
}

std::string describeStack (void* const* stack, int frames)
{
    std::string text;
    char** symbols = backtrace_symbols (stack, frames);
    for (int i = 2; i < frames && symbols != nullptr; ++i) // leave out the hook and the wrapper
    {
        std::string line = symbols[i];
        const auto open = line.find ('('), plus = line.find ('+', open);
        if (open != std::string::npos && plus != std::string::npos)
        {
            int status = 0;
            char* name = abi::__cxa_demangle (line.substr (open + 1, plus - open - 1).c_str(), nullptr,
                                              nullptr, &status);
            if (status == 0 && name != nullptr)
                line = name;
            std::free (name);
        }
        text += "    " + line + "\n";
    }
    std::free (symbols);
    return text;
}
} // namespace

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    // Looked up at the first call, without a guarded static (whose guard could lock).
    using Fn = int (*) (pthread_mutex_t*);
    static std::atomic<Fn> real{nullptr};
    auto fn = real.load (std::memory_order_acquire);
    if (fn == nullptr)
    {
        fn = reinterpret_cast<Fn> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        real.store (fn, std::memory_order_release);
    }
    note (mutex);
    return fn (mutex);
}

namespace kestro::test
{
CountLocksOnThisThread::CountLocksOnThisThread() noexcept
{
    ++countingDepth;
}

CountLocksOnThisThread::~CountLocksOnThisThread()
{
    --countingDepth;
}

std::vector<LockedMutex> lockedMutexes()
{
    std::vector<LockedMutex> out;
    for (auto& r : records)
        if (const void* address = r.address.load(); address != nullptr)
            out.push_back ({address, r.times.load(), describeStack (r.stack, r.frames)});
    return out;
}

void resetLockedMutexes() noexcept
{
    for (auto& r : records)
    {
        r.address = nullptr;
        r.times = 0;
        r.frames = 0;
    }
}
} // namespace kestro::test
