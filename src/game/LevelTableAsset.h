#pragma once
// A level table kept as an asset file "<path>.asset" holding {"levelTable": {...}}: the second
// source of a table under the same resource path as its JSON text.

#include <memory>

#include "engine/core/Resource.h"
#include "engine/core/Resources.h"
#include "game/LevelTable.h"

class LevelTableAsset final : public Engine::Resource {
public:
    LevelTableAsset() = default;
    explicit LevelTableAsset(::LevelTable table) : levelTable(std::move(table)) {}

    const char* TypeName() const override { return "LevelTableAsset"; }

    template <class Archive> void Fields(Archive& ar) { ar("levelTable", levelTable); }

    const ::LevelTable& LevelTable() const { return levelTable; }

    // The loader of ".asset" files: null (logged with the file) when the file is not such an asset;
    // a mistyped member is logged and keeps its default.
    static std::shared_ptr<LevelTableAsset> Read(const Engine::ResourceFile& file);

private:
    ::LevelTable levelTable;
};
