#pragma once
// Something loaded from the asset folders by path: text, templates, clips, materials.
// Paths have no extension and may contain any UTF-8 (Japanese clip names).

#include <memory>
#include <string>

namespace Engine {

class Resource {
public:
    virtual ~Resource() = default;
    virtual const char* TypeName() const = 0;
    const std::string& Path() const { return path; }
    // The file it was read from.
    const std::string& File() const { return file; }
    // Set by the resource cache when it loads the resource.
    void SetOrigin(std::string resourcePath, std::string fileName) {
        path = std::move(resourcePath);
        file = std::move(fileName);
    }

private:
    std::string path;
    std::string file;
};

class TextAsset final : public Resource {
public:
    explicit TextAsset(std::string text) : text(std::move(text)) {}
    const char* TypeName() const override { return "TextAsset"; }
    const std::string& Text() const { return text; }

private:
    std::string text;
};

}  // namespace Engine
