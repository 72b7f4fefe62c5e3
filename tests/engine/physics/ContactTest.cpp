#include "PhysicsFixture.h"

using namespace Engine;

TEST_F(PhysicsTest, ContactEntersOnceThenStaysWithNormalsTowardTheReceiver) {
    auto* floor = Floor();
    auto* floorRecorder = floor->Owner().AddComponent<Recorder>();
    auto* box = Box("Box", {0, 0.6f, 0});
    // The collider sits on a child; its body's object hears the notices too.
    auto* boxRecorder = box->Owner().AddComponent<Recorder>();
    box->Owner().GetComponent<Collider>()->SetEnabled(false);
    auto* shell = Object("Shell", {0, 0.6f, 0}, &box->Owner());
    shell->AddComponent<BoxCollider>();
    auto* shellRecorder = shell->AddComponent<Recorder>();
    box->SetVelocity({0, -2, 0});

    Run(120);
    for (const Recorder* r : {floorRecorder, boxRecorder, shellRecorder}) {
        SCOPED_TRACE(r->Owner().Name());
        ASSERT_FALSE(r->entries.empty());
        EXPECT_EQ(r->entries.front().kind, "enter");
        EXPECT_EQ(r->Count("enter"), 1);
        EXPECT_GT(r->Count("stay"), 100);  // a body at rest keeps reporting
        EXPECT_EQ(r->Count("exit"), 0);
    }
    // Normals point toward the receiver: up into the box, down into the floor.
    const Contact& onBox = boxRecorder->entries.front().contact;
    const Contact& onFloor = floorRecorder->entries.front().contact;
    EXPECT_EQ(onBox.collider.Get(), shell->GetComponent<Collider>());
    EXPECT_EQ(onBox.other.Get(), floor);
    EXPECT_FALSE(onBox.OtherHasBody());
    EXPECT_EQ(onFloor.otherBody.Get(), box);
    ASSERT_FALSE(onBox.points.empty());
    for (const Contact::Point& p : onBox.points) {
        EXPECT_GT(p.normal.y, 0.99f);
        EXPECT_NEAR(p.point.y, 0.0f, 0.02f);
    }
    for (const Contact::Point& p : onFloor.points) EXPECT_LT(p.normal.y, -0.99f);
    // Relative velocity is the other side's minus the receiver's: up for the falling box.
    EXPECT_GT(onBox.relativeVelocity.y, 1.9f);
    EXPECT_LT(onFloor.relativeVelocity.y, -1.9f);

    // Lifted off: one exit, then silence.
    box->GetTransform().SetPosition({0, 5, 0});
    box->SetUseGravity(false);
    box->SetVelocity(Vector3(0.0f));
    const std::size_t before = boxRecorder->entries.size();
    Run(3);
    ASSERT_EQ(boxRecorder->entries.size(), before + 1);
    EXPECT_EQ(boxRecorder->entries.back().kind, "exit");
}

TEST_F(PhysicsTest, TransformMovedTriggerEntersStaticColliders) {
    auto* wall = Object("Wall", {0, 0, 5})->AddComponent<BoxCollider>();
    auto* wallRecorder = wall->Owner().AddComponent<Recorder>();
    auto* blade = Object("Blade", {0, 0, 0});
    auto* trigger = blade->AddComponent<SphereCollider>();
    trigger->SetRadius(0.25f);
    trigger->SetTrigger(true);
    auto* bladeRecorder = blade->AddComponent<Recorder>();

    // Moved by its transform only, 0.1 m a step through the 1 m wall.
    for (int i = 0; i < 100; ++i) {
        blade->GetTransform().SetPosition({0, 0, 0.1f * i});
        Physics::Simulate(Step);
    }
    for (const Recorder* r : {bladeRecorder, wallRecorder}) {
        SCOPED_TRACE(r->Owner().Name());
        EXPECT_EQ(r->Count("trigger enter"), 1);
        EXPECT_EQ(r->Count("trigger exit"), 1);
        EXPECT_GE(r->Count("trigger stay"), 10);
        EXPECT_EQ(r->Count("enter"), 0);
    }
    EXPECT_EQ(bladeRecorder->entries.front().other, "Wall");

    // Switched off while inside, then on again: a fresh enter.
    blade->GetTransform().SetPosition({0, 0, 5});
    Physics::Simulate(Step);
    trigger->SetEnabled(false);
    Physics::Simulate(Step);
    const int staysWhileOff = bladeRecorder->Count("trigger stay");
    Physics::Simulate(Step);
    EXPECT_EQ(bladeRecorder->Count("trigger stay"), staysWhileOff);
    trigger->SetEnabled(true);
    Physics::Simulate(Step);
    EXPECT_EQ(bladeRecorder->Count("trigger enter"), 3);
}

