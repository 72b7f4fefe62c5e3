#pragma once
// Stored records as JSON text: one object whose members are the record's fields, named as the
// fields and in their declaration order (the record's Fields function). Reading fills the record
// in place, so members that are missing keep the values it had; problems are returned as lines
// that name `source`, the JSON path and what was expected.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FieldArchive.h"
#include "engine/core/Json.h"

namespace Parvo::HyperCasual {

class RecordJson {
public:
    struct ReadResult {
        bool parsed = false;              // the text was a JSON object
        std::vector<std::string> errors;  // the parse failure, or mistyped members (kept at their old values)
    };

    // Throws nlohmann::json::exception when a string member is not valid UTF-8.
    template <class T>
    static std::string Write(const T& record) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        Engine::FieldWriteContext context;
        auto archive = [&object, &context](const char* name, const auto& field) {
            using Field = std::remove_cvref_t<decltype(field)>;
            object[name] = nlohmann::ordered_json(Engine::FieldTraits<Field>::Write(field, context));
        };
        const_cast<T&>(record).Fields(archive);
        return object.dump();
    }

    template <class T>
    static ReadResult Read(const std::string& text, const std::string& source, T& record) {
        ReadResult result;
        Engine::JsonParseResult parse = Engine::Json::Parse(text, source);
        if (!parse.document) {
            result.errors.push_back(parse.error);
            return result;
        }
        if (!parse.document->root.is_object()) {
            result.errors.push_back(source + ": expected a JSON object, found " + Engine::Json::TypeName(parse.document->root));
            return result;
        }
        result.parsed = true;
        const Engine::FieldReadResult fields = Engine::ReadFields(*parse.document, record);
        result.errors = fields.errors;
        return result;
    }
};

}  // namespace Parvo::HyperCasual
