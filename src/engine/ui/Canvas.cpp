#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"

namespace Engine {
namespace {

UiDrawList& LastScreenDrawList() {
    static UiDrawList list;
    return list;
}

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

void Canvas::BuildDrawList(UiDrawList& list) const {
    if (!IsActiveAndEnabled()) return;
    const float scale = ScaleFactor();
    UiMesh mesh;
    for (const Graphic* graphic : GraphicsInDrawOrder()) {
        mesh.Clear();
        graphic->PopulateMesh(mesh);
        if (mesh.indices.empty()) continue;

        std::shared_ptr<const UiTexture> texture = graphic->MainTexture();
        if (!texture) texture = UiTexture::White();
        const auto base = static_cast<std::uint32_t>(list.mesh.vertices.size());
        const auto firstIndex = static_cast<std::uint32_t>(list.mesh.indices.size());
        for (UiVertex v : mesh.vertices) {
            v.position *= scale;
            list.mesh.vertices.push_back(v);
        }
        for (std::uint32_t i : mesh.indices) list.mesh.indices.push_back(base + i);

        const auto count = static_cast<std::uint32_t>(mesh.indices.size());
        if (!list.commands.empty() && list.commands.back().texture == texture) list.commands.back().indexCount += count;
        else list.commands.push_back({texture, firstIndex, count});
    }
}

std::vector<Canvas*> Canvas::All() {
    std::vector<Canvas*> all = World::Listed<Canvas>();
    std::stable_sort(all.begin(), all.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return all;
}

UiDrawList Canvas::BuildScreenDrawList() {
    UiDrawList list;
    for (const Canvas* canvas : All()) canvas->BuildDrawList(list);
    return list;
}

const UiDrawList& Canvas::ScreenDrawList() { return LastScreenDrawList(); }

void Canvas::OnEnable() {
    // Layout and drawing data are rebuilt once per frame, after the frame steps have moved things.
    static const int layoutEntry = Application::AddEngineService(FramePhase::LateServices, "ui draw list",
                                                                 [] { LastScreenDrawList() = BuildScreenDrawList(); });
    (void)layoutEntry;
    World::AddToList<Canvas>(this);
}

void Canvas::OnDisable() {
    World::RemoveFromList<Canvas>(this);
}

}  // namespace Engine
