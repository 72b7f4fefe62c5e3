/*
 * Holds at most one folder lock for the whole process, kept as an open descriptor in a
 * mutex-guarded static. Acquire returns early for the folder already held; otherwise it drops the
 * old lock, then opens and locks the new file, so a failed attempt leaves none held. The
 * descriptor must stay open for as long as the lock is wanted.
 */
#include "engine/platform/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fmt/format.h>

#include "engine/core/FileRead.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

struct Held {
    std::mutex mutex;
    int fd = -1;
    fs::path dir;
};

Held& TheLock() {
    static Held held;
    return held;
}

void ReleaseLocked(Held& held) {
    if (held.fd >= 0) ::close(held.fd);  // closing drops the lock
    held.fd = -1;
    held.dir.clear();
}

// Keeps only the digits, so "1234\n" becomes "process 1234"; an empty file, as before the holder
// has written its id, gives "another process".
std::string Holder(const fs::path& file) {
    const FileRead::Result read = FileRead::Whole(file, 64);
    std::string pid;
    for (const char c : read.text)
        if (c >= '0' && c <= '9') pid += c;
    return pid.empty() ? std::string("another process") : "process " + pid;
}

}  // namespace

std::optional<std::string> DataFolderLock::Acquire(const fs::path& dir) {
    Held& held = TheLock();
    std::lock_guard guard(held.mutex);
    const fs::path wanted = fs::absolute(dir).lexically_normal();
    if (held.fd >= 0 && held.dir == wanted) return std::nullopt;
    ReleaseLocked(held);

    const fs::path file = wanted / FileName;
    // Opened without O_TRUNC, since the file may still carry another holder's id. O_CLOEXEC
    // matters because a descriptor inherited across exec would keep the lock alive after this
    // process ends.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return fmt::format("cannot open {}: {}", file.string(), std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return fmt::format("{} uses the data folder {}", Holder(file), wanted.string());
        return fmt::format("cannot lock {}: {}", file.string(), std::strerror(error));
    }
    const std::string pid = fmt::format("{}\n", ::getpid());
    // The lock holds even when its holder's number cannot be written.
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    held.fd = fd;
    held.dir = wanted;
    return std::nullopt;
}

void DataFolderLock::Release() {
    Held& held = TheLock();
    std::lock_guard guard(held.mutex);
    ReleaseLocked(held);
}

}  // namespace Engine
