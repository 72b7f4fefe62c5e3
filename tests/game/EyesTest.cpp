// The eyes: the lid mesh built in code (fixed topology, a closed shell over the closed angle,
// uploaded only when it changes), the lid's blink, shock, sleep and death, and the eyeballs
// turned by their controller through the physics world.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogRecorder.h"
#include "engine/core/Mesh.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshFilter.h"
#include "game/EyeController.h"
#include "game/Eyes.h"

namespace {

using EyeLid = EyeController::EyeLid;

// Index count at division n: two pole fans of 2n triangles, n - 2 bands between rings with 4n
// each, and the two cut sides, which take 4 + 2(n - 2) together. At n = 2 no band is left, so the
// count is 3 × (4 + 0 + 4 + 4) = 36.
int LidIndexCount(int n) { return 3 * (2 * n + (n - 2) * 4 * n + 2 * n + 4 + 2 * (n - 2)); }

// Every directed edge once and its reverse once: a closed, consistently wound surface.
bool ClosedAndConsistent(const std::vector<std::uint16_t>& indices) {
    // The key keeps its direction, so two neighbours wound alike add (a, b) and (b, a), each once.
    // A flipped triangle raises a count to 2, and a hole leaves an edge with no reverse.
    std::map<std::pair<int, int>, int> edges;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) ++edges[{indices[t + k], indices[t + (k + 1) % 3]}];
    for (const auto& [edge, count] : edges) {
        const auto reverse = edges.find({edge.second, edge.first});
        if (count != 1 || reverse == edges.end() || reverse->second != 1) return false;
    }
    return true;
}

// Six times the enclosed volume; positive when the faces wind outward (the way RecalculateNormals
// and the renderer's front faces take them).
float SignedVolume6(const std::vector<Engine::Vector3>& v, const std::vector<std::uint16_t>& indices) {
    // Each term a · (b × c) is six times the signed volume of the tetrahedron from the origin to
    // one face. Faces that touch the lid's centre, which is the origin, add zero, so the sum comes
    // from the spherical part.
    float sum = 0.0f;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
        sum += glm::dot(v[indices[t]], glm::cross(v[indices[t + 1]], v[indices[t + 2]]));
    return sum;
}

float MaxZ(const std::vector<Engine::Vector3>& vertices) {
    float z = -1.0f;
    for (const auto& v : vertices) z = std::max(z, v.z);
    return z;
}

TEST(EyeLid, KeepsOneClosedTopologyForEveryOpening) {
    for (const int n : {2, 3, 32}) {
        SCOPED_TRACE(n);
        EyeLid lid(n, nullptr);
        const std::vector<std::uint16_t> built = lid.Indices();
        EXPECT_EQ(static_cast<int>(built.size()), LidIndexCount(n));
        EXPECT_TRUE(ClosedAndConsistent(built));
        for (const auto& [width, origin] : {std::pair{180.0f, -90.0f}, {0.0f, -90.0f}, {95.0f, -40.0f}}) {
            lid.UpdateMesh(width, origin);
            EXPECT_EQ(lid.Indices(), built);
            ASSERT_EQ(lid.Mesh()->VertexCount(), EyeLid::VertexCount(n));
            EXPECT_EQ(lid.Mesh()->IndexFormat(), Engine::IndexFormat::UInt16);
            EXPECT_EQ(lid.Mesh()->GetTriangles(0).size(), built.size());
            // The edge check can't tell an inside-out shell from a right one, since reversing
            // every face keeps the edges paired; the sign of the volume does.
            EXPECT_GT(SignedVolume6(lid.Vertices(), built), 0.0f);
        }
    }
    // One pole, 31 rings of 65 columns, the other pole and the centre: 1 + 2015 + 1 + 1 = 2018.
    EXPECT_EQ(EyeLid::VertexCount(32), 2018);
    EXPECT_EQ(EyeLid(32, nullptr).Mesh()->Name(), "eyeLidMesh");
    // The largest division still fits 16-bit indices; one more would not.
    EXPECT_LT(EyeLid::VertexCount(EyeLid::MaxMeshDivision), 65536);
    EXPECT_GE(EyeLid::VertexCount(EyeLid::MaxMeshDivision + 1), 65536);
}

