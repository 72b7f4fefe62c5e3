/*
 * Turns resource paths without extensions into shared, cached Resource objects. A path is located
 * on disk, its file is read whole, and the matching loader decodes the bytes; the result, or the
 * loader's refusal, is remembered under the path and the loader's index. LoadAsync moves only the
 * file read to another thread, and Update later decodes what was read, completes the requests and
 * runs the unload passes. The shared ResourceState has no lock, so everything that touches it must
 * stay on one thread.
 */
#include "engine/core/Resources.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <set>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace fs = std::filesystem;

namespace Engine {
namespace {

struct LoaderEntry {
    std::type_index type;
    std::vector<std::string> extensions;
    Resources::Loader load;
};

// A request that Update has yet to complete: loader is the index that will decode the file, and
// frame is when LoadAsync was called.
struct Pending {
    std::shared_ptr<ResourceRequest> request;
    std::future<std::optional<ResourceFile>> file;
    std::size_t loader = 0;
    std::int64_t frame = 0;
};

// The caller polls this through AsyncOperation while Update does the work and sets done.
struct UnloadPass final : AsyncOperation {
    bool done = false;
    std::int64_t frame = 0;
    bool IsDone() const override { return done; }
};

std::vector<std::string> DefaultRoots() { return {STARCUT_GENERATED_ASSETS, STARCUT_SOURCE_ASSETS}; }

std::shared_ptr<Resource> LoadText(const ResourceFile& file) { return std::make_shared<TextAsset>(file.bytes); }

struct ResourceState {
    std::vector<std::string> roots = DefaultRoots();
    // Loaders are only ever appended, and Reset keeps them, so an index stays valid as part of a
    // cache key.
    std::vector<LoaderEntry> loaders{{typeid(TextAsset), {".txt", ".json", ".bytes"}, &LoadText}};
    // The loader index in the key lets one path hold a separate resource per loader. The map's own
    // pointer counts as one owner, which the unload pass relies on.
    std::map<std::pair<std::string, std::size_t>, std::shared_ptr<Resource>> cache;
    // Files a loader refused (and logged): every later load of the path answers none at once
    // instead of reading and logging the same problem again for each reference to it.
    std::set<std::pair<std::string, std::size_t>> refused;
    std::vector<Pending> pending;
    std::vector<std::shared_ptr<UnloadPass>> unloads;
};

ResourceState& State() {
    static ResourceState state;
    return state;
}

// A resource path must stay inside its root: no absolute paths, no "..".
bool SafePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    // Compares whole path components, so "a/../b" is refused while "a..b" passes.
    for (const auto& part : fs::path(path))
        if (part == "..") return false;
    return true;
}

// The first file for the path in one root and the loader it belongs to: loaders in registration
// order (only those `accept` takes), then each loader's extensions.
std::optional<std::pair<std::size_t, std::string>> LocateInRoot(const std::string& root, const std::string& path,
                                                                const std::function<bool(std::size_t)>& accept) {
    ResourceState& s = State();
    for (std::size_t i = 0; i < s.loaders.size(); ++i) {
        if (!accept(i)) continue;
        for (const std::string& ext : s.loaders[i].extensions) {
            std::error_code ec;
            // The extension is appended, not substituted, so a dot in the name survives: "v1.2"
            // becomes "v1.2.txt".
            const fs::path file = fs::path(root) / (path + ext);
            if (fs::is_regular_file(file, ec)) return std::make_pair(i, file.string());
        }
    }
    return std::nullopt;
}

// The first file for the path and the loader it belongs to: roots in order, then as LocateInRoot
// (only loader `only`, when given).
std::optional<std::pair<std::size_t, std::string>> Locate(const std::string& path,
                                                          std::optional<std::size_t> only = std::nullopt) {
    if (!SafePath(path)) return std::nullopt;
    const auto accept = [only](std::size_t i) { return !only || i == *only; };
    // Roots outrank loaders and extensions: "a.bytes" in the first root wins over "a.txt" in the
    // second.
    for (const std::string& root : State().roots)
        if (auto found = LocateInRoot(root, path, accept)) return found;
    return std::nullopt;
}

// Asset files are read whole, so a file past the limit is refused rather than read without end.
constexpr std::size_t maxAssetBytes = std::size_t(64) << 20;

// Also runs on the reading thread of LoadAsync, so it must not touch ResourceState. A failed read
// is not recorded as refused, so a later load tries the file again.
std::optional<std::string> ReadBytes(const std::string& file) {
    FileRead::Result read = FileRead::Whole(file, maxAssetBytes);
    if (!read.Ok()) {
        Log::Error("Resources: cannot read " + file + ": " + read.Reason(maxAssetBytes));
        return std::nullopt;
    }
    return std::move(read.text);
}

std::shared_ptr<Resource> Decode(const ResourceFile& file, std::size_t loaderIndex) {
    ResourceState& s = State();
    const auto key = std::make_pair(file.path, loaderIndex);
    // Another load may have cached the resource while an asynchronous read was under way; handing
    // out that one keeps a single shared object per key.
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    if (s.refused.count(key)) return nullptr;
    std::shared_ptr<Resource> resource;
    try {
        resource = s.loaders[loaderIndex].load(file);
    } catch (const std::exception& e) {
        Log::Error("Resources: cannot load " + file.file + ": " + e.what());
    }
    // A loader refuses by returning null or by throwing; both end up here and are remembered until
    // SetRoots or Reset.
    if (!resource) {
        s.refused.insert(key);
        return nullptr;
    }
    resource->SetOrigin(file.path, file.file);
    s.cache[key] = resource;
    return resource;
}

// Asks the cache and the refusals before the disk, so a cached resource is returned even if its
// file has since changed. A missing file is not remembered, and one that appears later is found.
std::shared_ptr<Resource> LoadWith(const std::string& path, std::size_t loaderIndex) {
    ResourceState& s = State();
    if (auto it = s.cache.find({path, loaderIndex}); it != s.cache.end()) return it->second;
    if (s.refused.count({path, loaderIndex})) return nullptr;
    const auto found = Locate(path, loaderIndex);
    if (!found) return nullptr;
    auto bytes = ReadBytes(found->second);
    if (!bytes) return nullptr;
    return Decode(ResourceFile{path, found->second, std::move(*bytes)}, loaderIndex);
}

}  // namespace

