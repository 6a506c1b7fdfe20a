#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace AtomicFile {

std::string NotRegularReason(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return {};  // nothing there
    const bool link = S_ISLNK(info.st_mode);
    if (link && ::stat(path.c_str(), &info) != 0) return {};  // a dangling link is replaced
    if (S_ISREG(info.st_mode)) return {};
    std::string kind = S_ISDIR(info.st_mode)                            ? "a folder"
                       : S_ISFIFO(info.st_mode)                         ? "a FIFO"
                       : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "a device"
                       : S_ISSOCK(info.st_mode)                         ? "a socket"
                                                                        : "not a file";
    return (link ? "a link to " : "") + kind + ", not a regular file";
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Something else in the file's place is never replaced by a record.
    if (std::string reason = NotRegularReason(path); !reason.empty()) {
        if (error) *error = "the path is " + reason + "; it is left as it is";
        return false;
    }
    std::string temp = path + kTemporarySuffix;
    // A stale temporary file goes first, and a link planted in its place is never followed.
    ::unlink(temp.c_str());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    if (fd < 0) return fail("cannot create temporary file");
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("write failed");
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) return fail("flush failed");
    if (::close(fd) != 0) {
        fd = -1;
        return fail("close failed");
    }
    fd = -1;
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename failed");
    // The rename itself reaches the disk only when the folder is flushed too.
    std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool WriteText(const std::string& path, const std::string& text, std::string* error) {
    return Write(path, std::vector<uint8_t>(text.begin(), text.end()), error);
}

std::string SizeRefusal(uintmax_t size, size_t maxBytes) {
    return "the file holds " + std::to_string(size) + " bytes, more than the " +
           std::to_string(maxBytes) + " a read allows";
}

std::optional<std::vector<uint8_t>> Read(const std::string& path, size_t maxBytes,
                                         std::string* error) {
    using Bytes = std::optional<std::vector<uint8_t>>;
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    auto fail = [&](const std::string& why) -> Bytes {
        if (error) *error = why;
        if (fd >= 0) ::close(fd);
        return std::nullopt;
    };
    if (fd < 0) return fail(std::string("cannot open: ") + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail(std::string("cannot stat: ") + std::strerror(errno));
    // A FIFO or a device would block or never end; opening without blocking lets it be
    // refused here.
    if (!S_ISREG(info.st_mode)) {
        const std::string reason = NotRegularReason(path);
        return fail("the path is " + (reason.empty() ? "not a regular file" : reason));
    }
    std::vector<uint8_t> bytes;
    {
        // The size is known before a byte is read; a larger file is refused unread.
        const auto size = static_cast<uintmax_t>(info.st_size);
        if (size > maxBytes) return fail(SizeRefusal(size, maxBytes));
        bytes.reserve(static_cast<size_t>(size) + 1);  // one more to see the end at once
    }
    // Read to the end, and never more than one byte past the cap: the file may have grown
    // since.
    constexpr size_t kChunk = 64 * 1024;
    for (;;) {
        const size_t at = bytes.size();
        size_t want = bytes.capacity() > at ? bytes.capacity() - at : kChunk;
        want = std::min(want - 1, maxBytes - at) + 1;
        bytes.resize(at + want);
        const ssize_t n = ::read(fd, bytes.data() + at, want);
        bytes.resize(at + static_cast<size_t>(std::max<ssize_t>(n, 0)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(std::string("read failed: ") + std::strerror(errno));
        }
        if (n == 0) break;
        if (bytes.size() > maxBytes) {
            return fail("the file holds more than the " + std::to_string(maxBytes) +
                        " bytes a read allows");
        }
    }
    ::close(fd);
    return bytes;
}

std::optional<std::string> ReadText(const std::string& path, size_t maxBytes, std::string* error) {
    auto bytes = Read(path, maxBytes, error);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool EnsureDirectory(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

}  // namespace AtomicFile