TEST(EyeLid, CoversTheClosedAngleBehindTheOpening) {
    EyeLid lid(32, nullptr);
    // Open from −90° to 90°: the front half (+z) is uncovered, the lid runs from −y over the back to +y.
    lid.UpdateMesh(180.0f, -90.0f);
    const auto& open = lid.Vertices();
    EXPECT_LT(MaxZ(open), 1e-5f);
    const int equator = 1 + 15 * 65;  // ring 16 of 31: latitude 0
    // Column 0 lies at the origin angle and the 64 steps walk backwards through the closed 180°,
    // 2.8125° each: column 32 is at −180° (z = −1) and column 64 at −270° (y = 1).
    EXPECT_NEAR(open[equator].y, -1.0f, 1e-5f);
    EXPECT_NEAR(open[equator + 32].z, -1.0f, 1e-5f);
    EXPECT_NEAR(open[equator + 64].y, 1.0f, 1e-5f);
    EXPECT_EQ(open[2017], Engine::Vector3(0.0f));
    EXPECT_EQ(Engine::Vector3(lid.Mesh()->ReadAttribute(Engine::VertexAttribute::Normal)[2017]), Engine::Vector3(0.0f));
    // Shut (zero opening): the shell goes all the way round, over the front too.
    lid.UpdateMesh(0.0f, -90.0f);
    // The columns now span 360° in steps of 5.625°, so column 48 reaches −360°, straight ahead,
    // with z = 1 on the equator.
    EXPECT_GT(MaxZ(lid.Vertices()), 0.99f);
}

TEST(EyeLid, UploadsOnlyWhenTheAnglesChange) {
    auto* object = Engine::GameObject::Create("Lid");
    auto* filter = object->AddComponent<Engine::MeshFilter>();
    EyeLid lid(8, filter);
    EXPECT_EQ(filter->SharedMesh(), lid.Mesh());
    EXPECT_TRUE(lid.Mesh()->IsDynamic());
    lid.UpdateMesh(180.0f, -90.0f);
    const auto version = lid.Mesh()->Version();
    lid.UpdateMesh(180.0f, -90.0f);
    EXPECT_EQ(lid.Mesh()->Version(), version);
    lid.UpdateMesh(170.0f, -90.0f);
    EXPECT_GT(lid.Mesh()->Version(), version);
    Engine::DestroyImmediate(object);
}

// A lid that follows a blink frame by frame shows, at every frame, what a lid built fresh at
// that frame's angles shows: the sphere point of each ring and column, its normal the same
// point, every texture coordinate the centre, and the same triangles.
TEST(EyeLid, EveryFrameOfABlinkShowsTheShellOfItsAngles) {
    constexpr int n = 6;
    EyeLid followed(n, nullptr);
    const std::pair<float, float> frames[] = {{180.0f, -90.0f}, {150.0f, -90.0f}, {60.0f, -90.0f},
                                              {0.0f, -90.0f},   {90.0f, -90.0f},  {170.0f, -80.0f}};
    for (const auto& [width, origin] : frames) {
        SCOPED_TRACE(width);
        followed.UpdateMesh(width, origin);
        EyeLid fresh(n, nullptr);
        fresh.UpdateMesh(width, origin);
        const Engine::Mesh& mesh = *followed.Mesh();
        const auto positions = mesh.ReadAttribute(Engine::VertexAttribute::Position);
        const auto normals = mesh.ReadAttribute(Engine::VertexAttribute::Normal);
        const auto uvs = mesh.ReadAttribute(Engine::VertexAttribute::TexCoord0);
        ASSERT_EQ(positions.size(), static_cast<std::size_t>(EyeLid::VertexCount(n)));
        // Exact equality, not a tolerance: nothing of the earlier frames may remain in the
        // followed lid, not even rounding.
        EXPECT_EQ(positions, fresh.Mesh()->ReadAttribute(Engine::VertexAttribute::Position));
        EXPECT_EQ(mesh.GetTriangles(0), fresh.Mesh()->GetTriangles(0));
        for (int i = 1; i <= n - 1; ++i)
            for (int j = 0; j <= 2 * n; ++j) {
                // The latitude about the x axis runs from −60° to 60° for rings 1 to 5, with ring
                // 3 as the equator. The poles have no columns and are covered by the comparison
                // with the fresh lid.
                const double theta = static_cast<double>(i) / n * M_PI - M_PI / 2;
                // The angle falls from the origin through the closed part. At width 60 and origin
                // −90 a column is 300 / 12 = 25°, so column 12 stands at −390°, the same direction
                // as −30°, the upper edge of the opening.
                const double phi = (origin - (360.0 - width) * j / (2.0 * n)) * M_PI / 180.0;
                const Engine::Vector3 expected(std::sin(theta), std::cos(theta) * std::sin(phi),
                                               std::cos(theta) * std::cos(phi));
                // Vertex 0 is a pole, then come the rings with 2n + 1 = 13 columns each: ring 2,
                // column 0 is vertex 14.
                const std::size_t v = 1 + static_cast<std::size_t>((i - 1) * (2 * n + 1) + j);
                EXPECT_NEAR(glm::length(Engine::Vector3(positions[v]) - expected), 0.0f, 1e-5f) << i << "," << j;
            }
        Engine::Vector3 min(positions[0]), max(positions[0]);
        for (std::size_t v = 0; v < positions.size(); ++v) {
            EXPECT_EQ(Engine::Vector3(normals[v]), Engine::Vector3(positions[v])) << v;
            EXPECT_EQ(Engine::Vector2(uvs[v]), Engine::Vector2(0.5f, 0.5f)) << v;
            min = glm::min(min, Engine::Vector3(positions[v]));
            max = glm::max(max, Engine::Vector3(positions[v]));
        }
        EXPECT_EQ(mesh.Bounds(), Engine::Bounds::FromMinMax(min, max));
    }
}

