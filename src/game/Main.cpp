/*
 * Runs the game loop: start-up loads the table, settings and save, then a coroutine plays one
 * level at a time and the frame step starts it again when it ends. Pointer input goes through the
 * physics step into a drawn stroke, which is fired at a target found by casts along it. Hits come
 * back as queued hit-stop power, and that one value slows physics, level and particles and greys
 * the picture. Nothing steps until start-up has succeeded, and the particle job must be waited for
 * before its renderer is updated or cleared.
 */
#include "game/Main.h"

#include <algorithm>
#include <limits>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MaterialSet.h"
#include "engine/render/PostVolume.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/SafeArea.h"
#include "game/Bullet.h"
#include "game/IEnemy.h"
#include "game/IEnemyPart.h"
#include "parvo/FullScreenInputHandler.h"
#include "parvo/PhysicCameraController.h"
#include "parvo/hypercasual/CpiTestKit.h"
#include "parvo/hypercasual/SoundManager.h"
#include "parvo/hypercasual/SystemService.h"

namespace {

Main* instance = nullptr;

// Where the camera rig's position controller goes once the player is dead (camera version > 14).
const auto deadPlayerPositionPid = std::make_shared<const Parvo::PidSettings>(50.0f, 5.0f, 2.5f);

}  // namespace

Main::Main() { SetHooks(Engine::Hook::Start | Engine::Hook::FrameStep | Engine::Hook::PhysicsStep); }

Main::~Main() {
    // The pool's jobs use the particle renderer: they end before anything else goes.
    if (threadPool) threadPool->Dispose();
}

Main* Main::Instance() { return instance; }

Parvo::HyperCasual::SoundManager* Main::Sound() {
    if (!instance || !instance->systemService) return nullptr;
    return instance->systemService->GetSoundManager();
}

void Main::ReplaceMaterialsInMaterialSet(Engine::GameObject& root, const Engine::MaterialSet* materialSet) {
    if (!materialSet) return;
    std::vector<Engine::Renderer*> renderers;
    root.GetComponentsInChildren(renderers);
    for (Engine::Renderer* renderer : renderers) {
        const auto shared = renderer->SharedMaterial();
        if (!shared) continue;
        if (auto replacement = materialSet->Find(shared->Name())) renderer->SetSharedMaterial(std::move(replacement));
    }
}

// Has to be called before OnStart, which reads both values once. The level given here does not
// alter the saved progress.
void Main::OverrideStart(std::optional<std::string> tableName, std::optional<int> levelIndex) {
    tableOverride = std::move(tableName);
    levelOverride = levelIndex;
}

void Main::OnDestroy() {
    // A controller that is gone must not stay reachable.
    if (instance == this) instance = nullptr;
    if (threadPool) threadPool->Dispose();
}

// ---- start-up -------------------------------------------------------------------------------

using Parvo::HyperCasual::ToggleButton;

// The early returns leave started false and the instance null, so the object stays but its steps
// do nothing. The order follows what is needed: the A/B values choose the table, the table gives
// the settings, materials and blades, and the save chooses the level and the blade name.
void Main::OnStart() {
    if (!systemService) {
        Engine::Log::Error("Main: no systemService in the scene; the game cannot start.");
        return;
    }
    auto& service = *systemService;
    if (std::isfinite(fixedDeltaTime) && fixedDeltaTime > 0.0f) Engine::Time::SetFixedDeltaTime(fixedDeltaTime);
    else Engine::Log::Warning("Main: fixedDeltaTime must be a number above 0; keeping the engine's step");
    service.ManualStart(abTests.CreateEntries());
    abTests.FetchAssigned(service.GetAbTestValueList());
    // The buttons just leave a request; CoLevel acts on it when it next checks whether the level
    // is over.
    service.OnNextLevelButton = [this] { levelMoveRequest = 1; };
    service.OnPrevLevelButton = [this] { levelMoveRequest = -1; };

    const std::string tableName = tableOverride.value_or(abTests.LevelTableName());
    std::optional<LevelTable> table = LevelTable::Load(tableName);
    if (!table) {
        const std::string fallback = abTests.GetDefaultLevelTableName();
        Engine::Log::Warning("LevelTable: " + tableName + " not found. load default. " + fallback);
        table = LevelTable::Load(fallback);
    }
    if (!table) {
        Engine::Log::Error("Main: neither the level table " + tableName + " nor the default table loads; "
                           "the game cannot start.");
        return;
    }
    levelTable = std::move(*table);
    levelSettings = levelTable.CreateLevelSettings();
    if (!levelTable.colorSettings.materialSetName.empty()) {
        std::vector<std::string> problems;
        materialSet = std::make_unique<Engine::MaterialSet>(Engine::MaterialSet::Load(levelTable.colorSettings.materialSetName, &problems));
        for (const std::string& problem : problems) Engine::Log::Warning(problem);
    }

    saveData = service.LoadUserData<SaveData>();
    currentLevelIndex = levelOverride.value_or(saveData.levelIndex);
    if (saveData.usingBulletName.empty()) saveData.usingBulletName = DefaultBulletName;
    bulletPrefab = levelTable.LoadBulletPrefab(saveData.usingBulletName);
    const Bullet* blade = bulletPrefab ? bulletPrefab->RootComponent<Bullet>() : nullptr;
    if (bulletPrefab && !blade) {
        Engine::Log::Error("Main: the blade template " + bulletPrefab->Path() + " has no Bullet at its root; no blade can be thrown.");
        bulletPrefab = nullptr;
    }
    if (blade)
        for (const std::string& problem : blade->SettingProblems(bulletPrefab->Path())) Engine::Log::Warning(problem);
    for (const std::string& problem : playerSettings.Sanitize("Main.playerSettings")) Engine::Log::Warning(problem);

    // A table without the cursor hides it for good: nothing shows it again.
    if (!levelTable.targetCursorEnabled && targetCursor) targetCursor->Owner().SetActive(false);
    if (uiFingerTip) uiFingerTip->Owner().SetActive(false);
    if (swipeHint) swipeHint->Hide();
    StartUi(service);
    if (cameraController) cameraController->ManualStart();
    if (lineRenderer) lineRenderer->SetPositionCount(0);
    if (particleRenderer) particleRenderer->ManualStart(particleSettings);
    threadPool = std::make_unique<Parvo::SimpleThreadPool>(
        Parvo::SimpleThreadPool::DefaultThreadCount(Engine::SystemInfo::ProcessorCount()),
        Parvo::SimpleThreadPool::kDefaultJobCapacity);
    if (mainCamera) fovGoal = fovDefault = mainCamera->FieldOfView();
    instance = this;
    started = true;
}