TEST_F(PhysicsTest, HandlersMayDestroyAndCreateDuringDelivery) {
    Floor();
    // Two boxes land in the same step; whichever hears first destroys the other.
    auto* a = Box("A", {-2, 0.5f, 0});
    auto* b = Box("B", {2, 0.5f, 0});
    auto* ra = a->Owner().AddComponent<Recorder>();
    auto* rb = b->Owner().AddComponent<Recorder>();
    GameObject* spawned = nullptr;
    ra->onNotice = [&](const Recorder::Entry& e) {
        if (e.kind != "enter") return;
        Destroy(&b->Owner());
        // A new body inside a notice: its pairs start with the next step.
        spawned = &Box("Spawned", {0, 0.5f, 0})->Owner();
        spawned->AddComponent<Recorder>();
    };
    Physics::Simulate(Step);
    ASSERT_EQ(ra->Count("enter"), 1);
    EXPECT_TRUE(rb->entries.empty());  // its notices in the same delivery were dropped
    ASSERT_NE(spawned, nullptr);
    EXPECT_TRUE(spawned->GetComponent<Recorder>()->entries.empty());
    Physics::Simulate(Step);
    EXPECT_EQ(spawned->GetComponent<Recorder>()->Count("enter"), 1);
    World::FreeDestroyed();
    Physics::Simulate(Step);
    EXPECT_EQ(ra->Count("stay"), 2);
}

TEST_F(PhysicsTest, AFailingHandlerIsLoggedAndTheStepGoesOn) {
    LogRecorder log;
    Floor();
    auto* a = Box("A", {0, 0.5f, 0});
    auto* recorder = a->Owner().AddComponent<Recorder>();
    recorder->onNotice = [](const Recorder::Entry&) { throw std::runtime_error("boom"); };
    auto* second = a->Owner().AddComponent<Recorder>();
    Physics::Simulate(Step);
    EXPECT_TRUE(log.Contains(LogType::Exception, "boom"));
    EXPECT_EQ(second->Count("enter"), 1);
}

TEST_F(PhysicsTest, ATriggerRidingABodyFollowsItAndIgnoresIt) {
    Physics::SetGravity(Vector3(0.0f));
    auto* wall = Object("Wall", {0, 0, 5})->AddComponent<BoxCollider>();
    auto* body = Box("Camera", {0, 0, 0}, 1.0f, Vector3(0.2f));
    auto* sensor = Object("Sensor", {0, 0, 0}, &body->Owner());
    auto* sphere = sensor->AddComponent<SphereCollider>();
    sphere->SetRadius(1.0f);
    sphere->SetTrigger(true);
    auto* recorder = body->Owner().AddComponent<Recorder>();  // hears its child trigger too
    body->SetVelocity({0, 0, 4});
    Run(60);  // 2 m: the sphere reaches z = 3, short of the wall's face at 4.5
    EXPECT_TRUE(recorder->entries.empty());  // its own body never counts
    Run(60);  // 4 m: the sphere overlaps the wall, the body (to 4.1) does not touch it
    ASSERT_GT(recorder->Count("trigger enter"), 0);
    EXPECT_EQ(recorder->entries.front().other, "Wall");
    EXPECT_EQ(recorder->Count("enter"), 0);  // the body itself has not reached the wall
    (void)wall;
}

TEST_F(PhysicsTest, LayersSwitchedOffDoNotCollide) {
    auto* floor = Floor();
    floor->SetLayer(1);
    auto* falling = Box("Falling", {-2, 1, 0});
    falling->Owner().GetComponent<Collider>()->SetLayer(2);
    auto* resting = Box("Resting", {2, 1, 0});
    Physics::SetLayerCollision(1, 2, false);
    EXPECT_FALSE(Physics::LayersCollide(2, 1));
    Run(120);
    EXPECT_LT(falling->GetTransform().Position().y, -1.0f);
    EXPECT_NEAR(resting->GetTransform().Position().y, 0.5f, 0.01f);
}
