#pragma once
// A bounded binary heap kept in one array: slot 0 is the top, the children of slot i are slots
// 2i + 1 and 2i + 2. The capacity is fixed at construction; pushing onto a full queue and popping
// or peeking an empty one are caller errors.

#include <cassert>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace Parvo::HyperCasual {

template <class T>
class PriorityQueue {
public:
    // Negative when x belongs above y, positive when below, zero when they are level.
    using Comparer = std::function<int(const T& x, const T& y)>;

    // Yields the items in priority order. The first step pops every item into a list; each step
    // then pushes its item back before yielding it, and an enumerator that stops early pushes
    // the rest back when it goes away, so the queue always ends up whole. The queue must not be
    // changed while an enumerator runs.
    class Enumerator {
    public:
        explicit Enumerator(PriorityQueue& queue) : queue(&queue) {}
        Enumerator(Enumerator&& other) noexcept
            : queue(std::exchange(other.queue, nullptr)), items(std::move(other.items)),
              next(other.next), started(other.started) {}
        Enumerator(const Enumerator&) = delete;
        Enumerator& operator=(const Enumerator&) = delete;
        Enumerator& operator=(Enumerator&&) = delete;
        ~Enumerator() {
            if (queue == nullptr) return;
            for (; next < items.size(); ++next) queue->Push(std::move(items[next]));
        }

        bool MoveNext() {
            if (!started) {
                started = true;
                items.reserve(queue->Count());
                while (queue->Count() > 0) items.push_back(queue->Pop());
            }
            if (next >= items.size()) return false;
            current = next;
            queue->Push(items[next++]);
            return true;
        }

        const T& Current() const {
            assert(started && current < items.size());
            return items[current];
        }

    private:
        PriorityQueue* queue;
        std::vector<T> items;
        std::size_t next = 0;
        std::size_t current = 0;
        bool started = false;
    };

    PriorityQueue(int maxSize, Comparer comparer) : comparer(std::move(comparer)), heap(Slots(maxSize)) {}
    // Orders by T's operator<: the smallest item on top for type 0, the largest otherwise.
    PriorityQueue(int maxSize, int type) : type(type), heap(Slots(maxSize)) {}

    void Push(T x) {
        assert(size < heap.size() && "PriorityQueue::Push on a full queue");
        std::size_t hole = size++;
        while (hole > 0) {
            const std::size_t parent = (hole - 1) / 2;
            if (Compare(heap[parent], x) <= 0) break;
            heap[hole] = std::move(heap[parent]);
            hole = parent;
        }
        heap[hole] = std::move(x);
    }

    T Pop() {
        assert(size > 0 && "PriorityQueue::Pop on an empty queue");
        --size;
        T top = std::move(heap[0]);
        T last = std::move(heap[size]);
        // The vacated slot lets go of what it held (a shared pointer, say).
        heap[size] = T{};
        std::size_t hole = 0;
        for (std::size_t child = 1; child < size; child = 2 * child + 1) {
            if (child + 1 < size && Compare(heap[child + 1], heap[child]) < 0) ++child;
            if (Compare(heap[child], last) >= 0) break;
            heap[hole] = std::move(heap[child]);
            hole = child;
        }
        if (size > 0) heap[hole] = std::move(last);
        return top;
    }

    const T& Peek() const {
        assert(size > 0 && "PriorityQueue::Peek on an empty queue");
        return heap[0];
    }

    int Count() const { return static_cast<int>(size); }
    int Capacity() const { return static_cast<int>(heap.size()); }

    bool Contains(const T& x) const {
        for (std::size_t i = 0; i < size; ++i) {
            if (heap[i] == x) return true;
        }
        return false;
    }

    void Clear() {
        while (size > 0) Pop();
    }

    Enumerator GetEnumerator() { return Enumerator(*this); }

    std::vector<T> ToArray() {
        std::vector<T> items;
        items.reserve(size);
        for (Enumerator e = GetEnumerator(); e.MoveNext();) items.push_back(e.Current());
        return items;
    }

private:
    static std::size_t Slots(int maxSize) {
        assert(maxSize >= 0);
        return static_cast<std::size_t>(maxSize);
    }

    int Compare(const T& x, const T& y) const {
        if (comparer) return comparer(x, y);
        const T& a = type == 0 ? x : y;
        const T& b = type == 0 ? y : x;
        return a < b ? -1 : (b < a ? 1 : 0);
    }

    Comparer comparer;
    int type = 0;
    std::vector<T> heap;
    std::size_t size = 0;
};

}  // namespace Parvo::HyperCasual
