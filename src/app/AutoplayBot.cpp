/*
 * Turns the state of the current level into pointer events, one frame's worth per call. NextFrame
 * first hands out what is left of a planned stroke, then counts down the pause, and only after
 * that asks PickTarget for a screen point and PlanStroke for the next plan. The turn counters live
 * across calls, so successive strokes differ in aim and shape.
 */
#include "app/AutoplayBot.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "game/IEnemy.h"
#include "game/Level.h"
#include "game/Main.h"
#include "game/Unbreakable.h"

namespace {

// A stroke fills ten frames: the press, eight moves and the release.
constexpr int StrokeFrames = 8;
constexpr int PauseFrames = 40;

}  // namespace

// With four points, turns 1, 3, 5 and 7 give indices 1, 2, 3 and 1 again. A single point has to
// return early, since the modulo is by size minus one.
std::optional<Engine::Vector3> PickPartPoint(const std::vector<Engine::Vector3>& points, int turn) {
    if (points.empty()) return std::nullopt;
    if (turn % 2 == 0 || points.size() == 1) return points.front();
    return points[1 + static_cast<std::size_t>(turn / 2) % (points.size() - 1)];
}

std::optional<Engine::Vector2> AutoplayBot::PickTarget(const Main& main, const Engine::Camera& camera, float width,
                                                      float height) {
    const Level* level = main.CurrentLevel();
    if (!level || !level->GetPlayer()) return std::nullopt;
    const auto onScreen = [&](const Engine::Vector3& world) -> std::optional<Engine::Vector2> {
        const Engine::Vector3 p = camera.WorldToScreenPoint(world);
        // A point behind the camera can still project to plausible x and y, so depth is tested as
        // well.
        if (p.z <= 0.0f || p.x < 0.0f || p.y < 0.0f || p.x >= width || p.y >= height) return std::nullopt;
        return Engine::Vector2(p.x, p.y);
    };
    // The nearest enemy first, then the other required ones: a stroke goes at a part in view,
    // the one of this turn when it can be seen.
    float distance = 0.0f;
    // The nearest enemy must stay in front: the edge fallback below aims at the first entry.
    std::vector<const IEnemy*> enemies;
    if (const IEnemy* nearest = level->FindNearestEnemy(distance, level->GetPlayer()->HeadPosition())) {
        enemies.push_back(nearest);
        for (const IEnemy* enemy : level->Enemies())
            if (enemy != nearest && enemy->Active() && !enemy->Optional()) enemies.push_back(enemy);
    }
    // Taken once per pick, so all enemies tried in this call are asked for the same turn.
    const int turn = partTurn++;
    for (const IEnemy* enemy : enemies) {
        std::vector<Engine::Vector3> points;
        enemy->CollectPartPoints(points);
        // The body centre stands in for missing part points, so PickPartPoint gets a non-empty
        // list and its result can be dereferenced.
        if (points.empty()) points.push_back(enemy->CenterBodyPosition());
        if (const auto point = onScreen(*PickPartPoint(points, turn))) return point;
        for (const Engine::Vector3& other : points)
            if (const auto point = onScreen(other)) return point;
    }
    if (!enemies.empty()) {
        // Nothing in view: toward the screen's edge nearest to where the nearest enemy is, as a
        // person throws after a figure knocked out of the picture.
        std::vector<Engine::Vector3> points;
        enemies.front()->CollectPartPoints(points);
        const Engine::Vector3 p =
            camera.WorldToScreenPoint(points.empty() ? enemies.front()->CenterBodyPosition() : points.front());
        if (p.z <= 0.0f) return std::nullopt;
        // On a 540x960 screen a point at (700, -20) becomes (539, 0).
        return Engine::Vector2(std::clamp(p.x, 0.0f, width - 1.0f), std::clamp(p.y, 0.0f, height - 1.0f));
    }
    const auto& obstacles = level->Unbreakables();
    if (obstacles.empty()) return std::nullopt;
    const Unbreakable* obstacle = obstacles[static_cast<std::size_t>(obstacleTurn++) % obstacles.size()];
    return onScreen(obstacle->GetTransform().Position());
}

void AutoplayBot::PlanStroke(const Engine::Vector2& target, float width, float height) {
    using Kind = Engine::PointerEvent::Kind;
    const int id = Engine::PointerEvents::MouseId;
    // On a 540x960 screen this is 189 pixels, 94.5 to either side of the target.
    const float length = 0.35f * std::min(width, height);
    const bool curve = ++strokes % 3 == 0;
    // Across the target from left to right; a curve stroke turns upward at the target.
    const Engine::Vector2 start = target - Engine::Vector2(length * 0.5f, 0.0f);
    const auto clampToScreen = [width, height](Engine::Vector2 p) {
        return Engine::Vector2(std::clamp(p.x, 1.0f, width - 2.0f), std::clamp(p.y, 1.0f, height - 2.0f));
    };
    plan.clear();
    plan.push_back({{Kind::Down, id, clampToScreen(start)}});
    for (int i = 1; i <= StrokeFrames; ++i) {
        const float t = static_cast<float>(i) / StrokeFrames;
        Engine::Vector2 p = start + Engine::Vector2(length * t, 0.0f);
        // Move 4 (t = 0.5) lies on the target; move 5 is 47.25 pixels above it and move 8 the full
        // 189, so the upward leg is twice as long as the one before it.
        if (curve && t > 0.5f) p = target + Engine::Vector2(0.0f, length * (t - 0.5f) * 2.0f);
        plan.push_back({{Kind::Move, id, clampToScreen(p)}});
    }
    // The release repeats the last move's clamped position, so it adds no movement of its own.
    plan.push_back({{Kind::Up, id, plan.back().back().position}});
}

std::vector<Engine::PointerEvent> AutoplayBot::NextFrame(const Main& main) {
    if (!plan.empty()) {
        std::vector<Engine::PointerEvent> events = std::move(plan.front());
        plan.erase(plan.begin());
        return events;
    }
    if (wait > 0) {
        --wait;
        return {};
    }
    // Set before the checks, so a missing camera or target also waits 40 calls before the next
    // try.
    wait = PauseFrames;
    const Engine::Camera* camera = main.mainCamera.Get();
    if (!camera) return {};
    const float width = static_cast<float>(Engine::Screen::Width());
    const float height = static_cast<float>(Engine::Screen::Height());
    const std::optional<Engine::Vector2> target = PickTarget(main, *camera, width, height);
    if (!target) return {};
    PlanStroke(*target, width, height);
    // The plan now has entries, so this inner call returns the press at once and goes no deeper.
    return NextFrame(main);
}