// ---- frame and physics steps --------------------------------------------------------------

void Main::OnFrameStep() {
    if (!started) return;
    // One run of CoLevel plays one level and clears the flag at its end, which starts the next run
    // here. The flag is raised before the call so that a run that ends inside it is not marked as
    // running afterwards.
    if (!coLevelRunning && !nothingPlayable) {
        coLevelRunning = true;
        StartCoroutine(CoLevel());
    }
    const float frame = Engine::Time::DeltaTime();
    // A running average that takes in a tenth of the change: from 0.020 s, one frame of 0.030 s
    // gives 0.021 s. CheckFireByCurve uses it; a target frame rate overwrites it in the physics
    // step.
    avgDeltaTime += (frame - avgDeltaTime) * 0.1f;
    // Power 0 gives full speed and power 1 about 0.37. Level and particles take the slowed time,
    // while camera zoom, hint and switch keep the real frame time. The lower bound minSlowScale
    // applies just to the physics step.
    const float k = std::exp(-hitStopPower);
    if (level && level->Owner().ActiveInHierarchy()) level->ManualUpdate(frame * k);
    // Last frame's particle job is done; the renderer uploads its result and queues the next one.
    if (threadPool) threadPool->Wait();
    if (particleRenderer) particleRenderer->ManualUpdate(frame * k, threadPool.get());
    UpdateLineWidth();
    if (cameraController) cameraController->ManualUpdate();
    UpdateCameraZoom(frame);
    if (levelTable.targetCursorEnabled) UpdateTargetCursor();
    if (swipeHint) swipeHint->ManualUpdate(frame);
    if (ToggleButton* toggle = vibrationToggle.Get(); toggle && toggle->Visible()) {
        toggle->ManualUpdate(frame);
        if (systemService->VibrationEnabled() != toggle->On()) systemService->SetEnableVibration(toggle->On());
    }
}

// The safe-area fit, the level number hidden, the vibration switch as the A/B test says, no
// fail message.
void Main::StartUi(Parvo::HyperCasual::SystemService& service) {
    if (safeAreaPanel && canvasTransform) {
        const Engine::Rect safe = Engine::Screen::SafeArea();
        const Engine::Vector2 screen(Engine::Screen::Width(), Engine::Screen::Height());
        const Engine::SafeAreaInsets insets =
            Engine::FitToSafeArea(*safeAreaPanel, safe, screen, canvasTransform->GetRect().width);
        Engine::Log::Info(fmt::format("SafeArea: (x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f}) l: {} r: {} b: {} t: {}",
                                      safe.x, safe.y, safe.width, safe.height, insets.left, insets.right,
                                      insets.bottom, insets.top));
    }
    if (levelIndexView) levelIndexView->Hide();
    if (ToggleButton* toggle = vibrationToggle.Get()) {
        if (abTests.VibrationVersion().value_or(0) > 21) toggle->ManualStart(service.VibrationEnabled());
        else toggle->Hide();
    }
    if (failMessage) failMessage->SetEnabled(false);
}

