/*
 * Runs the render components against templates, materials and pipeline settings loaded through
 * Resources. A template is instantiated into objects whose fields are read, compared with their
 * source and written back as JSON. Other tests pin down who sees a material change, how unusable
 * settings and line indices are treated, and how volumes add up. Materials are shared objects, so
 * a change made through one renderer shows in the others until Material() splits off a private
 * copy. The last test needs no asset files and measures the built-in meshes.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostVolume.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/RenderPipelineSettings.h"

using namespace Engine;

using RenderComponentsTest = AssetTest;

TEST_F(RenderComponentsTest, TemplateFieldsReadWriteAndCopy) {
    const auto rendered = Resources::Load<Template>("Templates/Rendered");
    ASSERT_TRUE(rendered);
    GameObject* copy = rendered->Instantiate(nullptr);
    const GameObject& source = rendered->Root();

    // Read: every field as the file says.
    const auto* renderer = copy->GetComponent<MeshRenderer>();
    // ASSERT rather than EXPECT, because the lines below dereference the pointer; the size check
    // that follows likewise guards the reads by index.
    ASSERT_TRUE(renderer);
    ASSERT_EQ(renderer->sharedMaterials.size(), 2u);
    EXPECT_EQ(renderer->MaterialFor(0)->Name(), "Glow");
    EXPECT_EQ(renderer->MaterialFor(5)->Name(), "Plain");  // the last serves the rest
    EXPECT_FALSE(renderer->castShadows);
    const auto* light = copy->GetComponent<Light>();
    EXPECT_EQ(light->color, (Color{1.0f, 0.9f, 0.8f, 1.0f}));
    EXPECT_FLOAT_EQ(light->intensity, 1.5f);
    EXPECT_FALSE(light->shadows);
    EXPECT_FLOAT_EQ(copy->GetComponent<PostVolume>()->colorAdjustments.saturation, -40.0f);
    const auto* line = copy->Find("Line")->GetComponent<LineRenderer>();
    ASSERT_EQ(line->PositionCount(), 2);
    EXPECT_EQ(line->GetPosition(1), Vector3(3, 4, 5));
    EXPECT_FLOAT_EQ(line->endWidth, 0.04f);

    // Copy: meshes and shared materials are shared, not duplicated.
    EXPECT_EQ(copy->GetComponent<MeshFilter>()->SharedMesh(), PrimitiveMeshes::Get("Cube"));
    // Compares pointers, not contents: the copy and the template's root must hold the very same
    // material.
    EXPECT_EQ(renderer->SharedMaterial(), source.GetComponent<MeshRenderer>()->SharedMaterial());

    // Write: the same values come back out.
    const auto tree = WriteObjectTree(*copy);
    // Components are addressed by position, so this relies on the writer keeping their order: the
    // mesh filter first, the renderer second.
    const auto& components = tree["components"];
    EXPECT_EQ(components[0]["mesh"], "Cube");
    EXPECT_EQ(components[1]["materials"][1], "Materials/Test/Plain");
    EXPECT_EQ(tree["children"][0]["components"][0]["positions"][0], nlohmann::ordered_json({0.0, 1.0, 2.0}));

    // Bad references: reported with file and path, drawn with the default material.
    const auto& problems = rendered->Problems();
    // The order matters too: the unknown mesh is expected before the missing material.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("Teapot"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("Materials/Test/Nowhere"), std::string::npos) << problems[1];
    EXPECT_EQ(copy->Find("Missing")->GetComponent<MeshRenderer>()->MaterialFor(0), Material::Default());
}

TEST_F(RenderComponentsTest, SharedMaterialChangesShowEverywhereAndPrivateOnesOnlyAtHome) {
    const auto rendered = Resources::Load<Template>("Templates/Rendered");
    ASSERT_TRUE(rendered);
    auto* a = rendered->Instantiate(nullptr)->GetComponent<MeshRenderer>();
    auto* b = rendered->Instantiate(nullptr)->GetComponent<MeshRenderer>();
    // Both instances come from one template, so this is also the material that b draws with.
    const auto shared = a->SharedMaterial();

    shared->SetColor(Material::MainColor, {0, 1, 0, 1});
    EXPECT_EQ(b->MaterialFor(0)->GetColor(Material::MainColor), (Color{0, 1, 0, 1}));

    // A private copy: made once, kept, seen by its renderer only.
    const auto own = a->Material();
    EXPECT_EQ(a->Material(), own);
    EXPECT_NE(own, shared);
    own->SetColor(Material::EmissionColor, {1, 1, 1, 1});
    EXPECT_EQ(a->MaterialFor(0)->GetColor(Material::EmissionColor), (Color{1, 1, 1, 1}));
    // Still the emission colour that Glow was loaded with: writing to a's private copy must reach
    // neither b nor the shared material.
    EXPECT_EQ(b->MaterialFor(0)->GetColor(Material::EmissionColor), (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(shared->GetColor(Material::EmissionColor), (Color{1, 0.5f, 0, 1}));

    // A copy of `a` starts from a's current material but makes its own on first use.
    auto* c = Instantiate(a->Owner(), nullptr)->GetComponent<MeshRenderer>();
    // What is private to a is merely the shared starting point for c. If c treated it as its own,
    // changing c would also recolour a.
    EXPECT_EQ(c->SharedMaterial(), own);
    EXPECT_NE(c->Material(), own);

    // Setting a shared material gives the private copy up.
    a->SetSharedMaterial(shared);
    EXPECT_FALSE(a->HasPrivateMaterial());
    EXPECT_EQ(a->MaterialFor(0), shared);
}

TEST_F(RenderComponentsTest, LinePointsReadBackExactly) {
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    EXPECT_EQ(line->PositionCount(), 0);
    line->SetPositionCount(2);
    // Values that a detour through rounding or text could alter. EXPECT_EQ on vectors compares
    // exactly, so the points must be stored as given.
    const Vector3 p0(0.1f, -2.0f / 3.0f, 1e-7f), p1(123456.7f, 0.3f, -9.9f);
    line->SetPosition(0, p0);
    line->SetPosition(1, p1);
    line->SetPosition(2, Vector3(9));  // outside the count: ignored
    EXPECT_EQ(line->GetPosition(0), p0);
    EXPECT_EQ(line->GetPosition(1), p1);
    // Reading outside the count gives the zero vector instead of failing; with two points, index 2
    // is the first one outside.
    EXPECT_EQ(line->GetPosition(2), Vector3(0));
    line->SetPositionCount(0);
    EXPECT_EQ(line->PositionCount(), 0);
}

TEST_F(RenderComponentsTest, PipelineSettingsKeepUsableValues) {
    const auto odd = Resources::Load<RenderPipelineSettings>("RenderPipelines/Odd");
    ASSERT_TRUE(odd);
    EXPECT_FLOAT_EQ(odd->RenderScale(), 0.5f);
    EXPECT_EQ(odd->MsaaSampleCount(), 1);
    EXPECT_EQ(odd->ShadowCascadeCount(), 2);
    EXPECT_FLOAT_EQ(odd->ShadowDistance(), 0.0f);
    EXPECT_EQ(odd->MainLightShadowmapResolution(), 1024);
    EXPECT_FALSE(odd->HasOpaqueTextureOption());
    EXPECT_FALSE(odd->OpaqueTexture());

    RenderPipelineSettings settings;
    // Counts of 1, 2 and 4 are kept and others fall back to 1, not to the nearest usable count: 3
    // becomes 1 rather than 2, and 8 becomes 1 rather than 4.
    const struct { int asked, used; } samples[] = {{0, 1}, {1, 1}, {2, 2}, {3, 1}, {4, 4}, {8, 1}};
    for (const auto& c : samples) {
        settings.SetMsaaSampleCount(c.asked);
        EXPECT_EQ(settings.MsaaSampleCount(), c.used) << c.asked;
    }
    // A scale of zero would ask for a picture without pixels, so it reads back as 1.
    settings.SetRenderScale(0.0f);
    EXPECT_FLOAT_EQ(settings.RenderScale(), 1.0f);

    Graphics::SetActivePipeline(odd);
    EXPECT_EQ(Graphics::ActivePipeline(), odd);
    // The active pipeline is shared state outside the fixture's objects. Reset must let go of odd;
    // the check does not say what takes its place.
    Graphics::Reset();
    EXPECT_NE(Graphics::ActivePipeline(), odd);
}

TEST_F(RenderComponentsTest, VolumesAddTheirActiveSaturation) {
    auto* grey = GameObject::Create("Grey")->AddComponent<PostVolume>();
    auto* other = GameObject::Create("Other")->AddComponent<PostVolume>();
    // The returned pointer leads into the component itself: what is set through it is read back
    // from the colorAdjustments field on the next line, clamped from -150 to -100.
    grey->TryGetColorAdjustments()->SetSaturation(-150.0f);
    EXPECT_FLOAT_EQ(grey->colorAdjustments.Saturation(), -100.0f);
    other->colorAdjustments.SetSaturation(30.0f);
    // The sum uses the clamped value: -100 + 30 = -70. With the unclamped one it would be -120.
    EXPECT_FLOAT_EQ(PostVolume::SceneSaturation(), -70.0f);
    grey->TryGetColorAdjustments()->SetActive(false);
    EXPECT_FLOAT_EQ(PostVolume::SceneSaturation(), 30.0f);
    // Disabling the component removes its share just as deactivating the adjustments did for grey,
    // so the sum is back to 0.
    other->SetEnabled(false);
    EXPECT_FLOAT_EQ(PostVolume::SceneSaturation(), 0.0f);
    other->hasColorAdjustments = false;
    // Callers have to test the pointer: without colour adjustments there is nothing to return.
    EXPECT_EQ(other->TryGetColorAdjustments(), nullptr);
}

// Solids are closed and face outward: the enclosed volume (divergence theorem) is positive and
// matches the shape.
TEST(PrimitiveMeshes, AreClosedOutwardSolids) {
    // The sphere has radius 0.5, so 4/3 · π · 0.125 = π/6, about 0.524. The capsule adds a
    // cylinder of radius 0.5 and height 1, π · 0.25, for about 1.309. The round shapes get a wider
    // tolerance because flat triangles only approximate them.
    const struct { const char* name; double volume; double tolerance; } cases[] = {
        {"Cube", 1.0, 1e-6},
        {"Sphere", Math::Pi / 6.0, 0.02},
        {"Capsule", Math::Pi / 6.0 + Math::Pi * 0.25, 0.03},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = PrimitiveMeshes::Get(c.name);
        ASSERT_TRUE(mesh);
        const auto& v = mesh->Vertices();
        const std::vector<int> t = mesh->GetTriangles(0);
        double volume = 0.0;
        // Each triangle spans a tetrahedron with the origin, whose signed volume is a · (b × c) /
        // 6. Triangles wound the wrong way subtract, so an inside-out mesh sums to a negative
        // volume. Writing i + 2 < size also copes with an empty list, where size - 2 would wrap
        // around.
        for (std::size_t i = 0; i + 2 < t.size(); i += 3)
            volume += glm::dot(v[t[i]], glm::cross(v[t[i + 1]], v[t[i + 2]])) / 6.0;
        EXPECT_NEAR(volume, c.volume, c.tolerance);
        EXPECT_EQ(mesh->Normals().size(), v.size());
    }
    // The same pointer both times: asking again does not build a second mesh.
    EXPECT_EQ(PrimitiveMeshes::Get("Cube"), PrimitiveMeshes::Get("Cube"));
    EXPECT_FALSE(PrimitiveMeshes::Get("Teapot"));
    const auto plane = PrimitiveMeshes::Get("Plane");
    const auto& p = plane->Vertices();
    const std::vector<int> t = plane->GetTriangles(0);
    // A plane encloses no volume, so its facing is checked by the first triangle's normal, which
    // must point up.
    EXPECT_GT(glm::cross(p[t[1]] - p[t[0]], p[t[2]] - p[t[0]]).y, 0.0f);
}
