#pragma once
// Designer fields, declared once per record or component:
//
//   template <class Archive> void Fields(Archive& ar) {
//       ar("initialHp", initialHp);
//       ar("holdingCannon", holdingCannon);   // a Ref<Cannon>, a path inside the template
//   }
//
// and used for three jobs: reading from JSON (absent keys keep their defaults), writing back to
// JSON, and copying a live object's designer values (references inside the copied subtree
// remapped to the copy). FieldTraits<T> says how one value type does each job; resources held as
// std::shared_ptr<T> are read from and written as their resource path.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"

namespace Engine {

struct FieldReadOptions {
    bool reportUnknownKeys = false;  // templates warn about them; records ignore them
};

struct FieldReadResult {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    bool Ok() const { return errors.empty(); }
};

// State of one read: where messages go and how object references are resolved.
class FieldReadContext {
public:
    FieldReadContext(const JsonDocument& document, FieldReadOptions options, FieldReadResult& result)
        : document(document), options(options), result(result) {}

    void Expected(const std::string& pointer, const std::string& what, const nlohmann::json& found) {
        result.errors.push_back(document.Where(pointer) + ": expected " + what + ", found " + Json::TypeName(found));
    }
    void Error(const std::string& pointer, const std::string& message) {
        result.errors.push_back(document.Where(pointer) + ": " + message);
    }
    void Warning(const std::string& pointer, const std::string& message) {
        result.warnings.push_back(document.Where(pointer) + ": " + message);
    }
    const FieldReadOptions& Options() const { return options; }

    // References are resolved once the whole tree exists, against the root of the file read.
    void DeferReference(std::function<void(GameObject& root)> resolve) { references.push_back(std::move(resolve)); }
    void ResolveReferences(GameObject& root) {
        for (auto& resolve : references) resolve(root);
        references.clear();
    }

private:
    const JsonDocument& document;
    FieldReadOptions options;
    FieldReadResult& result;
    std::vector<std::function<void(GameObject&)>> references;
};

// Written records keep their fields in declaration order.
using JsonOut = nlohmann::ordered_json;

struct FieldWriteContext {
    const GameObject* root = nullptr;  // reference paths are written relative to it
};

// Maps source objects of a copy to their copies.
struct FieldCopyContext {
    std::map<const Object*, Object*> remap;
};

template <class T, class = void>
struct FieldTraits;

class JsonReadArchive {
public:
    JsonReadArchive(const nlohmann::json& object, std::string pointer, FieldReadContext& context)
        : object(object), pointer(std::move(pointer)), context(context) {}

    template <class T>
    void operator()(const char* name, T& field) {
        seen.push_back(name);
        const auto it = object.find(name);
        if (it == object.end()) return;
        FieldTraits<T>::Read(*it, field, pointer + "/" + name, context);
    }