void Main::OnPhysicsStep() {
    if (!started) return;
    const auto& hitStop = levelTable.hitStop;
    float dt = Engine::Time::FixedDeltaTime();
    const bool pointerDown = inputHandler && inputHandler->MainPointer().Down();
    if (level && level->Owner().ActiveInHierarchy()) {
        // Input comes first and is read even on calls that simulate nothing below, so slow motion
        // does not swallow a stroke.
        TryFire(dt);
        ApplyHitStopRequests(dt);
        const float a = std::max(std::exp(-hitStopPower), hitStop.minSlowScale);
        if (hitStop.adaptiveTimeScaleEnabled) {
            // The step shrinks with the slow-down, which keeps slow motion fine-grained: 0.25
            // gives 1/240 s. At 0.5 both branches give 1/120 s, so the length does not jump there.
            dt = a < 0.5f ? a / 60.0f : 1.0f / 120.0f;
            Engine::Time::SetFixedDeltaTime(dt);
        }
        Engine::ColorAdjustments* grading = globalVolume ? globalVolume->TryGetColorAdjustments() : nullptr;
        if (grading && hitStop.monochromeStrength > 0.0f) {
            if (std::abs(1.0f - a) < 0.01f) saturation.reset();
            else saturation = (a - 1.0f) * 100.0f * hitStop.monochromeStrength;
            grading->SetActive(saturation.has_value());
            if (saturation) grading->SetSaturation(*saturation);
        }
        // Slow motion comes from skipping calls: with a constant step and a factor of 0.25, one
        // call in four reaches dt and simulates a full step, while a factor of 1 simulates on each
        // call.
        fixedTime += a * dt;
        if (fixedTime >= dt) {
            fixedTime -= dt;
            const Engine::Vector2 pointer = inputHandler ? inputHandler->MainPointer().ScreenPosition() : Engine::Vector2(0.0f);
            level->ManualFixedUpdate(dt, pointerDown, pointer);
            // Once the level is cleared the goal is left alone, so the camera settles on the last
            // view.
            if (!level->Cleared()) UpdateCameraGoal();
            if (cameraController) cameraController->ManualFixedUpdate(dt);
            Engine::Physics::Simulate(dt);
            ++physicsSteps;
        }
        // Outside the block above, so the power fades in real time even while steps are skipped.
        // Power 2 with a step of 0.02 s and a decay of 5 drops to 1.8.
        hitStopPower *= 1.0f - dt * hitStop.decay;
    }
    // Recorded even without an active level, so a press held over from before is not taken for a
    // new one.
    prevPointerDown = pointerDown;
    const int target = Engine::Application::TargetFrameRate();
    // Without a target frame rate the last measured frame stands in.
    if (target > 0) avgDeltaTime = 1.0f / static_cast<float>(target);
}

void Main::OnPointerDown(Engine::PointerEventData& eventData) {
    if (inputHandler) inputHandler->OnPointerDown(eventData);
    if (swipeHint && !swipeHintDone) {
        swipeHintDone = true;
        swipeHint->Hide();
    }
}

void Main::OnPointerUp(Engine::PointerEventData& eventData) {
    if (inputHandler) inputHandler->OnPointerUp(eventData);
}

// ---- level loop -----------------------------------------------------------------------------

void Main::PassCurrentLevel() {
    // Progress moves just when the level being passed is the one it points at: with progress at 5,
    // clearing level 3 again leaves it at 5. The comparison has to come before the index moves.
    if (currentLevelIndex == saveData.levelIndex) saveData.IncrementLevelIndex();
    currentLevelIndex = StepLevelIndex(currentLevelIndex, 1);
}

