#pragma once
// GLSL sources of the renderer's programs, without their version line (ShaderProgram::Compile
// adds it): valid as GLSL 330 core and GLSL ES 300 es alike.

namespace Engine::Shaders {

// Lit surfaces: colour × (ambient + directional light × shadow) + emission, then the active
// scene's fog; "Unlit" materials skip the lighting.
extern const char* const LitVertex;
extern const char* const LitFragment;
// Depth only, for the shadow maps.
extern const char* const DepthVertex;
extern const char* const DepthFragment;
// Lines and other pre-expanded geometry with per-vertex colour.
extern const char* const ColorVertex;
extern const char* const ColorFragment;
// Particles: one triangle per particle, each vertex holding the world centre and radius, the
// corner mark and the colour; expanded here into a camera-facing round sprite.
extern const char* const ParticleVertex;
extern const char* const ParticleFragment;
// Full-screen pass from the 3D picture to the window: colour-grading saturation.
extern const char* const PostVertex;
extern const char* const PostFragment;
// The interface over the finished picture: screen-pixel positions, a texture tinted by the
// vertex colour.
extern const char* const UiVertex;
extern const char* const UiFragment;

}  // namespace Engine::Shaders
