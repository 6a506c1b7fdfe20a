#include "platform/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/AtomicFile.h"

std::shared_ptr<const MappedFile> MappedFile::Open(const std::string& path, size_t maxBytes,
                                                   std::string* error) {
    // Opened without blocking, so that a FIFO in the file's place is refused, not waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    auto fail = [&](const std::string& why) -> std::shared_ptr<const MappedFile> {
        if (error) *error = why;
        if (fd >= 0) ::close(fd);
        return nullptr;
    };
    if (fd < 0) return fail(std::string("cannot open: ") + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail(std::string("cannot stat: ") + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) {
        const std::string reason = AtomicFile::NotRegularReason(path);
        return fail("the path is " + (reason.empty() ? "not a regular file" : reason));
    }
    const auto size = static_cast<uintmax_t>(info.st_size);
    if (size == 0) return fail("the file is empty");
    if (size > maxBytes) return fail(AtomicFile::SizeRefusal(size, maxBytes));

    std::shared_ptr<MappedFile> file(new MappedFile());
    file->_size = static_cast<size_t>(size);
    void* map = ::mmap(nullptr, file->_size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED) {
        // Read ahead now, so that whoever touches the pages later finds them in memory.
        ::madvise(map, file->_size, MADV_WILLNEED);
        file->_bytes = static_cast<const unsigned char*>(map);
        file->_mapped = true;
    } else {
        auto* copy = new unsigned char[file->_size];
        file->_bytes = copy;
        size_t done = 0;
        while (done < file->_size) {
            const ssize_t got = ::pread(fd, copy + done, file->_size - done, off_t(done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return fail("the file changed while it was read");
            done += static_cast<size_t>(got);
        }
    }
    ::close(fd);
    return file;
}

MappedFile::~MappedFile() {
    if (_mapped) {
        ::munmap(const_cast<unsigned char*>(_bytes), _size);
    } else {
        delete[] _bytes;
    }
}
