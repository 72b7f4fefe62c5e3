// Cutting enemy parts through the physics layer: the pieces are closed, their masses add up and
// keep the part's centre of mass, the free piece carries what hangs below the plane, both halves
// keep the material's motion and are pushed apart by equal and opposite impulses; a plane that
// misses changes nothing; blades stuck in a part follow their half; many cuts in one step leave
// a valid figure.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "game/Bullet.h"
#include "game/EnemyAttachment.h"
#include "game/Eyes.h"
#include "game/EnemyFixture.h"
#include "parvo/mesh/Model.h"
#include "parvo/mesh/VertexPosition.h"

namespace {

class EnemyCutTest : public EnemyWorldTest {
protected:
    // Every body in the subtree: total mass, momentum and mass-weighted centre.
    struct Motion {
        float mass = 0.0f;
        Engine::Vector3 momentum{0.0f};
        Engine::Vector3 centre{0.0f};
    };
    static Motion MotionOf(const Engine::GameObject& root) {
        std::vector<Engine::Rigidbody*> bodies;
        root.GetComponentsInChildren(bodies);
        Motion m;
        for (const Engine::Rigidbody* body : bodies) {
            m.mass += body->Mass();
            m.momentum += body->Mass() * body->Velocity();
            m.centre += body->Mass() * body->WorldCenterOfMass();
        }
        if (m.mass > 0.0f) m.centre /= m.mass;
        return m;
    }
    static std::vector<EnemyPart*> PartsUnder(const Engine::GameObject& root) {
        std::vector<EnemyPart*> parts;
        root.GetComponentsInChildren(parts);
        return parts;
    }
};

// A figure drifting in zero gravity, its left upper leg cut level and obliquely.
TEST_F(EnemyCutTest, SplitsAPartIntoTwoClosedPiecesThatKeepMassMotionAndWhatHangsBelow) {
    const struct { const char* name; Engine::Vector3 normal; } planes[] = {
        {"level", {0, 1, 0}},
        {"oblique", {0.5f, 1, 0.3f}},
    };
    for (const auto& plane : planes) {
        SCOPED_TRACE(plane.name);
        Engine::World::Reset();
        SetUp();
        Engine::Physics::SetGravity(Engine::Vector3(0.0f));
        Enemy* enemy = AddEnemy(Engine::Vector3(0, 10, 0));
        StartLevel();
        const Engine::Vector3 drift(2.0f, 0.0f, -1.0f);
        for (EnemyPart* part : PartsUnder(enemy->Owner())) part->SetVelocity(drift);

        EnemyPart& leg = *enemy->upperLegL;
        const float legMass = leg.Mass();
        const Engine::Vector3 legCentre = leg.WorldCenterOfMass();
        const Motion before = MotionOf(enemy->Owner());
        Bullet* blade = Blade(legCentre, plane.normal);
        IEnemyPart* newPart = nullptr;
        EXPECT_EQ(leg.Damage(*blade, 5.0f, newPart), 1.0f);
        auto* piece = dynamic_cast<EnemyPart*>(newPart);
        ASSERT_TRUE(piece);

        // Two closed halves, the upper one kept on the joint; their masses and centre are the part's.
        EXPECT_TRUE(piece->Splitted());
        EXPECT_FALSE(leg.Splitted());
        EXPECT_TRUE(leg.Model()->IsClosed(true));
        EXPECT_TRUE(piece->Model()->IsClosed(true));
        EXPECT_EQ(leg.CutCount(), 1);
        EXPECT_EQ(piece->CutCount(), 1);
        EXPECT_GT(leg.GetAnchorPosition().y, legCentre.y);
        EXPECT_GT(leg.WorldCenterOfMass().y, piece->WorldCenterOfMass().y);
        EXPECT_NEAR(leg.Mass() + piece->Mass(), legMass, 1e-5f);
        const Engine::Vector3 centre =
            (leg.Mass() * leg.WorldCenterOfMass() + piece->Mass() * piece->WorldCenterOfMass()) / legMass;
        EXPECT_LT(glm::length(centre - legCentre), 0.005f);
        EXPECT_FALSE(piece->joint);
        EXPECT_TRUE(leg.joint);
        // The piece is dead material; the part left on the enemy is not.
        const auto material = [](const EnemyPart& p) {
            return p.meshFilter->Owner().GetComponent<Engine::Renderer>()->SharedMaterial();
        };
        EXPECT_EQ(material(*piece), enemy->DeathMaterial());
        EXPECT_NE(material(leg), enemy->DeathMaterial());
        EXPECT_NE(piece->meshFilter->SharedMesh(), leg.meshFilter->SharedMesh());

        // The lower leg went with the piece; the enemy forgot it.
        const auto pieceParts = PartsUnder(piece->Owner());
        ASSERT_EQ(pieceParts.size(), 2u);
        EXPECT_EQ(pieceParts[1]->Owner().Name(), "LowerLegL");
        EXPECT_TRUE(pieceParts[1]->Splitted());
        EXPECT_EQ(PartsUnder(leg.Owner()).size(), 1u);
        EXPECT_FALSE(enemy->lowerLegL);
        EXPECT_TRUE(enemy->upperLegL);
        EXPECT_EQ(&piece->Owner().Parent()->GetTransform(), &enemy->GetTransform());

        // Both sides keep the drift; the separating impulses cancel, and push the piece away
        // from the kept side by the blade's separating force.
        const Motion pieceNow = MotionOf(piece->Owner());
        EXPECT_LT(glm::length(pieceNow.momentum - pieceNow.mass * drift), 1e-3f);
        const float separatingForce = blade->SeparatingForce();
        Engine::Destroy(&blade->Owner());
        Engine::Physics::Simulate(Step);
        const Motion after = MotionOf(enemy->Owner());
        EXPECT_NEAR(after.mass, before.mass, 1e-4f);
        EXPECT_LT(glm::length(after.momentum - before.momentum), 0.01f);
        const Engine::Vector3 push = MotionOf(piece->Owner()).momentum - pieceNow.momentum;
        const Engine::Vector3 n = glm::normalize(plane.normal);
        EXPECT_NEAR(glm::dot(push, -n), separatingForce, 0.01f);
        EXPECT_LT(glm::length(push + n * separatingForce), 0.02f);
    }
}

// A plane that misses the part, or one that shaves its topmost corner by a few micrometres (the
// far side has faces but next to no volume: it got no mass and threw the joint solver), does not
// cut: the part keeps its model, mass and blades.
TEST_F(EnemyCutTest, APlaneThatMissesOrOnlyShavesACornerChangesNothing) {
    const struct { const char* name; float belowTop; } planes[] = {
        {"misses", -3.0f},
        {"shaves a corner", 2e-6f},
    };
    for (const auto& plane : planes) {
        SCOPED_TRACE(plane.name);
        Engine::World::Reset();
        SetUp();
        Enemy* enemy = AddEnemy();
        StartLevel();
        Pin(*enemy);
        EnemyPart& leg = *enemy->lowerLegR;
        Bullet* grazing = Blade(leg.WorldCenterOfMass() + Engine::Vector3(0, 0, 0.5f), Engine::Vector3(0, 1, 0));
        leg.RegisterHitBullet(*grazing);
        const auto* model = leg.Model().get();
        const int faces = model->FaceCount();
        const float mass = leg.Mass();

        const Engine::Vector3 up = glm::normalize(Engine::Vector3(0.3f, 1.0f, 0.2f));
        const Engine::Transform& meshTransform = leg.Owner().GetComponentInChildren<Engine::MeshFilter>()->GetTransform();
        float top = -1e9f;
        for (const auto* position : model->VertexPositions())
            top = std::max(top, glm::dot(up, meshTransform.TransformPoint(position->Value())));
        bool mainInFront = true;
        EXPECT_EQ(leg.TryCut(Parvo::Plane(up, -(top - plane.belowTop)), 1.0f, mainInFront), nullptr);
        EXPECT_EQ(leg.Model().get(), model);
        EXPECT_EQ(model->FaceCount(), faces);
        EXPECT_EQ(leg.Mass(), mass);
        EXPECT_EQ(leg.CutCount(), 0);
        EXPECT_EQ(leg.HitBullets().size(), 1u);
        EXPECT_EQ(enemy->Owner().ChildCount(), 2u);  // still only the hips and the death mark
    }
}

// An impaled blade below the plane moves to the piece; one that only grazed stays on both halves.
// When the part then runs out of hit points, the stuck blade cuts along its own plane and is used up.
TEST_F(EnemyCutTest, StuckBladesFollowTheirHalfAndCutWhenThePartIsSpent) {
    Enemy* enemy = AddEnemy();
    StartLevel();
    Pin(*enemy);
    EnemyPart& hips = *enemy->hips;
    const Engine::Vector3 c = hips.WorldCenterOfMass();
    const auto impale = [&](const Engine::Vector3& at, const Engine::Vector3& normal) {
        Bullet* blade = Blade(at, normal);
        float force = 0.0f;
        DamageType type = DamageType::Unknown;
        blade->OnHitEnemy(force, type, 0.5f, hips.BodyTransform(), Engine::Vector3(0, 0, -1), hips);
        EXPECT_EQ(type, DamageType::Impale);
        return blade;
    };
    Bullet* low = impale(c + Engine::Vector3(0, -0.2f, 0), Engine::Vector3(0, 0, 1));
    Bullet* high = impale(c + Engine::Vector3(0, 0.2f, 0), Engine::Vector3(0, 0, 1));
    Bullet* grazing = Blade(c, Engine::Vector3(0, 1, 0));
    hips.RegisterHitBullet(*grazing);

    // A level cut just above the centre: the hips (no joint) keep the side of their centre of mass.
    IEnemyPart* newPart = nullptr;
    Bullet* cutter = Blade(c + Engine::Vector3(0, 0.01f, 0), Engine::Vector3(0, 1, 0));
    hips.Damage(*cutter, 10.0f, newPart);
    auto* piece = dynamic_cast<EnemyPart*>(newPart);
    ASSERT_TRUE(piece);
    EXPECT_GT(piece->WorldCenterOfMass().y, hips.WorldCenterOfMass().y);
    EXPECT_TRUE(hips.IsBulletRegistered(*cutter));
    EXPECT_TRUE(hips.IsBulletRegistered(*grazing));
    EXPECT_TRUE(piece->IsBulletRegistered(*grazing));
    EXPECT_TRUE(hips.IsBulletRegistered(*low));
    EXPECT_FALSE(piece->IsBulletRegistered(*low));
    EXPECT_TRUE(piece->IsBulletRegistered(*high));
    EXPECT_FALSE(hips.IsBulletRegistered(*high));

    // The piece is spent (hp 0): its stuck blade cuts it along the blade's own plane and is used up.
    piece->CutByImpaled();
    EXPECT_EQ(piece->CutCount(), 2);
    EXPECT_FALSE(high->Alive());
    EXPECT_TRUE(low->Alive());
    EXPECT_TRUE(piece->Model()->IsClosed(true));
}

// Attachments go with the side of the plane their position is on; grouping objects between the
// part and them are looked through.
TEST_F(EnemyCutTest, AttachmentsFallWithTheirSide) {
    Enemy* enemy = AddEnemy();
    StartLevel();
    Pin(*enemy);
    EnemyPart& hips = *enemy->hips;
    const Engine::Vector3 c = hips.WorldCenterOfMass();
    const auto attach = [](const char* name, Engine::GameObject& parent, const Engine::Vector3& at) {
        auto* object = Engine::GameObject::Create(name, &parent);
        object->GetTransform().SetPosition(at);
        object->AddComponent<EnemyAttachment>();
        return object;
    };
    Engine::GameObject* group = Engine::GameObject::Create("Gear", &hips.Owner());
    attach("Collar", *group, c + Engine::Vector3(0, 0.3f, 0));
    attach("Belt", hips.Owner(), c - Engine::Vector3(0, 0.2f, 0));
    attach("Badge", hips.Owner(), c + Engine::Vector3(0, 0.2f, 0));

    IEnemyPart* newPart = nullptr;
    hips.Damage(*Blade(c + Engine::Vector3(0, 0.1f, 0)), 10.0f, newPart);
    auto* piece = dynamic_cast<EnemyPart*>(newPart);
    ASSERT_TRUE(piece);
    const auto has = [](const EnemyPart& part, const char* path) {
        const Engine::GameObject* found = part.Owner().Find(path);
        return found && found->Alive();
    };
    EXPECT_TRUE(has(hips, "Belt"));
    EXPECT_FALSE(has(hips, "Badge"));
    EXPECT_FALSE(has(hips, "Gear/Collar"));
    EXPECT_TRUE(has(hips, "Gear"));  // the grouping object itself stays on both sides
    EXPECT_FALSE(has(*piece, "Belt"));
    EXPECT_TRUE(has(*piece, "Badge"));
    EXPECT_TRUE(has(*piece, "Gear/Collar"));
    EXPECT_TRUE(has(*piece, "Head"));
    EXPECT_FALSE(has(hips, "Head"));
}

// A shipped walker's head cut through the eyes' level: the pair of eyes stays whole on one side
// of the cut, never on both.
TEST_F(EnemyCutTest, AHeadCutLeavesOnePairOfEyes) {
    Enemy* enemy = AddEnemy(Engine::Vector3(0.0f), "Enemies/Walker");
    ASSERT_TRUE(enemy);
    StartLevel();
    Pin(*enemy);
    EnemyPart& head = *enemy->head;
    const Engine::Vector3 c = head.WorldCenterOfMass();
    for (const float offset : {0.05f, -0.05f}) {
        SCOPED_TRACE(offset);
        IEnemyPart* newPart = nullptr;
        head.Damage(*Blade(c + Engine::Vector3(0, offset, 0)), 100.0f, newPart);
        auto* piece = dynamic_cast<EnemyPart*>(newPart);
        ASSERT_TRUE(piece);
        std::vector<Eyes*> onHead, onPiece;
        head.Owner().GetComponentsInChildren(onHead);
        piece->Owner().GetComponentsInChildren(onPiece);
        const auto alive = [](const std::vector<Eyes*>& eyes) {
            return std::count_if(eyes.begin(), eyes.end(), [](Eyes* e) { return e->Owner().Alive(); });
        };
        EXPECT_EQ(alive(onHead) + alive(onPiece), 1);
        // The enemy keeps stepping its eyes, or finds them gone.
        StepPhysics(30);
        enemy->ManualUpdate(Step);
    }
}

// Five blades cut the figure in one physics step, one after another inside the same step, each
// hit passed on to the enemy as a blade does; the figure then falls for a second and every piece
// stays a valid closed solid with finite motion, the enemy's surface is that of what is still
// under its hips, and every joint left on the figure still holds its two bodies together.
TEST_F(EnemyCutTest, ManyCutsInOneStepLeaveAValidFigure) {
    Enemy* enemy = AddEnemy();
    StartLevel();
    StepPhysics(10);
    const struct { EnemyPart* part; Engine::Vector3 offset, normal; } cuts[] = {
        {enemy->upperLegL.Get(), {0, 0.1f, 0}, {0.2f, 1, 0}},
        {enemy->upperLegL.Get(), {0, -0.05f, 0}, {0, 1, 0.3f}},
        {enemy->hips.Get(), {0, 0.2f, 0}, {0, 1, 0}},
        {enemy->lowerLegR.Get(), {0, 0, 0}, {1, 1, 0}},
        {enemy->hips.Get(), {0.05f, 0, 0}, {1, 0, 0}},
    };
    float massBefore = MotionOf(enemy->Owner()).mass;
    for (const auto& c : cuts) {
        ASSERT_TRUE(c.part);
        IEnemyPart* piece = nullptr;
        Bullet* blade = Blade(c.part->WorldCenterOfMass() + c.offset, c.normal);
        c.part->Damage(*blade, 100.0f, piece);
        EXPECT_TRUE(piece);
        c.part->PostDamage(1.0f, DamageType::Cut);
        Engine::Destroy(&blade->Owner());  // spent: it must not go on cutting whatever it overlaps
    }
    EXPECT_NEAR(MotionOf(enemy->Owner()).mass, massBefore, 1e-3f);
    EXPECT_FLOAT_EQ(enemy->CurrentSurfaceAreaSum(), EnemyPart::SumSurfaceAreaRecursive(enemy->hips->Owner()));
    EXPECT_EQ(enemy->Alive(),
              enemy->CurrentSurfaceAreaSum() > enemy->settings.deathThreashold * enemy->InitialSurfaceAreaSum());
    StepPhysics(120);
    for (EnemyPart* part : PartsUnder(enemy->hips->Owner())) {
        SCOPED_TRACE(part->Owner().Name());
        EXPECT_FALSE(part->Splitted());
        if (part->joint) {
            EXPECT_LT(glm::length(part->joint->WorldAnchor() - part->joint->ConnectedWorldAnchor()), 0.05f);
        }
    }
    for (EnemyPart* part : PartsUnder(enemy->Owner())) {
        SCOPED_TRACE(part->Owner().Name());
        ASSERT_TRUE(part->Model());
        EXPECT_TRUE(part->Model()->IsClosed(true));
        EXPECT_GT(part->Mass(), 0.0f);
        const Engine::Vector3 p = part->WorldCenterOfMass();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_GT(p.y, -0.5f);
        EXPECT_LT(glm::length(part->Velocity()), 20.0f);
    }
}

// The shipped walker, standing under control, cut level a few millimetres from a pivot (the half
// kept on the joint weighs grams next to the limb above it) or from a free end (the free piece
// does): for four seconds no body of the figure or its pieces moves faster than a fall would make
// it, and the figure stays on its feet. Fixed controller gains on such a sliver, a full walking
// force or punch on it, or a full separating impulse threw bodies at up to 1e8 m/s.
TEST_F(EnemyCutTest, ACutLeavingASliverKeepsTheFigureCalm) {
    const struct { const char* name; Engine::Ref<EnemyPart> Enemy::*slot; float fromPivot; } cuts[] = {
        {"upper leg at the hip", &Enemy::upperLegL, 0.005f},
        {"lower leg at the knee", &Enemy::lowerLegL, 0.01f},
        {"head at the neck", &Enemy::head, 0.01f},
        {"shield arm at the shoulder", &Enemy::upperArmL, 0.01f},
        {"punching arm at the elbow", &Enemy::lowerArmL, 0.005f},
        {"lower leg at the foot", &Enemy::lowerLegR, 0.495f},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.name);
        Engine::World::Reset();
        SetUp();
        Enemy* enemy = AddEnemy(Engine::Vector3(0.0f), "Enemies/Walker");
        ASSERT_TRUE(enemy);
        StartLevel();
        StepPhysics(60);
        EnemyPart& part = *(enemy->*cut.slot);
        const Engine::Vector3 pivot = part.GetAnchorPosition();
        Engine::Vector3 inward = part.BodyTransform().Up();
        if (glm::dot(part.WorldCenterOfMass() - pivot, inward) < 0.0f) inward = -inward;
        Bullet* blade = Blade(pivot + inward * cut.fromPivot, inward);
        IEnemyPart* piece = nullptr;
        part.Damage(*blade, 100.0f, piece);
        ASSERT_TRUE(piece);
        Engine::Destroy(&blade->Owner());
        EXPECT_LT(std::min(part.Mass(), dynamic_cast<EnemyPart*>(piece)->Mass()), 0.01f);

        float fastest = 0.0f;
        for (int i = 0; i < 480; ++i) {  // long enough for each arm to punch (every 1 to 3 s)
            StepPhysics(1);
            std::vector<Engine::Rigidbody*> bodies;
            enemy->Owner().GetComponentsInChildren(bodies);
            for (const Engine::Rigidbody* body : bodies) fastest = std::max(fastest, glm::length(body->Velocity()));
        }
        EXPECT_LT(fastest, 15.0f);
        EXPECT_GT(enemy->hips->WorldCenterOfMass().y, 1.0f);
    }
}

}  // namespace

