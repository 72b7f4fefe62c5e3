/*
 * Hands out memory in power-of-two size classes and keeps returned blocks in per-thread lists for
 * reuse. Take and Give both pick the list through ClassOf, so a block goes back to the class it
 * came from. No lock is needed because each thread has its own lists; a block given back on
 * another thread joins that thread's cache.
 */
#include "parvo/mesh/BlockCache.h"

#include <bit>
#include <new>
#include <vector>

namespace Parvo {

namespace {

constexpr int kSmallestClass = 12;  // 4 KiB
constexpr int kClasses = 20;        // up to 2 GiB
constexpr std::size_t kMaxCachedBytes = std::size_t{16} << 20;

// Set once the thread's cache is gone: models destroyed later (statics at exit) free directly.
thread_local bool cacheGone = false;

struct Cache {
    std::vector<BlockCache::Block> free[kClasses];
    std::size_t cachedBytes = 0;

    ~Cache() {
        for (auto& list : free) {
            for (const BlockCache::Block& b : list) ::operator delete(b.data);
        }
        cacheGone = true;
    }
};

Cache* ThreadCache() {
    // Tested before `cache` is reached, since using a thread_local after its destructor has run is
    // undefined.
    if (cacheGone) return nullptr;
    thread_local Cache cache;
    return &cache;
}

int ClassOf(std::size_t bytes) {
    // Rounds up: 4096 bytes or fewer give class 0, 4097 to 8192 give class 1. The minus one keeps
    // an exact power of two in its own class.
    const int bits = std::bit_width(bytes <= (std::size_t{1} << kSmallestClass) ? (std::size_t{1} << kSmallestClass) - 1
                                                                                  : bytes - 1);
    return bits - kSmallestClass;
}

}  // namespace

BlockCache::Block BlockCache::Take(std::size_t minBytes) {
    const int c = ClassOf(minBytes);
    if (c >= kClasses) return {static_cast<std::byte*>(::operator new(minBytes)), minBytes};
    Cache* cache = ThreadCache();
    if (cache && !cache->free[c].empty()) {
        const Block b = cache->free[c].back();
        cache->free[c].pop_back();
        cache->cachedBytes -= b.bytes;
        return b;
    }
    const std::size_t bytes = std::size_t{1} << (c + kSmallestClass);
    return {static_cast<std::byte*>(::operator new(bytes)), bytes};
}

void BlockCache::Give(Block block) {
    if (!block.data) return;
    const int c = ClassOf(block.bytes);
    Cache* cache = ThreadCache();
    // Blocks too large for a class were allocated at their exact size, so they fail this test and
    // are freed.
    const bool exact = c < kClasses && block.bytes == (std::size_t{1} << (c + kSmallestClass));
    // A 32 MiB block exceeds the 16 MiB limit by itself, so it is never kept.
    if (!cache || !exact || cache->cachedBytes + block.bytes > kMaxCachedBytes) {
        ::operator delete(block.data);
        return;
    }
    cache->free[c].push_back(block);
    cache->cachedBytes += block.bytes;
}

}  // namespace Parvo
