#pragma once
// Designer fields that are maps from names to values (material properties by name): a JSON object
// whose members are the entries, written back in name order.

#include <map>
#include <string>

#include "engine/core/FieldArchive.h"

namespace Engine {

template <class T>
struct FieldTraits<std::map<std::string, T>> {
    static void Read(const nlohmann::json& j, std::map<std::string, T>& out, const std::string& p, FieldReadContext& c) {
        if (!j.is_object()) return c.Expected(p, "an object of named values", j);
        out.clear();
        for (const auto& [key, value] : j.items()) FieldTraits<T>::Read(value, out[key], p + "/" + key, c);
    }
    static JsonOut Write(const std::map<std::string, T>& v, FieldWriteContext& w) {
        JsonOut object = JsonOut::object();
        for (const auto& [key, value] : v) object[key] = FieldTraits<T>::Write(value, w);
        return object;
    }
    static void Copy(const std::map<std::string, T>& source, std::map<std::string, T>& destination, FieldCopyContext& c) {
        destination.clear();
        for (const auto& [key, value] : source) FieldTraits<T>::Copy(value, destination[key], c);
    }
};

}  // namespace Engine
