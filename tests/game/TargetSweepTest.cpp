// The target search of a throw: which collider each sweep of Main::Fire finds, per
// targetingVersion, with boxes laid out along the rays through the stroke.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/Bullet.h"
#include "game/FixturePart.h"
#include "game/GameFixture.h"

namespace {

// What a box stands for: an enemy part, a part of an optional enemy, or a plain wall.
enum class Kind { Part, OptionalPart, Wall };

struct Box {
    float t;             // where along the stroke its ray passes (0 start, 1 end)
    float distance;      // from the camera along that ray
    float across = 0.0f; // offset at right angles to the stroke and the ray, in blade radii
    Kind kind = Kind::Part;
};

class TargetSweepTest : public GameTest {
protected:
    // The game on a table with this targetingVersion (0: a sphere of the blade's radius; above 0:
    // a thin bar along the stroke).
    void Start(int targetingVersion) {
        StartGame(targetingVersion > 0 ? "Aim" : "Moves");
        for (int i = 0; i < 5; ++i) Frame();
        ASSERT_TRUE(main->CurrentLevel());
        ASSERT_EQ(main->CurrentLevel()->GetSettings().targetingVersion, targetingVersion);
        player = main->CurrentLevel()->GetPlayer();
        camera = main->mainCamera.Get();
        // A stroke above the horizon, where the rays meet nothing of the level.
        p0 = OnRay({240, 1500});
        p1 = OnRay({1040, 1500});
        radius = player->CalcBulletRadiusFromScreenLength(glm::length(Screen(p0) - Screen(p1)) / 1080.0f);
    }
    Engine::Vector3 OnRay(const Engine::Vector2& pixel) const {
        const Engine::Ray ray = camera->ScreenPointToRay(pixel);
        const Engine::Vector3 forward = camera->GetTransform().Forward();
        return ray.origin + ray.direction * (2.0f * camera->NearClipPlane() / glm::dot(ray.direction, forward));
    }
    Engine::Vector3 Screen(const Engine::Vector3& p) const { return camera->WorldToScreenPoint(p); }

    Engine::GameObject* Place(const Box& box) {
        const Engine::Vector3 C = camera->GetTransform().Position();
        const Engine::Vector3 d = glm::normalize(p0 + (p1 - p0) * box.t - C);
        const Engine::Vector3 side = glm::normalize(glm::cross(p1 - p0, d));
        auto* object = Engine::GameObject::Create("Box");
        object->GetTransform().SetPosition(C + d * box.distance + side * (box.across * radius));
        object->GetTransform().SetLocalScale(Engine::Vector3(0.2f));
        object->AddComponent<Engine::BoxCollider>();
        if (box.kind != Kind::Wall) object->AddComponent<FixturePart>()->optional = box.kind == Kind::OptionalPart;
        return object;
    }

    struct Throw {
        IEnemyPart* target = nullptr;
        Engine::Vector3 aim{0.0f};
    };
    // One throw along the stroke; the blade is put away so that later sweeps do not meet it.
    Throw Fire() {
        main->Fire(p0, p1, Screen(p0), Screen(p1));
        auto* blade = dynamic_cast<Bullet*>(player->Bullets().back().Get());
        Throw result{blade->Target(), blade->GetTargetPoint()};
        blade->Owner().SetActive(false);
        return result;
    }
    // The index of the box whose collider holds the throw's aim point, or -1.
    static int Hit(const std::vector<Engine::GameObject*>& boxes, const Throw& thrown) {
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i]->ActiveSelf() && glm::length(thrown.aim - boxes[i]->GetTransform().Position()) < 0.2f)
                return static_cast<int>(i);
        return -1;
    }

    Player* player = nullptr;
    Engine::Camera* camera = nullptr;
    Engine::Vector3 p0{0.0f}, p1{0.0f};
    float radius = 0.0f;
};

TEST_F(TargetSweepTest, SweepsRunFromTheMiddleOutwardAlternatingSides) {
    for (int version : {0, 12}) {
        SCOPED_TRACE(version);
        Start(version);
        const Throw none = Fire();
        EXPECT_EQ(none.target, nullptr);
        // Nothing met: the middle of the stroke's two rays, each carried out to the default distance.
        const Engine::Vector3 C = camera->GetTransform().Position();
        const Engine::Vector3 middle = C + (glm::normalize(p0 - C) + glm::normalize(p1 - C)) * 0.5f * main->defaultTargetDistance;
        EXPECT_LT(glm::length(none.aim - middle), 1e-3f);

        // A part on each of the nine rays; each throw takes the first ray that meets one.
        std::vector<Engine::GameObject*> boxes;
        for (int i = 0; i <= 8; ++i) boxes.push_back(Place({i / 8.0f, 20.0f}));
        std::vector<int> order;
        for (int n = 0; n < 9; ++n) {
            const Throw thrown = Fire();
            const int hit = Hit(boxes, thrown);
            ASSERT_GE(hit, 0) << "throw " << n;
            EXPECT_EQ(thrown.target, boxes[hit]->GetComponent<FixturePart>());
            order.push_back(hit);
            boxes[hit]->SetActive(false);
        }
        EXPECT_EQ(order, (std::vector<int>{4, 5, 3, 6, 2, 7, 1, 8, 0}));
        TearDown();
        SetUp();
    }
}

TEST_F(TargetSweepTest, WhatEachVersionTakes) {
    const struct {
        const char* layout;
        int version;
        std::vector<Box> boxes;
        int aimed;     // the box the aim point lies on (-1: none)
        bool target;   // whether that box became the target
    } cases[] = {
        // Beside the middle ray, within the blade's radius: the sphere finds it, the thin bar
        // passes it and finds the part on the next ray.
        {"beside the middle", 0, {{0.5f, 20.0f, 0.6f}, {0.625f, 20.0f}}, 0, true},
        {"beside the middle", 12, {{0.5f, 20.0f, 0.6f}, {0.625f, 20.0f}}, 1, true},
        // A nearer wall does not hide a part on the same sweep.
        {"wall before a part", 0, {{0.5f, 10.0f, 0.0f, Kind::Wall}, {0.5f, 20.0f}}, 1, true},
        {"wall before a part", 12, {{0.5f, 10.0f, 0.0f, Kind::Wall}, {0.5f, 20.0f}}, 1, true},
        // A wall on an earlier sweep ends the search: the blade flies at the wall, without a target.
        {"wall first", 12, {{0.5f, 20.0f, 0.0f, Kind::Wall}, {0.625f, 20.0f}}, 0, false},
        // A part of an optional enemy counts as a wall, and the nearest of such hits wins.
        {"optional part", 12, {{0.5f, 20.0f, 0.0f, Kind::OptionalPart}, {0.5f, 25.0f, 0.0f, Kind::Wall}}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " v" + std::to_string(c.version));
        Start(c.version);
        std::vector<Engine::GameObject*> boxes;
        for (const Box& box : c.boxes) boxes.push_back(Place(box));
        const Throw thrown = Fire();
        EXPECT_EQ(Hit(boxes, thrown), c.aimed);
        EXPECT_EQ(thrown.target, c.target ? boxes[c.aimed]->GetComponent<FixturePart>() : nullptr);
        TearDown();
        SetUp();
    }
}

}  // namespace
