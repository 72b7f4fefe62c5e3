/*
 * Flies one thrown blade and settles what each hit does to it. ManualStart must run first: it
 * repairs bad settings and loads the launch velocity, spin and target that ManualFixedUpdate then
 * integrates step by step, while ManualUpdate sheds the trail. The state field ties these
 * together: a targeting blade steers, one that has cut keeps its smoothed curve, a deflected one
 * flies straight and an impaled one rides on the part holding it. BulletBase::OnTriggerEnter
 * changes the state through OnHitEnemy and OnHitUnbreakable. SimulateError tries the same steering
 * rule on local copies, leaving the blade untouched.
 */
#include "game/Bullet.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Mesh.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshFilter.h"
#include "game/IEnemyPart.h"
#include "game/Main.h"
#include "game/ParticleRenderer.h"
#include "parvo/hypercasual/SoundManager.h"

namespace {

// Refuses infinities as well as NaN and negatives; 0 passes, so code that divides by a setting
// must allow for it.
bool Usable(float value) { return std::isfinite(value) && value >= 0.0f; }

float RandomPitch() { return Engine::Random::Range(0.75f, 1.33f); }

// A random point of the blade's disc of radius r, in its local x–z plane.
Engine::Vector3 DiscPoint(float r) {
    const Engine::Vector2 xy = Engine::Random::InsideUnitCircle();
    return {xy.x * r, 0.0f, xy.y * r};
}

}  // namespace

// ---- settings ---------------------------------------------------------------------------------

namespace {

struct Setting {
    const char* name;
    float Bullet::*member;
};

// Reporting and repair both walk this table, so a float setting added to the class needs a row
// here to be checked. hitParticleCount is an int and is tested separately in both places.
constexpr Setting Settings[] = {
    {"defaultRadius", &Bullet::defaultRadius},     {"mass", &Bullet::mass},
    {"guide", &Bullet::guide},                     {"life", &Bullet::life},
    {"speed", &Bullet::speed},                     {"rotationPerSecond", &Bullet::rotationPerSecond},
    {"separatingForce", &Bullet::separatingForce}, {"accelSmoothing", &Bullet::accelSmoothing},
    {"damageFactor", &Bullet::damageFactor},       {"deflectThreshold", &Bullet::deflectThreshold},
    {"forceFactorForCut", &Bullet::forceFactorForCut},
    {"forceFactorForDeflect", &Bullet::forceFactorForDeflect},
    {"forceFactorForImpale", &Bullet::forceFactorForImpale},
    {"particleCountPerSec", &Bullet::particleCountPerSec},
    {"particleEmitRadius", &Bullet::particleEmitRadius},
    {"particleRadius", &Bullet::particleRadius},
    {"hitParticleRadius", &Bullet::hitParticleRadius},
    {"hitParticleVelocityFactor", &Bullet::hitParticleVelocityFactor},
};

}  // namespace

// Only reports and changes nothing. The fallback values in the messages come from a freshly built
// Bullet, the same source UseDefaultsForBadSettings copies from, so the two agree.
std::vector<std::string> Bullet::SettingProblems(const std::string& source) const {
    std::vector<std::string> problems;
    const Bullet defaults;
    for (const Setting& s : Settings)
        if (!Usable(this->*s.member))
            problems.push_back(source + ": Bullet." + s.name + " must be a number of at least 0; the blade uses " +
                               fmt::format("{}", defaults.*s.member));
    if (hitParticleCount < 0)
        problems.push_back(source + ": Bullet.hitParticleCount must be at least 0; the blade uses " +
                           std::to_string(defaults.hitParticleCount));
    if (!collider) problems.push_back(source + ": Bullet.collider names no collider; the blade hits nothing");
    else if (!collider->IsTrigger()) problems.push_back(source + ": Bullet.collider must be a trigger volume");
    if (!meshFilter) problems.push_back(source + ": Bullet.meshFilter names no mesh filter; the blade is not shown");
    return problems;
}

