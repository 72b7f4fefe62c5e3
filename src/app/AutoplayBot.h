#pragma once
// A player made of code: between frames it looks at the level through the game's own queries
// (the nearest enemy's part points, else an obstacle, projected by the game camera) and strokes
// across what it sees with pointer events, the way a finger would: press, a few moves, release;
// every third stroke bends sharply halfway, for the curve gesture. Every other stroke goes at the
// enemy's body (its first part point, the hips), the rest at its other parts (head, legs, arms) in
// turn; a part out of the picture gives way to another of that enemy's parts in view, then to the
// other required enemies'; with none in view it strokes at the edge nearest the nearest enemy.
// It never touches the blade or the player.

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/PointerEvents.h"

class Main;
namespace Engine {
class Camera;
}

class AutoplayBot {
public:
    // The events to send before the next frame (none while it waits).
    std::vector<Engine::PointerEvent> NextFrame(const Main& main);

private:
    // Where the next stroke goes on the screen: none when nothing to throw at is in view.
    std::optional<Engine::Vector2> PickTarget(const Main& main, const Engine::Camera& camera, float width, float height);
    void PlanStroke(const Engine::Vector2& target, float width, float height);

    std::vector<std::vector<Engine::PointerEvent>> plan;  // one entry per coming frame
    int wait = 30;       // frames until the next stroke
    int strokes = 0;
    int obstacleTurn = 0;
    int partTurn = 0;
};

// The part point a stroke aims at: the first of `points` (the body) on even turns, the others in
// turn on odd ones; none when there are no points.
std::optional<Engine::Vector3> PickPartPoint(const std::vector<Engine::Vector3>& points, int turn);
