#include "game/ParticleRenderer.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

using Engine::Vector3;

ParticleRenderer::~ParticleRenderer() {
    while (JobRunning()) std::this_thread::yield();
}

void ParticleRenderer::ManualStart(const Settings& newSettings) {
    settings = newSettings;
    settings.particleCount = std::clamp(settings.particleCount, 0, MaxParticles);
    if (settings.particleCount <= 0) return;
    const auto n = static_cast<std::size_t>(settings.particleCount);
    positions.assign(n, settings.invisiblePosition);
    velocities.assign(n, Engine::Physics::Gravity() / std::max(settings.airResistance, 0.01f));
    radii.assign(n, 0.0f);
    colors.assign(n, Engine::Color32{0, 0, 0, 0});
    pending.clear();
    pending.reserve(n);
    pendingNext = 0;
    const Engine::Camera* c = Camera();
    TriangleParticleRenderer::ManualStart(positions, colors, radii, CalcBounds(c ? c->FarClipPlane() : 1000.0f), nullptr);
    usedCount = 0;
    fullUpdatesLeft = 2;
    updateAction = [this] {
        UpdateParticles();
        jobRunning.store(false, std::memory_order_release);
    };
    nextIndex = 0;
    started = true;
}

void ParticleRenderer::Put(const Emission& e) {
    const auto i = static_cast<std::size_t>(nextIndex);
    positions[i] = e.position;
    velocities[i] = e.velocity;
    colors[i] = e.color;
    radii[i] = e.radius;
    usedCount = std::max(usedCount, i + 1);
    nextIndex = (nextIndex + 1) % settings.particleCount;
}

void ParticleRenderer::Emit(const Vector3& position, const Vector3& velocity, const Engine::Color32& color, float particleRadius) {
    if (!Visible() || !started) return;
    const Emission e{position, velocity, color, particleRadius};
    if (!JobRunning()) {
        Put(e);
        return;
    }
    // A full queue drops its oldest entry: it would have been overwritten in the ring anyway.
    if (pending.size() < pending.capacity()) {
        pending.push_back(e);
    } else {
        pending[pendingNext] = e;
        pendingNext = (pendingNext + 1) % pending.size();
    }
}

void ParticleRenderer::ApplyPendingEmissions() {
    for (std::size_t k = 0; k < pending.size(); ++k) Put(pending[(pendingNext + k) % pending.size()]);
    pending.clear();
    pendingNext = 0;
}

void ParticleRenderer::Clear() {
    if (!started || JobRunning()) return;
    std::fill(positions.begin(), positions.end(), settings.invisiblePosition);
    std::fill(velocities.begin(), velocities.end(), Vector3(0.0f));
    pending.clear();
    pendingNext = 0;
    nextIndex = 0;
}

void ParticleRenderer::UpdateParticles() {
    const float dt = lastDeltaTime;
    const float damping = std::clamp(1.0f - dt * settings.airResistance, 0.0f, 1.0f);
    const float shrinkStep = dt * settings.decay;
    const float shrink = shrinkStep < 0.0f ? 1.0f : 1.0f - std::min(shrinkStep, 1.0f);
    // One pass: each particle is stepped and its vertices written while it is in registers.
    // The first two updates after a start write every slot, one into each vertex buffer (a mesh
    // used before may still hold particles of the last run); after that only the slots in use.
    const std::size_t live = fullUpdatesLeft > 0 ? positions.size() : usedCount;
    if (fullUpdatesLeft > 0) --fullUpdatesLeft;
    const std::size_t n = std::min({live, positions.size(), ParticleCapacity()});
    Vector3* p = positions.data();
    Vector3* v = velocities.data();
    float* r = radii.data();
    const Engine::Color32* c = colors.data();
    Vertex* out = VertexData();
    for (std::size_t i = 0; i < n; ++i, out += 3) {
        // Component by component through locals: the vertex stores could alias the arrays as
        // far as the compiler knows (it would load every value again after each store), and a
        // whole 3-vector copy goes through the stack in pieces that stall the loads after them.
        const float vx = v[i].x * damping, vy = v[i].y * damping, vz = v[i].z * damping;
        const float px = p[i].x + dt * vx, py = p[i].y + dt * vy, pz = p[i].z + dt * vz;
        const float radius = r[i] * shrink;
        v[i].x = vx, v[i].y = vy, v[i].z = vz;
        p[i].x = px, p[i].y = py, p[i].z = pz;
        r[i] = radius;
        const Vector3 position(px, py, pz);
        WriteParticle(out, position, radius, c[i]);
    }
}

void ParticleRenderer::ManualUpdate(float deltaTime, Parvo::SimpleThreadPool* threadPool) {
    if (!Visible() || !started) return;
    if (JobRunning()) {
        // The pool was not waited for: the job still owns the arrays, so this frame shows the
        // last upload again rather than a half-written buffer.
        Engine::Log::Warning("ParticleRenderer: the simulation job is still running; wait for the pool first");
        return;
    }
    const Engine::Camera* c = Camera();
    SetBounds(CalcBounds(c ? c->FarClipPlane() : 1000.0f));
    ApplyPendingEmissions();
    lastDeltaTime = deltaTime;
    if (threadPool) {
        TriangleParticleRenderer::ManualUpdate();
        jobRunning.store(true, std::memory_order_release);
        try {
            threadPool->AddJob(updateAction);
        } catch (const std::logic_error& e) {
            // A full pool: simulate here instead, so the particles neither stall nor stay owned.
            jobRunning.store(false, std::memory_order_release);
            Engine::Log::Warning(std::string("ParticleRenderer: ") + e.what() + "; simulating on the main thread");
            UpdateParticles();
        }
    } else {
        // UpdateParticles has written the vertices already.
        UpdateParticles();
        TriangleParticleRenderer::ManualUpdate();
    }
}
