/*
 * Draws a frame with OpenGL in passes: shadow maps from the light, solids into an off-screen
 * target, blended lines and particles over them, then a graded copy into the window. Initialize
 * must succeed first, or Render and RenderInterface return without drawing. Render gathers the
 * scene once into flat lists that its passes share, and remembers the viewport. RenderInterface
 * then draws the interface with that viewport and keeps its list, so ReadPicture can rebuild the
 * window's picture before reading it. GL objects, caches and frame statistics live together in
 * State.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/ClipCulling.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshCache.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostVolume.h"
#include "engine/render/ShadowCascades.h"
#include "engine/render/Shaders.h"
#include "engine/render/UiPass.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl/GlShader.h"
#include "engine/render/gl/GlTarget.h"

namespace Engine {
namespace {

// Every T on active objects of every loaded scene.
template <class T>
void Gather(std::vector<T*>& out) {
    // One scratch list serves all roots; `out` is only appended to, so the caller clears it
    // beforehand.
    std::vector<T*> found;
    for (std::size_t s = 0; s < World::SceneCount(); ++s) {
        Scene& scene = World::GetSceneAt(s);
        for (std::size_t i = 0; i < scene.RootCount(); ++i) {
            scene.GetRoot(i)->GetComponentsInChildren(found);  // clears `found` first
            out.insert(out.end(), found.begin(), found.end());
        }
    }
}

enum class ShaderKind { Lit, Unlit, Particle };

// Any name not listed here is drawn as Lit. Unlit and Line materials share the lit program, which
// gets a flag for them.
ShaderKind KindOf(const Material& material) {
    if (material.Shader() == "Particle") return ShaderKind::Particle;
    if (material.Shader() == "Unlit" || material.Shader() == "Line") return ShaderKind::Unlit;
    return ShaderKind::Lit;
}

// One sub-mesh of a renderer with the material it is drawn with.
struct SubDraw {
    // Borrowed from the renderer's material slots or the default material, so it is good only for
    // the frame that gathered it.
    const Material* material;
    ShaderKind kind;
    GpuSubMesh range;
};

// A mesh renderer as this frame draws it, its GPU mesh current.
struct DrawItem {
    const MeshRenderer* renderer;
    const CachedMesh* gpu;
    Matrix4x4 model;
    // An item owns the run [firstSub, firstSub + subCount): after a first item with two
    // sub-meshes, the next one starts at 2.
    std::size_t firstSub, subCount;  // into the frame's sub-draws
};

// Everything live that draws this frame, gathered once; kept between frames for its storage.
struct SceneContents {
    std::vector<DrawItem> items;
    std::vector<SubDraw> subs;
    std::vector<const LineRenderer*> lines;
    const Light* light = nullptr;
    // Scratch of the gathering.
    std::vector<MeshRenderer*> renderers;
    std::vector<LineRenderer*> allLines;

    // Rebuilds the lists from the live scenes. clear() empties the vectors but keeps their memory,
    // so a steady scene need not allocate them again each frame.
    void Gather(MeshCache& meshes) {
        items.clear();
        subs.clear();
        lines.clear();
        renderers.clear();
        allLines.clear();
        Engine::Gather(renderers);
        for (const MeshRenderer* r : renderers) {
            if (!r->Enabled()) continue;
            const MeshFilter* filter = r->Owner().GetComponent<MeshFilter>();
            if (!filter || !filter->SharedMesh()) continue;
            const CachedMesh* gpu = meshes.Get(filter->SharedMesh());
            // A mesh for which the cache returns nothing is skipped, so the passes can use `gpu`
            // without a test.
            if (!gpu) continue;
            // The item goes in before its sub-draws, because subs.size() at this moment is the
            // index of its first one.
            items.push_back({r, gpu, r->GetTransform().LocalToWorldMatrix(), subs.size(), gpu->subMeshes.size()});
            for (std::size_t k = 0; k < gpu->subMeshes.size(); ++k) {
                const Material* material = r->MaterialFor(static_cast<int>(k)).get();
                subs.push_back({material, KindOf(*material), gpu->subMeshes[k]});
            }
        }
        Engine::Gather(allLines);
        // A line needs two points to have a segment; this also keeps AppendStrip from dividing by
        // n − 1 = 0.
        for (const LineRenderer* l : allLines)
            if (l->Enabled() && l->PositionCount() >= 2) lines.push_back(l);
        light = Light::Active();
    }
};

// Whether a pass through `clip` (projection × view) can see anything of the item.
bool Visible(const DrawItem& item, const Matrix4x4& clip) {
    // A mesh without bounds cannot be tested, so it counts as visible.
    return !item.gpu->hasBounds || !OutsideClipVolume(clip * item.model, item.gpu->bounds);
}

// Camera-facing strip through a line's points: two vertices per point.
struct LineVertex {
    Vector3 position;
    std::array<std::uint8_t, 4> color;
};

std::array<std::uint8_t, 4> Bytes(const Color& c) {
    // Clamping comes before the conversion, so colours above 1 do not wrap around in a byte: 1.2
    // gives 255 and 0.5 gives 128.
    const auto b = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Needs at least two points. Vertices and indices are appended, so several lines can share one
// pair of buffers.
void AppendStrip(const LineRenderer& line, const Vector3& eye, std::vector<LineVertex>& vertices, std::vector<std::uint32_t>& indices) {
    const auto& p = line.Positions();
    const std::size_t n = p.size();
    // Indices count from this line's first vertex in the shared buffer; after a line of three
    // points, the next starts at 6.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Runs from 0 at the first point to 1 at the last, by point number and not by length:
        // three points give 0, 0.5 and 1.
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        // An inner point takes the direction between its two neighbours, which smooths the bend;
        // an end point uses its single segment.
        const Vector3 tangent = Math::Normalize(p[std::min(i + 1, n - 1)] - p[i > 0 ? i - 1 : 0]);
        // Perpendicular to both the line and the direction to the eye, so the strip turns its flat
        // side to the camera.
        Vector3 side = Math::Normalize(glm::cross(tangent, eye - p[i]));
        const float width = line.startWidth + (line.endWidth - line.startWidth) * t;
        // Half the width goes to each side of the point.
        side *= 0.5f * width;
        const Color c{line.startColor.r + (line.endColor.r - line.startColor.r) * t,
                      line.startColor.g + (line.endColor.g - line.startColor.g) * t,
                      line.startColor.b + (line.endColor.b - line.startColor.b) * t,
                      line.startColor.a + (line.endColor.a - line.startColor.a) * t};
        vertices.push_back({p[i] - side, Bytes(c)});
        vertices.push_back({p[i] + side, Bytes(c)});
    }
    // Each pair of neighbouring points makes a quad of two triangles, so three points give 12
    // indices. Render uses the same formula to find each line's range.
    for (std::uint32_t i = 0; i + 1 < n; ++i) {
        const std::uint32_t a = base + 2 * i;
        indices.insert(indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
}

}  // namespace

struct SceneRenderer::State {
    bool initialized = false;
    std::optional<Gl::ShaderProgram> lit, depth, color, particle, post;
    // The uniforms set per draw, looked up once.
    struct {
        GLint model, normalMatrix, receiveShadows, unlit, color, emission, textureScale;
    } litAt{};
    // OpenGL ignores a uniform sent to location −1, so these starting values are harmless.
    GLint lightModelAt = -1, scaleFactorAt = -1;
    SceneContents scene;
    Gl::ColorTarget target;
    // Two maps match the largest cascade count the pipeline settings allow.
    std::array<Gl::DepthTarget, 2> shadowMaps;
    MeshCache meshes;
    UiPass ui;
    TextureCache textures;
    std::unique_ptr<Gl::GpuMesh> lineMesh;
    // A core profile refuses to draw without a bound vertex array, even when the shader reads no
    // attributes.
    GLuint emptyVao = 0;
    Viewport lastViewport;
    UiDrawList lastInterface;  // drawn again with the picture when it is read back
    FrameStats stats;
    // Kept outside the frame statistics, so it is not reset and limits logging over the renderer's
    // whole life.
    int reportedErrors = 0;
};

SceneRenderer::SceneRenderer() : state(std::make_unique<State>()) {}

SceneRenderer::~SceneRenderer() {
    // Deleting GL objects needs the context to be current still.
    if (state->emptyVao) glDeleteVertexArrays(1, &state->emptyVao);
}

bool SceneRenderer::Initialize(std::string& error) {
    // The version is ten times the major number plus the minor, so 3.3 is 33; a context must
    // already be current.
    const int version = epoxy_gl_version();
    const bool desktop = epoxy_is_desktop_gl();
    if (version < (desktop ? 33 : 30)) {
        error = std::string("the renderer needs OpenGL 3.3 core or OpenGL ES 3.0; this context offers ") +
                (desktop ? "OpenGL " : "OpenGL ES ") + std::to_string(version / 10) + "." + std::to_string(version % 10);
        return false;
    }
    State& s = *state;
    const struct { std::optional<Gl::ShaderProgram>* program; const char* name; const char* vertex; const char* fragment; } programs[] = {
        {&s.lit, "Lit", Shaders::LitVertex, Shaders::LitFragment},
        {&s.depth, "ShadowDepth", Shaders::DepthVertex, Shaders::DepthFragment},
        {&s.color, "Line", Shaders::ColorVertex, Shaders::ColorFragment},
        {&s.particle, "Particle", Shaders::ParticleVertex, Shaders::ParticleFragment},
        {&s.post, "ColorGrading", Shaders::PostVertex, Shaders::PostFragment},
    };
    for (const auto& p : programs) {
        *p.program = Gl::ShaderProgram::Compile(p.name, p.vertex, p.fragment, error);
        // The first program that fails ends the set-up with its message in `error`, and
        // `initialized` stays false.
        if (!*p.program) return false;
    }
    s.lit->Use();
    // Sampler units stay with the program, so they are set once. Render must bind the colour
    // texture to unit 0 and the shadow maps to units 1 and 2.
    s.lit->Set("uShadow0", 1);
    s.lit->Set("uShadow1", 2);
    s.lit->Set("uMainTex", 0);
    // The values fill the struct by position, so this order must follow the order of its fields.
    s.litAt = {s.lit->Location("uModel"),    s.lit->Location("uNormalMatrix"), s.lit->Location("uReceiveShadows"),
               s.lit->Location("uUnlit"),    s.lit->Location("uColor"),        s.lit->Location("uEmission"),
               s.lit->Location("uTextureScale")};
    s.lightModelAt = s.depth->Location("uLightModel");
    s.scaleFactorAt = s.particle->Location("uScaleFactor");
    s.post->Use();
    s.post->Set("uPicture", 0);
    glUseProgram(0);
    if (!s.ui.Initialize(error)) return false;
    s.lineMesh = std::make_unique<Gl::GpuMesh>();
    glGenVertexArrays(1, &s.emptyVao);
    // Set last, after each step that can fail.
    s.initialized = true;
    return true;
}

bool SceneRenderer::Initialized() const { return state->initialized; }

void SceneRenderer::Render(Camera* camera, const Viewport& viewport) {
    State& s = *state;
    if (!s.initialized) return;
    s.stats = {};
    s.lastViewport = viewport;
    const RenderPipelineSettings& pipeline = *Graphics::ActivePipeline();
    const SceneEnvironment& environment = Scenes::ActiveEnvironment();

    // The off-screen target: the render size at the render scale, with fewer samples when the
    // driver refuses the asked number.
    const int width = std::max(1, static_cast<int>(std::lround(Screen::RenderWidth() * pipeline.RenderScale())));
    // At least one pixel, so a minimised window or a tiny scale does not ask for an empty target.
    const int height = std::max(1, static_cast<int>(std::lround(Screen::RenderHeight() * pipeline.RenderScale())));
    // Asking for 4 tries 4, 2 and then 1; at 1 the loop ends whatever the result.
    int samples = pipeline.MsaaSampleCount();
    while (!s.target.Ensure(width, height, samples) && samples > 1) samples /= 2;
    s.stats.targetWidth = width;
    s.stats.targetHeight = height;
    s.stats.samples = samples;

    SceneContents& scene = s.scene;
    // Without a camera the contents are replaced by empty ones, so nothing from the last frame
    // stays; the background is still cleared and presented.
    if (camera) scene.Gather(s.meshes);
    else scene = SceneContents{};
    // The camera tells callers (particle sizing) the height it really renders at.
    const bool fullSize = width == Screen::Width() && height == Screen::Height();
    if (camera) camera->SetTargetTextureSize(fullSize ? 0 : width, fullSize ? 0 : height);

    // Shadow maps: each cascade draws the casters its light volume holds.
    ShadowCascades cascades;
    // When any of these conditions fails, `cascades` keeps its default value and no shadow map is
    // drawn.
    if (camera && scene.light && scene.light->shadows && pipeline.ShadowDistance() > 0.0f) {
        cascades = ShadowCascades::Fit(*camera, scene.light->Direction(), pipeline.ShadowCascadeCount(), pipeline.ShadowDistance());
        s.depth->Use();
        glEnable(GL_DEPTH_TEST);
        // Both sides of a face cast a shadow, so a one-sided plane blocks light from behind as
        // well.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths slightly away from the light, so that lit surfaces do not
        // shadow themselves in stripes.
        glPolygonOffset(2.0f, 4.0f);
        for (int c = 0; c < cascades.count; ++c) {
            s.shadowMaps[c].Ensure(pipeline.MainLightShadowmapResolution());
            s.shadowMaps[c].Bind();
            glClear(GL_DEPTH_BUFFER_BIT);
            const Matrix4x4& lightClip = cascades.worldToLightClip[c];
            for (const DrawItem& item : scene.items) {
                if (!item.renderer->castShadows) continue;
                // One product serves both the culling test and the shader's uniform.
                const Matrix4x4 lightModel = lightClip * item.model;
                if (item.gpu->hasBounds && OutsideClipVolume(lightModel, item.gpu->bounds)) continue;
                // The matrix is sent with the first sub-mesh that really draws, so an item made
                // only of particles sends nothing.
                bool matrixSet = false;
                for (std::size_t k = item.firstSub; k < item.firstSub + item.subCount; ++k) {
                    const SubDraw& sub = scene.subs[k];
                    if (sub.kind == ShaderKind::Particle) continue;
                    if (!matrixSet) glUniformMatrix4fv(s.lightModelAt, 1, GL_FALSE, glm::value_ptr(lightModel));
                    matrixSet = true;
                    item.gpu->gpu->Draw(sub.range.mode, sub.range.indexStart, sub.range.indexCount);
                    ++s.stats.drawCalls;
                }
            }
        }
        // The offset must not reach the picture pass, where it would shift the solids' depths.
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    s.stats.shadowCascades = cascades.count;

    // The 3D picture.
    s.target.Bind();
    const Color& bg = environment.skybox;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera) {
        const Matrix4x4 view = camera->WorldToCameraMatrix();
        const Matrix4x4 projection = camera->ProjectionMatrix();
        const Matrix4x4 viewProjection = projection * view;
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        // World space is left-handed and the camera mirrors it into OpenGL's eye space, so
        // outward faces arrive clockwise.
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);

        s.lit->Use();
        s.lit->Set("uView", view);
        s.lit->Set("uProjection", projection);
        s.lit->Set("uAmbient", Vector3(environment.ambient.r, environment.ambient.g, environment.ambient.b));
        // Density 0 stands for fog that is switched off.
        s.lit->Set("uFogDensity", environment.fog.enabled ? environment.fog.density : 0.0f);
        s.lit->Set("uFogColor", Vector3(environment.fog.color.r, environment.fog.color.g, environment.fog.color.b));
        // Without a light its colour is black, and the downward direction below is a placeholder
        // that keeps the vector at unit length.
        const Vector3 lightColor = scene.light ? Vector3(scene.light->color.r, scene.light->color.g, scene.light->color.b) * scene.light->intensity
                                               : Vector3(0.0f);
        s.lit->Set("uLightColor", lightColor);
        s.lit->Set("uLightDirection", scene.light ? Math::Normalize(scene.light->Direction()) : Vector3(0, -1, 0));
        s.lit->Set("uCascades", cascades.count);
        s.lit->Set("uSplit", cascades.split);
        s.lit->Set("uShadowDistance", cascades.distance);
        s.lit->Set("uLight0", cascades.worldToLightClip[0]);
        s.lit->Set("uLight1", cascades.worldToLightClip[1]);
        // Units without a cascade are unbound, so no map from an earlier frame stays attached.
        for (int c = 0; c < 2; ++c) {
            glActiveTexture(GL_TEXTURE1 + c);
            glBindTexture(GL_TEXTURE_2D, c < cascades.count ? s.shadowMaps[c].Texture() : 0);
        }
        // Later texture calls act on the active unit, so it goes back to the one for colour
        // textures.
        glActiveTexture(GL_TEXTURE0);

        // Uniforms a draw shares with the one before are not sent again.
        const Material* lastMaterial = nullptr;
        // Neither 0 nor 1, so the first draw always sends the flag.
        int lastReceive = -1;
        // Particles are set aside here and drawn after the solids, because they blend with what is
        // behind them.
        std::vector<std::pair<const DrawItem*, const SubDraw*>> particles;
        for (const DrawItem& item : scene.items) {
            if (!Visible(item, viewProjection)) continue;
            bool matricesSet = false;
            for (std::size_t k = item.firstSub; k < item.firstSub + item.subCount; ++k) {
                const SubDraw& sub = scene.subs[k];
                if (sub.kind == ShaderKind::Particle) {
                    particles.emplace_back(&item, &sub);
                    continue;
                }
                if (!matricesSet) {
                    // The inverse transpose keeps normals perpendicular under uneven scaling:
                    // where x is stretched by 2, the normal's x is halved.
                    const Matrix4x4 normalMatrix = glm::transpose(glm::inverse(item.model));
                    glUniformMatrix4fv(s.litAt.model, 1, GL_FALSE, glm::value_ptr(item.model));
                    glUniformMatrix4fv(s.litAt.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
                    matricesSet = true;
                }
                const int receive = item.renderer->receiveShadows ? 1 : 0;
                if (receive != lastReceive) glUniform1i(s.litAt.receiveShadows, receive);
                lastReceive = receive;
                // Materials are compared by address. The shader kind follows from the material, so
                // the unlit flag can be skipped together with the colours and the texture.
                if (sub.material != lastMaterial) {
                    const Material& material = *sub.material;
                    glUniform1i(s.litAt.unlit, sub.kind == ShaderKind::Unlit ? 1 : 0);
                    const Color color = material.GetColor(Material::MainColor);
                    glUniform4f(s.litAt.color, color.r, color.g, color.b, color.a);
                    const Color emission = material.GetColor(Material::EmissionColor);
                    glUniform4f(s.litAt.emission, emission.r, emission.g, emission.b, 0.0f);
                    const Vector2 scale = material.TextureScale();
                    glUniform2f(s.litAt.textureScale, scale.x, scale.y);
                    s.textures.Get(material).Bind(0);
                    lastMaterial = sub.material;
                }
                item.gpu->gpu->Draw(sub.range.mode, sub.range.indexStart, sub.range.indexCount);
                ++s.stats.drawCalls;
            }
        }

        // Lines and particles blend over the solids without hiding each other.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Depth is still tested, so solids hide lines and particles, but these no longer write
        // depth.
        glDepthMask(GL_FALSE);
        // A strip's winding depends on where the camera stands, so culling could remove it.
        glDisable(GL_CULL_FACE);
        if (!scene.lines.empty()) {
            std::vector<LineVertex> vertices;
            std::vector<std::uint32_t> indices;
            const Vector3 eye = camera->GetTransform().Position();
            s.color->Use();
            s.color->Set("uViewProjection", projection * view);
            // The strips are packed in the order of scene.lines; the draw loop below relies on
            // that order to find each range.
            for (const LineRenderer* line : scene.lines) AppendStrip(*line, eye, vertices, indices);
            s.lineMesh->SetVertices(std::as_bytes(std::span<const LineVertex>(vertices)), sizeof(LineVertex),
                                    {{0, 3, GL_FLOAT, false, offsetof(LineVertex, position)},
                                     {3, 4, GL_UNSIGNED_BYTE, true, offsetof(LineVertex, color)}},
                                    true);
            s.lineMesh->SetIndices(indices);
            // One draw per line, tinted by its material's colour.
            std::size_t start = 0;
            for (const LineRenderer* line : scene.lines) {
                // Six indices per segment: a line of three points takes 12, so the next one starts
                // at index 12.
                const std::size_t count = (line->Positions().size() - 1) * 6;
                s.color->Set("uTint", line->MaterialFor(0)->GetColor(Material::MainColor));
                s.lineMesh->Draw(GL_TRIANGLES, start, count);
                start += count;
                ++s.stats.drawCalls;
            }
        }
        if (!particles.empty()) {
            s.particle->Use();
            s.particle->Set("uView", view);
            s.particle->Set("uProjection", projection);
            for (const auto& [item, sub] : particles) {
                // Sent for each draw, since each particle material carries its own factor.
                glUniform1f(s.scaleFactorAt, sub->material->GetFloat("_ScaleFactor"));
                item->gpu->gpu->Draw(sub->range.mode, sub->range.indexStart, sub->range.indexCount);
                ++s.stats.drawCalls;
            }
        }
        // glClear obeys the depth mask, so leaving writes off would keep the next frame's depth
        // buffers from being cleared.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // Present samples the resolved texture, so this has to come first.
    s.target.Resolve();
    // The counters are copied before EndFrame closes the frame for both caches.
    s.stats.meshUploads = s.meshes.UploadsThisFrame();
    s.stats.indexUploads = s.meshes.IndexUploadsThisFrame();
    s.stats.textureUploads = s.textures.Uploads();
    s.meshes.EndFrame();
    s.textures.EndFrame();

    Present();

    // A frame's errors are counted; the first few are logged, a steady error would flood the log.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        ++s.stats.glErrors;
        // The frame's count goes on rising after eight messages; only the logging stops.
        if (s.reportedErrors < 8) {
            ++s.reportedErrors;
            Log::Error(fmt::format("Renderer: OpenGL error 0x{:04X} during a frame", e));
        }
    }
}

// Repeatable without drawing the scene again, as it needs just the resolved texture and the stored
// viewport; ReadPicture depends on that.
void SceneRenderer::Present() {
    State& s = *state;
    const Viewport& viewport = s.lastViewport;
    // Colour grading into the window.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(0, 0, 0, 1);
    // Clearing ignores the viewport, so the parts of the window around the picture turn black.
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    s.post->Use();
    s.post->Set("uSaturation", PostVolume::SceneSaturation());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, s.target.ResolvedTexture());
    glBindVertexArray(s.emptyVao);
    // Three vertices without attributes: the vertex shader has to make their positions itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(0);
}

void SceneRenderer::RenderInterface(const UiDrawList& list) {
    State& s = *state;
    if (!s.initialized) return;
    // Drawn over the presented picture with the viewport of the last Render, so it belongs after
    // that call.
    s.lastInterface = list;
    s.stats.uiDrawCalls = s.ui.Render(list, s.lastViewport, Screen::Width(), Screen::Height());
}

namespace {

Picture Read(GLuint framebuffer, int x, int y, int width, int height) {
    Picture image;
    // An empty area gives an empty picture, which WritePng refuses.
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // Rows are packed without padding, which the row arithmetic below relies on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> bottomUp(image.rgba.size());
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // OpenGL returns the bottom row first and Picture stores the top row first: with height 3,
    // rows 0, 1 and 2 go to 2, 1 and 0.
    for (int r = 0; r < height; ++r)
        std::copy_n(bottomUp.data() + static_cast<std::size_t>(r) * row, row,
                    image.rgba.data() + static_cast<std::size_t>(height - 1 - r) * row);
    return image;
}

}  // namespace

Picture SceneRenderer::ReadPicture() {
    if (!state->initialized) return {};
    // After a buffer swap the window's back buffer need not hold the last frame, so picture and
    // interface are drawn again. The saturation is summed afresh, so a change since Render shows
    // here.
    Present();
    state->ui.Render(state->lastInterface, state->lastViewport, Screen::Width(), Screen::Height());
    const Viewport& v = state->lastViewport;
    // Reads just the viewport, leaving out any black border.
    return Read(0, v.x, v.y, v.width, v.height);
}

// The 3D picture at its own size, before colour grading and without the interface.
Picture SceneRenderer::ReadTarget() const {
    return Read(state->target.ResolvedFramebuffer(), 0, 0, state->target.Width(), state->target.Height());
}

// The reference shows live state: the next Render resets it, and RenderInterface fills in the
// interface's draw count.
const SceneRenderer::FrameStats& SceneRenderer::LastFrame() const { return state->stats; }

int SceneRenderer::UiTextureUploads() const { return state->ui.TextureUploads(); }

int SceneRenderer::BufferAllocations() const {
    // The line mesh exists only once Initialize has created it; before that it adds 0.
    return state->meshes.Allocations() + (state->lineMesh ? state->lineMesh->Allocations() : 0);
}

}  // namespace Engine
