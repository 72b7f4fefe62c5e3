#include "parvo/mesh/CapLoops.h"

#include <algorithm>
#include <cmath>

namespace Parvo {

void SplitAtRepeatedPositions(std::span<Vertex* const> walk, std::vector<CapLoop>& loops) {
    std::vector<const VertexPosition*> positions;
    positions.reserve(walk.size());
    for (const Vertex* v : walk) positions.push_back(v->VertexPosition());
    std::sort(positions.begin(), positions.end());
    if (std::adjacent_find(positions.begin(), positions.end()) == positions.end()) {
        loops.emplace_back(walk.begin(), walk.end());
        return;
    }
    // Corners wait on a stack; meeting a position on it again closes the loop from its earlier
    // visit, which stays as the corner the walk goes on from.
    CapLoop stack;
    for (Vertex* v : walk) {
        const auto earlier = std::find_if(stack.begin(), stack.end(), [&](const Vertex* w) {
            return w->VertexPosition() == v->VertexPosition();
        });
        if (earlier == stack.end()) {
            stack.push_back(v);
            continue;
        }
        loops.emplace_back(earlier, stack.end());
        stack.erase(earlier + 1, stack.end());
    }
    loops.push_back(std::move(stack));
}


}  // namespace Parvo
