#pragma once
// The one reader for JSON read from files: a nesting limit (deeper documents are refused before
// nlohmann-json sees them, since it crashes copying very deep values) and error messages that
// name the file, the line and, for members, the JSON path.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

struct JsonDocument {
    std::string source;  // file or resource name, for messages
    std::string text;
    nlohmann::json root;

    // Line (from 1) where the value at this JSON pointer ("/camera/version", "/levelNames/2")
    // starts; 0 when it is not in the text.
    int LineOf(std::string_view pointer) const;
    // "<source>:<line>: <pointer>: duplicated key; ..." for every key that appears a second time
    // in one object (the parser keeps the last one without a word).
    std::vector<std::string> DuplicateKeys() const;
    // "<source>:<line>: <pointer>" (the line left out when unknown).
    std::string Where(std::string_view pointer) const;
};

struct JsonParseResult {
    std::optional<JsonDocument> document;
    std::string error;  // "<source>:<line>:<column>: <message>" when parsing failed
};

class Json {
public:
    static constexpr int MaxDepth = 32;
    static JsonParseResult Parse(std::string text, std::string source);
    // The JSON type name of a value, for "expected …, found …" messages.
    static const char* TypeName(const nlohmann::json& value);
};

}  // namespace Engine
