#pragma once

#include <cstddef>
#include <memory>
#include <string>

// A regular file opened for reading, read at any offset as it is wanted. It stays open, so
// what is read is the file that was opened even when it is replaced or removed afterwards
// (the usual way the game rewrites a file); a read past what a file cut short in place still
// holds fails, it never faults.
class ReadOnlyFile {
public:
    // The file at `path`; null (the reason in `error` when given) when it cannot be opened,
    // is not a regular file (a FIFO is refused without waiting on it), is empty, or holds
    // more than `maxBytes` bytes.
    static std::shared_ptr<const ReadOnlyFile> Open(const std::string& path, size_t maxBytes,
                                                    std::string* error = nullptr);

    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile();

    // Its size when it was opened.
    size_t size() const { return _size; }
    int descriptor() const { return _fd; }
    // Reads the `count` bytes at `offset` into `out`; false when the file no longer has them.
    bool ReadAt(size_t offset, void* out, size_t count) const;

private:
    ReadOnlyFile(int fd, size_t size) : _fd(fd), _size(size) {}

    int _fd = -1;
    size_t _size = 0;
};
