/*
 * Turns the graphics below the canvases into one triangle list for the screen. BuildScreenDrawList
 * goes through the canvases in sorting order, and each one collects its graphics, scales their
 * meshes to pixels and groups them by texture. Vertices are appended as they come and only the
 * indices are regrouped, so the order of the indices alone decides what lies on top. OnEnable and
 * OnDisable maintain the World list that All reads.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Rect.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"

namespace Engine {
namespace {

// Walks depth first and takes an object's own graphics before its children's, so children are
// drawn over their parent. An inactive object, or one with another Canvas, cuts off its whole
// subtree.
void CollectGraphics(const GameObject& object, const Canvas& canvas, std::vector<Graphic*>& out) {
    if (!object.ActiveInHierarchy()) return;
    if (const Canvas* own = object.GetComponent<Canvas>(); own && own != &canvas) return;
    for (const auto& c : object.Components())
        if (auto* graphic = dynamic_cast<Graphic*>(c.get()); graphic && graphic->Alive() && graphic->Enabled())
            out.push_back(graphic);
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        if (const GameObject* child = object.GetChild(i); child->Alive()) CollectGraphics(*child, canvas, out);
}

}  // namespace

float Canvas::ScaleFactor() const {
    const CanvasScaler* scaler = Owner().GetComponent<CanvasScaler>();
    if (!scaler || !scaler->Enabled()) return 1.0f;
    return scaler->ScaleFactor(Vector2(Screen::Width(), Screen::Height()));
}

Vector2 Canvas::Size() const { return Vector2(Screen::Width(), Screen::Height()) / ScaleFactor(); }

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() const {
    std::vector<Graphic*> graphics;
    CollectGraphics(Owner(), *this, graphics);
    return graphics;
}

// Graphics are drawn in hierarchy order, but one that overlaps nothing drawn since the last run of
// its texture joins that run: the picture is the same and the screen needs fewer draw calls.
void Canvas::BuildDrawList(UiDrawList& list) const {
    if (!IsActiveAndEnabled()) return;
    // Indices wait in batches until the last graphic is placed, because a later graphic may still
    // join an early batch and a draw command needs its indices in one unbroken range.
    struct Batch {
        std::shared_ptr<const UiTexture> texture;
        std::vector<std::uint32_t> indices;
        std::vector<Rect> bounds;  // of each graphic in it, screen pixels
    };
    std::vector<Batch> batches;
    const float scale = ScaleFactor();
    UiMesh mesh;
    for (const Graphic* graphic : GraphicsInDrawOrder()) {
        mesh.Clear();
        graphic->PopulateMesh(mesh);
        if (mesh.indices.empty()) continue;

        std::shared_ptr<const UiTexture> texture = graphic->MainTexture();
        if (!texture) texture = UiTexture::White();
        // Each mesh counts its vertices from 0, so its indices are shifted past those already in
        // the shared list: with 8 vertices there, index 2 becomes 10.
        const auto base = static_cast<std::uint32_t>(list.mesh.vertices.size());
        // The corners start inverted, so the first vertex sets both.
        Vector2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        for (UiVertex v : mesh.vertices) {
            v.position *= scale;
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            list.mesh.vertices.push_back(v);
        }
        const Rect bounds{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};

        // It joins the last batch holding something it overlaps (drawn after it there) or a later one.
        const auto overlaps = [&bounds](const Batch& batch) {
            return std::any_of(batch.bounds.begin(), batch.bounds.end(), [&bounds](const Rect& o) {
                // The comparisons are strict: graphics that merely share an edge do not overlap.
                return o.x < bounds.x + bounds.width && bounds.x < o.x + o.width && o.y < bounds.y + bounds.height &&
                       bounds.y < o.y + o.height;
            });
        };
        // With batches of textures A, B and C and an overlap only in B, the search for a matching
        // texture starts at B. A new graphic with texture A must not join the first batch, where B
        // would cover it, so it opens a fourth.
        std::size_t first = batches.size();
        while (first > 0 && !overlaps(batches[first - 1])) --first;
        if (first > 0) --first;
        std::size_t target = first;
        while (target < batches.size() && batches[target].texture != texture) ++target;
        if (target == batches.size()) batches.push_back({texture, {}, {}});
        Batch& batch = batches[target];
        for (std::uint32_t i : mesh.indices) batch.indices.push_back(base + i);
        batch.bounds.push_back(bounds);
    }

    for (const Batch& batch : batches) {
        const auto firstIndex = static_cast<std::uint32_t>(list.mesh.indices.size());
        list.mesh.indices.insert(list.mesh.indices.end(), batch.indices.begin(), batch.indices.end());
        const auto count = static_cast<std::uint32_t>(batch.indices.size());
        // Neighbouring ranges with the same texture become one command, even across two canvases.
        // This works because the new indices directly follow those of the last command.
        if (!list.commands.empty() && list.commands.back().texture == batch.texture) list.commands.back().indexCount += count;
        else list.commands.push_back({batch.texture, firstIndex, count});
    }
}

std::vector<Canvas*> Canvas::All() {
    std::vector<Canvas*> all = World::Listed<Canvas>();
    // The sort is stable, so canvases with equal sortingOrder keep their order in the World list.
    std::stable_sort(all.begin(), all.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return all;
}

UiDrawList Canvas::BuildScreenDrawList() {
    UiDrawList list;
    for (const Canvas* canvas : All()) canvas->BuildDrawList(list);
    return list;
}

void Canvas::OnEnable() {
    World::AddToList<Canvas>(this);
}

void Canvas::OnDisable() {
    World::RemoveFromList<Canvas>(this);
}

}  // namespace Engine