class EyesTest : public EngineTest {
protected:
    static constexpr float Frame = 1.0f / 60.0f;

    void SetUp() override {
        EngineTest::SetUp();
        Engine::Physics::SetGravity(Engine::Vector3(0.0f));
        root = Engine::GameObject::Create("Head");
        root->AddComponent<Engine::SphereCollider>()->SetRadius(0.15f);
        head = root->AddComponent<Engine::Rigidbody>();
        eyes = root->AddComponent<Eyes>();
        eyes->left = Engine::Ref<EyeController>(MakeEye("EyeL", -0.1f));
        eyes->right = Engine::Ref<EyeController>(MakeEye("EyeR", 0.1f));
    }

    // Builds one eye under the head: the controller and lid filter on the eye, the ball as a child
    // with a light body of its own. Blinking is off, so a test that wants a blink sets
    // blinkFrequency itself.
    EyeController* MakeEye(const char* name, float x) {
        auto* eye = Engine::GameObject::Create(name, root);
        eye->GetTransform().SetLocalPosition({x, 0.0f, 0.0f});
        auto* controller = eye->AddComponent<EyeController>();
        controller->blinkFrequency = 0.0f;
        controller->eyeLidMeshFilter = Engine::Ref<Engine::MeshFilter>(eye->AddComponent<Engine::MeshFilter>());
        auto* ball = Engine::GameObject::Create(std::string(name) + "Ball", eye);
        controller->eyeBall = Engine::Ref<Engine::Rigidbody>(ball->AddComponent<Engine::Rigidbody>());
        controller->eyeBall->SetMass(0.02f);
        *controller->eyeBallPidSettings = Parvo::PidSettings(400.0f, 0.0f, 40.0f);
        return controller;
    }

    EyeController& Left() const { return *eyes->left; }
    // The opening the lid shows now, in degrees.
    float ShownWidth() const { return Left().EyeLidOpenAngleTopCurrent() - Left().eyeLidOpenAngleBottom; }

    // Frames until `done` holds, at most `limit`; -1 when it never did.
    int FramesUntil(const std::function<bool()>& done, int limit, bool sleeping = false) {
        // The update comes before the check, so 1 means after the first update, and a condition
        // that held before the call isn't reported as 0.
        for (int i = 1; i <= limit; ++i) {
            eyes->ManualUpdate(Frame, sleeping);
            if (done()) return i;
        }
        return -1;
    }

    Engine::GameObject* root = nullptr;
    Engine::Rigidbody* head = nullptr;
    Eyes* eyes = nullptr;
};

TEST_F(EyesTest, BlinkShutsAndReopensTheSharedLid) {
    eyes->ManualStart();
    eyes->ManualUpdate(Frame, false);
    // The left eye owns the lid mesh; the right one builds none and shows the left's through its
    // own filter.
    EXPECT_EQ(eyes->right->eyeLidMeshFilter->SharedMesh(), Left().EyeLidMesh());
    EXPECT_FALSE(eyes->right->EyeLidMesh());
    EXPECT_FLOAT_EQ(ShownWidth(), 180.0f);

    Left().blinkFrequency = 1e6f;  // a blink is certain this frame
    eyes->ManualUpdate(Frame, false);
    ASSERT_TRUE(Left().Closing());
    Left().blinkFrequency = 0.0f;
    // 1800°/s closes the 180° opening in 0.1 s and opens it again as fast.
    const int shut = FramesUntil([&] { return ShownWidth() == 0.0f; }, 20);
    // A frame moves the lid 1800 / 60 = 30°, six frames for 180°; the range leaves room for
    // rounding. The exact test for 0 also needs the last step clamped to the end of the travel.
    EXPECT_GE(shut, 6);
    EXPECT_LE(shut, 8);
    const int open = FramesUntil([&] { return ShownWidth() == 180.0f; }, 20);
    EXPECT_GE(open, 6);
    EXPECT_LE(open, 7);
    EXPECT_EQ(FramesUntil([&] { return ShownWidth() != 180.0f; }, 60), -1);
}

