#include "platform/FrameBodyPool.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define GC_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GC_POOL_ASAN 1
#endif
#endif

#ifdef GC_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace gc {
namespace {

#ifdef GC_POOL_ASAN
// Under the address sanitizer every body is fenced: the bytes between bodies and every body
// not handed out are poisoned, so overruns and uses after release are still caught.
constexpr std::size_t kFence = 64;
void poison(void* p, std::size_t n) { ASAN_POISON_MEMORY_REGION(p, n); }
void unpoison(void* p, std::size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
constexpr std::size_t kFence = 0;
void poison(void*, std::size_t) {}
void unpoison(void*, std::size_t) {}
#endif

constexpr std::size_t kChunkBytes = std::size_t(32) << 20;
constexpr std::size_t kPage = 4096;
// Fresh bodies of one size in a chunk before the next chunk is prepared.
constexpr std::uint32_t kRunToPrepare = 4;
// Threads faulting prepared chunks in, and what one faults in between two looks at the pool.
constexpr int kHelpers = 2;
constexpr std::size_t kHelperStep = std::size_t(2) << 20;

std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

struct Chunk {
    std::uint8_t* base = nullptr;
    std::size_t mapped = 0;
    std::size_t bodyBytes = 0;
    std::size_t slot = 0;
    std::uint32_t capacity = 0;
    std::uint32_t used = 0; // slots from the front handed out at least once since the chunk was empty
    std::uint32_t live = 0;
    std::vector<std::uint32_t> freed;
    std::size_t prepared = 0; // bytes from the base handed to the helpers
    int helpersOn = 0;        // helpers faulting pages of it in now
    bool empty = false;       // every body released (kept for the next ones)
    bool unmapWhenDone = false; // dropped while the helper was faulting it in

    bool hasRoom() const { return !unmapWhenDone && (!freed.empty() || used < capacity); }
};

class Pool {
public:
    std::uint8_t* allocate(std::size_t bytes)
    {
        std::unique_lock lock(m_mutex);
        Chunk* c = bestChunk(bytes, nullptr);
        if (!c)
            c = recycledChunk(bytes);
        if (!c) {
            c = newChunk(bytes);
            if (!c) {
                lock.unlock();
                return heapBody(bytes);
            }
        }
        leaveEmpty(c);
        std::uint32_t index = 0;
        const bool fresh = c->freed.empty();
        if (fresh) {
            index = c->used++;
        } else {
            index = c->freed.back();
            c->freed.pop_back();
        }
        ++c->live;
        std::uint8_t* body = c->base + c->slot * index;
        unpoison(body, bytes);
        // A run of fresh bodies of one size: the next chunk for this size is made ready,
        // unless there is room for it elsewhere (a fresh mapping is faulted in by the helpers).
        if (fresh && m_helperWorks && c->used == std::min<std::uint32_t>(kRunToPrepare, c->capacity)
            && !bestChunk(bytes, c) && !recycledChunk(bytes))
            if (Chunk* next = newChunk(bytes))
                queue(next);
        return body;
    }

    void release(std::uint8_t* body, std::size_t bytes)
    {
        std::unique_lock lock(m_mutex);
        auto it = m_chunks.upper_bound(reinterpret_cast<std::uintptr_t>(body));
        if (it == m_chunks.begin()) {
            lock.unlock();
            std::free(body);
            return;
        }
        --it;
        Chunk* c = it->second;
        if (body >= c->base + c->mapped) {
            lock.unlock();
            std::free(body);
            return;
        }
        poison(body, bytes);
        c->freed.push_back(std::uint32_t(std::size_t(body - c->base) / c->slot));
        if (--c->live > 0)
            return;
        // Empty: kept (its pages stay in) for the next bodies, up to kKeptEmptyBytes in all;
        // beyond that the chunks emptied longest ago go.
        c->freed.clear();
        c->used = 0;
        c->empty = true;
        m_empty.push_back(c);
        m_emptyBytes += c->mapped;
        while (m_emptyBytes > kKeptEmptyBytes && !m_empty.empty())
            drop(m_empty.front());
    }

    FrameBodyPoolState state()
    {
        std::lock_guard lock(m_mutex);
        FrameBodyPoolState s;
        for (const auto& [at, ch] : m_chunks) {
            ++s.chunks;
            s.mappedBytes += ch->mapped;
            s.liveBodies += ch->live;
        }
        return s;
    }

    void waitIdle()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_jobs.empty() && m_helpersBusy == 0; });
    }

