/*
 * Checks that an asset file holds a "levelTable" object before reading it into a new asset, so
 * that null stands for a wrong file and mistyped members are merely logged.
 */
#include "game/LevelTableAsset.h"

#include "engine/core/FieldArchive.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

using Engine::Log;

std::shared_ptr<LevelTableAsset> LevelTableAsset::Read(const Engine::ResourceFile& file) {
    Engine::JsonParseResult parsed = Engine::Json::Parse(file.bytes, file.file);
    if (!parsed.document) {
        Log::Error(parsed.error);
        return nullptr;
    }
    const nlohmann::json& root = parsed.document->root;
    // The tests build on each other: operator[] on a const JSON value needs an object that has the
    // key.
    if (!root.is_object() || !root.contains("levelTable") || !root["levelTable"].is_object()) {
        Log::Error(file.file + ": a level table asset is an object with a \"levelTable\" object");
        return nullptr;
    }
    auto asset = std::make_shared<LevelTableAsset>();
    for (const std::string& error : Engine::ReadFields(*parsed.document, *asset).errors) Log::Error(error);
    for (const std::string& warning : parsed.document->DuplicateKeys()) Log::Warning(warning);
    return asset;
}

