#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <stdlib.h>

#include "engine/platform/DataFolderLock.h"
#include "engine/platform/LockHoldingChild.h"

using Engine::DataFolderLock;

namespace fs = std::filesystem;

// A second process on a held folder is told which process holds it; the lock goes with its
// holder, and one process may move it from folder to folder.
TEST(DataFolderLock, OneProcessPerFolderAndTheHolderIsNamed) {
    std::string pattern = (fs::temp_directory_path() / "starcut-lock-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern, other = dir / "other";
    fs::create_directory(other);
    DataFolderLock::Release();

    LockHoldingChild child(dir);

    const auto busy = DataFolderLock::Acquire(dir);
    ASSERT_TRUE(busy);
    EXPECT_NE(busy->find("process " + std::to_string(child.Pid())), std::string::npos) << *busy;
    EXPECT_NE(busy->find(dir.string()), std::string::npos) << *busy;
    EXPECT_FALSE(DataFolderLock::Acquire(other)) << "another folder is free";

    child.Release();
    EXPECT_FALSE(DataFolderLock::Acquire(dir)) << "the holder is gone";
    EXPECT_FALSE(DataFolderLock::Acquire(dir)) << "taking it again is fine";
    DataFolderLock::Release();
    fs::remove_all(dir);
}
