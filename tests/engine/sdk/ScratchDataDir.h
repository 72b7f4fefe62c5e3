#pragma once
// A fresh data folder for one test: made with mkdtemp (unique across processes, so parallel test
// runs never share one), set as the --data-dir override, removed with everything in it at the end.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/Paths.h"

class ScratchDataDir {
public:
    ScratchDataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "starcut-sdk-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        path = pattern;
        Engine::Paths::SetDataDirOverride(path);
    }
    ~ScratchDataDir() {
        Engine::Paths::SetDataDirOverride({});
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    ScratchDataDir(const ScratchDataDir&) = delete;
    ScratchDataDir& operator=(const ScratchDataDir&) = delete;

    const std::filesystem::path& Path() const { return path; }
    // Writes DIR/relative (folders created).
    void Write(const std::filesystem::path& relative, const std::string& text) const {
        std::filesystem::create_directories((path / relative).parent_path());
        std::ofstream(path / relative, std::ios::binary) << text;
    }

private:
    std::filesystem::path path;
};
