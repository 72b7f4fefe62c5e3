#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
namespace {

// Maps a local point to canvas units through the rectangle's matrix.
Vector2 ToCanvas(const glm::mat3& m, const Vector2& p) { return Vector2(m * Vector3(p, 1.0f)); }

}  // namespace

void Image::SetNativeSize() {
    RectTransform* rect = GetRectTransform();
    if (!sprite || !rect) return;
    rect->anchorMax = rect->anchorMin;
    rect->sizeDelta = sprite->Size();
}

std::shared_ptr<const UiTexture> Image::MainTexture() const { return sprite ? sprite->Texture() : Graphic::MainTexture(); }

void Image::PopulateMesh(UiMesh& mesh) const {
    const RectTransform* rect = GetRectTransform();
    if (!rect) return;
    if (!sprite) return Graphic::PopulateMesh(mesh);
    switch (type) {
        case Type::Sliced:
            if (sprite->Border() != Vector4(0.0f)) return AddSliced(mesh, *rect);
            break;
        case Type::Filled:
            return AddFilled(mesh, *rect);
        case Type::Simple:
            break;
    }
    Vector2 corners[4];
    rect->GetCanvasCorners(corners);
    mesh.AddQuad(corners, {sprite->Uv({0, 0}), sprite->Uv({0, 1}), sprite->Uv({1, 1}), sprite->Uv({1, 0})}, color);
}

// Nine quads: the corners keep the border's size, the edges stretch one way, the middle both.
// A rectangle smaller than the two borders shrinks them in proportion.
void Image::AddSliced(UiMesh& mesh, const RectTransform& rect) const {
    const Rect r = rect.GetRect();
    const Vector2 size = sprite->Size();
    const Vector4 border = sprite->Border();
    Vector2 lowBorder(border.x, border.y), highBorder(border.z, border.w);
    for (int axis = 0; axis < 2; ++axis) {
        const float sum = lowBorder[axis] + highBorder[axis];
        const float room = axis == 0 ? r.width : r.height;
        if (sum > room && sum > 0.0f) {
            lowBorder[axis] *= room / sum;
            highBorder[axis] *= room / sum;
        }
    }
    const float xs[4] = {r.x, r.x + lowBorder.x, r.x + r.width - highBorder.x, r.x + r.width};
    const float ys[4] = {r.y, r.y + lowBorder.y, r.y + r.height - highBorder.y, r.y + r.height};
    const float us[4] = {0.0f, border.x / size.x, 1.0f - border.z / size.x, 1.0f};
    const float vs[4] = {0.0f, border.y / size.y, 1.0f - border.w / size.y, 1.0f};
    const glm::mat3 m = rect.LocalToCanvasMatrix();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            const Vector2 corners[4] = {ToCanvas(m, {xs[i], ys[j]}), ToCanvas(m, {xs[i], ys[j + 1]}),
                                        ToCanvas(m, {xs[i + 1], ys[j + 1]}), ToCanvas(m, {xs[i + 1], ys[j]})};
            mesh.AddQuad(corners,
                         {sprite->Uv({us[i], vs[j]}), sprite->Uv({us[i], vs[j + 1]}), sprite->Uv({us[i + 1], vs[j + 1]}),
                          sprite->Uv({us[i + 1], vs[j]})},
                         color);
        }
}

void Image::AddFilled(UiMesh& mesh, const RectTransform& rect) const {
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    Vector2 lo(0.0f), hi(1.0f);  // the shown part, as fractions of the rectangle
    const int axis = fillMethod == FillMethod::Vertical ? 1 : 0;
    if (fillOrigin == 1) lo[axis] = 1.0f - amount;
    else hi[axis] = amount;

    const Rect r = rect.GetRect();
    const glm::mat3 m = rect.LocalToCanvasMatrix();
    const auto at = [&](float fx, float fy) { return ToCanvas(m, {r.x + r.width * fx, r.y + r.height * fy}); };
    const Vector2 corners[4] = {at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y), at(hi.x, lo.y)};
    mesh.AddQuad(corners, {sprite->Uv({lo.x, lo.y}), sprite->Uv({lo.x, hi.y}), sprite->Uv(hi), sprite->Uv({hi.x, lo.y})},
                 color);
}

}  // namespace Engine
