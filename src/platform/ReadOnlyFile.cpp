/*
 * Opens the file first and then checks the open descriptor, so type and size are those of the very
 * file that will be read. Refusals pass through one lambda that closes the descriptor; success
 * hands it to the object, whose destructor closes it.
 */
#include "platform/ReadOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/AtomicFile.h"

std::shared_ptr<const ReadOnlyFile> ReadOnlyFile::Open(const std::string& path, size_t maxBytes,
                                                       std::string* error) {
    // Opened without blocking, so that a FIFO in the file's place is refused, not waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    auto fail = [&](const std::string& why) -> std::shared_ptr<const ReadOnlyFile> {
        if (error) *error = why;
        if (fd >= 0) ::close(fd);
        return nullptr;
    };
    if (fd < 0) return fail(std::string("cannot open: ") + std::strerror(errno));
    struct stat info {};
    // The message is built before fail runs, so its close cannot overwrite errno.
    if (::fstat(fd, &info) != 0) return fail(std::string("cannot stat: ") + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) {
        const std::string reason = AtomicFile::NotRegularReason(path);
        return fail("the path is " + (reason.empty() ? "not a regular file" : reason));
    }
    const auto size = static_cast<uintmax_t>(info.st_size);
    if (size == 0) return fail("the file is empty");
    if (size > maxBytes) return fail(AtomicFile::SizeRefusal(size, maxBytes));
    return std::shared_ptr<const ReadOnlyFile>(new ReadOnlyFile(fd, static_cast<size_t>(size)));
}

ReadOnlyFile::~ReadOnlyFile() {
    if (_fd >= 0) ::close(_fd);
}

// pread leaves the descriptor's own position alone, so reads don't depend on each other. A short
// read goes on: 6 of 10 bytes leaves 4 to ask for at offset + 6. On false, out may be partly
// filled.
bool ReadOnlyFile::ReadAt(size_t offset, void* out, size_t count) const {
    auto* to = static_cast<unsigned char*>(out);
    size_t done = 0;
    while (done < count) {
        const ssize_t got =
            ::pread(_fd, to + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}