void Bullet::UseDefaultsForBadSettings() {
    const Bullet defaults;
    for (const Setting& s : Settings)
        if (!Usable(this->*s.member)) this->*s.member = defaults.*s.member;
    if (hitParticleCount < 0) hitParticleCount = defaults.hitParticleCount;
}

// ---- mesh -------------------------------------------------------------------------------------

int Bullet::AddQuad(std::vector<int>& indices, int offset, int i0, int i1, int i2, int i3) {
    const int quad[6] = {i0, i1, i2, i0, i2, i3};
    for (int i = 0; i < 6; ++i) indices[static_cast<std::size_t>(offset + i)] = quad[i];
    return 6;
}

int Bullet::AddQuadRev(std::vector<int>& indices, int offset, int i0, int i1, int i2, int i3) {
    // The corners of AddQuad in reverse order, which flips the winding and so makes the quad face
    // the other way.
    const int quad[6] = {i3, i2, i0, i2, i1, i0};
    for (int i = 0; i < 6; ++i) indices[static_cast<std::size_t>(offset + i)] = quad[i];
    return 6;
}

// Vertices 0–3 are the tips and 4–7 the notches, both at mid-height, which gives a sharp outer
// edge. 8–15 are the hole's upper rim and 16–23 its lower rim, alternating between tip and notch
// angles. Each of the four arms takes 6 quads of 6 indices, hence 144.
std::shared_ptr<Engine::Mesh> Bullet::CreateMesh(float outerRadius, float innerRadius, float holeRadius,
                                                 float thickness) const {
    std::vector<Engine::Vector3> vertices(24);
    std::vector<int> indices(144);
    const float half = thickness * 0.5f;
    for (int b = 0; b < 4; ++b) {
        const float theta = b * 90.0f * Engine::Math::Deg2Rad;
        const float phi = theta + 45.0f * Engine::Math::Deg2Rad;
        const Engine::Vector3 t(std::cos(theta), 0.0f, std::sin(theta));
        const Engine::Vector3 f(std::cos(phi), 0.0f, std::sin(phi));
        vertices[b] = outerRadius * t;
        vertices[4 + b] = innerRadius * f;
        vertices[8 + 2 * b] = holeRadius * t + Engine::Vector3(0.0f, half, 0.0f);
        vertices[9 + 2 * b] = holeRadius * f + Engine::Vector3(0.0f, half, 0.0f);
        vertices[16 + 2 * b] = holeRadius * t - Engine::Vector3(0.0f, half, 0.0f);
        vertices[17 + 2 * b] = holeRadius * f - Engine::Vector3(0.0f, half, 0.0f);
    }
    for (int b = 0; b < 4; ++b) {
        // For b = 0 this gives notch 7 at 315° and pc = 6, so 9 + pc = 15 is the upper rim vertex
        // at that same angle.
        const int c = 4 + (b + 3) % 4;      // the notch before tip b
        const int pc = 2 * ((b + 3) % 4);
        int o = 36 * b;
        o += AddQuad(indices, o, b, 8 + 2 * b, 9 + 2 * b, 4 + b);
        o += AddQuadRev(indices, o, b, 16 + 2 * b, 17 + 2 * b, 4 + b);
        o += AddQuad(indices, o, b, c, 9 + pc, 8 + 2 * b);
        o += AddQuadRev(indices, o, b, c, 17 + pc, 16 + 2 * b);
        // The last two quads are the wall of the hole, 45° to each side of the tip.
        o += AddQuad(indices, o, 8 + 2 * b, 16 + 2 * b, 17 + 2 * b, 9 + 2 * b);
        AddQuad(indices, o, 9 + pc, 17 + pc, 16 + 2 * b, 8 + 2 * b);
    }
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->SetName("Shuriken");
    mesh->SetVertices(vertices);
    mesh->SetSubMeshCount(1);
    mesh->SetTriangles(indices, 0);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

// ---- flight -----------------------------------------------------------------------------------

Engine::Vector3 Bullet::Position() const { return GetTransform().Position(); }

Engine::Vector3 Bullet::GetTargetPoint() const {
    // A target that is gone leaves its local point standing as a world point.
    if (IEnemyPart* part = target.Get()) return part->BodyTransform().TransformPoint(localTargetPoint);
    return localTargetPoint;
}

// The plane holds the points x with n·x + d = 0: a level blade at height 2 gives n = (0, 1, 0) and
// d = -2.
Bullet::Plane Bullet::GetPlane() const {
    const Engine::Vector3 n = Engine::Math::Normalize(GetTransform().Up());
    return {n, -glm::dot(Position(), n)};
}

void Bullet::ManualStart(IEnemyPart* aimedAt, const Engine::Vector3& localPoint, const Engine::Vector3& upVector,
                         const Engine::Vector3& gunPoint, const Engine::Vector3& initialDirection,
                         ParticleRenderer* particles, std::shared_ptr<Engine::Mesh> mesh, float bladeScale) {
    // Has to come before speed and rotationPerSecond are read below, or a NaN setting would spread
    // into the velocity and spin.
    UseDefaultsForBadSettings();
    if (meshFilter) meshFilter->SetSharedMesh(std::move(mesh));
    state = State::Targeting;
    scale = bladeScale;
    particleRenderer = Engine::Ref<ParticleRenderer>(particles);
    target = Engine::Ref<IEnemyPart>::FromPointer(aimedAt);
    localTargetPoint = localPoint;
    const Engine::Vector3 d = Engine::Math::Normalize(initialDirection);
    Engine::Transform& transform = GetTransform();
    transform.SetLocalScale(Engine::Vector3(scale));
    transform.SetPositionAndRotation(gunPoint, Engine::Math::LookRotation(d, upVector));
    velocity = d * speed;
    // Turns per second become radians per second about upVector: 3 turns give about 18.85 when
    // upVector has unit length.
    angularVelocity = upVector * rotationPerSecond * 2.0f * Engine::Math::Pi;
}

// The miss vector is perpendicular to a non-zero v, so the steering bends the path and hardly
// alters the speed. With p = (0, 0, 0), v = (0, 0, 20) and the target at (1, 0, 10), t is 0.5, the
// miss is (1, 0, 0) and a guide of 20 gives (20, 0, 0).
Engine::Vector3 Bullet::CalcGuideForce(const Engine::Vector3& p, const Engine::Vector3& v,
                                       const Engine::Vector3& targetPoint, float guide) {
    const float vv = glm::dot(v, v);
    const float t = vv > 0.0f ? -glm::dot(p - targetPoint, v) / vv : 0.0f;
    const Engine::Vector3 miss = targetPoint - (p + v * t);
    return Engine::Math::Normalize(miss) * guide;
}

void Bullet::ManualFixedUpdate(float deltaTime) {
    // An impaled blade does not age, so it stays alive until Kill sets time to life.
    if (state != State::Impaled) time += deltaTime;
    Engine::Vector3 a(0.0f);
    if (state == State::Targeting) {
        const Engine::Vector3 g = CalcGuideForce();
        // The raw force steers now; the smoothed copy is saved for flight after a cut. With
        // accelSmoothing 1 and a 0.02 s step it closes 2% of the gap, and the clamp keeps a long
        // step from overshooting.
        smoothedAccel += (g - smoothedAccel) * std::clamp(accelSmoothing * deltaTime, 0.0f, 1.0f);
        a = g;
    } else if (state == State::HasCutEnemy) {
        // No longer updated in this state, so the blade carries on with the bend it had when it
        // cut.
        a = smoothedAccel;
    }
    Engine::Transform& transform = GetTransform();
    if (state == State::Impaled) {
        Engine::Transform* holder = impaledTransform.Get();
        // The object the blade stuck in is gone, so there is nothing left to ride on.
        if (!holder) {
            Kill();
            return;
        }
        transform.SetPositionAndRotation(holder->TransformPoint(impaledPosition), holder->Rotation() * impaledRotation);
        return;
    }
    // Velocity is advanced first and the new value moves the position; SimulateError steps in the
    // same order.
    velocity += a * deltaTime;
    const Engine::Vector3 position = transform.Position() + velocity * deltaTime;
    Engine::Quaternion q = transform.Rotation();
    const Engine::Quaternion omega(0.0f, angularVelocity.x, angularVelocity.y, angularVelocity.z);
    // First-order step of dq/dt = ½·ω·q. With omega on the left the spin axis is in world space.
    // The step stretches q slightly, so it is brought back to unit length below.
    q = q + (omega * q) * (0.5f * deltaTime);
    const float length = glm::length(q);
    q = length < std::numeric_limits<float>::min() ? Engine::Math::Identity() : q / length;
    transform.SetPositionAndRotation(position, q);
}

void Bullet::ManualUpdate(float deltaTime) {
    ParticleRenderer* particles = particleRenderer.Get();
    const float rate = particleCountPerSec * scale;
    // The negated comparison also stops a NaN rate; a rate of 0 would otherwise divide by zero
    // below.
    if (state == State::Impaled || !particles || !(rate > 0.0f)) return;
    const Engine::Transform& transform = GetTransform();
    const Engine::Color32 color = Engine::ToColor32(FlyParticleColor());
    particleTimer -= deltaTime;
    while (particleTimer <= 0.0f) {
        const Engine::Vector3 at = transform.TransformPoint(DiscPoint(particleEmitRadius * scale));
        particles->Emit(at, velocity + Engine::Random::InsideUnitSphere(), color, particleRadius);
        // Exponential gaps averaging 1 / rate: at 32 per second a random value of 0.5 gives about
        // 0.022 s. Adding to the timer instead of setting it carries the overshoot on, so a long
        // frame emits several particles and the average rate holds.
        particleTimer += -std::log(1.0f - Engine::Random::Value()) / rate;
    }
}

// Returns the smallest distance found between blade and moving target. initialDirection must have
// unit length, as it is not normalised here. Without iterations or speed the answer is just the
// starting distance.
float Bullet::SimulateError(const Engine::Vector3& firePoint, const Engine::Vector3& initialDirection,
                            const Engine::Vector3& targetPoint, const Engine::Vector3& targetVelocity,
                            int iteration) const {
    const float d0 = glm::length(targetPoint - firePoint);
    float best = d0;
    if (iteration <= 0 || !(speed > 0.0f)) return d0;
    // One step is the straight flight time divided by iteration, and the loop runs twice that time
    // to leave room for a curved path: 10 m at 20 m/s with 10 iterations gives 20 steps of 0.05 s.
    const float h = d0 / speed / static_cast<float>(iteration);
    Engine::Vector3 p = firePoint, v = initialDirection * speed, q = targetPoint;
    const Engine::Vector3& w = targetVelocity;
    for (int i = 0; i < 2 * iteration; ++i) {
        q += w * h;
        v += CalcGuideForce(p, v, q, guide) * h;
        p += v * h;
        // Seen from the target only the relative velocity matters, which turns the nearest
        // approach of two moving points into that of a point and a line.
        const Engine::Vector3 relative = v - w;
        const float rr = glm::dot(relative, relative);
        const float s = rr > 0.0f ? std::clamp(-glm::dot(p - q, relative) / rr, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, glm::length((q + w * s) - (p + v * s)));
    }
    return best;
}

// ---- hits -------------------------------------------------------------------------------------

void Bullet::PlayHitSound(const std::string& name, float level) const {
    if (auto* sound = Main::Sound()) sound->PlaySe(name, level, false, true, RandomPitch());
}

void Bullet::EmitHitParticles(int count) const {
    ParticleRenderer* particles = particleRenderer.Get();
    if (!particles) return;
    const Engine::Transform& transform = GetTransform();
    const Engine::Vector3 position = Position();
    const Engine::Color32 color = Engine::ToColor32(hitParticleColor);
    for (int i = 0; i < count; ++i) {
        const Engine::Vector3 o = transform.TransformVector(DiscPoint(particleEmitRadius));
        // The offset drives the particle outward and the blade's velocity is subtracted, so the
        // spray flies back against the flight.
        particles->Emit(position + o, o * hitParticleVelocityFactor - velocity + Engine::Random::InsideUnitSphere(),
                        color, hitParticleRadius);
    }
}

void Bullet::OnHitEnemy(float& forceFactorOut, DamageType& damageTypeOut, float damageRatio,
                        Engine::Transform& targetTransform, const Engine::Vector3& normal, IEnemyPart& part) {
    // An impaled blade returns with these values, so the caller's push comes out as zero.
    forceFactorOut = 0.0f;
    damageTypeOut = DamageType::Unknown;
    if (state == State::Impaled) return;
    EmitHitParticles(damageRatio >= 1.0f ? hitParticleCount : hitParticleCount / 8);
    Main* main = Main::Instance();
    const float distance = main ? main->DistanceFromCamera(Position()) : 1.0f;
    // Drops by about 6 for each doubling of the distance and rises by 10 for a tenfold scale:
    // distance 10 at scale 1 gives -10.
    const float level = -20.0f * std::log10(distance) + 10.0f + 10.0f * std::log10(scale);
    std::string sound;
    if (damageRatio >= 1.0f) {
        state = State::HasCutEnemy;
        forceFactorOut = forceFactorForCut;
        damageTypeOut = DamageType::Cut;
        sound = "刀で斬る2";
    } else if (!((deflectThreshold - damageRatio) / deflectThreshold > 0.0f)) {
        state = State::Impaled;
        // The pose is stored relative to the target, so that ManualFixedUpdate can rebuild it from
        // wherever the target has moved and turned.
        impaledPosition = targetTransform.InverseTransformPoint(Position());
        impaledRotation = glm::inverse(targetTransform.Rotation()) * GetTransform().Rotation();
        impaledTransform = Engine::Ref<Engine::Transform>(&targetTransform);
        impaledPart = Engine::Ref<IEnemyPart>::FromPointer(&part);
        sound = "弓矢が刺さる";
        forceFactorOut = forceFactorForImpale;
        damageTypeOut = DamageType::Impale;
        // A stuck blade is carried along with its target and must not trigger hits on what it
        // passes through.
        if (collider) collider->SetEnabled(false);
        part.RegisterHitBullet(*this);
    } else {
        // Mirrored about the contact normal, then given the part's own motion. OnTriggerEnter
        // reads the impulse before this call because the velocity changes here.
        velocity = Engine::Math::Reflect(velocity, normal) + part.Velocity();
        state = State::Deflected;
        forceFactorOut = forceFactorForDeflect;
        damageTypeOut = DamageType::Deflect;
        sound = "刀で打ち合う3";
    }
    if (main) main->CountHit(damageTypeOut);
    PlayHitSound(sound, level);
}

// Ends steering for good, even for a blade that has already cut, and counts as a deflection. The
// obstacle adds no velocity of its own, and the sound level depends on distance alone.
void Bullet::OnHitUnbreakable(const Engine::Vector3& normal) {
    if (state == State::Impaled) return;
    state = State::Deflected;
    velocity = Engine::Math::Reflect(velocity, normal);
    Main* main = Main::Instance();
    if (main) main->CountHit(DamageType::Deflect);
    PlayHitSound("刀で打ち合う3", -20.0f * std::log10(main ? main->DistanceFromCamera(Position()) : 1.0f));
}