// Two cuts in one physics step, as a blade's hit and the blades stuck in the part make them: the
// free tip of a first cut cut again, or the half kept on the joint by an oblique first cut cut
// again a centimetre from the neck. Each cut parts its halves no faster than the halves of the intact head would part
// (4 × separating force ÷ its mass), so one step later no body moves faster than twice that. Pushes kept for the step used to act at the mass the
// second cut left (a 10 g sliver took the 1.5 N·s meant for half a head), and a piece cut again
// took the intact part's full impulse: pieces flew off at 100 to 1300 m/s.
TEST_F(EnemyCutTest, ASecondCutInTheSameStepPartsNoFasterThanTheIntactPart) {
    const struct { const char* name; float firstFromPivot, firstTilt; bool cutPieceAgain; } cases[] = {
        {"the free tip of the head cut in half", 1.8f, 0.0f, true},
        {"the half kept after an oblique cut cut again at the neck", 1.0f, 1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::World::Reset();
        SetUp();
        Engine::Physics::SetGravity(Engine::Vector3(0.0f));
        Enemy* enemy = AddEnemy(Engine::Vector3(0, 5, 0));
        ASSERT_TRUE(enemy);
        StartLevel();
        EnemyPart& head = *enemy->head;
        const float headMass = head.Mass();
        const Engine::Vector3 pivot = head.GetAnchorPosition();
        Engine::Vector3 inward = head.BodyTransform().Up();
        if (glm::dot(head.WorldCenterOfMass() - pivot, inward) < 0.0f) inward = -inward;
        const float toCentre = glm::dot(head.WorldCenterOfMass() - pivot, inward);

        const Engine::Vector3 side = head.BodyTransform().Right();
        Bullet* first = Blade(pivot + inward * (toCentre * c.firstFromPivot), inward + side * c.firstTilt);
        const float separatingForce = first->SeparatingForce();
        IEnemyPart* newPart = nullptr;
        head.Damage(*first, 100.0f, newPart);
        auto* piece = dynamic_cast<EnemyPart*>(newPart);
        ASSERT_TRUE(piece);
        EnemyPart& again = c.cutPieceAgain ? *piece : head;
        const Engine::Vector3 at = c.cutPieceAgain ? piece->WorldCenterOfMass() : pivot + inward * 0.01f;
        Bullet* second = Blade(at, inward);
        IEnemyPart* secondPiece = nullptr;
        again.Damage(*second, 100.0f, secondPiece);
        ASSERT_TRUE(secondPiece);
        EXPECT_LT(std::min(again.Mass(), secondPiece->Mass()), 0.1f * headMass);
        Engine::Destroy(&first->Owner());
        Engine::Destroy(&second->Owner());
        Engine::Physics::Simulate(Step);

        std::vector<Engine::Rigidbody*> bodies;
        enemy->Owner().GetComponentsInChildren(bodies);
        float fastest = 0.0f;
        for (const Engine::Rigidbody* body : bodies) fastest = std::max(fastest, glm::length(body->Velocity()));
        EXPECT_LT(fastest, 2.0f * 4.0f * separatingForce / headMass);
    }
}
