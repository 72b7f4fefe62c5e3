#pragma once
// A second process that takes the data-folder lock on dir and holds it until Release (or the end
// of the object): the other instance that the lock is there to keep out.

#include <gtest/gtest.h>

#include <filesystem>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/DataFolderLock.h"

class LockHoldingChild {
public:
    explicit LockHoldingChild(const std::filesystem::path& dir) {
        if (::pipe(ready) != 0 || ::pipe(finish) != 0) ADD_FAILURE() << "pipe failed";
        pid = ::fork();
        if (pid == 0) {
            char c = Engine::DataFolderLock::Acquire(dir) ? 'n' : 'y';
            (void)!::write(ready[1], &c, 1);
            (void)!::read(finish[0], &c, 1);  // holds the lock until told
            std::_Exit(0);
        }
        char answer = 0;
        if (pid < 0 || ::read(ready[0], &answer, 1) != 1 || answer != 'y') ADD_FAILURE() << "the child took no lock";
    }
    ~LockHoldingChild() {
        Release();
        for (const int fd : {ready[0], ready[1], finish[0], finish[1]}) ::close(fd);
    }
    LockHoldingChild(const LockHoldingChild&) = delete;
    LockHoldingChild& operator=(const LockHoldingChild&) = delete;

    pid_t Pid() const { return pid; }
    // Ends the child, and with it the lock.
    void Release() {
        if (pid <= 0) return;
        (void)!::write(finish[1], "x", 1);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = 0;
    }

private:
    int ready[2] = {-1, -1}, finish[2] = {-1, -1};
    pid_t pid = 0;
};
