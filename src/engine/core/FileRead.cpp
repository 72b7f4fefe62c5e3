/*
 * Reads a regular file whole into a string, or reports why it could not. Type and size are checked
 * on the open descriptor rather than on the path, so the checks hold for the very file that is
 * then read. A failed result has its text cleared, so a caller gets no partial content.
 */
#include "engine/core/FileRead.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace Engine {

// Pass the limit that was given to Whole, since the TooLarge message prints this argument and not
// a stored one.
std::string FileRead::Result::Reason(std::size_t limit) const {
    switch (failure) {
        case Failure::None: return "read";
        case Failure::Missing:
        case Failure::CannotRead: return std::strerror(error);
        case Failure::NotARegularFile: return "not a regular file";
        case Failure::TooLarge: return fmt::format("larger than {} bytes", limit);
    }
    return "unknown failure";
}

FileRead::Result FileRead::Whole(const std::filesystem::path& path, std::size_t limit) {
    Result result;
    const auto fail = [&result](Failure failure, int error) {
        result.failure = failure;
        result.error = error;
        result.text.clear();
        return result;
    };
    // Non-blocking, so that opening a FIFO returns at once; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // ENOTDIR counts as missing too: for "a/b" where "a" is a plain file, no such file can exist.
    if (fd < 0) return fail(errno == ENOENT || errno == ENOTDIR ? Failure::Missing : Failure::CannotRead, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        return fail(Failure::CannotRead, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(Failure::NotARegularFile, 0);
    }
    // A file of exactly limit bytes is still accepted.
    if (static_cast<unsigned long long>(info.st_size) > limit) {
        ::close(fd);
        return fail(Failure::TooLarge, 0);
    }
    result.text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            // The file may have grown since fstat.
            if (result.text.size() + static_cast<std::size_t>(n) > limit) {
                ::close(fd);
                return fail(Failure::TooLarge, 0);
            }
            result.text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            // End of file. An EINTR matches none of the branches and simply reads again.
            break;
        } else if (errno != EINTR) {
            const int error = errno;
            ::close(fd);
            return fail(Failure::CannotRead, error);
        }
    }
    ::close(fd);
    return result;
}

}  // namespace Engine
