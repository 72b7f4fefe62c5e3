// A cut piece as the game draws it: the cap meets the side along the cut edge, a crease between
// a flat, brightly lit cap and the darker side. With four samples the pixels along that edge
// take in-between colours that one sample never gives.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mesh.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GameView.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenView.h"
#include "parvo/mesh/Model.h"
#include "parvo/mesh/ModelGenerator.h"
#include "parvo/mesh/Plane.h"

namespace {

using Engine::Vector3;

class CutEdgePictureTest : public EngineTest {
protected:
    void TearDown() override {
        Engine::World::Reset();
        view.reset();
        Engine::Graphics::Reset();
        Engine::Screen::Reset();
        EngineTest::TearDown();
    }
    std::unique_ptr<Engine::GameView> view;
};

TEST_F(CutEdgePictureTest, MsaaSoftensTheCutEdge) {
    Engine::Graphics::Reset();
    std::string error;
    view = OpenOffscreenView(180, 320, error);
    if (!view) GTEST_SKIP() << "no OpenGL here: " << error;

    // An upright capsule cut by a tilted plane through its middle; the lower piece is drawn.
    const Parvo::Model capsule = Parvo::ModelGenerator::GenerateCapsule("Part", {0, 1, 0}, 0.5f, 2.0f, 0.2f, 16, 2,
                                                                        {0, 1}, {0, 1});
    const Vector3 normal = glm::normalize(Vector3(0.0f, 1.0f, 0.3f));
    Parvo::Model front, back;
    capsule.Cut(front, back, Parvo::Plane(normal, 0.0f), 0.0f, 0, {0.5f, 0.5f}, 0.0f);
    ASSERT_TRUE(back.IsClosed(true));
    auto mesh = std::make_shared<Engine::Mesh>("Piece");
    back.FillMeshPNTT(*mesh);

    Engine::GameObject* piece = Engine::GameObject::Create("Piece");
    piece->AddComponent<Engine::MeshFilter>()->SetSharedMesh(mesh);
    auto material = std::make_shared<Engine::Material>("Part");
    material->SetColor(Engine::Material::MainColor, {0.85f, 0.3f, 0.25f, 1});
    piece->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(material);
    Engine::Camera* camera = Engine::GameObject::Create("Camera")->AddComponent<Engine::Camera>();
    camera->GetTransform().SetPosition({0, 2.0f, -3.0f});
    camera->GetTransform().SetRotation(Engine::Math::LookRotation(Vector3(0, 0, 0) - Vector3(0, 2.0f, -3.0f)));
    Engine::Camera::SetMain(camera);
    Engine::Light* light = Engine::GameObject::Create("Light")->AddComponent<Engine::Light>();
    light->GetTransform().SetRotation(Engine::Math::LookRotation({0.2f, -1.0f, 0.3f}));

    // The edge's point nearest the camera: the cap above it, the side below.
    const Vector3 nearEdge(0.0f, 0.15f, -0.5f);
    const auto distinctAroundTheEdge = [&](int samples) {
        auto settings = std::make_shared<Engine::RenderPipelineSettings>();
        settings->SetMsaaSampleCount(samples);
        Engine::Graphics::SetActivePipeline(settings);
        view->RenderFrame();
        const Engine::Picture image = view->Screenshot();
        const Vector3 p = camera->WorldToScreenPoint(nearEdge);
        std::set<std::uint32_t> colours;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -12; dx <= 12; ++dx) {
                const Engine::Color c = image.PixelFromBottom(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
                colours.insert(static_cast<std::uint32_t>(c.r * 255.0f + 0.5f) |
                               static_cast<std::uint32_t>(c.g * 255.0f + 0.5f) << 8 |
                               static_cast<std::uint32_t>(c.b * 255.0f + 0.5f) << 16);
            }
        return colours.size();
    };
    const std::size_t one = distinctAroundTheEdge(1);
    const std::size_t four = distinctAroundTheEdge(4);
    EXPECT_GT(four, one + one / 4) << "one sample: " << one << " colours, four: " << four;
}

}  // namespace