    // Reports the keys no field claimed, when asked to; `reserved` keys belong to the caller.
    void Finish(std::initializer_list<const char*> reserved = {}) {
        if (!context.Options().reportUnknownKeys) return;
        for (const auto& [key, value] : object.items()) {
            bool known = false;
            for (const std::string& s : seen) known = known || s == key;
            for (const char* r : reserved) known = known || key == r;
            if (!known) context.Warning(pointer + "/" + key, "unknown field");
        }
    }

private:
    const nlohmann::json& object;
    std::string pointer;
    FieldReadContext& context;
    std::vector<std::string> seen;
};

class JsonWriteArchive {
public:
    JsonWriteArchive(JsonOut& object, FieldWriteContext& context) : object(object), context(context) {}
    template <class T>
    void operator()(const char* name, T& field) {
        object[name] = FieldTraits<T>::Write(field, context);
    }

private:
    JsonOut& object;
    FieldWriteContext& context;
};

// Copying walks the source's fields, then the destination's, in the same order.
class CollectArchive {
public:
    std::vector<const void*> fields;
    template <class T>
    void operator()(const char*, T& field) {
        fields.push_back(&field);
    }
};

class ApplyArchive {
public:
    ApplyArchive(const std::vector<const void*>& source, FieldCopyContext& context) : source(source), context(context) {}
    template <class T>
    void operator()(const char*, T& field) {
        FieldTraits<T>::Copy(*static_cast<const T*>(source[next++]), field, context);
    }

private:
    const std::vector<const void*>& source;
    std::size_t next = 0;
    FieldCopyContext& context;
};

template <class T>
concept HasFields = requires(T& t, JsonReadArchive& a) { t.Fields(a); };

template <class T>
void ReadFieldsFrom(const nlohmann::json& object, T& record, const std::string& pointer, FieldReadContext& context,
                    std::initializer_list<const char*> reserved = {}) {
    JsonReadArchive archive(object, pointer, context);
    record.Fields(archive);
    archive.Finish(reserved);
}

template <class T>
JsonOut WriteFields(const T& record, FieldWriteContext context = {}) {
    JsonOut object = JsonOut::object();
    JsonWriteArchive archive(object, context);
    const_cast<T&>(record).Fields(archive);
    return object;
}

template <class T>
void CopyFields(const T& source, T& destination, FieldCopyContext& context) {
    CollectArchive collect;
    const_cast<T&>(source).Fields(collect);
    ApplyArchive apply(collect.fields, context);
    destination.Fields(apply);
}

// Reads a whole document into a record.
template <class T>
FieldReadResult ReadFields(const JsonDocument& document, T& record, FieldReadOptions options = {}) {
    FieldReadResult result;
    FieldReadContext context(document, options, result);
    if (!document.root.is_object()) {
        context.Expected("", "an object", document.root);
        return result;
    }
    ReadFieldsFrom(document.root, record, "", context);
    return result;
}

// ---- value types -----------------------------------------------------------------------------

template <class T>
struct PlainCopy {
    static void Copy(const T& source, T& destination, FieldCopyContext&) { destination = source; }
};

template <>
struct FieldTraits<bool> : PlainCopy<bool> {
    static void Read(const nlohmann::json& j, bool& out, const std::string& p, FieldReadContext& c) {
        if (j.is_boolean()) out = j.get<bool>();
        else c.Expected(p, "a boolean", j);
    }
    static JsonOut Write(const bool& v, FieldWriteContext&) { return v; }
};

// Numbers go into a field only when they fit it: an out-of-range or non-finite value is an error
// (file, line, path) and the field keeps its value, never a wrapped or infinite one.
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> : PlainCopy<T> {
    static void Read(const nlohmann::json& j, T& out, const std::string& p, FieldReadContext& c) {
        using Limits = std::numeric_limits<T>;
        if (j.is_number_unsigned()) {
            const auto value = j.get<std::uint64_t>();
            if (value > static_cast<std::uint64_t>(Limits::max())) return OutOfRange(j, p, c);
            out = static_cast<T>(value);
        } else if (j.is_number_integer()) {
            const auto value = j.get<std::int64_t>();
            if (!std::in_range<T>(value)) return OutOfRange(j, p, c);
            out = static_cast<T>(value);
        } else if (j.is_number_float()) {
            // Whole numbers written with a fraction or an exponent (2.0, 1e3) are integers too.
            const double value = j.get<double>();
            if (!std::isfinite(value) || value != std::trunc(value)) return c.Expected(p, "an integer", j);
            const double below = static_cast<double>(Limits::min());         // exact: 0 or -2^digits
            const double above = std::ldexp(1.0, Limits::digits);           // exact: max + 1
            if (value < below || value >= above) return OutOfRange(j, p, c);
            out = static_cast<T>(value);
        } else {
            c.Expected(p, "an integer", j);
        }
    }
    static JsonOut Write(const T& v, FieldWriteContext&) { return v; }

private:
    static void OutOfRange(const nlohmann::json& j, const std::string& p, FieldReadContext& c) {
        c.Error(p, j.dump() + " is out of range (" + std::to_string(std::numeric_limits<T>::min()) + " to " +
                       std::to_string(std::numeric_limits<T>::max()) + ")");
    }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> : PlainCopy<T> {
    static void Read(const nlohmann::json& j, T& out, const std::string& p, FieldReadContext& c) { TryRead(j, out, p, c); }
    // False (reported) when the value was not taken.
    static bool TryRead(const nlohmann::json& j, T& out, const std::string& p, FieldReadContext& c) {
        if (!j.is_number()) {
            c.Expected(p, "a number", j);
            return false;
        }
        const double value = j.get<double>();
        if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<T>::max())) {
            c.Error(p, j.dump() + " is out of range (at most " + std::to_string(std::numeric_limits<T>::max()) +
                           " either way)");
            return false;
        }
        out = static_cast<T>(value);
        return true;
    }
    // JSON has no infinity or NaN (they would be written as null, which reads back as an error
    // at every start): an infinite value is kept as the largest finite one, NaN as 0.
    static JsonOut Write(const T& v, FieldWriteContext&) { return Finite(v); }
    static T Finite(T v) {
        if (std::isnan(v)) return T(0);
        if (std::isinf(v)) return v > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest();
        return v;
    }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> : PlainCopy<T> {
    static void Read(const nlohmann::json& j, T& out, const std::string& p, FieldReadContext& c) {
        if (!j.is_number()) return c.Expected(p, "an integer (enumeration value)", j);
        auto value = static_cast<std::underlying_type_t<T>>(out);
        FieldTraits<std::underlying_type_t<T>>::Read(j, value, p, c);
        out = static_cast<T>(value);
    }
    static JsonOut Write(const T& v, FieldWriteContext&) { return static_cast<long long>(v); }
};

template <>
struct FieldTraits<std::string> : PlainCopy<std::string> {
    static void Read(const nlohmann::json& j, std::string& out, const std::string& p, FieldReadContext& c) {
        if (j.is_string()) out = j.get<std::string>();
        else c.Expected(p, "a string", j);
    }
    static JsonOut Write(const std::string& v, FieldWriteContext&) { return v; }
};

// Vectors, quaternions and colours: an object with named members (absent ones keep their value)
// or an array of all components.
template <class T, int N>
struct ComponentsTraits : PlainCopy<T> {
    static float Finite(float v) { return FieldTraits<float>::Finite(v); }
    static void Read(const nlohmann::json& j, T& out, const std::string& p, FieldReadContext& c,
                     const char* const (&names)[N], float* (&slots)[N]) {
        // One bad component leaves the whole value as it was.
        const T before = out;
        bool ok = true;
        if (j.is_array()) {
            if (j.size() != N) return c.Error(p, "expected an array of " + std::to_string(N) + " numbers");
            for (int i = 0; i < N; ++i) ok = FieldTraits<float>::TryRead(j[i], *slots[i], p + "/" + std::to_string(i), c) && ok;
            if (!ok) out = before;
        } else if (j.is_object()) {
            for (int i = 0; i < N; ++i) {
                const auto it = j.find(names[i]);
                if (it != j.end()) ok = FieldTraits<float>::TryRead(*it, *slots[i], p + "/" + names[i], c) && ok;
            }
            if (!ok) out = before;
        } else {
            c.Expected(p, "an object or an array of " + std::to_string(N) + " numbers", j);
        }
    }
};

template <>
struct FieldTraits<Vector2> : ComponentsTraits<Vector2, 2> {
    static void Read(const nlohmann::json& j, Vector2& v, const std::string& p, FieldReadContext& c) {
        static const char* const names[2] = {"x", "y"};
        float* slots[2] = {&v.x, &v.y};
        ComponentsTraits::Read(j, v, p, c, names, slots);
    }
    static JsonOut Write(const Vector2& v, FieldWriteContext&) { return {Finite(v.x), Finite(v.y)}; }
};

template <>
struct FieldTraits<Vector3> : ComponentsTraits<Vector3, 3> {
    static void Read(const nlohmann::json& j, Vector3& v, const std::string& p, FieldReadContext& c) {
        static const char* const names[3] = {"x", "y", "z"};
        float* slots[3] = {&v.x, &v.y, &v.z};
        ComponentsTraits::Read(j, v, p, c, names, slots);
    }
    static JsonOut Write(const Vector3& v, FieldWriteContext&) { return {Finite(v.x), Finite(v.y), Finite(v.z)}; }
};

template <>
struct FieldTraits<Vector4> : ComponentsTraits<Vector4, 4> {
    static void Read(const nlohmann::json& j, Vector4& v, const std::string& p, FieldReadContext& c) {
        static const char* const names[4] = {"x", "y", "z", "w"};
        float* slots[4] = {&v.x, &v.y, &v.z, &v.w};
        ComponentsTraits::Read(j, v, p, c, names, slots);
    }
    static JsonOut Write(const Vector4& v, FieldWriteContext&) { return {Finite(v.x), Finite(v.y), Finite(v.z), Finite(v.w)}; }
};

template <>
struct FieldTraits<Quaternion> : ComponentsTraits<Quaternion, 4> {
    static void Read(const nlohmann::json& j, Quaternion& q, const std::string& p, FieldReadContext& c) {
        static const char* const names[4] = {"x", "y", "z", "w"};
        float* slots[4] = {&q.x, &q.y, &q.z, &q.w};
        ComponentsTraits::Read(j, q, p, c, names, slots);
        q = glm::length(q) > 0.0f ? glm::normalize(q) : Math::Identity();
    }
    static JsonOut Write(const Quaternion& q, FieldWriteContext&) { return {Finite(q.x), Finite(q.y), Finite(q.z), Finite(q.w)}; }
};

template <>
struct FieldTraits<Color> : ComponentsTraits<Color, 4> {
    static void Read(const nlohmann::json& j, Color& v, const std::string& p, FieldReadContext& c) {
        static const char* const names[4] = {"r", "g", "b", "a"};
        float* slots[4] = {&v.r, &v.g, &v.b, &v.a};
        if (j.is_array() && j.size() == 3) {
            nlohmann::json opaque = j;
            opaque.push_back(1.0);
            return ComponentsTraits::Read(opaque, v, p, c, names, slots);
        }
        ComponentsTraits::Read(j, v, p, c, names, slots);
    }
    static JsonOut Write(const Color& v, FieldWriteContext&) { return {Finite(v.r), Finite(v.g), Finite(v.b), Finite(v.a)}; }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static void Read(const nlohmann::json& j, std::vector<T>& out, const std::string& p, FieldReadContext& c) {
        if (!j.is_array()) return c.Expected(p, "an array", j);
        out.clear();
        out.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            out.emplace_back();
            FieldTraits<T>::Read(j[i], out.back(), p + "/" + std::to_string(i), c);
        }
    }
    static JsonOut Write(const std::vector<T>& v, FieldWriteContext& w) {
        JsonOut array = JsonOut::array();
        for (const T& item : v) array.push_back(FieldTraits<T>::Write(item, w));
        return array;
    }
    static void Copy(const std::vector<T>& source, std::vector<T>& destination, FieldCopyContext& c) {
        destination.resize(source.size());
        for (std::size_t i = 0; i < source.size(); ++i) FieldTraits<T>::Copy(source[i], destination[i], c);
    }
};

