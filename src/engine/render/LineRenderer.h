#pragma once
// A line through world-space points, drawn as a camera-facing strip whose width runs from
// startWidth at the first point to endWidth at the last. The points read back exactly as set:
// the aiming stroke keeps its state in them.

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace Engine {

class LineRenderer final : public Renderer {
public:
    float startWidth = 0.1f;  // world units
    float endWidth = 0.1f;
    Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 1.0f};

    template <class Archive> void Fields(Archive& ar) {
        RendererFields(ar);
        ar("positions", positions);
        ar("startWidth", startWidth);
        ar("endWidth", endWidth);
        ar("startColor", startColor);
        ar("endColor", endColor);
    }

    int PositionCount() const { return static_cast<int>(positions.size()); }
    // New points start at the origin; points beyond the new count are dropped.
    void SetPositionCount(int count) { positions.resize(static_cast<std::size_t>(std::max(count, 0)), Vector3(0.0f)); }
    // Out of range: ignored when setting, the origin when reading.
    void SetPosition(int index, const Vector3& position) {
        if (index >= 0 && index < PositionCount()) positions[static_cast<std::size_t>(index)] = position;
    }
    Vector3 GetPosition(int index) const {
        return index >= 0 && index < PositionCount() ? positions[static_cast<std::size_t>(index)] : Vector3(0.0f);
    }
    const std::vector<Vector3>& Positions() const { return positions; }
    void SetStartWidth(float width) { startWidth = width; }
    void SetEndWidth(float width) { endWidth = width; }

private:
    std::vector<Vector3> positions;
};

}  // namespace Engine
