#pragma once
// The thrown blade: a spinning four-pointed star flying on its own integrator, steering toward
// its target with a constant-size sideways acceleration.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/BulletBase.h"

namespace Engine {
class Collider;
class MeshFilter;
}  // namespace Engine

class Bullet final : public BulletBase {
public:
    enum class State { Targeting = 0, Deflected = 1, HasCutEnemy = 2, Impaled = 3 };

    // Designer settings: read from the blade template, copied with the object.
    float defaultRadius = 0.5f;       // blade radius at scale 1 (m)
    float mass = 1.0f;                // for the impulse (kg)
    float guide = 20.0f;              // steering acceleration (m/s²)
    float life = 3.0f;                // seconds of flight
    float speed = 20.0f;              // launch speed (m/s)
    float rotationPerSecond = 3.0f;   // spin (turns/s)
    float separatingForce = 1.0f;     // pushes cut pieces apart
    float accelSmoothing = 1.0f;      // 1/s: how fast the smoothed steering follows
    float damageFactor = 1.0f;        // damage per unit of scale
    float deflectThreshold = 0.2f;    // damage ratio below which the blade glances off
    float forceFactorForCut = 1.0f;
    float forceFactorForDeflect = 1.0f;
    float forceFactorForImpale = 1.0f;
    float particleCountPerSec = 32.0f;         // trail particles per second at scale 1
    float particleEmitRadius = 0.4f;           // radius of the disc trail and hit particles start from
    float particleRadius = 0.01f;              // trail particle radius
    int hitParticleCount = 64;                 // particles of a cut; a sticking or glancing hit sprays an eighth
    float hitParticleRadius = 0.01f;
    float hitParticleVelocityFactor = 100.0f;  // outward speed of hit particles per unit of offset
    Engine::Color hitParticleColor{1.0f, 32 / 255.0f, 4 / 255.0f, 1.0f};
    Engine::Ref<Engine::MeshFilter> meshFilter;  // shows the blade mesh
    Engine::Ref<Engine::Collider> collider;      // the trigger volume

    template <class Archive> void Fields(Archive& ar) {
        ar("defaultRadius", defaultRadius);
        ar("mass", mass);
        ar("guide", guide);
        ar("life", life);
        ar("speed", speed);
        ar("rotationPerSecond", rotationPerSecond);
        ar("separatingForce", separatingForce);
        ar("accelSmoothing", accelSmoothing);
        ar("damageFactor", damageFactor);
        ar("deflectThreshold", deflectThreshold);
        ar("forceFactorForCut", forceFactorForCut);
        ar("forceFactorForDeflect", forceFactorForDeflect);
        ar("forceFactorForImpale", forceFactorForImpale);
        ar("particleCountPerSec", particleCountPerSec);
        ar("particleEmitRadius", particleEmitRadius);
        ar("particleRadius", particleRadius);
        ar("hitParticleCount", hitParticleCount);
        ar("hitParticleRadius", hitParticleRadius);
        ar("hitParticleVelocityFactor", hitParticleVelocityFactor);
        ar("hitParticleColor", hitParticleColor);
        ar("meshFilter", meshFilter);
        ar("collider", collider);
    }

    // One line per setting that is NaN or negative (or a missing part), naming `source` and the
    // member; such settings fly with their defaults.
    std::vector<std::string> SettingProblems(const std::string& source) const;

    // Steering toward the point where the straight path p + v·t passes targetPoint nearest.
    static Engine::Vector3 CalcGuideForce(const Engine::Vector3& p, const Engine::Vector3& v,
                                          const Engine::Vector3& targetPoint, float guide);
    // One quad as two triangles at indices[offset…]; 6 indices.
    static int AddQuad(std::vector<int>& indices, int offset, int i0, int i1, int i2, int i3);
    static int AddQuadRev(std::vector<int>& indices, int offset, int i0, int i1, int i2, int i3);

    Engine::Color FlyParticleColor() const override { return {4 / 255.0f, 32 / 255.0f, 191 / 255.0f, 1.0f}; }
    float DefaultRadius() const override { return defaultRadius; }
    float SeparatingForce() const override { return separatingForce; }
    bool Alive() const override { return time < life; }
    Engine::Vector3 Position() const override;
    Engine::Vector3 Velocity() const override { return velocity; }
    float Damage() const override { return state == State::Impaled ? 0.0f : scale * damageFactor; }
    Engine::Vector3 Impulse() const override { return velocity * mass * scale * scale; }
    bool Targeting() const override { return state == State::Targeting; }
    IEnemyPart* ImpaledPart() const override { return impaledPart.Get(); }
    bool Impaled() const override { return state == State::Impaled; }
    Engine::Vector3 GetTargetPoint() const override;
    void Kill() override { time = life; }
    void ManualStart(IEnemyPart* target, const Engine::Vector3& localTargetPoint, const Engine::Vector3& upVector,
                     const Engine::Vector3& gunPoint, const Engine::Vector3& initialDirection,
                     ParticleRenderer* particleRenderer, std::shared_ptr<Engine::Mesh> mesh, float scale) override;
    void ManualFixedUpdate(float deltaTime) override;
    // The trail: particles from a disc around the blade, a Poisson stream in flight time.
    void ManualUpdate(float deltaTime) override;
    Plane GetPlane() const override;
    void OnHitEnemy(float& forceFactorOut, DamageType& damageTypeOut, float damageRatio,
                    Engine::Transform& targetTransform, const Engine::Vector3& normal, IEnemyPart& part) override;
    void OnHitUnbreakable(const Engine::Vector3& normal) override;
    float SimulateError(const Engine::Vector3& firePoint, const Engine::Vector3& initialDirection,
                        const Engine::Vector3& targetPoint, const Engine::Vector3& targetVelocity,
                        int iteration) const override;
    std::shared_ptr<Engine::Mesh> CreateMesh(float outerRadius, float innerRadius, float holeRadius,
                                             float thickness) const override;

    State GetState() const { return state; }
    IEnemyPart* Target() const { return target.Get(); }
    Engine::Vector3 CalcGuideForce() const { return CalcGuideForce(Position(), velocity, GetTargetPoint(), guide); }

private:
    // Settings that are NaN or negative take their defaults.
    void UseDefaultsForBadSettings();
    void PlayHitSound(const std::string& name, float level) const;
    void EmitHitParticles(int count) const;

    // Run-time state: never copied, starts fresh in every instance.
    State state = State::Targeting;
    Engine::Ref<IEnemyPart> target;
    Engine::Vector3 localTargetPoint{0.0f};
    float time = 0.0f;
    Engine::Vector3 velocity{0.0f};
    Engine::Vector3 smoothedAccel{0.0f};
    Engine::Vector3 angularVelocity{0.0f};
    float scale = 1.0f;
    float particleTimer = 0.0f;  // seconds of flight to the next trail particle
    Engine::Ref<ParticleRenderer> particleRenderer;
    Engine::Vector3 impaledPosition{0.0f};
    Engine::Quaternion impaledRotation = Engine::Math::Identity();
    Engine::Ref<Engine::Transform> impaledTransform;
    Engine::Ref<IEnemyPart> impaledPart;
};
