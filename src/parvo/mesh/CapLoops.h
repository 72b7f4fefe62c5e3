#pragma once
// The loops a piece's caps are built from. A trace around an opening follows the faces around
// each corner, so two openings that touch at one point come out as one walk through that point
// twice; the caps need simple loops.

#include <span>
#include <vector>

#include "parvo/mesh/Vertex.h"

namespace Parvo {

using CapLoop = std::vector<Vertex*>;

// Appends the simple loops of the closed walk `walk` to `loops`: the walk is cut at every position
// it visits twice. A walk that visits no position twice is appended as it is.
void SplitAtRepeatedPositions(std::span<Vertex* const> walk, std::vector<CapLoop>& loops);

}  // namespace Parvo