private:
    // Under the lock: the chunk to take a body of this size from (not other), or null. A
    // freed body first (its pages are in), then the fullest chunk in use, then an emptied
    // one, and a chunk made ahead last.
    Chunk* bestChunk(std::size_t bytes, const Chunk* other) const
    {
        Chunk* best = nullptr;
        int bestRank = -1;
        for (const auto& [at, ch] : m_chunks) {
            if (ch == other || ch->bodyBytes != bytes || !ch->hasRoom())
                continue;
            const int rank = !ch->freed.empty() ? 3 : ch->used > 0 ? 2 : ch->empty ? 1 : 0;
            if (rank > bestRank || (rank == 2 && bestRank == 2 && ch->used > best->used)) {
                best = ch;
                bestRank = rank;
            }
        }
        return best;
    }

    // Under the lock: the chunk emptied most recently that holds a body of this size, laid
    // out again for it; null when there is none.
    Chunk* recycledChunk(std::size_t bytes)
    {
        const std::size_t slot = roundUp(bytes, 64) + kFence;
        for (auto it = m_empty.rbegin(); it != m_empty.rend(); ++it) {
            Chunk* c = *it;
            if (c->mapped < slot || c->unmapWhenDone)
                continue;
            c->bodyBytes = bytes;
            c->slot = slot;
            c->capacity = std::uint32_t(c->mapped / slot);
            c->used = 0;
            c->freed.clear();
            return c;
        }
        return nullptr;
    }

    // Under the lock: the chunk takes bodies again.
    void leaveEmpty(Chunk* c)
    {
        if (!c->empty)
            return;
        c->empty = false;
        m_empty.erase(std::find(m_empty.begin(), m_empty.end(), c));
        m_emptyBytes -= c->mapped;
    }

    static std::uint8_t* heapBody(std::size_t bytes)
    {
        auto* p = static_cast<std::uint8_t*>(std::malloc(bytes));
        if (!p)
            throw std::bad_alloc();
        return p;
    }

    // Under the lock. Null when the system gives no mapping.
    Chunk* newChunk(std::size_t bytes)
    {
        const std::size_t slot = roundUp(bytes, 64) + kFence;
        const std::size_t n = std::max<std::size_t>(1, kChunkBytes / slot);
        const std::size_t mapped = roundUp(n * slot, kPage);
        void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return nullptr;
        auto* c = new (std::nothrow) Chunk;
        if (!c) {
            ::munmap(p, mapped);
            return nullptr;
        }
        c->base = static_cast<std::uint8_t*>(p);
        c->mapped = mapped;
        c->bodyBytes = bytes;
        c->slot = slot;
        c->capacity = std::uint32_t(n);
        poison(c->base, mapped);
        m_chunks[reinterpret_cast<std::uintptr_t>(p)] = c;
        return c;
    }

    // Under the lock: the chunk (holding no body) leaves the pool.
    void drop(Chunk* c)
    {
        leaveEmpty(c);
        m_chunks.erase(reinterpret_cast<std::uintptr_t>(c->base));
        m_jobs.erase(std::remove(m_jobs.begin(), m_jobs.end(), c), m_jobs.end());
        if (c->helpersOn > 0) {
            c->unmapWhenDone = true;
            return;
        }
        unmap(c);
    }

    static void unmap(Chunk* c)
    {
        unpoison(c->base, c->mapped);
        ::munmap(c->base, c->mapped);
        delete c;
    }

    // Under the lock: the helper faults the chunk's pages in.
    void queue(Chunk* c)
    {
        if (!m_helperWorks)
            return;
        m_jobs.push_back(c);
        if (!m_helperStarted) {
            m_helperStarted = true;
            // The pool lives as long as the program; so do its helpers.
            int started = 0;
            try {
                for (; started < kHelpers; ++started)
                    std::thread([this] { helperLoop(); }).detach();
            } catch (const std::system_error&) {
            }
            if (started == 0) {
                m_helperWorks = false;
                m_jobs.clear();
                return;
            }
        }
        m_work.notify_all();
    }

    // The helpers share the queued chunks in steps, front to back.
    void helperLoop()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_work.wait(lock, [this] { return !m_jobs.empty(); });
            Chunk* c = m_jobs.front();
            const std::size_t off = c->prepared;
            const std::size_t n = std::min(kHelperStep, c->mapped - off);
            c->prepared += n;
            if (c->prepared >= c->mapped)
                m_jobs.pop_front();
            ++c->helpersOn;
            ++m_helpersBusy;
            lock.unlock();
            const int r = ::madvise(c->base + off, n, MADV_POPULATE_WRITE);
            const int err = errno;
            lock.lock();
            --m_helpersBusy;
            if (r != 0 && (err == EINVAL || err == EPERM)) {
                // A kernel without it: bodies fault their pages in as they are written.
                m_helperWorks = false;
                m_jobs.clear();
            }
            if (--c->helpersOn == 0 && c->unmapWhenDone)
                unmap(c);
            if (m_jobs.empty() && m_helpersBusy == 0)
                m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_idle;
    std::map<std::uintptr_t, Chunk*> m_chunks; // by base address
    std::deque<Chunk*> m_jobs;
    std::deque<Chunk*> m_empty; // emptied chunks, longest ago first
    std::size_t m_emptyBytes = 0;
    bool m_helperStarted = false;
    bool m_helperWorks = true;
    int m_helpersBusy = 0;
};

Pool& pool()
{
    // Never destroyed: bodies of static frames are released after everything else.
    static Pool* const p = new Pool;
    return *p;
}

} // namespace

std::uint8_t* allocateFrameBody(std::size_t bytes)
{
    if (bytes < kPooledBodyBytes) {
        auto* p = static_cast<std::uint8_t*>(std::malloc(std::max<std::size_t>(bytes, 1)));
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    return pool().allocate(bytes);
}

void releaseFrameBody(std::uint8_t* body, std::size_t bytes) noexcept
{
    if (!body)
        return;
    if (bytes < kPooledBodyBytes) {
        std::free(body);
        return;
    }
    pool().release(body, bytes);
}

FrameBodyPoolState frameBodyPoolState()
{
    return pool().state();
}

void waitForFrameBodyHelper()
{
    pool().waitIdle();
}

} // namespace gc