// Nested records with their own Fields.
template <class T>
struct FieldTraits<T, std::enable_if_t<HasFields<T>>> {
    static void Read(const nlohmann::json& j, T& out, const std::string& p, FieldReadContext& c) {
        if (!j.is_object()) return c.Expected(p, "an object", j);
        ReadFieldsFrom(j, out, p, c);
    }
    static JsonOut Write(const T& v, FieldWriteContext& w) { return WriteFields(v, w); }
    static void Copy(const T& source, T& destination, FieldCopyContext& c) { CopyFields(source, destination, c); }
};

// Resources: the resource path; null or "" for none. A path that names no usable resource is
// warned about (unless its loader refused the file and has named it already) and read as none,
// which every user of the field handles, so one missing or broken file (a material, a sound)
// does not take the whole template with it.
template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Resource, T>>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<T>& out, const std::string& p, FieldReadContext& c) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            out = nullptr;
        } else if (!j.is_string()) {
            c.Expected(p, "a resource path", j);
        } else if (!(out = Resources::Load<T>(j.get<std::string>())) && !Resources::Refused(j.get<std::string>())) {
            // A broken file was named once by its loader; each template using it stays quiet.
            c.Warning(p, "no resource \"" + j.get<std::string>() + "\"; left empty");
        }
    }
    static JsonOut Write(const std::shared_ptr<T>& v, FieldWriteContext&) {
        return v ? JsonOut(v->Path()) : JsonOut(nullptr);
    }
    static void Copy(const std::shared_ptr<T>& source, std::shared_ptr<T>& destination, FieldCopyContext&) {
        destination = source;
    }
};

