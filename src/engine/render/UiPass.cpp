/*
 * Draws the interface's command list straight into the window's framebuffer with blending.
 * Initialize must succeed first; until then Render draws nothing. On a drawing call, Render drops
 * copies of dead textures, sends the whole mesh, then binds a texture and draws an index range for
 * each command. Texture copies persist between frames and are refreshed when their version
 * changes.
 */
#include "engine/render/UiPass.h"

#include <cstddef>
#include <map>
#include <optional>

#include <epoxy/gl.h>

#include "engine/render/SceneRenderer.h"
#include "engine/render/Shaders.h"
#include "engine/render/gl/GlMesh.h"
#include "engine/render/gl/GlShader.h"
#include "engine/render/gl/GlTarget.h"

namespace Engine {
namespace {

// The GPU copy of one UiTexture, kept while the texture lives.
struct GpuTexture {
    // Weak, so the cache does not keep a texture alive and can see when it has gone.
    std::weak_ptr<const UiTexture> source;
    GLuint id = 0;
    std::uint64_t version = 0;
};

}  // namespace

struct UiPass::State {
    std::optional<Gl::ShaderProgram> program;
    std::unique_ptr<Gl::GpuMesh> mesh;
    std::map<const UiTexture*, GpuTexture> textures;
    int uploads = 0;

    // Leaves the texture bound for the next draw, creating or refreshing its GPU copy first if
    // needed.
    void Bind(const std::shared_ptr<const UiTexture>& texture) {
        GpuTexture& gpu = textures[texture.get()];
        if (gpu.source.lock() != texture) {  // new, or a freed texture's address reused
            // The old GL name must be deleted before the entry is overwritten, or it would leak.
            // The reset id of 0 then leads into the creation branch below.
            if (gpu.id) glDeleteTextures(1, &gpu.id);
            gpu = GpuTexture{texture, 0, 0};
        }
        // Rows go up in memory order, so v = 0 samples the texture's top row as UiMesh says.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (!gpu.id) {
            gpu.id = Gl::NewClampedTexture(GL_RGBA8, texture->Width(), texture->Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                                           texture->Pixels().data());
            gpu.version = texture->Version();
            ++uploads;
            // Returns without another bind, so the creation call has to leave the new texture
            // bound.
            return;
        }
        glBindTexture(GL_TEXTURE_2D, gpu.id);
        if (gpu.version != texture->Version()) {
            // Overwrites the existing storage, so the texture must still have the size it was
            // created with.
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->Width(), texture->Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                            texture->Pixels().data());
            gpu.version = texture->Version();
            ++uploads;
        }
    }

    void ReleaseUnused() {
        for (auto it = textures.begin(); it != textures.end();) {
            if (!it->second.source.expired()) {
                ++it;
                continue;
            }
            // The entry holds a plain GL name with no destructor to free it, so the delete comes
            // before the erase.
            if (it->second.id) glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        }
    }
};

UiPass::UiPass() : state(std::make_unique<State>()) {}

// Deletes GL objects, so the context must still be current here.
UiPass::~UiPass() {
    for (auto& [key, gpu] : state->textures)
        if (gpu.id) glDeleteTextures(1, &gpu.id);
}

bool UiPass::Initialize(std::string& error) {
    state->program = Gl::ShaderProgram::Compile("Ui", Shaders::UiVertex, Shaders::UiFragment, error);
    if (!state->program) return false;
    state->program->Use();
    // The sampler keeps texture unit 0 from here on, matching the unit Render activates.
    state->program->Set("uTexture", 0);
    glUseProgram(0);
    state->mesh = std::make_unique<Gl::GpuMesh>();
    return true;
}

int UiPass::TextureCount() const { return static_cast<int>(state->textures.size()); }
// A running total that is not reset per frame.
int UiPass::TextureUploads() const { return state->uploads; }

int UiPass::Render(const UiDrawList& list, const Viewport& viewport, int screenWidth, int screenHeight) {
    State& s = *state;
    // Done before the early return, so dead textures are freed even when the interface is empty.
    s.ReleaseUnused();
    if (!s.program || list.commands.empty() || screenWidth <= 0 || screenHeight <= 0) return 0;

    s.mesh->SetVertices(std::as_bytes(std::span<const UiVertex>(list.mesh.vertices)), sizeof(UiVertex),
                        {{0, 2, GL_FLOAT, false, offsetof(UiVertex, position)},
                         {2, 2, GL_FLOAT, false, offsetof(UiVertex, uv)},
                         {3, 4, GL_FLOAT, false, offsetof(UiVertex, color)}},
                        true);
    s.mesh->SetIndices(list.mesh.indices);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Positions are scaled by the screen size, not the viewport's, so the interface stretches to
    // fill the viewport if the two differ.
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    // Without a depth test, later commands cover earlier ones, so list order is the stacking
    // order.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The window keeps an opaque alpha, so a screenshot reads what the player sees.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    s.program->Use();
    s.program->Set("uScreen", Vector2(screenWidth, screenHeight));
    glActiveTexture(GL_TEXTURE0);
    int draws = 0;
    for (const UiDrawCommand& command : list.commands) {
        // A command without a texture still needs one bound, since the shader samples in every
        // draw.
        s.Bind(command.texture ? command.texture : UiTexture::White());
        s.mesh->Draw(GL_TRIANGLES, command.firstIndex, command.indexCount);
        ++draws;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
    glUseProgram(0);
    return draws;
}

}  // namespace Engine