// Plays one level from loading to reporting. Both ways out clear coLevelRunning last, since
// OnFrameStep starts the next run as soon as it sees the flag down.
Engine::Coroutine Main::CoLevel() {
    hitStopPower = 0.0f;
    throws = cuts = impales = deflects = 0;
    // The level's lighting first, so that the level is built under its light.
    if (const auto lighting = levelTable.GetLightingSceneName(currentLevelIndex))
        co_await lightingSceneLoader.CoLoad("Lighting_" + *lighting, defaultLight.Get());
    if (!LoadLevel()) {
        // The level cannot be played: pass over it, so that the progress can move on beyond it.
        if (skippedInARow++ == 0) levelIndexBeforeSkips = saveData.levelIndex;
        PassCurrentLevel();
        // A whole lap passed over: passing on would count the same broken levels as passed again
        // and again, every frame. The progress goes back to where the lap began and the loop stops.
        if (skippedInARow >= std::max(1, levelTable.Count())) {
            // Restoring is needed because the skips may have moved the saved index by up to a lap.
            // With an empty table max(1, 0) ends the loop after the first skip.
            saveData.levelIndex = levelIndexBeforeSkips;
            nothingPlayable = true;
            Engine::Log::Error("Main: no level of level table " + levelTable.Name() +
                               " can be played; the level loop stops.");
        }
        systemService->SaveUserData(saveData);
        Report(LevelOutcome::Result::Skipped, 0.0f);
        coLevelRunning = false;
        co_return;
    }
    skippedInARow = 0;
    // A new player sees where to swipe on the first level, until the first press.
    if (swipeHint) {
        if (!swipeHintDone && currentLevelIndex == 0) swipeHint->Show();
        else swipeHint->Hide();
    }
    systemService->ClearShadowDistanceOverride();
    // The clear above is needed because a level with a negative value sets nothing and would
    // otherwise keep the previous level's distance.
    if (level->shadowDistanceOverride >= 0.0f) systemService->SetShadowDistanceOverride(level->shadowDistanceOverride);
    co_await Engine::Resources::UnloadUnusedAsync();
    // A level that has been destroyed counts as over too, hence the null tests after the wait.
    const auto over = [this] { return !level || level->End() || levelMoveRequest.has_value(); };
    if (!over()) co_await Engine::WaitUntil{over};
    const float seconds = level ? level->PlayTime() : 0.0f;

    LevelOutcome::Result result;
    // A move request wins over a clear or a failure: the index shifts, but the saved progress does
    // not. A request made during the waits further down stays stored and ends the next level right
    // after it loads.
    if (levelMoveRequest) {
        currentLevelIndex = StepLevelIndex(currentLevelIndex, *levelMoveRequest);
        levelMoveRequest.reset();
        result = LevelOutcome::Result::Moved;
    } else if (level && level->Cleared()) {
        result = LevelOutcome::Result::Cleared;
        if (auto* sound = Sound()) sound->PlaySe("シャキーン1", 0.0f, false, true, 1.0f, 0.0f);
        if (levelComplete) levelComplete->Show();
        if (cpiTestKit) cpiTestKit->OnLevelEnd(saveData.levelIndex == levelTable.Count() - 1);
        systemService->OnLevelEnd(true);
        co_await Engine::WaitSeconds{levelTable.clearWait};
        PassCurrentLevel();
    } else {
        // The index stays put, so the same level loads again. A level that vanished without a
        // request ends up here too.
        result = LevelOutcome::Result::Failed;
        TryShowFailMessage();
        systemService->OnLevelFail(true);
        co_await Engine::WaitSeconds{levelTable.failWait};
    }
    co_await systemService->CoTryShowInterstitial(abTests.AdInterval(), std::nullopt);
    systemService->SaveUserData(saveData);
    Report(result, seconds);
    coLevelRunning = false;
}

bool Main::LoadLevel() {
    // Kept for Report, which runs when currentLevelIndex may have moved on.
    playedIndex = currentLevelIndex;
    if (particleRenderer) {
        // The particle job of this frame owns the particles until it is waited for.
        if (threadPool) threadPool->Wait();
        particleRenderer->Clear();
    }
    if (levelComplete) levelComplete->Hide();
    if (level) {
        // The old level goes first: it hangs under this object, where the search below looks for a
        // level placed in the scene.
        level->Owner().SetActive(false);
        Engine::Destroy(&level->Owner());
        level = nullptr;
    }
    Level* found = Owner().GetComponentInChildren<Level>();
    if (found) {
        Engine::Log::Warning("シーンに置いてあるレベルを使います。Resourcesからロードしません。");
    } else {
        const std::shared_ptr<Engine::Template> levelTemplate = levelTable.LoadPrefab(currentLevelIndex);
        const std::string path = levelTable.LevelTemplatePath(currentLevelIndex);
        // The template checks come before Instantiate, so a level they reject puts no objects into
        // the scene. False makes CoLevel pass on to the next level.
        if (!levelTemplate) {
            Engine::Log::Error("Main: level " + std::to_string(currentLevelIndex) + " (" + path +
                               ") does not exist; skipping it.");
            return false;
        }
        if (levelTemplate->HasErrors()) {
            Engine::Log::Error("Main: level template " + path + " does not read cleanly; skipping it.");
            return false;
        }
        if (!levelTemplate->RootComponent<Level>()) {
            Engine::Log::Error("Main: level template " + path + " has no Level component at its root; skipping it.");
            return false;
        }
        Engine::GameObject* object = levelTable.Instantiate(levelTemplate, &Owner());
        found = object ? object->GetComponent<Level>() : nullptr;
    }
    level = Engine::Ref<Level>(found);
    level->ManualStart(this, playerSettings, bulletPrefab, levelSettings, materialSet.get());
    if (cpiTestKit) cpiTestKit->OnLevelStart();
    systemService->OnLevelStart(true, false);

    // Turned before UpdateCameraGoal, which passes the camera's rotation on when it asks for the
    // direction of the enemies.
    if (Player* player = level->GetPlayer(); player && mainCamera)
        mainCamera->GetTransform().SetRotation(player->HeadRotation());
    UpdateCameraGoal();
    if (cameraController) {
        cameraController->Converge();
        // Ends the settings that UpdateCameraGoal puts in for a dead player; they would otherwise
        // last into this level.
        cameraController->ResetPidSettings();
    }
    if (failMessage) failMessage->SetEnabled(false);
    if (mainCamera) mainCamera->SetFieldOfView(fovDefault);
    if (levelIndexView) {
        if (abTests.LevelIndexViewVersion() > 9 && currentLevelIndex >= 1) levelIndexView->Show(currentLevelIndex);
        else levelIndexView->Hide();
    }
    return true;
}

