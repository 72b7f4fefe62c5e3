#pragma once
// Block storage for a model's elements: objects are constructed in place in large blocks and never
// move, so the half-edge structure can link them by pointer, and a model of n elements costs a
// handful of allocations instead of n. Elements are released together with the pool, and the
// blocks go back to the thread's block cache for the next model.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "parvo/mesh/BlockCache.h"

namespace Parvo {

template <class T>
class ObjectPool {
    static_assert(std::is_trivially_destructible_v<T>, "pooled elements are dropped without destructors");

public:
    ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    ~ObjectPool() { Clear(); }

    template <class... Args>
    T* New(Args&&... args) {
        if (next == end) Grow(NextBlockElements());
        ++count;
        return ::new (next++) T(std::forward<Args>(args)...);
    }

    // Room for `n` consecutive elements, which the caller constructs in place.
    T* NewRun(std::size_t n) {
        // Compared in bytes: the element count of the free part would cost a division.
        if (static_cast<std::size_t>(reinterpret_cast<char*>(end) - reinterpret_cast<char*>(next)) < n * sizeof(T)) {
            Grow(std::max(n, NextBlockElements()));
        }
        T* run = next;
        next += n;
        count += n;
        return run;
    }

    // The next block holds at least this many elements (an exact first block for a known size).
    void Reserve(std::size_t elements) {
        if (static_cast<std::size_t>(end - next) < elements) Grow(elements);
    }

    void Clear() {
        for (const BlockCache::Block& b : blocks) BlockCache::Give(b);
        blocks.clear();
        next = end = nullptr;
        blockElements = count = 0;
    }

    std::size_t Count() const { return count; }

private:
    static_assert(alignof(T) <= alignof(std::max_align_t), "blocks are aligned for ordinary types only");

    // Blocks double in size as the pool grows.
    std::size_t NextBlockElements() const { return blockElements == 0 ? 64 : blockElements * 2; }

    void Grow(std::size_t elements) {
        elements = elements < 16 ? 16 : elements;
        const BlockCache::Block block = BlockCache::Take(elements * sizeof(T));
        blocks.push_back(block);
        blockElements = block.bytes / sizeof(T);
        next = reinterpret_cast<T*>(block.data);
        end = next + blockElements;
    }

    // The free part of the current block.
    T* next = nullptr;
    T* end = nullptr;
    std::vector<BlockCache::Block> blocks;
    std::size_t blockElements = 0;
    std::size_t count = 0;
};

}  // namespace Parvo
