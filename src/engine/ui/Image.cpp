/*
 * Builds an image's triangles in the rectangle's local space, maps them to canvas units and pairs
 * each corner with the matching point of the sprite. PopulateMesh picks the shape; the Add
 * functions rely on it having checked that the sprite exists. Corners go bottom-left, top-left,
 * top-right, bottom-right throughout.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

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
    // With the anchors together, sizeDelta is the whole size and no longer an addition to the
    // parent's stretch.
    rect->anchorMax = rect->anchorMin;
    rect->sizeDelta = sprite->Size();
}

// Must choose as PopulateMesh does: without a sprite the mesh samples the atlas's white block, so
// the atlas has to be the texture.
std::shared_ptr<const UiTexture> Image::MainTexture() const { return sprite ? sprite->Texture() : Graphic::MainTexture(); }

void Image::PopulateMesh(UiMesh& mesh) const {
    const RectTransform* rect = GetRectTransform();
    if (!rect) return;
    if (!sprite) return Graphic::PopulateMesh(mesh);
    switch (type) {
        case Type::Sliced:
            // A sprite without a border has nothing to keep fixed and is drawn as one stretched
            // quad.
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
        // Borders of 20 and 30 in a width of 25 are scaled by 25 / 50 to 10 and 15, which leaves
        // the middle column empty.
        if (sum > room && sum > 0.0f) {
            lowBorder[axis] *= room / sum;
            highBorder[axis] *= room / sum;
        }
    }
    const float xs[4] = {r.x, r.x + lowBorder.x, r.x + r.width - highBorder.x, r.x + r.width};
    const float ys[4] = {r.y, r.y + lowBorder.y, r.y + r.height - highBorder.y, r.y + r.height};
    // Texture cuts use the unshrunk border, so a shrunken corner still shows its whole piece of
    // the sprite.
    const float us[4] = {0.0f, border.x / size.x, 1.0f - border.z / size.x, 1.0f};
    const float vs[4] = {0.0f, border.y / size.y, 1.0f - border.w / size.y, 1.0f};
    const glm::mat3 m = rect.LocalToCanvasMatrix();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Skips columns and rows without extent, such as the middle of a shrunken rectangle.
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
    if (fillMethod == FillMethod::Radial360) return AddRadial(mesh, rect);
    Vector2 lo(0.0f), hi(1.0f);  // the shown part, as fractions of the rectangle
    const int axis = fillMethod == FillMethod::Vertical ? 1 : 0;
    // An amount of 0.25 from origin 1 shows 0.75 to 1 of the axis; any origin other than 1 fills
    // from the low side.
    if (fillOrigin == 1) lo[axis] = 1.0f - amount;
    else hi[axis] = amount;

    const Rect r = rect.GetRect();
    const glm::mat3 m = rect.LocalToCanvasMatrix();
    const auto at = [&](float fx, float fy) { return ToCanvas(m, {r.x + r.width * fx, r.y + r.height * fy}); };
    const Vector2 corners[4] = {at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y), at(hi.x, lo.y)};
    // The texture is cropped by the same fractions as the rectangle, so filling uncovers the
    // picture instead of squeezing it.
    mesh.AddQuad(corners, {sprite->Uv({lo.x, lo.y}), sprite->Uv({lo.x, hi.y}), sprite->Uv(hi), sprite->Uv({hi.x, lo.y})},
                 color);
}

// A fan about the middle. Angles are taken in the rectangle stretched to a square, so a full
// turn's corners lie at 45° + k × 90° and the sector's edge runs along the rectangle's sides.
void Image::AddRadial(UiMesh& mesh, const RectTransform& rect) const {
    constexpr float degrees = 3.14159265358979f / 180.0f;
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    // Origins 0 to 3 give -90°, 0°, 90° and 180°; the double remainder wraps negative ones, so -1
    // counts as 3.
    const float start = -90.0f + 90.0f * float(((fillOrigin % 4) + 4) % 4);
    const float sweep = 360.0f * amount * (fillClockwise ? -1.0f : 1.0f);

    // The sector's start, the square's corners inside it, and its end.
    std::vector<float> angles{start};
    const float step = fillClockwise ? -90.0f : 90.0f;
    float corner = 45.0f + 90.0f * std::floor((start - 45.0f) / 90.0f);  // the corner at or before start
    if (!fillClockwise) corner += 90.0f;                                   // the corner after start
    // Half a turn clockwise from the bottom starts at -90° with a sweep of -180°: corners -135°
    // and -225° are added, -315° is too far, and the end is -270°. The strict comparison keeps a
    // corner that coincides with the end from being added twice.
    for (; std::abs(corner - start) < std::abs(sweep); corner += step) angles.push_back(corner);
    angles.push_back(start + sweep);

    const Rect r = rect.GetRect();
    const glm::mat3 m = rect.LocalToCanvasMatrix();
    const auto vertex = [&](const Vector2& fraction) {
        return UiVertex{ToCanvas(m, {r.x + r.width * fraction.x, r.y + r.height * fraction.y}), sprite->Uv(fraction), color};
    };
    // The mesh may already hold vertices, so the fan's indices count from here.
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back(vertex({0.5f, 0.5f}));
    for (const float a : angles) {
        const Vector2 direction(std::cos(a * degrees), std::sin(a * degrees));
        // Dividing by the larger component pushes the point out to the square's side: 45° becomes
        // (1, 1), the top-right corner. That component is at least about 0.7, so it can't be zero.
        const Vector2 onSquare = direction / std::max(std::abs(direction.x), std::abs(direction.y));
        mesh.vertices.push_back(vertex(onSquare * 0.5f + 0.5f));
    }
    // Each neighbouring pair of angles makes one triangle with the middle. A full turn has six
    // angles and five triangles, the last angle landing on the first point to close the fan.
    for (std::uint32_t i = 1; i < angles.size(); ++i) mesh.indices.insert(mesh.indices.end(), {first, first + i, first + i + 1});
}

}  // namespace Engine