void Main::TryShowFailMessage() {
    if (!systemService->WillShowInterstitial(abTests.AdInterval(), levelTable.failWait)) return;
    if (levelTable.failMessageVersion != 1) return;
    static const char* const messages[] = {"Keep Going!", "Try Again!", "Keep Trying!"};
    const char* message = messages[Engine::Random::Range(0, 3)];
    Engine::Log::Info(std::string("Main: fail message ") + message);
    if (failMessage) {
        failMessage->SetText(message);
        failMessage->SetEnabled(true);
    }
}

void Main::Report(LevelOutcome::Result result, float seconds) {
    if (!onLevelOutcome) return;
    LevelOutcome outcome;
    outcome.index = playedIndex;
    outcome.templatePath = levelTable.LevelTemplatePath(outcome.index);
    outcome.result = result;
    outcome.seconds = seconds;
    outcome.throws = throws;
    outcome.cuts = cuts;
    outcome.impales = impales;
    outcome.deflects = deflects;
    onLevelOutcome(outcome);
}

void Main::CountHit(DamageType outcome) {
    if (outcome == DamageType::Cut) ++cuts;
    else if (outcome == DamageType::Impale) ++impales;
    else if (outcome == DamageType::Deflect) ++deflects;
}

// ---- aiming and firing -------------------------------------------------------------------------

void Main::ResetInputHistory(const Engine::Vector2& pointer) {
    // With all slots holding the same point, the look-back in CheckFireByCurve sees no movement
    // and so no bend left over from the stroke before.
    pointerHistory.fill(pointer);
    pointerHistoryNext = 0;
}

// A two-point line stands for a stroke in progress. While the pointer is down the line follows it;
// the first step after release fires along the line and empties it, so later steps with the
// pointer up do nothing.
void Main::TryFire(float deltaTime) {
    if (!inputHandler || !mainCamera || !lineRenderer || !level) return;
    const auto& pointer = inputHandler->MainPointer();
    if (pointer.Down()) {
        const Engine::Vector2 P = pointer.ScreenPosition();
        if (!prevPointerDown) {
            ResetInputHistory(P);
            dragBeginPointer = P;
            if (levelTable.soundVersion > 2)
                if (auto* sound = Sound()) sound->PlaySe("決定ボタンを押す9", 0.0f, false, true, 1.0f);
        }
        if (level->GetSettings().controlVersion <= 11 && level->Cleared()) return;
        // The line's ends lie just in front of the camera, at twice the near-plane distance.
        const Engine::Vector3 forward = mainCamera->GetTransform().Forward();
        const float n = mainCamera->NearClipPlane();
        const auto onRay = [&](const Engine::Vector2& pixel) {
            const Engine::Ray ray = mainCamera->ScreenPointToRay(pixel);
            // Dividing by the cosine puts both ends at the same depth instead of the same ray
            // length: with n = 0.1, a ray straight ahead runs 0.2 and one with cosine 0.8 runs
            // 0.25.
            return ray.origin + ray.direction * (2.0f * n / glm::dot(ray.direction, forward));
        };
        const Engine::Vector3 p0 = onRay(dragBeginPointer), p1 = onRay(P);
        lineRenderer->SetPositionCount(2);
        lineRenderer->SetPosition(0, p0);
        lineRenderer->SetPosition(1, p1);
        if (levelTable.drawingEffectVersion > 2 && particleRenderer && bulletPrefab)
            if (const BulletBase* blade = bulletPrefab->RootComponent<BulletBase>())
                particleRenderer->Emit(p1, Engine::Random::InsideUnitSphere() * 0.5f, Engine::ToColor32(blade->FlyParticleColor()), 0.001f);
        // A sharp bend fires without a release, and the rest of the drag becomes a new stroke from
        // here. The history is wiped so that the same bend cannot fire again in the next step.
        if (CheckFireByCurve(deltaTime, P)) {
            ResetInputHistory(P);
            const Engine::Vector3 sp0 = mainCamera->WorldToScreenPoint(p0), sp1 = mainCamera->WorldToScreenPoint(p1);
            if (Engine::Math::SqrMagnitude(sp0 - sp1) < 1e-10f) return;
            Fire(p0, p1, sp0, sp1);
            dragBeginPointer = P;
        }
        return;
    }
    if (lineRenderer->PositionCount() != 2) return;
    const Engine::Vector3 p0 = lineRenderer->GetPosition(0), p1 = lineRenderer->GetPosition(1);
    const Engine::Vector3 sp0 = mainCamera->WorldToScreenPoint(p0), sp1 = mainCamera->WorldToScreenPoint(p1);
    if (Engine::Math::SqrMagnitude(sp0 - sp1) >= 1e-10f) Fire(p0, p1, sp0, sp1);
    else if (levelTable.soundVersion > 2)
        if (auto* sound = Sound()) sound->PlaySe("キャンセル4", -9.0f, false, true, 1.0f);
    lineRenderer->SetPositionCount(0);
}

