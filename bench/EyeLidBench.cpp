// The eyelid while a blink runs: every frame of a blink moves the lid edge, so the main eye's lid
// mesh gets new vertex positions and normals each frame. One iteration is one frame of a blink at
// the default lid speed (1800°/s at 60 Hz: 30° a frame), so the lid angles change every time.
// The peer is the floor of any such update: copying the same number of positions and normals
// that are already computed. Sizes are the lid division n: 16 as the shipped eyes use, 32 the
// default (468 and 2018 vertices).

#include <algorithm>
#include <vector>

#include "Compare.h"
#include "engine/core/Mesh.h"
#include "game/EyeController.h"

namespace {

const std::vector<int> Divisions = {16, 32};

// The openings a blink shows frame by frame: shut from 180° in 30° steps, then open again.
std::vector<float> BlinkWidths() {
    std::vector<float> widths;
    for (float w = 180.0f; w > 0.0f; w -= 30.0f) widths.push_back(w);
    for (float w = 0.0f; w < 180.0f; w += 30.0f) widths.push_back(w);
    return widths;
}

void Ours(benchmark::State& state, int division) {
    EyeController::EyeLid lid(division, nullptr);
    const std::vector<float> widths = BlinkWidths();
    std::size_t frame = 0;
    for (auto _ : state) {
        lid.UpdateMesh(widths[frame], -90.0f);
        frame = (frame + 1) % widths.size();
        benchmark::DoNotOptimize(lid.Mesh()->Version());
    }
}

void Peer(benchmark::State& state, int division) {
    EyeController::EyeLid lid(division, nullptr);
    lid.UpdateMesh(180.0f, -90.0f);
    const std::vector<Engine::Vector3>& source = lid.Vertices();
    std::vector<Engine::Vector3> positions(source.size()), normals(source.size());
    for (auto _ : state) {
        std::copy(source.begin(), source.end(), positions.begin());
        std::copy(source.begin(), source.end(), normals.begin());
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(normals.data());
        benchmark::ClobberMemory();
    }
}

const bool registered = [] {
    Bench::Register("game", "eyelid_blink_frame", "ours", Divisions, Ours);
    Bench::Register("game", "eyelid_blink_frame", "copy_floor", Divisions, Peer);
    return true;
}();

}  // namespace
