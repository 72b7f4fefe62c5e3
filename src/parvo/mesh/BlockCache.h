#pragma once
// A per-thread cache of the large blocks that model pools are made of. A cut makes two models and
// drops one, many times a second; handing the blocks back and forth through malloc returned them
// to the system and faulted fresh pages in on every cut. Blocks come in power-of-two sizes and at
// most a few megabytes wait in each thread's cache.

#include <cstddef>

namespace Parvo {

class BlockCache {
public:
    struct Block {
        std::byte* data = nullptr;
        std::size_t bytes = 0;
    };

    // A block of at least `minBytes` bytes (suitably aligned for any pooled element).
    static Block Take(std::size_t minBytes);
    // Returns a block from Take, to this thread's cache or to the system when the cache is full.
    static void Give(Block block);
};

}  // namespace Parvo
