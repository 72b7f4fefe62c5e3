// The enemy's life: start from its template (meshes, hit points, controllers' rest pose, radius,
// punch intervals), the hits it takes (shock, waking, death by lost surface or a lethal head,
// reports to the level), falling out of the world, and the ground contacts its land detectors
// report by the level's switches.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/LogRecorder.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "game/EnemyFixture.h"
#include "parvo/mesh/Model.h"

namespace {

using EnemyTest = EnemyWorldTest;

TEST_F(EnemyTest, StartsItsPartsFromTheTemplate) {
    Enemy* enemy = AddEnemy(Engine::Vector3(0, 0, 5));
    ASSERT_TRUE(enemy);
    StartLevel({.hpMultiplier = 2.0f});
    ASSERT_TRUE(enemy->Alive());
    EXPECT_TRUE(enemy->Active());

    EnemyPart& hips = *enemy->hips;
    EXPECT_FLOAT_EQ(hips.Hp(), 2.0f);
    EXPECT_FLOAT_EQ(hips.initialHp, 2.0f);
    ASSERT_TRUE(hips.Model());
    EXPECT_TRUE(hips.Model()->IsClosed(true));
    EXPECT_EQ(hips.meshFilter->SharedMesh(), hips.DynamicMesh());
    EXPECT_EQ(hips.DynamicMesh()->Name(), "DynamicMesh");
    // The hull is the scaled capsule: 0.45 × 0.65 × 0.30 around the hips' centre.
    const Engine::Bounds bounds = hips.collider->Bounds();
    EXPECT_NEAR(bounds.extents.x, 0.225f, 0.015f);
    EXPECT_NEAR(bounds.extents.y, 0.325f, 0.015f);
    EXPECT_NEAR(bounds.extents.z, 0.15f, 0.015f);
    EXPECT_NEAR(hips.WorldCenterOfMass().y, 1.325f, 0.01f);
    EXPECT_FLOAT_EQ(hips.Mass(), 4.0f);

    // The surface measure: the unit model's area times the mesh holder's scale determinant.
    EXPECT_NEAR(hips.InitialSurfaceArea(), hips.Model()->CalcSurfaceArea() * 0.45f * 0.65f * 0.30f, 1e-4f);
    EXPECT_FLOAT_EQ(enemy->InitialSurfaceAreaSum(), enemy->CurrentSurfaceAreaSum());
    EXPECT_GT(enemy->InitialSurfaceAreaSum(), 2.0f * hips.InitialSurfaceArea());

    // The figure is 1.95 m tall around hips at 1.325 m: its feet are the farthest points.
    EXPECT_NEAR(enemy->ApproxRadius(), 1.325f, 0.1f);
    std::vector<Engine::Vector3> points;
    enemy->CollectPartPoints(points);
    ASSERT_EQ(points.size(), 10u);
    EXPECT_NEAR(points[0].y, 1.325f, 0.01f);  // hips first, then the head
    EXPECT_NEAR(points[1].y, 1.8f, 0.01f);
    EXPECT_TRUE(enemy->HasLeg());
}

}  // namespace
