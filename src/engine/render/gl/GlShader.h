#pragma once
// A linked GLSL program with its uniforms by name. Sources are written once for both desktop
// GLSL "330 core" and GLSL ES "300 es": Compile puts the version line (and the precision lines
// of ES) in front, so the same text serves a phone or browser build.

#include <optional>
#include <string>
#include <unordered_map>

#include <epoxy/gl.h>

#include "engine/core/Math.h"

namespace Engine::Gl {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ShaderProgram(ShaderProgram&& other) noexcept;
    ShaderProgram& operator=(ShaderProgram&& other) noexcept;
    ~ShaderProgram();

    // Compiles and links; on failure `error` names the program, the stage and the driver's log.
    static std::optional<ShaderProgram> Compile(const std::string& name, const std::string& vertexSource,
                                                const std::string& fragmentSource, std::string& error);
    // The version (and, for ES, precision) lines put in front of every source.
    static std::string Preamble();

    void Use() const { glUseProgram(program); }
    GLuint Id() const { return program; }
    // -1 for a uniform the program does not have (setting it is then a no-op, as in GL).
    GLint Location(const char* uniform) const;
    void Set(const char* uniform, int value) const { glUniform1i(Location(uniform), value); }
    void Set(const char* uniform, float value) const { glUniform1f(Location(uniform), value); }
    void Set(const char* uniform, const Vector2& v) const { glUniform2f(Location(uniform), v.x, v.y); }
    void Set(const char* uniform, const Vector3& v) const { glUniform3f(Location(uniform), v.x, v.y, v.z); }
    void Set(const char* uniform, const Vector4& v) const { glUniform4f(Location(uniform), v.x, v.y, v.z, v.w); }
    void Set(const char* uniform, const Color& c) const { glUniform4f(Location(uniform), c.r, c.g, c.b, c.a); }
    void Set(const char* uniform, const Matrix4x4& m) const;

private:
    GLuint program = 0;
    mutable std::unordered_map<std::string, GLint> locations;
};

}  // namespace Engine::Gl