TEST_F(EyesTest, SleepHoldsTheLidShutEveryFrameUntilWaking) {
    eyes->ManualStart();
    Left().blinkFrequency = 1.0f;
    // Two seconds asleep from the very first update: -1 is the wanted result, as the opening must
    // not pass 1° even with blinking on.
    EXPECT_EQ(FramesUntil([&] { return ShownWidth() > 1.0f; }, 120, true), -1);
    EXPECT_GT(FramesUntil([&] { return ShownWidth() == 180.0f; }, 20), 0);
}

TEST_F(EyesTest, ShockOpensWideForItsDurationThenRestoresTheStartAngles) {
    // Set before ManualStart, so that the lid starts from a 60° opening and the restored angles
    // differ from those of the shock.
    Left().eyeLidOpenAngleTop = 30.0f;
    Left().eyeLidOpenAngleBottom = -30.0f;
    eyes->ManualStart();
    eyes->Shock(90.0f, -90.0f, 0.2f);
    EXPECT_FLOAT_EQ(ShownWidth(), 180.0f);
    // Eleven frames are 0.183 s, inside the 0.2 s. The twelfth lands on the limit, where rounding
    // decides, so two more frames (0.217 s) run before the restored angles are checked.
    for (int i = 0; i < 11; ++i) {
        eyes->ManualUpdate(Frame, false);
        EXPECT_FLOAT_EQ(ShownWidth(), 180.0f) << "frame " << i;
    }
    eyes->ManualUpdate(Frame, false);
    eyes->ManualUpdate(Frame, false);
    EXPECT_FLOAT_EQ(Left().eyeLidOpenAngleTop, 30.0f);
    EXPECT_FLOAT_EQ(Left().eyeLidOpenAngleBottom, -30.0f);
    EXPECT_EQ(eyes->ShockTimer(), Eyes::NoShock);
}

TEST_F(EyesTest, EyeballsRideTheHeadFollowTheTargetAndRollUpAtDeath) {
    eyes->ManualStart();
    head->SetVelocity(Engine::Vector3(0.0f, 0.0f, 0.5f));
    EXPECT_FLOAT_EQ(Left().eyeBall->MaxAngularVelocity(), EyeController::EyeBallMaxAngularVelocity);
    const Engine::Vector3 target(3.0f, 0.0f, 1.0f);
    const auto look = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            // The controllers steer first and the physics step then carries it out, with the same
            // step length.
            eyes->ManualFixedUpdate(1.0f / 120.0f, target);
            Engine::Physics::Simulate(1.0f / 120.0f);
        }
    };
    look(120);
    for (EyeController* eye : {eyes->left.Get(), eyes->right.Get()}) {
        const Engine::Rigidbody& ball = *eye->eyeBall;
        // The aim is measured from each ball's own position, since the eyes sit 0.2 apart; 0.999
        // allows about 2.6° of error.
        EXPECT_GT(glm::dot(Engine::Math::Forward(ball.Rotation()), glm::normalize(target - ball.Position())), 0.999f);
        // Joined to the head at its centre: it moved with the head.
        EXPECT_LT(glm::length(ball.Position() - eye->GetTransform().Position()), 0.005f);
        EXPECT_GT(ball.Position().z, 0.4f);
    }

    eyes->Die();
    look(120);
    for (EyeController* eye : {eyes->left.Get(), eyes->right.Get()}) {
        EXPECT_GT(Engine::Math::Forward(eye->eyeBall->Rotation()).y, 0.999f);
        EXPECT_EQ(eye->blinkFrequency, 0.0f);
    }
}

TEST_F(EyesTest, ALidDivisionOutsideTheIndexRangeIsClampedAndSaidSo) {
    const struct {
        int asked, used;
    } cases[] = {{1, EyeLid::MinMeshDivision}, {-4, EyeLid::MinMeshDivision}, {500, EyeLid::MaxMeshDivision}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        // A new recorder for each case, so that a warning from an earlier one can't satisfy the
        // check.
        LogRecorder log;
        Left().eyeLidMeshDivision = c.asked;
        eyes->ManualStart();
        eyes->ManualUpdate(Frame, false);
        EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "EyeController \"EyeL\": eyeLidMeshDivision " +
                                                               std::to_string(c.asked)));
        ASSERT_TRUE(Left().EyeLidMesh());
        EXPECT_EQ(Left().EyeLidMesh()->VertexCount(), EyeLid::VertexCount(c.used));
    }
}

}  // namespace