void Resources::SetRoots(std::vector<std::string> roots) {
    State().roots = std::move(roots);
    // Under other roots the same path may mean another file, so both cached resources and refusals
    // are dropped. Resources that callers still hold stay alive.
    State().cache.clear();
    State().refused.clear();
}

const std::vector<std::string>& Resources::Roots() { return State().roots; }

void Resources::RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader) {
    State().loaders.push_back({type, std::move(extensions), std::move(loader)});
}

std::shared_ptr<TextAsset> Resources::LoadText(const std::string& path) { return Load<TextAsset>(path); }

// Gives at most one text per root, in root order, where the ordinary lookup stops at the first
// root. The cache is bypassed, so each call reads the files again and returns new objects; roots
// without a readable file are skipped.
std::vector<std::shared_ptr<TextAsset>> Resources::LoadTextCopies(const std::string& path) {
    std::vector<std::shared_ptr<TextAsset>> copies;
    if (!SafePath(path)) return copies;
    const auto isText = [](std::size_t i) { return State().loaders[i].type == typeid(TextAsset); };
    for (const std::string& root : State().roots) {
        const auto found = LocateInRoot(root, path, isText);
        if (!found) continue;
        auto bytes = ReadBytes(found->second);
        if (!bytes) continue;
        auto text = std::make_shared<TextAsset>(std::move(*bytes));
        text->SetOrigin(path, found->second);
        copies.push_back(std::move(text));
    }
    return copies;
}

std::shared_ptr<Resource> Resources::LoadMatching(const std::string& path,
                                                  const std::function<bool(const Resource&)>& accept,
                                                  std::type_index wanted) {
    ResourceState& s = State();
    for (std::size_t i = 0; i < s.loaders.size(); ++i) {
        if (s.loaders[i].type != wanted) continue;
        // Several loaders may share a type, so a refusal or a resource that accept turns down
        // moves on to the next one. The resource turned down stays cached.
        if (auto resource = LoadWith(path, i); resource && accept(*resource)) return resource;
    }
    return nullptr;
}

// Only the loader of the first file found is tried; if it refuses, no other loader gets a turn.
std::shared_ptr<Resource> Resources::LoadAny(const std::string& path) {
    const auto first = Locate(path);
    return first ? LoadWith(path, first->first) : nullptr;
}

bool Resources::Exists(const std::string& path) { return Locate(path).has_value(); }

bool Resources::Refused(const std::string& path) {
    const auto& refused = State().refused;
    // Keys sort by path and then by loader index, so this lands on the path's first refusal, if it
    // has one. With {"a", 2} refused, searching from {"a", 0} finds it.
    const auto first = refused.lower_bound({path, 0});
    return first != refused.end() && first->first == path;
}