// Compares two stretches of the stroke, A to B and B to C, and fires when the change of velocity
// times the turning angle reaches the threshold. Speeding up in a straight line has an angle of 0
// and does not fire. With a short side of 1000 pixels and a span of 0.05 s, 50 pixels right and
// then 50 up give velocities of length 1, a turn of 90 degrees and 1.41 / 0.05 = 28.3, so about
// 2546.
bool Main::CheckFireByCurve(float deltaTime, const Engine::Vector2& currentPointer) {
    constexpr int History = 120;
    pointerHistory[static_cast<std::size_t>(pointerHistoryNext)] = currentPointer;
    // Physics steps per frame; bounded so that the look-back 2k stays inside the history.
    const float step = Engine::Time::FixedDeltaTime();
    // The pointer is sampled per physics step but may move just once per frame, so neighbouring
    // samples can be equal. Looking back a whole frame avoids that: 0.033 s frames with 0.01 s
    // steps give k = 4.
    int k = step > 0.0f && avgDeltaTime > 0.0f ? static_cast<int>(std::ceil(avgDeltaTime / step)) : 1;
    k = std::clamp(k, 1, History / 2 - 1);
    const auto at = [&](int back) {
        // Adding History before the second remainder keeps the slot positive: slot 3, 8 back, is
        // -5 and becomes 115.
        return pointerHistory[static_cast<std::size_t>(((pointerHistoryNext - back) % History + History) % History)];
    };
    const Engine::Vector2 A = at(2 * k), B = at(k), C = at(0);
    const float span = k * deltaTime;
    const float u = span * static_cast<float>(std::min(Engine::Screen::Width(), Engine::Screen::Height()));
    pointerHistoryNext = (pointerHistoryNext + 1) % History;
    if (!(u > 0.0f)) return false;
    const Engine::Vector2 va = (B - A) / u, vb = (C - B) / u;
    const float lengths = glm::length(va) * glm::length(vb);
    // The clamp is there because rounding can push the quotient just past 1, where acos gives NaN.
    // Without movement in one stretch there is no angle, so 0 stands in.
    const float theta = lengths < 1e-15f ? 0.0f
                                         : std::acos(std::clamp(glm::dot(va, vb) / lengths, -1.0f, 1.0f)) * 57.29578f;
    const float a = glm::length(vb - va) / span;
    const float threshold = levelTable.fireInputCurveThreshold > 0.0f ? levelTable.fireInputCurveThreshold
                                                                      : std::numeric_limits<float>::max();
    return a * std::abs(theta) >= threshold;
}

// Turns a stroke into a throw: it looks for something to aim at along the stroke, then projects
// both stroke ends to that distance and hands them to the player.
void Main::Fire(const Engine::Vector3& p0, const Engine::Vector3& p1, const Engine::Vector3& sp0,
                const Engine::Vector3& sp1) {
    Player* player = level ? level->GetPlayer() : nullptr;
    if (!player || !mainCamera) return;
    const float screenLength =
        glm::length(sp0 - sp1) / static_cast<float>(std::min(Engine::Screen::Width(), Engine::Screen::Height()));
    const float radius = player->CalcBulletRadiusFromScreenLength(screenLength);
    const Engine::Vector3 C = mainCamera->GetTransform().Position();

    IEnemyPart* target = nullptr;
    std::optional<Engine::Vector3> aimPoint;
    float best = std::numeric_limits<float>::max();
    const int N = targetDetectionIteration;
    if (N >= 0) {
        const Engine::Vector3 L = p1 - p0;
        const Engine::Vector3 Ln = Engine::Math::Normalize(L);
        // The samples go out from the middle of the stroke to alternate sides: N = 4 gives t =
        // 0.5, 0.75, 0.25, 1, 0. The first sample that yields an aim point ends the search, so the
        // middle has precedence. N = 0 casts once through the middle, a negative N not at all.
        float t = 0.5f, o = N > 0 ? 1.0f / N : 0.0f;
        for (int sweep = 0; sweep <= N && !aimPoint; ++sweep) {
            const Engine::Vector3 Q = p0 + L * std::clamp(t, 0.0f, 1.0f);
            const Engine::Vector3 d = Engine::Math::Normalize(Q - C);
            // Up to version 0 a ball of the blade's radius is swept; higher versions sweep a thin
            // capsule laid along the stroke, which fits through gaps that the ball would touch.
            const std::vector<Engine::RaycastHit> hits =
                level->GetSettings().targetingVersion <= 0
                    ? Engine::Physics::SphereCastAll(C, radius, d, 1000.0f)
                    : Engine::Physics::CapsuleCastAll(C + Ln * radius * 0.5f, C - Ln * radius * 0.5f, 0.02f, d, 1000.0f);
            for (const Engine::RaycastHit& hit : hits) {
                Engine::Collider* collider = hit.collider.Get();
                if (!collider || GetOwner<Player>(collider->Owner())) continue;
                IEnemyPart* part = GetOwner<IEnemyPart>(collider->Owner());
                // A part of a required enemy beats scenery and optional enemies whatever the
                // distance, and among such parts the nearest wins. A wall at 5 and a part at 8
                // give the part, in either order of hits.
                if (part && !part->OfOptionalEnemy()) {
                    if (!target || hit.distance < best) {
                        target = part;
                        aimPoint = hit.point;
                        best = hit.distance;
                    }
                } else if (!target && hit.distance < best) {
                    aimPoint = hit.point;
                    best = hit.distance;
                }
            }
            if (N > 0) {
                t += o;
                o = o < 0.0f ? 1.0f / N - o : -o - 1.0f / N;
            }
        }
    }
    const Engine::Vector3 D0 = Engine::Math::Normalize(p0 - C), D1 = Engine::Math::Normalize(p1 - C);
    const float distance = aimPoint ? best : defaultTargetDistance;
    const Engine::Vector3 targetPoint0 = C + D0 * distance, targetPoint1 = C + D1 * distance;
    Engine::Vector3 localTarget = (targetPoint0 + targetPoint1) * 0.5f;
    // Kept in the part's own space, so that the point stays on the part when that moves; without a
    // part it is a world position.
    if (aimPoint) localTarget = target ? target->BodyTransform().InverseTransformPoint(*aimPoint) : *aimPoint;
    ++throws;
    player->Fire(target, localTarget, targetPoint0, targetPoint1, level->GetTransform(), particleRenderer.Get(),
                 screenLength);
}

