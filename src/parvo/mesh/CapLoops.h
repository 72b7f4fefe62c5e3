#pragma once
// The loops a piece's caps are built from. A trace around an opening follows the faces around
// each corner, so two openings that touch at one point come out as one walk through that point
// twice; the caps need simple loops. And where one opening lies inside another (a ring cut along
// itself) the inner one is a hole in the outer one's cap, not a cap of its own.

#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "parvo/mesh/Vertex.h"

namespace Parvo {

using CapLoop = std::vector<Vertex*>;

// Appends the simple loops of the closed walk `walk` to `loops`: the walk is cut at every position
// it visits twice. A walk that visits no position twice is appended as it is.
void SplitAtRepeatedPositions(std::span<Vertex* const> walk, std::vector<CapLoop>& loops);

// Outlines wind counter-clockwise about `normal`, holes clockwise. Joins each hole into the
// smallest outline around it by a bridge from its corner farthest along one axis of the plane
// to the nearest outline corner the bridge can reach without crossing a side, so that outline
// and its holes become one ring (which visits the bridge's two ends twice). A hole that no
// outline holds is left as it is.
void BridgeHoles(std::vector<CapLoop>& loops, const Engine::Vector3& normal);

}  // namespace Parvo
