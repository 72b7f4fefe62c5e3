/*
 * Tests the world-wide queries, namely sphere and capsule sweeps, a raycast and a sphere overlap,
 * mostly against a row of boxes along +z. Hits are reduced to owner names, so one comparison
 * checks both which colliders were found and in what order. No test here runs a simulation step,
 * so queries must pick up objects just created, moved or put on another layer.
 */
#include "PhysicsFixture.h"

using namespace Engine;

namespace {

std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> names;
    for (const RaycastHit& h : hits) names.push_back(h.collider->Owner().Name());
    return names;
}

}  // namespace

class SweepTest : public PhysicsTest {
protected:
    // Along +z: boxes at 5, 10 and 15 (the middle one a dynamic body), a trigger at 7, a box
    // around the start, and one off the path.
    void SetUp() override {
        PhysicsTest::SetUp();
        // Far is made before Near so that creation order differs from path order and unsorted hits
        // would fail. It also makes Near root 1, which a later test looks up by index.
        Object("Far", {0, 0, 15})->AddComponent<BoxCollider>();
        Object("Near", {0, 0, 5})->AddComponent<BoxCollider>();
        Box("Middle", {0, 0, 10})->SetUseGravity(false);
        auto* trigger = Object("Trigger", {0, 0, 7})->AddComponent<BoxCollider>();
        trigger->SetTrigger(true);
        // Sweeps from the origin begin inside this box, and the expected lists leave it out.
        Object("Start", {0, 0, 0})->AddComponent<BoxCollider>();
        Object("Aside", {5, 0, 10})->AddComponent<BoxCollider>();
    }
};

TEST_F(SweepTest, SphereSweepReportsEverySolidAlongThePathInOrder) {
    const auto hits = Physics::SphereCastAll({0, 0, 0}, 0.25f, {0, 0, 1}, 1000.0f);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"Near", "Middle", "Far"}));
    ASSERT_EQ(hits.size(), 3u);
    // Distance is how far the sphere's centre travels: 5 - 0.5 - 0.25 = 4.25 for Near. The contact
    // point lies one radius further on, at 4.5. Middle needs 9.25, so the limit of 9 below leaves
    // only Near.
    const float expected[] = {5.0f - 0.5f - 0.25f, 10.0f - 0.5f - 0.25f, 15.0f - 0.5f - 0.25f};
    for (std::size_t i = 0; i < hits.size(); ++i) {
        EXPECT_NEAR(hits[i].distance, expected[i], 1e-3f);
        EXPECT_NEAR(hits[i].normal.z, -1.0f, 1e-3f);
        EXPECT_NEAR(hits[i].point.z, expected[i] + 0.25f, 1e-2f);
    }
    // Limited distance.
    EXPECT_EQ(Names(Physics::SphereCastAll({0, 0, 0}, 0.25f, {0, 0, 1}, 9.0f)), std::vector<std::string>{"Near"});
}

TEST_F(SweepTest, CapsuleSweepFindsTheSameAndBreaksTiesById) {
    // Two equal boxes side by side at the same distance, made in a known order.
    Object("TieB", {-3, 0, 20})->AddComponent<BoxCollider>();
    // Made after TieB, so sorting ties by name would give the wrong order.
    Object("TieA", {3, 0, 20})->AddComponent<BoxCollider>();
    // The capsule lies across the path from x = -3 to 3, wide enough to meet both tie boxes but
    // not Aside, which begins at 4.5.
    const auto hits = Physics::CapsuleCastAll({-3, 0, 0}, {3, 0, 0}, 0.02f, {0, 0, 1}, 1000.0f);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"Near", "Middle", "Far", "TieB", "TieA"}));
}

TEST_F(SweepTest, LayersAndMovesAreSeenByTheNextQuery) {
    auto* near = World::GameScene().GetRoot(1)->GetComponent<Collider>();
    ASSERT_EQ(near->Owner().Name(), "Near");
    near->SetLayer(3);
    // The mask has every bit set except 3, the layer Near was just given.
    EXPECT_EQ(Names(Physics::SphereCastAll({0, 0, 0}, 0.25f, {0, 0, 1}, 1000.0f, ~(1u << 3))),
              (std::vector<std::string>{"Middle", "Far"}));
    near->Owner().GetTransform().SetPosition({0, 0, 20});
    EXPECT_EQ(Names(Physics::SphereCastAll({0, 0, 0}, 0.25f, {0, 0, 1}, 1000.0f)),
              (std::vector<std::string>{"Middle", "Far", "Near"}));
    RaycastHit hit;
    // Starts just past the Start box, whose face is at z = 0.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0.6f}, {0, 0, 1}, 1000.0f, hit));
    EXPECT_EQ(hit.collider->Owner().Name(), "Middle");  // the trigger is not seen
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 10}, 0.6f).size(), 1u);
}

TEST_F(PhysicsTest, SweepsNameEachColliderOfACompoundBody) {
    // One body made of two boxes 4 m apart along the sweep.
    auto* root = Object("Body", {0, 0, 5});
    root->AddComponent<BoxCollider>();
    // Has no Rigidbody of its own, so its collider belongs to the body on the root.
    Object("Back", {0, 0, 9}, root)->AddComponent<BoxCollider>();
    root->AddComponent<Rigidbody>()->SetUseGravity(false);
    const auto hits = Physics::SphereCastAll({0, 0, 0}, 0.25f, {0, 0, 1}, 100.0f);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"Body", "Back"}));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NEAR(hits[1].distance, 9.0f - 0.5f - 0.25f, 1e-3f);
    EXPECT_EQ(hits[1].collider->AttachedRigidbody(), root->GetComponent<Rigidbody>());
}
