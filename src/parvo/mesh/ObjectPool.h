#pragma once
// Block storage for a model's elements: objects are constructed in place in large blocks and never
// move, so the half-edge structure can link them by pointer, and a model of n elements costs a
// handful of allocations instead of n. Elements are released together with the pool.

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace Parvo {

template <class T>
class ObjectPool {
    static_assert(std::is_trivially_destructible_v<T>, "pooled elements are dropped without destructors");

public:
    ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    template <class... Args>
    T* New(Args&&... args) {
        if (used == capacity) Grow(capacity == 0 ? 64 : capacity * 2);
        void* slot = &blocks.back()[used++];
        ++count;
        return ::new (slot) T(std::forward<Args>(args)...);
    }

    // The next block holds at least this many elements (an exact first block for a known size).
    void Reserve(std::size_t elements) {
        if (capacity - used < elements) Grow(elements);
    }

    void Clear() {
        blocks.clear();
        used = capacity = count = 0;
    }

    std::size_t Count() const { return count; }

private:
    struct Storage {
        alignas(T) std::byte bytes[sizeof(T)];
    };

    void Grow(std::size_t elements) {
        elements = elements < 16 ? 16 : elements;
        blocks.push_back(std::make_unique_for_overwrite<Storage[]>(elements));
        used = 0;
        capacity = elements;
    }

    std::vector<std::unique_ptr<Storage[]>> blocks;
    std::size_t used = 0;
    std::size_t capacity = 0;
    std::size_t count = 0;
};

}  // namespace Parvo