void Main::UpdateTargetCursor() {
    Engine::RectTransform* cursor = targetCursor.Get();
    if (!cursor || !mainCamera) return;
    Player* player = level ? level->GetPlayer() : nullptr;
    const std::optional<Engine::Vector3> target = player ? player->GetLastBulletTarget() : std::nullopt;
    Engine::RectTransform* parent = cursor->ParentRect();
    Engine::Canvas* canvas = cursor->GetCanvas();
    if (!target || !parent || !canvas) {
        cursor->Owner().SetActive(false);
        return;
    }
    const Engine::Vector3 pixel = mainCamera->WorldToScreenPoint(*target);
    cursor->SetPositionInParent(parent->CanvasToLocalPoint(canvas->ScreenToCanvasPoint(Engine::Vector2(pixel))));
    cursor->Owner().SetActive(true);
}

void Main::UpdateLineWidth() {
    if (!lineRenderer || !mainCamera) return;
    // The visible height at the near plane (the width on a portrait screen).
    float h = 2.0f * std::tan(mainCamera->FieldOfView() * 0.5f * Engine::Math::Deg2Rad) * mainCamera->NearClipPlane();
    if (mainCamera->WidthOverHeight() < 1.0f) h *= mainCamera->WidthOverHeight();
    // The angle changes with the zoom, so the width is worked out anew each frame. The line's ends
    // lie at twice the near distance, where the view is twice as large, so a lineWidth of 0.02
    // covers about 1 percent of it.
    lineRenderer->SetStartWidth(h * lineWidth);
    lineRenderer->SetEndWidth(h * lineWidth);
}

// ---- hit-stop ---------------------------------------------------------------------------------

void Main::OnHitEnemy(float damage, int damageType) {
    // Turns damage into power and queues it; a cut factor of 0.1 with 20 damage gives 2. Nothing
    // slows down until ApplyHitStopRequests finds the delay used up.
    const auto& hitStop = levelTable.hitStop;
    float factor = 0.0f;
    switch (static_cast<DamageType>(damageType)) {
        case DamageType::Impale: factor = hitStop.impaleFactor; break;
        case DamageType::Cut: factor = hitStop.cutFactor; break;
        case DamageType::Kill:
            // The enemy just killed must already count as dead when this is called, otherwise
            // AnyEnemyAlive is still true and the ordinary factor applies.
            factor = (level && !level->AnyEnemyAlive() && hitStop.lastKillFactor > 0.0f) ? hitStop.lastKillFactor
                                                                                         : hitStop.killFactor;
            break;
        default: return;
    }
    const float power = factor * damage;
    if (!(power > 0.0f)) return;
    hitStopRequests.push_back({power, hitStop.delay});
}

void Main::ApplyHitStopRequests(float fixedDt) {
    float sum = 0.0f;
    // Requests due in the same step add up. With a delay of 0.05 s and steps of 0.02 s, the timer
    // passes 0 in the third step. The predicate changes the timers, which works because it is
    // applied once to each element.
    std::erase_if(hitStopRequests, [&](HitStopRequest& request) {
        request.timer -= fixedDt;
        if (request.timer > 0.0f) return false;
        sum += request.power;
        return true;
    });
    hitStopPower += sum;
    if (abTests.VibrationVersion().value_or(0) > 21 && systemService) {
        // Judged by what arrived in this step, not by the total power, so a fading hit-stop does
        // not vibrate again.
        if (sum >= 50.0f) systemService->VibrateStrong();
        else if (sum >= 0.1f) systemService->VibrateWeak();
    }
}

// ---- camera -----------------------------------------------------------------------------------

