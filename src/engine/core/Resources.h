#pragma once
// Resources by path under the asset folders. A missing or wrong-typed resource gives null, never
// an exception. Loaded resources are cached by path and type; UnloadUnusedAsync drops the ones
// nothing else holds.
//
// Each resource type registers a loader for its file extensions; a path resolves to the first
// folder (in root order) and the first extension (in registration order) that has a file.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Resource.h"

namespace Engine {

// The bytes of one resource file, handed to a loader.
struct ResourceFile {
    std::string path;      // resource path, no extension
    std::string file;      // full file name on disk
    std::string bytes;
};

// A request of LoadAsync: done on a later frame; Asset() is null when nothing was found or the
// file could not be read.
class ResourceRequest final : public AsyncOperation {
public:
    bool IsDone() const override { return done; }
    const std::shared_ptr<Resource>& Asset() const { return asset; }

private:
    friend class Resources;
    bool done = false;
    std::shared_ptr<Resource> asset;
};

class Resources {
public:
    using Loader = std::function<std::shared_ptr<Resource>(const ResourceFile&)>;

    // Folders searched in order. By default: the generated assets beside the build, then the
    // source assets.
    static void SetRoots(std::vector<std::string> roots);
    static const std::vector<std::string>& Roots();

    // `type` is the type the loader produces; a typed load accepts loaders of T or derived types.
    static void RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader);
    template <class T>
    static void RegisterLoader(std::vector<std::string> extensions,
                               std::function<std::shared_ptr<T>(const ResourceFile&)> loader) {
        RegisterLoader(std::type_index(typeid(T)), std::move(extensions),
                       [loader](const ResourceFile& f) -> std::shared_ptr<Resource> { return loader(f); });
    }

    static std::shared_ptr<TextAsset> LoadText(const std::string& path);
    // The text of every file for the path, one per folder, in root order (read now, not cached):
    // a reader that cannot use the first copy (a broken override) may fall back on the next.
    static std::vector<std::shared_ptr<TextAsset>> LoadTextCopies(const std::string& path);
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(LoadMatching(path, [](const Resource& r) {
            return dynamic_cast<const T*>(&r) != nullptr;
        }, typeid(T)));
    }
    // Whatever the first file found at the path loads as.
    static std::shared_ptr<Resource> LoadAny(const std::string& path);
    // Every resource of type T in the folder (not its sub-folders), in name order.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder) {
        std::vector<std::shared_ptr<T>> all;
        for (const std::string& path : ListFolder(folder))
            if (auto r = Load<T>(path)) all.push_back(std::move(r));
        return all;
    }
    // True when some file exists for the path (any registered extension).
    static bool Exists(const std::string& path);
    // True when a file was found for the path and its loader refused it, which the loader has logged
    // with the file's name and the problem.
    static bool Refused(const std::string& path);
    // Resource paths of the files in a folder (extensions removed, duplicates once), sorted.
    static std::vector<std::string> ListFolder(const std::string& folder);

    // Reads the file on a worker; the request completes on a later frame.
    static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path);
    static void Unload(const std::shared_ptr<Resource>& resource);
    // Drops cached resources nothing else holds; completes on the next frame.
    static AsyncOperationPtr UnloadUnusedAsync();
    static std::size_t CachedCount();

    // Frame-loop service: completes finished requests.
    static void Update();
    // Forgets the cache and pending requests and restores the default roots (tests).
    static void Reset();

private:
    static std::shared_ptr<Resource> LoadMatching(const std::string& path,
                                                  const std::function<bool(const Resource&)>& accept,
                                                  std::type_index wanted);
};

}  // namespace Engine
