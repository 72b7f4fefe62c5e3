#pragma once
// A material: which shader draws a surface and the values it reads, colours and floats by
// property name ("_Color", "_EmissionColor", "_ScaleFactor"), a texture and its tiling. Materials
// are shared resources: renderers hold them by shared pointer, so a change to a shared material
// shows on every renderer that uses it. Material files are JSON under the asset folders,
// {"shader": "Lit", "color": [r, g, b, a], "colors": {"_EmissionColor": [...]},
//  "floats": {"_Glossiness": 0.5}, "texture": "", "textureScale": [1, 1]}; the file stem is the
// name that material sets are keyed by.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldMap.h"
#include "engine/core/Math.h"
#include "engine/core/Resource.h"
#include "engine/core/Resources.h"

namespace Engine {

class Material final : public Resource {
public:
    static constexpr const char* MainColor = "_Color";
    static constexpr const char* EmissionColor = "_EmissionColor";

    Material() = default;
    explicit Material(std::string name) : name(std::move(name)) {}
    // A copy of every value; the copy is a separate material (the name is copied too).
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    const char* TypeName() const override { return "Material"; }

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    const std::string& Shader() const { return shader; }
    void SetShader(std::string value) { shader = std::move(value); }

    // "_Color" is the main colour; other colours read as black with alpha 0 until set.
    Color GetColor(const std::string& property) const;
    void SetColor(const std::string& property, const Color& value);
    bool HasColor(const std::string& property) const;
    // Floats read as 0 until set.
    float GetFloat(const std::string& property) const;
    void SetFloat(const std::string& property, float value);
    bool HasFloat(const std::string& property) const;

    // Resource path of the main texture; empty for none (the surface shows its colour).
    const std::string& Texture() const { return texture; }
    void SetTexture(std::string path) { texture = std::move(path); }
    // Repeats of the main texture across the surface's texture coordinates.
    Vector2 TextureScale() const { return textureScale; }
    void SetTextureScale(const Vector2& value) { textureScale = value; }

    // Counts every change, so that the renderer re-reads only what changed.
    std::uint64_t Version() const { return version; }
    // What was wrong in the file it was read from (file, JSON path, problem); the material keeps
    // its defaults where a value was unusable.
    const std::vector<std::string>& Problems() const { return problems; }

    template <class Archive> void Fields(Archive& ar) {
        ar("name", name);
        ar("shader", shader);
        ar("color", color);
        ar("colors", colors);
        ar("floats", floats);
        ar("texture", texture);
        ar("textureScale", textureScale);
    }

    // The material of surfaces whose own is missing: plain lit grey.
    static std::shared_ptr<Material> Default();
    // Reads a material file; problems go to the log and to Problems(). Null only when the text
    // does not parse. The file stem is the name, whatever the file says.
    static std::shared_ptr<Material> Read(const ResourceFile& file);

private:
    std::string name;
    std::string shader = "Lit";
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::map<std::string, Color> colors;
    std::map<std::string, float> floats;
    std::string texture;
    Vector2 textureScale{1.0f, 1.0f};
    std::uint64_t version = 0;
    std::vector<std::string> problems;
};

}  // namespace Engine
