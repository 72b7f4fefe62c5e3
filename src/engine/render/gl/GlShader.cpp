/*
 * Compiles vertex and fragment sources, links them into a program and hands it out as a move-only
 * owner of the GL name. Compile runs both stages through CompileStage, which puts the preamble in
 * front, and passes the driver's log back in the error text. Uniform setters go through Location,
 * which remembers each lookup for as long as the program lives.
 */
#include "engine/render/gl/GlShader.h"

#include <utility>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

namespace Engine::Gl {
namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminating null and is 0 when there is no log; at least
    // one zeroed char keeps the string conversion valid.
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
    if (isProgram) glGetProgramInfoLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    else glGetShaderInfoLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return std::string(log.data());
}

// Returns 0 on failure, with the shader object already deleted and `error` filled.
GLuint CompileStage(GLenum stage, const std::string& source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    const std::string text = ShaderProgram::Preamble() + source;
    const char* data = text.c_str();
    glShaderSource(shader, 1, &data, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// Leaves 0 in the source, so its destructor deletes nothing.
ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept
    : program(std::exchange(other.program, 0)), locations(std::move(other.locations)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
    if (this != &other) {
        if (program) glDeleteProgram(program);
        program = std::exchange(other.program, 0);
        locations = std::move(other.locations);
    }
    return *this;
}

ShaderProgram::~ShaderProgram() {
    if (program) glDeleteProgram(program);
}

std::string ShaderProgram::Preamble() {
    // GLSL ES gives fragment shaders no default precision for float or sampler2DShadow, so both
    // are declared.
    if (!epoxy_is_desktop_gl()) return "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
    return "#version 330 core\n";
}

std::optional<ShaderProgram> ShaderProgram::Compile(const std::string& name, const std::string& vertexSource,
                                                    const std::string& fragmentSource, std::string& error) {
    std::string stageError;
    const GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexSource, stageError);
    // The fragment stage is skipped after a vertex failure, so `stageError` still describes the
    // vertex stage.
    const GLuint fragment = vertex ? CompileStage(GL_FRAGMENT_SHADER, fragmentSource, stageError) : 0;
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        error = "shader \"" + name + "\": " + stageError;
        return std::nullopt;
    }
    ShaderProgram result;
    result.program = glCreateProgram();
    glAttachShader(result.program, vertex);
    glAttachShader(result.program, fragment);
    // Attribute slots are fixed, so every program reads the same vertex arrays.
    glBindAttribLocation(result.program, 0, "inPosition");
    glBindAttribLocation(result.program, 1, "inNormal");
    glBindAttribLocation(result.program, 2, "inUv");
    glBindAttribLocation(result.program, 3, "inColor");
    // Attribute bindings take effect only at link time, so they have to be made before this call.
    glLinkProgram(result.program);
    // Attached shaders are only marked for deletion here and go away with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(result.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "shader \"" + name + "\": link: " + InfoLog(result.program, true);
        // `result` already owns the program, so its destructor deletes it on this path.
        return std::nullopt;
    }
    return result;
}

// Caches -1 as well, so an absent uniform asks the driver only once.
GLint ShaderProgram::Location(const char* uniform) const {
    const auto it = locations.find(uniform);
    if (it != locations.end()) return it->second;
    const GLint location = glGetUniformLocation(program, uniform);
    locations.emplace(uniform, location);
    return location;
}

// Writes to the program currently in use, so Use must come first. No transpose is needed, since
// glm stores matrices by column as GL expects.
void ShaderProgram::Set(const char* uniform, const Matrix4x4& m) const {
    glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace Engine::Gl
