#pragma once
// Every particle of the game (blade trails, hit sparks, the throw effect) in one ring buffer,
// drawn by the triangle particle renderer in one draw call. With a thread pool the simulation
// runs as a pool job while the main thread draws the previous result: the game waits for the
// pool at the start of its frame, then ManualUpdate uploads what the last job computed and
// queues the next job. Emit may be called at any time on the main thread; while a job owns the
// arrays, emissions wait in a queue of fixed capacity and enter the ring at the next update.

#include <atomic>
#include <vector>

#include "engine/core/Color32.h"
#include "engine/core/Math.h"
#include "parvo/SimpleThreadPool.h"
#include "parvo/TriangleParticleRenderer.h"

class ParticleRenderer final : public Parvo::TriangleParticleRenderer {
public:
    struct Settings {
        Engine::Vector3 invisiblePosition{0.0f, -1000.0f, 0.0f};  // where idle particles are parked
        int particleCount = 100;                                  // ring size; 0 disables the renderer
        float airResistance = 1.0f;                               // velocity damping per second
        float decay = 1.0f;                                       // radius shrink per second

        template <class Archive> void Fields(Archive& ar) {
            ar("invisiblePosition", invisiblePosition);
            ar("particleCount", particleCount);
            ar("airResistance", airResistance);
            ar("decay", decay);
        }
    };

    // A job still running on the arrays is waited for: it must not outlive them.
    ~ParticleRenderer() override;

    void ManualStart(const Settings& settings);
    void Emit(const Engine::Vector3& position, const Engine::Vector3& velocity, const Engine::Color32& color, float particleRadius);
    // Simulates and draws; with a pool, the pool must have been waited for since the last call.
    void ManualUpdate(float deltaTime, Parvo::SimpleThreadPool* threadPool);
    void Clear();

    // Read-only views for tests and tools (main thread, no job running).
    const std::vector<Engine::Vector3>& Positions() const { return positions; }
    const std::vector<float>& Radii() const { return radii; }
    int NextIndex() const { return nextIndex; }
    bool Started() const { return started; }
    // True from the job's queuing until it has finished.
    bool JobRunning() const { return jobRunning.load(std::memory_order_acquire); }

private:
    struct Emission {
        Engine::Vector3 position, velocity;
        Engine::Color32 color;
        float radius;
    };

    void UpdateParticles();
    void Put(const Emission& e);
    void ApplyPendingEmissions();

    Settings settings;
    std::vector<Engine::Vector3> positions;
    std::vector<Engine::Vector3> velocities;
    std::vector<Engine::Color32> colors;
    std::vector<float> radii;
    int nextIndex = 0;
    // Slots [0, usedCount) have held a particle since the start; the rest stay parked in both
    // vertex buffers and need no step, so an idle pool costs nothing per frame.
    std::size_t usedCount = 0;
    int fullUpdatesLeft = 0;
    float lastDeltaTime = 0.0f;
    bool started = false;
    Parvo::SimpleThreadPool::JobFunction updateAction;
    // Emissions made while a job owns the arrays; as many as the ring holds, the newest win.
    std::vector<Emission> pending;
    std::size_t pendingNext = 0;
    std::atomic<bool> jobRunning{false};
};
