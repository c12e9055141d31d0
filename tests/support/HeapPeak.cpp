/*
 * Keeps a running count of live heap bytes, fed by the sanitizer's malloc and free hooks, and the
 * highest value it reached. Constructing a HeapPeak takes the current count as baseline and lowers
 * the shared peak to it; bytes() returns the rise since. From 100 held at the start to 150 at the
 * highest gives 50.
 */
#include "support/HeapPeak.h"

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define GC_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GC_HEAP_HOOKS 1
#endif
#endif

#ifdef GC_HEAP_HOOKS
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
int __sanitizer_get_ownership(const volatile void* p);
}
#endif

namespace gctest {

namespace {

std::atomic<std::int64_t> g_live{0};
std::atomic<std::int64_t> g_peak{0};

#ifdef GC_HEAP_HOOKS
void onMalloc(const volatile void*, std::size_t n)
{
    const std::int64_t live = g_live.fetch_add(std::int64_t(n), std::memory_order_relaxed) + std::int64_t(n);
    std::int64_t peak = g_peak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop also ends when another thread has stored a
    // higher value.
    while (live > peak && !g_peak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
}

void onFree(const volatile void* p)
{
    // Blocks allocated before the hooks were installed are subtracted too, so g_live can go
    // negative; only differences from m_start mean anything.
    if (p && __sanitizer_get_ownership(p))
        g_live.fetch_sub(std::int64_t(__sanitizer_get_allocated_size(p)), std::memory_order_relaxed);
}

bool install()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    return installed;
}
#endif

} // namespace

bool HeapPeak::available()
{
#ifdef GC_HEAP_HOOKS
    return install();
#else
    return false;
#endif
}

HeapPeak::HeapPeak()
{
    available();
    m_start = g_live.load();
    g_peak.store(m_start);
}

std::uint64_t HeapPeak::bytes() const
{
    const std::int64_t d = g_peak.load() - m_start;
    return d > 0 ? std::uint64_t(d) : 0;
}

} // namespace gctest
