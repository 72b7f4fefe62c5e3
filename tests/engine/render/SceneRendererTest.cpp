/*
 * Renders a small scene offscreen and judges it by the pixels read back and by the renderer's own
 * counters. The fixture opens the view, builds the scene and sets the main camera; tests then
 * change objects, materials or pipeline settings, call Frame() and look at the colour under a
 * world point. Counters from LastFrame() describe the latest frame only, so they are read before
 * the next one is drawn. Pixel checks mostly compare two spots or two frames with a margin, since
 * exact colours depend on the lighting. The tests at the end cover shader errors, a failing video
 * driver and the letterbox arithmetic.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include <SDL2/SDL.h>

#include "engine/core/EngineFixture.h"
#include "engine/core/LogRecorder.h"
#include "engine/core/Resources.h"
#include "engine/sdk/ScratchDataDir.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GameView.h"
#include "engine/render/OffscreenView.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostVolume.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/gl/GlShader.h"

using namespace Engine;

namespace {

// max − min of the channels: 0 for greys.
float Saturation(const Color& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

// Averages over the whole picture, background included, so results compare only between frames of
// the same scene. The sum is a double because a float would lose precision over the 57,600 pixels
// of a 180 × 320 picture. An empty picture would divide zero by zero.
float MeanSaturation(const Picture& image) {
    double sum = 0.0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) sum += Saturation(image.PixelFromBottom(x, y));
    return static_cast<float>(sum / (image.width * image.height));
}

// A plain mean of the channels, not weighted for the eye; enough to tell lit from shadowed.
float Brightness(const Color& c) { return (c.r + c.g + c.b) / 3.0f; }

// A small portrait scene: a floor, a blue player capsule near the camera, a red enemy cube
// further on, a camera behind and above, one directional light from above and the side.
// Rendered offscreen through Mesa (SDL's offscreen driver), so no display is needed.
class SceneRendererTest : public EngineTest {
protected:
    // Makes a new material on each call, so recolouring one object leaves the others alone.
    static std::shared_ptr<Material> Colored(const char* name, Color color) {
        auto m = std::make_shared<Material>(name);
        m->SetColor(Material::MainColor, color);
        return m;
    }

    // Builds a drawable object: the mesh filter says what to draw and the renderer with what. The
    // mesh is the shared built-in one, so a test that wants to change vertices must put a copy in
    // its place first.
    GameObject* Solid(const char* name, const char* shape, const Vector3& position, const Vector3& scale,
                      std::shared_ptr<Material> material) {
        GameObject* o = GameObject::Create(name);
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetLocalScale(scale);
        o->AddComponent<MeshFilter>()->SetSharedMesh(PrimitiveMeshes::Get(shape));
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
        return o;
    }

    // The view comes first: without one the test is skipped here, before the scene is built, and
    // its body does not run. TearDown still does, with view null.
    void SetUp() override {
        EngineTest::SetUp();
        Graphics::Reset();
        std::string error;
        view = OpenOffscreenView(180, 320, error);
        if (!view) GTEST_SKIP() << "no OpenGL here: " << error;

        floor = Solid("Floor", "Plane", {0, 0, 0}, {24, 1, 40}, Colored("Ground", {0.6f, 0.62f, 0.58f, 1}));
        player = Solid("Player", "Capsule", {0, 1, -5}, {1, 1, 1}, Colored("Player", {0.25f, 0.45f, 0.85f, 1}));
        // The unit cube scaled by 2 around (0, 1, 4) stands on the floor and spans x = -1 to 1 and
        // z = 3 to 5. The tests aim at its front face, z = 3, and its left edge, x = -1.
        enemy = Solid("Enemy", "Cube", {0, 1, 4}, {2, 2, 2}, Colored("Enemy", {0.85f, 0.3f, 0.25f, 1}));
        camera = GameObject::Create("Camera")->AddComponent<Camera>();
        camera->GetTransform().SetPosition({0, 6, -12});
        // Target minus position: the camera looks from (0, 6, -12) at (0, 1, 2), along (0, -5,
        // 14).
        camera->GetTransform().SetRotation(Math::LookRotation(Vector3(0, 1, 2) - Vector3(0, 6, -12)));
        Camera::SetMain(camera);
        light = GameObject::Create("Light")->AddComponent<Light>();
        light->GetTransform().SetRotation(Math::LookRotation({-0.4f, -1.0f, 0.5f}));
    }
    // The world is reset while the view is still open, and the base fixture goes last, as it came
    // first in SetUp. Resetting a null view after a skipped SetUp does nothing.
    void TearDown() override {
        World::Reset();
        view.reset();
        Graphics::Reset();
        Screen::Reset();
        EngineTest::TearDown();
    }

    Picture Frame() {
        view->RenderFrame();
        return view->Screenshot();
    }
    // Gives the colour of the pixel a world point projects to, cut down to whole pixels. It shows
    // whatever is drawn there, so the point must lie in the picture with nothing in front of it.
    // It also relies on screen and picture having the same size, which the first test asserts.
    Color At(const Picture& image, const Vector3& world) {
        const Vector3 p = camera->WorldToScreenPoint(world);
        return image.PixelFromBottom(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    std::unique_ptr<GameView> view;
    // Borrowed pointers into the scene: the fixture never deletes them, and they must not be used
    // once TearDown has reset the world.
    Camera* camera = nullptr;
    Light* light = nullptr;
    GameObject* player = nullptr;
    GameObject* enemy = nullptr;
    GameObject* floor = nullptr;
};

TEST_F(SceneRendererTest, ObjectsShowTheirColoursWhereTheCameraPutsThem) {
    const Picture image = Frame();
    ASSERT_EQ(image.width, Screen::Width());
    ASSERT_EQ(image.height, Screen::Height());
    // Hides the fixture's floor object for the rest of this test. The point lies to the side of
    // both player and enemy.
    const Color floor = At(image, {5, 0, -2});
    const Color playerColor = At(image, {0, 1, -5});
    const Color enemyColor = At(image, {0, 1, 3});
    const Color sky = image.PixelFromBottom(image.width / 2, image.height - 2);
    // The material's blue leads its red by 0.6; asking for 0.2 leaves room for light and shading.
    EXPECT_GT(playerColor.b, playerColor.r + 0.2f);
    EXPECT_GT(enemyColor.r, enemyColor.b + 0.2f);
    // The floor's own channels differ by only 0.04, so a larger spread would mean tinted light or
    // a wrong object.
    EXPECT_LT(Saturation(floor), 0.1f);
    EXPECT_GT(Brightness(floor), 0.3f);
    EXPECT_EQ(sky.r, image.PixelFromBottom(2, image.height - 2).r);  // the background, not the floor
    EXPECT_GT(std::abs(sky.r - floor.r) + std::abs(sky.g - floor.g) + std::abs(sky.b - floor.b), 0.2f);
}

TEST_F(SceneRendererTest, TheEnemyShadowsTheFloorWithOneOrTwoCascades) {
    // The light comes from +x: the shadow of the cube's left edge falls on the floor left of it,
    // beside the cube as the camera sees it; the same spot on the right is lit.
    const Vector3 d = Math::Normalize(light->Direction());
    const Vector3 edge(-1, 1, 3.5f);
    // Follows the light from the edge down to y = 0. With the direction (-0.4, -1, 0.5) the edge
    // at (-1, 1, 3.5) lands on (-1.4, 0, 4). The length of d cancels out, but d.y must not be
    // zero.
    const Vector3 shadowed = edge + d * (-edge.y / d.y);
    const Vector3 lit(-shadowed.x, 0, shadowed.z);
    for (int cascades : {1, 2}) {
        SCOPED_TRACE(cascades);
        auto settings = std::make_shared<RenderPipelineSettings>();
        settings->SetShadowCascadeCount(cascades);
        settings->SetShadowDistance(50.0f);
        Graphics::SetActivePipeline(settings);
        const Picture image = Frame();
        // Confirms that the setting reached the renderer; otherwise the brightness check could
        // pass twice with the same cascade count.
        EXPECT_EQ(view->Renderer().LastFrame().shadowCascades, cascades);
        EXPECT_LT(Brightness(At(image, shadowed)), Brightness(At(image, lit)) - 0.1f);
    }
    light->shadows = false;
    const Picture image = Frame();
    EXPECT_EQ(view->Renderer().LastFrame().shadowCascades, 0);
    // The counter-check: without shadows the two spots match, so the difference above came from
    // the shadow and not from the angle of view or light.
    EXPECT_NEAR(Brightness(At(image, shadowed)), Brightness(At(image, lit)), 0.05f);
}

TEST_F(SceneRendererTest, GreyOutLowersTheMeasuredSaturation) {
    const float colourful = MeanSaturation(Frame());
    auto* volume = GameObject::Create("Volume")->AddComponent<PostVolume>();
    volume->colorAdjustments.SetSaturation(-80.0f);
    const float grey = MeanSaturation(Frame());
    EXPECT_LT(grey, colourful * 0.3f);
    volume->colorAdjustments.SetActive(false);
    // Back to the first value almost exactly: the adjustment is read anew for each frame and
    // leaves nothing behind.
    EXPECT_NEAR(MeanSaturation(Frame()), colourful, 1e-3f);
}

TEST_F(SceneRendererTest, RenderScaleAndResolutionSizeTheOffscreenPicture) {
    auto settings = std::make_shared<RenderPipelineSettings>();
    settings->SetRenderScale(0.5f);
    Graphics::SetActivePipeline(settings);
    // The target takes its size while a frame is drawn, so a frame has to come before its size is
    // read.
    Frame();
    EXPECT_EQ(view->Renderer().ReadTarget().width, Screen::Width() / 2);
    EXPECT_EQ(view->Renderer().ReadTarget().height, Screen::Height() / 2);
    EXPECT_EQ(camera->TargetTextureHeight(), Screen::Height() / 2);
    Screen::SetResolution(60, 100, true);
    // The settings object is already active and shared, so changing it in place is enough; the
    // next frame picks it up.
    settings->SetRenderScale(1.0f);
    const Picture picture = Frame();
    EXPECT_EQ(view->Renderer().ReadTarget().width, 60);
    EXPECT_EQ(picture.width, Screen::Width());  // the window keeps its pixels
}

TEST_F(SceneRendererTest, MsaaSoftensTheEdges) {
    // A tilted cube edge across the picture: with four samples its pixels take in-between
    // colours that one sample never gives.
    enemy->GetTransform().SetRotation(Math::LookRotation({1, 0.3f, 1}));
    // Renders one frame with the given sample count and returns how many different colours it
    // holds. Each call activates fresh settings, so nothing carries over from the previous count.
    const auto distinct = [&](int samples) {
        auto settings = std::make_shared<RenderPipelineSettings>();
        settings->SetMsaaSampleCount(samples);
        Graphics::SetActivePipeline(settings);
        const Picture image = Frame();
        // If the driver gave fewer samples than asked, the comparison of colour counts would mean
        // nothing.
        EXPECT_EQ(view->Renderer().LastFrame().samples, samples);
        std::set<std::uint32_t> colours;
        // Four bytes per pixel; red, green and blue are packed into one number and alpha is left
        // out, so it cannot make equal colours count as different.
        for (std::size_t i = 0; i < image.rgba.size(); i += 4)
            colours.insert(image.rgba[i] | image.rgba[i + 1] << 8 | image.rgba[i + 2] << 16);
        return colours.size();
    };
    const std::size_t one = distinct(1);
    // At least a quarter more colours, not just one more: from 400 with one sample, four samples
    // must give more than 500.
    EXPECT_GT(distinct(4), one + one / 4);
}

TEST_F(SceneRendererTest, UnchangedMeshesAreNotUploadedAgain) {
    Frame();
    EXPECT_GT(view->Renderer().LastFrame().meshUploads, 0);
    // A running total, unlike the per-frame counters, so it is compared with its earlier value
    // rather than with zero.
    const int allocations = view->Renderer().BufferAllocations();
    Frame();
    EXPECT_EQ(view->Renderer().LastFrame().meshUploads, 0);
    EXPECT_EQ(view->Renderer().BufferAllocations(), allocations);

    // A piece with a mesh of its own: uploaded the frame it appears, drawn in its colour.
    auto piece = std::make_shared<Mesh>(*PrimitiveMeshes::Get("Sphere"));
    // Solid puts the shared sphere in first, and the copy replaces it before a frame is drawn. The
    // scene holds no other sphere, so exactly one mesh is new to the renderer.
    GameObject* o = Solid("Piece", "Sphere", {3, 1, 0}, {1, 1, 1}, Colored("Cut", {0.1f, 0.8f, 0.1f, 1}));
    o->GetComponent<MeshFilter>()->SetSharedMesh(piece);
    const Picture image = Frame();
    EXPECT_EQ(view->Renderer().LastFrame().meshUploads, 1);
    const Color c = At(image, {3, 1, 0});
    EXPECT_GT(c.g, c.r + 0.2f);
}

TEST_F(SceneRendererTest, AStreamedMeshSendsItsIndicesOnceAndIsCulledWhereItIsNow) {
    // Vertices rewritten each frame, indices not: the vertices are sent again, the indices not.
    const Mesh& sphere = *PrimitiveMeshes::Get("Sphere");
    auto streamed = std::make_shared<Mesh>(sphere);
    streamed->MarkDynamic();
    // Starts from the original sphere each time, so shifts do not add up: shifted(0) puts the
    // vertices back whatever came before. Only vertices are set; the triangles stay untouched.
    const auto shifted = [&](float dx) {
        std::vector<Vector3> moved(sphere.Vertices());
        for (Vector3& p : moved) p.x += dx;
        streamed->SetVertices(moved);
    };
    shifted(300.0f);  // far out of the view to start with
    GameObject* o = Solid("Streamed", "Sphere", {3, 1, 0}, {1, 1, 1}, Colored("Cut", {0.1f, 0.8f, 0.1f, 1}));
    o->GetComponent<MeshFilter>()->SetSharedMesh(streamed);
    Frame();
    // Counted with the sphere at x = 303, as the baseline for the frame in which it comes into
    // view.
    const int outOfView = view->Renderer().LastFrame().drawCalls;
    EXPECT_GT(view->Renderer().LastFrame().indexUploads, 0);

    shifted(0.0f);
    const Picture image = Frame();
    EXPECT_EQ(view->Renderer().LastFrame().meshUploads, 1);
    // Zero here also shows that the indices went over in the first frame, when the sphere was
    // still out of view.
    EXPECT_EQ(view->Renderer().LastFrame().indexUploads, 0);
    // Fails if culling keeps the bounds from the first upload: the sphere would still count as
    // being at x = 303.
    EXPECT_GT(view->Renderer().LastFrame().drawCalls, outOfView);
    const Color c = At(image, {3, 1, 0});
    EXPECT_GT(c.g, c.r + 0.2f);

    const std::vector<int> triangles = sphere.GetTriangles(0);
    // Thirty indices make ten whole triangles. The list must hold at least that many, as first()
    // does not check.
    streamed->SetTriangles(std::span<const int>(triangles).first(30), 0);
    Frame();
    EXPECT_EQ(view->Renderer().LastFrame().indexUploads, 1);
}

TEST_F(SceneRendererTest, PassesSkipWhatTheyCannotSeeButAShadowFromOutOfViewStays) {
    auto settings = std::make_shared<RenderPipelineSettings>();
    settings->SetShadowCascadeCount(2);
    settings->SetShadowDistance(50.0f);
    Graphics::SetActivePipeline(settings);
    // The light travels toward −x, down and +z: from (10, 20, −8) a shadow falls on (2, 0, 2).
    const Vector3 ground(2, 0, 2);
    Frame();
    // Taken before anything is added, so that the object far away can be shown to cost no extra
    // draw call in any pass.
    const int drawCalls = view->Renderer().LastFrame().drawCalls;
    const float lit = Brightness(At(Frame(), ground));

    Solid("FarAway", "Cube", {300, 1, 300}, {2, 2, 2}, Colored("Far", {1, 1, 0, 1}));
    Frame();
    EXPECT_EQ(view->Renderer().LastFrame().drawCalls, drawCalls);

    // From height 20 the light's direction (-0.4, -1, 0.5) moves the shadow by (-8, -20, 10),
    // which puts it at (2, 0, 2).
    Solid("Overhead", "Cube", {10, 20, -8}, {3, 3, 3}, Colored("Over", {1, 1, 0, 1}));
    const Vector3 seen = camera->WorldToViewportPoint({10, 20, -8});
    // One coordinate outside 0 to 1 is enough. Were the cube in the picture, it might cover the
    // spot itself, and the darkening would prove nothing about shadows.
    ASSERT_TRUE(seen.x < 0 || seen.x > 1 || seen.y < 0 || seen.y > 1) << "the caster must be out of view";
    EXPECT_LT(Brightness(At(Frame(), ground)), lit - 0.1f);
}

TEST_F(SceneRendererTest, TexturesRepeatByTheirScaleAndAMissingOneLeavesTheColour) {
    // A black-and-white checker of 2 × 2 texels on the floor; more repeats show more edges.
    ScratchDataDir assets;
    // White and black on one row, black and white on the other, four bytes per texel with full
    // alpha.
    Picture checker{2, 2, {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255}};
    std::filesystem::create_directories(assets.Path() / "Textures");
    std::string error;
    ASSERT_TRUE(checker.WritePng((assets.Path() / "Textures/Checker.png").string(), error)) << error;
    // Replaces the places assets are looked up in, so the Reset at the end of the test is needed
    // to undo it. The checks in between are EXPECTs, which do not leave the test early.
    Resources::SetRoots({assets.Path().string()});
    auto material = Colored("Checker", {1, 1, 1, 1});
    material->SetTexture("Textures/Checker");
    floor->GetComponent<MeshRenderer>()->SetSharedMaterial(material);
    // Changes between light and dark along the rows of the picture's lower third, left of the
    // player: only floor is there. Filtering blurs the squares' borders, so each row is split
    // into light and dark by its own range, with a dead band between.
    const auto changes = [this] {
        const Picture image = Frame();
        int count = 0;
        for (int y = 0; y < image.height / 3; ++y) {
            float low = 1.0f, high = 0.0f;
            for (int x = 0; x < image.width / 4; ++x) {
                low = std::min(low, Brightness(image.PixelFromBottom(x, y)));
                high = std::max(high, Brightness(image.PixelFromBottom(x, y)));
            }
            // A row without real contrast has no squares to count; splitting its narrow range
            // would turn small differences in shade into changes.
            if (high - low < 0.2f) continue;
            int state = 0;
            for (int x = 0; x < image.width / 4; ++x) {
                const float b = Brightness(image.PixelFromBottom(x, y));
                // With a row from 0.3 to 0.8, above 0.65 is light and below 0.45 is dark. Pixels
                // in between leave the state as it was, so a blurred border counts once.
                const int now = b > low + 0.7f * (high - low) ? 1 : b < low + 0.3f * (high - low) ? -1 : 0;
                // The state is 0 at the start of a row, so the first square found sets it without
                // being counted.
                if (now != 0 && state != 0 && now != state) ++count;
                if (now != 0) state = now;
            }
        }
        return count;
    };
    material->SetTextureScale({1, 1});
    const int once = changes();
    EXPECT_EQ(view->Renderer().LastFrame().textureUploads, 1);
    material->SetTextureScale({8, 8});
    const int often = changes();
    EXPECT_EQ(view->Renderer().LastFrame().textureUploads, 0);  // the same texture, already there
    // The added 20 keeps a tiny first count from making this trivial: 4 changes at scale 1 call
    // for more than 32 at scale 8.
    EXPECT_GT(often, 3 * once + 20) << once << " changes at scale 1, " << often << " at scale 8";

    LogRecorder log;
    material->SetTexture("Textures/Missing");
    const Picture image = Frame();
    // A second frame with the same missing texture: the error must not be logged again.
    Frame();
    EXPECT_EQ(log.Messages(LogType::Error).size(), 1u);
    EXPECT_TRUE(log.Contains(LogType::Error, "Material Checker: texture Textures/Missing is missing"));
    EXPECT_GT(Brightness(At(image, {5, 0, -2})), 0.5f);  // white, lit: the colour alone
    Resources::Reset();
}

TEST_F(SceneRendererTest, TheAimingLineIsDrawnBetweenItsPoints) {
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetSharedMaterial(Colored("Line", {1, 1, 1, 1}));
    // The material is white, so the yellow checked below has to come from the line's own colours.
    line->startColor = line->endColor = Color{1, 1, 0, 1};
    line->SetPositionCount(2);
    line->SetPosition(0, {-3, 2, 0});
    line->SetPosition(1, {3, 2, 0});
    line->SetStartWidth(0.3f);
    line->SetEndWidth(0.3f);
    const Picture image = Frame();
    // A point away from both ends and the middle, so the line must really span the distance
    // between its points.
    const Color mid = At(image, {1.5f, 2, 0});
    EXPECT_GT(mid.r, 0.9f);
    EXPECT_GT(mid.g, 0.9f);
    EXPECT_LT(mid.b, 0.1f);
}

}  // namespace

// Uses the fixture for its open view, since compiling a shader needs a live OpenGL context. The
// vertex source is valid and the fragment source uses an undeclared name, so the error has to
// blame the fragment stage and carry the driver's message.
TEST_F(SceneRendererTest, AShaderThatDoesNotCompileNamesTheProgramStageAndDriverLog) {
    std::string error;
    const auto program = Gl::ShaderProgram::Compile("Broken", "void main() { gl_Position = vec4(0.0); }",
                                                    "out vec4 outColor;\nvoid main() { outColor = undeclared; }", error);
    EXPECT_FALSE(program);
    EXPECT_NE(error.find("shader \"Broken\": fragment shader: "), std::string::npos) << error;
    EXPECT_NE(error.find("undeclared"), std::string::npos) << error;
}

TEST(GameView, WithoutAVideoDriverOpenFailsWithAReason) {
    // Video, once up, stays up for the process (ctest runs each test in its own).
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already initialised in this process";
    // SDL reads this when video starts, which is why the test is skipped if video is already up.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    std::string error;
    EXPECT_FALSE(GameView::Open({.hidden = true}, error));
    EXPECT_FALSE(error.empty());
    // Puts back the driver that the offscreen tests use, for tests that may follow in the same
    // process.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

TEST(Letterbox, KeepsTheAspectCentred) {
    // At 1000 × 960 the height decides: 960 · 0.5625 = 540 wide, leaving (1000 - 540) / 2 = 230 on
    // each side. At 540 × 1200 the width decides: 540 / 0.5625 = 960 high, with bars of 120. A
    // window without width gives an empty area at the origin.
    const struct { int w, h; LetterboxArea expected; } cases[] = {
        {540, 960, {0, 0, 540, 960}},
        {1000, 960, {230, 0, 540, 960}},   // wide: bars left and right
        {540, 1200, {0, 120, 540, 960}},   // tall: bars above and below
        {0, 960, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // The aspect is 0.5625, or 9/16, which a float holds exactly, so whole pixel sizes can be
        // expected without a tolerance.
        const LetterboxArea a = LetterboxArea::Fit(c.w, c.h, 540.0f / 960.0f);
        EXPECT_EQ(a.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(a.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(a.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_EQ(a.height, c.expected.height) << c.w << "x" << c.h;
    }
}
