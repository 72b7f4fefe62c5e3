#pragma once
// The throwing figure whose head the camera follows: ten rigid bodies jointed in the level
// template, held upright by PID controllers. It throws the blades, steps them and removes them
// when they are spent, and dies when something lethal strikes it.

#include <optional>
#include <string>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/FigureRig.h"
#include "game/LevelSettings.h"
#include "parvo/PidController3.h"
#include "parvo/PidControllerRotation.h"
#include "parvo/PidSettings.h"

namespace Engine {
class MaterialSet;
class Mesh;
class Rigidbody;
class Template;
class Transform;
}  // namespace Engine

class BulletBase;
class IEnemyPart;
class ParticleRenderer;


class Player final : public Engine::Component, public FigureRig<Engine::Rigidbody> {
public:
    // Tuning of the figure, in the game controller's scene data and handed to every level.
    class Settings {
    public:
        std::shared_ptr<Parvo::PidSettings> positionPid = std::make_shared<Parvo::PidSettings>(300.0f, 0.0f, 40.0f);
        float gunPointDistance = 0.0f;   // offset of the launch point from gunPointBase (m)
        float bulletScaleFactor = 1.0f;  // blade scale per unit of stroke length
        float recoil = 0.0f;             // impulse into the hips per throw (N·s)
        std::shared_ptr<Parvo::PidSettings> headPid = std::make_shared<Parvo::PidSettings>(20.0f, 0.0f, 0.5f);
        std::shared_ptr<Parvo::PidSettings> hipsPid = std::make_shared<Parvo::PidSettings>(400.0f, 0.0f, 7.0f);
        std::shared_ptr<Parvo::PidSettings> upperLegPid = std::make_shared<Parvo::PidSettings>(120.0f, 0.0f, 0.7f);
        std::shared_ptr<Parvo::PidSettings> lowerLegPid = std::make_shared<Parvo::PidSettings>(80.0f, 0.0f, 0.5f);

        template <class Archive> void Fields(Archive& ar) {
            ar("positionPid", *positionPid);
            ar("gunPointDistance", gunPointDistance);
            ar("bulletScaleFactor", bulletScaleFactor);
            ar("recoil", recoil);
            ar("headPid", *headPid);
            ar("hipsPid", *hipsPid);
            ar("upperLegPid", *upperLegPid);
            ar("lowerLegPid", *lowerLegPid);
        }

        // Replaces NaN or negative values with the defaults; one line per such member, naming `source`.
        std::vector<std::string> Sanitize(const std::string& source);
        // The same lines, leaving these settings (and the gain records they share) as they are.
        std::vector<std::string> Problems(const std::string& source) const;
    };

    // Scene data of the level template (the body parts come from FigureRig).
    Engine::Ref<Engine::Transform> gunPointBase;

    template <class Archive> void Fields(Archive& ar) {
        ar("gunPointBase", gunPointBase);
        RigFields(ar);
    }

    // False (logged, naming the missing parts) when the template lacks a body part.
    bool HasAllParts() const;

    void ManualStart(const Settings& settings, const LevelSettings& levelSettings,
                     std::shared_ptr<const Engine::Template> bulletPrefab, const Engine::MaterialSet* materialSet);
    // Steps the blades, then the body. The pointer arguments are not used.
    void ManualFixedUpdate(float deltaTime, bool pointerDown, const Engine::Vector2& pointer);
    void ManualUpdate(float deltaTime);

    void CollectPartPoints(std::vector<Engine::Vector3>& points) const;
    void Die();

    // Throws one blade at `target` (or at the world point localTargetPoint when there is none),
    // launched so that its guided flight curves the way the stroke went.
    void Fire(IEnemyPart* target, const Engine::Vector3& localTargetPoint, const Engine::Vector3& targetPoint0,
              const Engine::Vector3& targetPoint1, Engine::Transform& bulletHolder, ParticleRenderer* particleRenderer,
              float screenLength);
    float CalcBulletRadiusFromScreenLength(float screenLength) const;
    // The world target of the last blade while it still steers toward it.
    std::optional<Engine::Vector3> GetLastBulletTarget() const;
    const std::vector<Engine::Ref<BulletBase>>& Bullets() const { return bullets; }

    bool Alive() const { return alive; }
    Engine::Vector3 HeadPosition() const;
    Engine::Quaternion HeadRotation() const;

private:
    void ControlBody(float deltaTime);

    // Run-time state.
    bool alive = false;
    std::shared_ptr<Engine::Mesh> bulletMesh;
    std::vector<Engine::Ref<BulletBase>> bullets;
    Engine::Ref<BulletBase> lastBullet;
    std::shared_ptr<const Engine::Template> bulletPrefab;
    std::unique_ptr<Parvo::PidController3> positionPid;
    const Settings* settings = nullptr;
    Engine::Vector3 basePosition{0.0f};
    LevelSettings levelSettings;
    std::unique_ptr<Parvo::PidControllerRotation> headPid, hipsPid, upperLegLPid, upperLegRPid, lowerLegLPid,
        lowerLegRPid;
};