std::vector<std::string> Resources::ListFolder(const std::string& folder) {
    ResourceState& s = State();
    // The set sorts the paths and merges duplicates: "a.txt" and "a.json", or the same name in two
    // roots, are listed once.
    std::set<std::string> paths;
    if (!folder.empty() && !SafePath(folder)) return {};
    for (const std::string& root : s.roots) {
        std::error_code ec;
        const fs::path dir = fs::path(root) / folder;
        if (!fs::is_directory(dir, ec)) continue;
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            if (!entry.is_regular_file(ec)) continue;
            const std::string name = entry.path().filename().string();
            // The name must be longer than the extension, so a file called just ".txt" is left
            // out. In folder "ui", "menu.txt" is listed as "ui/menu".
            for (const auto& loader : s.loaders)
                for (const std::string& ext : loader.extensions)
                    if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
                        paths.insert((folder.empty() ? "" : folder + "/") + name.substr(0, name.size() - ext.size()));
        }
    }
    return {paths.begin(), paths.end()};
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(const std::string& path) {
    ResourceState& s = State();
    auto request = std::make_shared<ResourceRequest>();
    Pending pending{request, {}, 0, Time::FrameCount()};
    const auto first = Locate(path);
    if (first) {
        pending.loader = first->first;
        if (auto it = s.cache.find({path, first->first}); it != s.cache.end()) {
            // The asset is set at once, but the request is not done until a later frame's Update.
            // The empty future yields no file, so Update leaves this asset in place.
            request->asset = it->second;
            pending.file = std::async(std::launch::deferred, [] { return std::optional<ResourceFile>(); });
        } else {
            // Path and file name are captured by value because the read outlives this call.
            // Decoding is left to Update, which keeps loaders and cache off the reading thread.
            pending.file = std::async(std::launch::async, [path, file = first->second]() -> std::optional<ResourceFile> {
                auto bytes = ReadBytes(file);
                if (!bytes) return std::nullopt;
                return ResourceFile{path, file, std::move(*bytes)};
            });
        }
    } else {
        // Nothing was found: the request still completes through Update, with no asset.
        pending.file = std::async(std::launch::deferred, [] { return std::optional<ResourceFile>(); });
    }
    s.pending.push_back(std::move(pending));
    return request;
}

void Resources::Update() {
    ResourceState& s = State();
    const std::int64_t frame = Time::FrameCount();
    for (std::size_t i = 0; i < s.pending.size();) {
        Pending& p = s.pending[i];
        // Deferred futures (nothing to read) are ready at once; the request still waits a frame.
        const bool ready = p.file.wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
        // A request made in frame 10 completes in frame 11 at the earliest, even when its file is
        // ready sooner.
        if (p.frame >= frame || !ready) {
            ++i;
            continue;
        }
        if (auto file = p.file.get()) p.request->asset = Decode(*file, p.loader);
        // Set after the asset, so a request that reports done already has its result.
        p.request->done = true;
        // The next entry moves into slot i, so i is not advanced; p must not be used after this.
        s.pending.erase(s.pending.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (auto& pass : s.unloads) {
        if (pass->frame >= frame) continue;
        // A count of 1 means that only the cache still holds the resource. One held by a caller or
        // by a request's asset is kept.
        std::erase_if(s.cache, [](const auto& entry) { return entry.second.use_count() == 1; });
        pass->done = true;
    }
    std::erase_if(s.unloads, [](const auto& pass) { return pass->done; });
}

// Removes the resource from the cache by identity, under whatever keys it has. Holders keep their
// object, while the next load of the path reads the file again and makes a new one.
void Resources::Unload(const std::shared_ptr<Resource>& resource) {
    std::erase_if(State().cache, [&](const auto& entry) { return entry.second == resource; });
}

AsyncOperationPtr Resources::UnloadUnusedAsync() {
    auto pass = std::make_shared<UnloadPass>();
    // Update skips the pass until the frame number has moved on, so references dropped during the
    // rest of this frame still count as unused.
    pass->frame = Time::FrameCount();
    State().unloads.push_back(pass);
    return pass;
}

std::size_t Resources::CachedCount() { return State().cache.size(); }

void Resources::Reset() {
    ResourceState& s = State();
    // Lets reads in progress finish before their entries are dropped.
    for (auto& p : s.pending)
        if (p.file.valid()) p.file.wait();
    s.pending.clear();
    s.unloads.clear();
    s.cache.clear();
    s.refused.clear();
    s.roots = DefaultRoots();
}

}  // namespace Engine
