#pragma once
// The game controller: the one component of the game scene the engine calls at start, every
// frame and every physics step. It starts the service framework, loads the level table and the
// saved progress, runs the level loop (CoLevel), steps the level with hit-stop slowing time,
// steers the camera rig and advances the physics world itself.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Light.h"
#include "engine/render/PostVolume.h"
#include "engine/ui/PointerHandlers.h"
#include "game/AbTests.h"
#include "game/DamageType.h"
#include "game/SoundMaterial.h"
#include "game/Level.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/LevelTable.h"
#include "game/ParticleRenderer.h"
#include "game/Player.h"
#include "game/SaveData.h"
#include "game/ui/LevelIndexView.h"
#include "parvo/LightingSceneLoader.h"
#include "parvo/SimpleThreadPool.h"
#include "parvo/hypercasual/ui/Instruction.h"
#include "parvo/hypercasual/ui/LevelComplete.h"
#include "parvo/hypercasual/ui/ToggleButton.h"

namespace Engine {
class Camera;
class LineRenderer;
class MaterialSet;
class Template;
}  // namespace Engine

namespace Parvo {
class FullScreenInputHandler;
class PhysicCameraController;
namespace HyperCasual {
class CpiTestKit;
class SoundManager;
class SystemService;
}  // namespace HyperCasual
}  // namespace Parvo


class Main final : public Engine::Component, public Engine::IPointerDownHandler, public Engine::IPointerUpHandler {
public:
    static constexpr const char* DefaultBulletName = "Shuriken";

    struct HitStopRequest {
        float power = 0.0f;  // hit-stop power to add
        float timer = 0.0f;  // seconds until it is added
    };

    // How one pass of the level loop ended, for whoever watches the loop.
    struct LevelOutcome {
        enum class Result { Cleared, Failed, Moved, Skipped };
        int index = 0;             // the level index played (not wrapped)
        std::string templatePath;  // "Levels/<rootPath>/<name>"
        Result result = Result::Skipped;
        float seconds = 0.0f;      // game time the level ran until it ended
        int throws = 0;
        int cuts = 0, impales = 0, deflects = 0;
    };

    // Designer settings.
    Player::Settings playerSettings;
    ParticleRenderer::Settings particleSettings;
    float lineWidth = 0.01f;            // aiming line width, fraction of the visible height at the near plane
    int targetDetectionIteration = 8;   // extra sweeps of the target search
    float defaultTargetDistance = 100;  // aim distance when no target is found
    float fixedDeltaTime = 1.0f / 120;  // physics step the scene starts with (s); the figures are tuned for it

    // Scene references.
    Engine::Ref<Parvo::HyperCasual::LevelComplete> levelComplete;
    Engine::Ref<Parvo::FullScreenInputHandler> inputHandler;
    Engine::Ref<Parvo::HyperCasual::CpiTestKit> cpiTestKit;
    Engine::Ref<Parvo::HyperCasual::SystemService> systemService;
    Engine::Ref<Engine::LineRenderer> lineRenderer;
    Engine::Ref<Engine::Camera> mainCamera;
    Engine::Ref<Parvo::PhysicCameraController> cameraController;
    Engine::Ref<Engine::RectTransform> canvasTransform;  // the root rectangle of the game's canvas
    Engine::Ref<Engine::RectTransform> safeAreaPanel;    // fitted to the screen's safe area at start
    Engine::Ref<LevelIndexView> levelIndexView;
    Engine::Ref<Parvo::HyperCasual::ToggleButton> vibrationToggle;
    Engine::Ref<Engine::Text> failMessage;
    Engine::Ref<ParticleRenderer> particleRenderer;
    Engine::Ref<Engine::RectTransform> targetCursor;  // placed over the current blade target
    Engine::Ref<Engine::RectTransform> uiFingerTip;   // hidden at start
    Engine::Ref<Parvo::HyperCasual::Instruction> swipeHint;  // shown on the first level until the first press
    Engine::Ref<Engine::Light> defaultLight;          // switched off once a lighting scene lights the level
    Engine::Ref<Engine::PostVolume> globalVolume;     // its colour grading greys the picture out during hit-stop

    template <class Archive> void Fields(Archive& ar) {
        ar("playerSettings", playerSettings);
        ar("particleSettings", particleSettings);
        ar("lineWidth", lineWidth);
        ar("targetDetectionIteration", targetDetectionIteration);
        ar("defaultTargetDistance", defaultTargetDistance);
        ar("fixedDeltaTime", fixedDeltaTime);
        ar("levelComplete", levelComplete);
        ar("inputHandler", inputHandler);
        ar("cpiTestKit", cpiTestKit);
        ar("systemService", systemService);
        ar("lineRenderer", lineRenderer);
        ar("mainCamera", mainCamera);
        ar("cameraController", cameraController);
        ar("canvasTransform", canvasTransform);
        ar("safeAreaPanel", safeAreaPanel);
        ar("levelIndexView", levelIndexView);
        ar("vibrationToggle", vibrationToggle);
        ar("failMessage", failMessage);
        ar("particleRenderer", particleRenderer);
        ar("targetCursor", targetCursor);
        ar("uiFingerTip", uiFingerTip);
        ar("swipeHint", swipeHint);
        ar("defaultLight", defaultLight);
        ar("globalVolume", globalVolume);
    }

    Main();
    ~Main() override;