void Main::UpdateCameraGoal() {
    if (!level || !cameraController || !mainCamera) return;
    Player* player = level->GetPlayer();
    if (!player) return;
    const Engine::Vector3 head = player->HeadPosition();
    const Engine::Quaternion cameraRotation = mainCamera->GetTransform().Rotation();
    const Engine::Vector3 dir = level->CalcEnemyCenterDirection(head, cameraRotation, true);
    const auto& cs = levelTable.camera;
    const auto lookAlong = [](const Engine::Vector3& direction) {
        return Engine::Math::SqrMagnitude(direction) > 0.0f ? Engine::Math::LookRotation(direction)
                                                            : Engine::Math::LookRotation(Engine::Vector3(0, 0, 1));
    };

    if (cs.version <= 7) {
        const float x = level->CalcNearestEnemyDistance(head, false);
        // The offset from the head grows as the nearest enemy comes closer: with the default
        // factor 8 and power 3, distance 2 gives k = 1 and distance 4 gives 0.125.
        const float k = cs.proximityFactor / std::pow(x, cs.proximityPower);
        cameraController->SetGoals(head + cs.proximityVector * k, lookAlong(dir));
        return;
    }
    bool forceFull = false;
    if (cs.version > 14 && !player->Alive()) {
        cameraController->OverridePidSettings(deadPlayerPositionPid, nullptr);
        forceFull = true;
    }
    cameraPointsTmp.clear();
    player->CollectPartPoints(cameraPointsTmp);
    level->CollectEnemyPartPoints(cameraPointsTmp);
    Engine::Vector3 fittedPosition{0.0f};
    Engine::Quaternion fittedRotation = Engine::Math::Identity();
    cameraController->FitByMoveCalcOnly(fittedPosition, fittedRotation, -cs.proximityVector, 0.05f, 0.15f, 0.05f,
                                        0.05f, cameraPointsTmp);
    float d = 0.0f;
    IEnemy* nearest = level->FindNearestEnemy(d, head);
    if (!nearest) {
        fovGoal = fovDefault;
        return;
    }
    const float c = std::max(d, 0.0f);
    const float r = nearest->ApproxRadius();
    float w = 1.0f;
    // Distance is measured in enemy radii, so big enemies draw the camera back from farther off.
    // With factor 8 and power 3, 4 radii give w = 0.125, close to the head, and 2 radii or less
    // give 1, the fitted view. At distance 0 the division is avoided and w stays 1.
    if (!forceFull && c / r != 0.0f) w = std::clamp(cs.proximityFactor / std::pow(c / r, cs.proximityPower), 0.0f, 1.0f);
    const Engine::Quaternion rotationGoal = Engine::Math::Slerp(lookAlong(dir), fittedRotation, w);
    cameraController->SetGoals(head + (fittedPosition - head) * w, rotationGoal);
    // Radius 0.5 at distance 20 gives 2 × atan(0.1), about 11.4 degrees. The minimum keeps a close
    // enemy from widening the view beyond the default.
    if (c > 0.0f && level->NeedZoom())
        fovGoal = std::min(fovDefault, 2.0f * std::atan(4.0f * r / c) * Engine::Math::Rad2Deg);
    else
        fovGoal = fovDefault;
}

void Main::UpdateCameraZoom(float deltaTime) {
    const auto& cs = levelTable.camera;
    if (cs.version <= 7 || !mainCamera) return;
    const float fov = mainCamera->FieldOfView();
    const float speed = fovGoal < fov ? cs.zoomInSpeed : cs.zoomOutSpeed;
    // Closes a share of the gap per frame: from 60 towards 40 degrees, speed 2 and 0.02 s give
    // 59.2. A speed of 0 holds the angle.
    mainCamera->SetFieldOfView(fov + (fovGoal - fov) * speed * deltaTime);
}

float Main::DistanceFromCamera(const Engine::Vector3& p) const {
    return mainCamera ? glm::length(p - mainCamera->GetTransform().Position()) : 0.0f;
}

void Main::PlaySe(const std::string& name, float baseVolume, float pitch, const Engine::Vector3& position) {
    if (auto* sound = Sound())
        sound->PlaySe(name, baseVolume + 20.0f * std::log10(DistanceFromCamera(position) + 1.0f), false, true, pitch);
}

void Main::PlayCollisionSound(const Engine::Vector3& position, float speed, float mass, SoundMaterial material) {
    if (levelTable.soundVersion < 3 || !(mass > 0.0f)) return;
    const float distance = DistanceFromCamera(position);
    // Speed 10 gives 10 dB before distance; 10 units away take off 20, which leaves -10. Nearer
    // than 1 unit adds no loudness, which also covers the minus infinity of a distance of 0, and
    // the result is capped at 0.
    const float level = std::min(0.0f, 20.0f * std::log10(speed) - 10.0f -
                                           std::max(0.0f, 20.0f * std::log10(distance)));
    const float pitch = std::pow(1.0f / mass, 0.25f) * Engine::Random::Range(0.75f, 1.33f);
    // Silent knocks (a speed of 0 gives −∞ dB) play nothing.
    if (!(level >= -30.0f) || !(pitch >= 0.1f)) return;
    const char* clip = material == SoundMaterial::MetalChunk ? "ロボットを殴る1"
                       : material == SoundMaterial::Wood     ? "壁をドンと叩く"
                                                             : nullptr;
    if (clip)
        if (auto* sound = Sound()) sound->PlaySeIfLouder(clip, level, pitch, false);
}
