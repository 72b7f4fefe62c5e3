/*
 * Checks a bounded priority queue by pushing items in mixed order and comparing what comes out
 * with a sorted list. The order comes either from an integer type or from a comparer whose
 * negative result puts its first argument ahead. Pops, the array copy and the enumerator must
 * agree on that order, and the enumerator must hand back all it took. The last tests look at
 * released items and at the assertions for popping from an empty queue and pushing to a full one,
 * which exist in debug builds only.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "parvo/hypercasual/notinventedhere/PriorityQueue.h"

using Parvo::HyperCasual::PriorityQueue;

namespace {

// Takes the queue by reference and leaves it empty, so a test calls it after its other checks on
// the contents.
std::vector<int> PopAll(PriorityQueue<int>& queue) {
    std::vector<int> out;
    while (queue.Count() > 0) out.push_back(queue.Pop());
    return out;
}

}  // namespace

TEST(PriorityQueue, NaturalOrderAscendingAndDescending) {
    const struct {
        int type;
        std::vector<int> popped;
    } cases[] = {
        {0, {1, 1, 3, 4, 5}},
        {1, {5, 4, 3, 1, 1}},
        {7, {5, 4, 3, 1, 1}},
    };
    // Type 0 gives the smallest first; 1 and 7 expect the same descending list, so a nonzero type
    // need not be 1. The repeated 1 must come out twice.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        PriorityQueue<int> queue(8, c.type);
        for (const int x : {5, 1, 4, 1, 3}) queue.Push(x);
        EXPECT_EQ(queue.Peek(), c.popped.front());
        EXPECT_EQ(PopAll(queue), c.popped);
    }
}

TEST(PriorityQueue, ComparerOrdersAndMatchesASortOnRandomRuns) {
    // Longest string first, ties by text: exercises both children at every level of a full heap.
    const auto longestFirst = [](const std::string& x, const std::string& y) {
        if (x.size() != y.size()) return x.size() > y.size() ? -1 : 1;
        return x.compare(y);
    };
    std::mt19937 random(7);
    for (int run = 0; run < 20; ++run) {
        // Sizes run 1, 4, 7 up to 58, and the capacity equals the number of pushes, so each run
        // ends with a full queue.
        const int n = 1 + run * 3;
        PriorityQueue<std::string> queue(n, longestFirst);
        std::vector<std::string> items;
        for (int i = 0; i < n; ++i) {
            // Lengths 0 to 4 over three letters give many duplicates. Equal strings can't be told
            // apart, so neither the heap nor std::sort has to be stable.
            items.push_back(std::string(random() % 5, 'a' + random() % 3));
            queue.Push(items.back());
        }
        std::sort(items.begin(), items.end(), [&](const auto& x, const auto& y) { return longestFirst(x, y) < 0; });
        EXPECT_EQ(queue.ToArray(), items);
        std::vector<std::string> popped;
        while (queue.Count() > 0) popped.push_back(queue.Pop());
        EXPECT_EQ(popped, items);
    }
}

TEST(PriorityQueue, EnumerationYieldsInOrderAndLeavesTheQueueWhole) {
    PriorityQueue<int> queue(4, 0);
    for (const int x : {30, 10, 20}) queue.Push(x);

    std::vector<int> seen;
    for (auto e = queue.GetEnumerator(); e.MoveNext();) seen.push_back(e.Current());
    EXPECT_EQ(seen, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(queue.Count(), 3);

    {
        // The inner scope destroys the enumerator after a single step. The count of 3 behind it
        // shows that the destructor returns the items not yet visited.
        auto e = queue.GetEnumerator();
        ASSERT_TRUE(e.MoveNext());
        EXPECT_EQ(e.Current(), 10);
        EXPECT_EQ(queue.Count(), 1);  // the rest waits in the enumerator
    }
    EXPECT_EQ(queue.Count(), 3);
    EXPECT_EQ(queue.ToArray(), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(PopAll(queue), (std::vector<int>{10, 20, 30}));
}

TEST(PriorityQueue, ContainsClearAndFullCapacity) {
    PriorityQueue<int> queue(3, 0);
    for (const int x : {2, 9, 4}) queue.Push(x);
    EXPECT_TRUE(queue.Contains(9));
    EXPECT_FALSE(queue.Contains(5));
    EXPECT_EQ(queue.Pop(), 2);
    EXPECT_FALSE(queue.Contains(2));  // a popped slot no longer counts
    queue.Push(1);
    EXPECT_EQ(queue.Peek(), 1);
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_FALSE(queue.Contains(4));
}

TEST(PriorityQueue, PoppedSlotsReleaseTheirItems) {
    auto item = std::make_shared<int>(1);
    PriorityQueue<std::shared_ptr<int>> queue(2, [](const auto& x, const auto& y) { return *x - *y; });
    queue.Push(item);
    queue.Push(std::make_shared<int>(2));
    queue.Clear();
    // Only the local pointer may be left; a copy still sitting in a cleared slot would make the
    // count 2.
    EXPECT_EQ(item.use_count(), 1);
}

#ifndef NDEBUG
TEST(PriorityQueueDeathTest, CallerErrorsAssert) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    PriorityQueue<int> queue(1, 0);
    // The statement dies in a child process, so the queue here is still empty and the next push
    // fills its single slot.
    EXPECT_DEATH(queue.Pop(), "empty");
    queue.Push(1);
    EXPECT_DEATH(queue.Push(2), "full");
}
#endif