    // The running controller; null before start-up.
    static Main* Instance();
    // The system service's sound manager, or null.
    static Parvo::HyperCasual::SoundManager* Sound();
    // The nearest component of type T on `node` or its ancestors.
    template <class T>
    static T* GetOwner(const Engine::GameObject& node) {
        return node.GetComponentInParent<T>();
    }
    // Materials of the subtree's renderers are swapped for the set's ones of the same name.
    static void ReplaceMaterialsInMaterialSet(Engine::GameObject& root, const Engine::MaterialSet* materialSet);

    // Before the scene starts: play this table instead of the A/B test's, start at this level.
    void OverrideStart(std::optional<std::string> tableName, std::optional<int> levelIndex);
    std::function<void(const LevelOutcome&)> onLevelOutcome;

    // Engine hooks.
    void OnStart() override;
    void OnFrameStep() override;
    void OnPhysicsStep() override;
    void OnDestroy() override;
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;

    // Aiming and firing, every physics step.
    void TryFire(float deltaTime);
    bool CheckFireByCurve(float deltaTime, const Engine::Vector2& currentPointer);
    void ResetInputHistory(const Engine::Vector2& pointer);
    void Fire(const Engine::Vector3& p0, const Engine::Vector3& p1, const Engine::Vector3& sp0,
              const Engine::Vector3& sp1);
    // Every frame: the cursor over the last blade's target, hidden while there is none.
    void UpdateTargetCursor();
    // Every frame: the aiming line keeps its width on screen whatever the field of view.
    void UpdateLineWidth();

    // Hit-stop and camera.
    void OnHitEnemy(float damage, int damageType);
    void ApplyHitStopRequests(float fixedDt);
    void UpdateCameraGoal();
    void UpdateCameraZoom(float deltaTime);
    float DistanceFromCamera(const Engine::Vector3& p) const;
    void PlaySe(const std::string& name, float baseVolume, float pitch, const Engine::Vector3& position);
    // The knock of an enemy part striking something: louder with speed, higher for light parts.
    void PlayCollisionSound(const Engine::Vector3& position, float speed, float mass, SoundMaterial material);
    // A blade's outcome, counted for the level's report.
    void CountHit(DamageType outcome);

    // State for tools and tests.
    bool Started() const { return started; }
    // Every level of the table was passed over in a row: nothing can be played, the loop stopped.
    bool NothingPlayable() const { return nothingPlayable; }
    Level* CurrentLevel() const { return level.Get(); }
    int CurrentLevelIndex() const { return currentLevelIndex; }
    const SaveData& GetSaveData() const { return saveData; }
    const LevelTable& GetLevelTable() const { return levelTable; }
    const AbTests& GetAbTests() const { return abTests; }
    const std::shared_ptr<Engine::Template>& BulletPrefab() const { return bulletPrefab; }
    float HitStopPower() const { return hitStopPower; }
    const std::vector<HitStopRequest>& HitStopRequests() const { return hitStopRequests; }
    // The grey-out of the picture: a colour-grading saturation in [−100, 0], none while off.
    std::optional<float> Saturation() const { return saturation; }
    float FovGoal() const { return fovGoal; }
    std::int64_t PhysicsStepCount() const { return physicsSteps; }
    Parvo::SimpleThreadPool* ThreadPool() const { return threadPool.get(); }
    void RequestLevelMove(int delta) { levelMoveRequest = delta; }

private:
    Engine::Coroutine CoLevel();
    // False (logged) when the level could not be made.
    bool LoadLevel();
    void TryShowFailMessage();
    // The current level counts as passed (cleared or skipped): the progress moves beyond it when it
    // was the furthest reached, and play goes on to the next.
    void PassCurrentLevel();
    void StartUi(Parvo::HyperCasual::SystemService& service);
    void Report(LevelOutcome::Result result, float seconds);

    // Run-time state.
    bool started = false;
    std::optional<std::string> tableOverride;
    std::optional<int> levelOverride;
    Engine::Ref<Level> level;
    std::optional<int> levelMoveRequest;
    bool coLevelRunning = false;
    int skippedInARow = 0;          // levels passed over since the last one that loaded
    int levelIndexBeforeSkips = 0;  // the progress before them
    bool nothingPlayable = false;
    bool prevPointerDown = false;
    std::unique_ptr<Parvo::SimpleThreadPool> threadPool;
    SaveData saveData;
    int currentLevelIndex = 0;
    int playedIndex = 0;  // the index the current pass loaded
    AbTests abTests;
    LevelTable levelTable;
    Parvo::LightingSceneLoader lightingSceneLoader;
    std::shared_ptr<Engine::Template> bulletPrefab;
    std::unique_ptr<Engine::MaterialSet> materialSet;  // none when the table names no set
    LevelSettings levelSettings;
    float hitStopPower = 0.0f;
    float fixedTime = 0.0f;
    std::vector<HitStopRequest> hitStopRequests;
    std::vector<Engine::Vector3> cameraPointsTmp;
    float fovGoal = 60.0f;
    float fovDefault = 60.0f;
    float avgDeltaTime = 1.0f / 60.0f;
    std::optional<float> saturation;
    std::int64_t physicsSteps = 0;
    Engine::Vector2 dragBeginPointer{0.0f};
    std::array<Engine::Vector2, 120> pointerHistory{};
    int pointerHistoryNext = 0;
    int throws = 0, cuts = 0, impales = 0, deflects = 0;
    bool swipeHintDone = false;  // the player has pressed once: the hint is not shown again
};