// Object references: a path of child names from the root of the file, "" for the root itself;
// null for none. Copies point inside the copy when the target was copied too.
template <class T>
struct FieldTraits<Ref<T>> {
    static void Read(const nlohmann::json& j, Ref<T>& out, const std::string& p, FieldReadContext& c) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string()) return c.Expected(p, "an object path", j);
        c.DeferReference([&out, path = j.get<std::string>(), p, &c](GameObject& root) {
            GameObject* target = root.Find(path);
            if (!target) return c.Error(p, "no object \"" + path + "\" in the template");
            T* found = nullptr;
            if constexpr (std::is_same_v<T, GameObject>) found = target;
            else if constexpr (std::is_same_v<T, Transform>) found = &target->GetTransform();
            else found = target->GetComponent<T>();
            if (!found) return c.Error(p, "object \"" + path + "\" has no component of the expected type");
            out = Ref<T>::FromPointer(found);
        });
    }
    static JsonOut Write(const Ref<T>& v, FieldWriteContext& w) {
        const GameObject* object = OwnerOf(v);
        if (!object || !w.root || !object->IsChildOf(*w.root)) return nullptr;
        return object->PathFrom(*w.root);
    }
    static void Copy(const Ref<T>& source, Ref<T>& destination, FieldCopyContext& c) {
        const auto it = c.remap.find(source.Target());
        if (it == c.remap.end()) {
            destination = source;
            return;
        }
        destination = Ref<T>::FromPointer(dynamic_cast<T*>(it->second));
    }

private:
    static const GameObject* OwnerOf(const Ref<T>& ref) {
        Object* target = ref.Target();
        if (auto* object = dynamic_cast<GameObject*>(target)) return object;
        if (auto* component = dynamic_cast<Component*>(target)) return component->GetGameObject();
        return nullptr;
    }
};

}  // namespace Engine
