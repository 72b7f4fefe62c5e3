#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/DataFolderLock.h"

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

    int ready[2], finish[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(finish), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool taken = !DataFolderLock::Acquire(dir);
        char c = taken ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(finish[0], &c, 1);  // holds the lock until the parent is done
        std::_Exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');

    const auto busy = DataFolderLock::Acquire(dir);
    ASSERT_TRUE(busy);
    EXPECT_NE(busy->find("process " + std::to_string(child)), std::string::npos) << *busy;
    EXPECT_NE(busy->find(dir.string()), std::string::npos) << *busy;
    EXPECT_FALSE(DataFolderLock::Acquire(other)) << "another folder is free";

    (void)!::write(finish[1], "x", 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(DataFolderLock::Acquire(dir)) << "the holder is gone";
    EXPECT_FALSE(DataFolderLock::Acquire(dir)) << "taking it again is fine";
    DataFolderLock::Release();
    for (const int fd : {ready[0], ready[1], finish[0], finish[1]}) ::close(fd);
    fs::remove_all(dir);
}
