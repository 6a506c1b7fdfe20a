#pragma once

#include <cstddef>
#include <memory>
#include <string>

// A whole regular file, read-only, mapped into memory so that its pages are read from the
// page cache as they are touched and never copied into the process's own memory; where the
// file cannot be mapped it is read into memory instead. Only what the file held when it was
// opened is seen: the size is fixed then, and a file replaced or removed later (the usual
// way the game rewrites a file) leaves the mapping as it was. A file cut short in place
// while mapped cannot be guarded against: touching the lost pages faults.
class MappedFile {
public:
    // The file at `path`; null (the reason in `error` when given) when it cannot be opened,
    // is not a regular file, is empty, or holds more than `maxBytes` bytes.
    static std::shared_ptr<const MappedFile> Open(const std::string& path, size_t maxBytes,
                                                  std::string* error = nullptr);

    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    const unsigned char* data() const { return _bytes; }
    size_t size() const { return _size; }
    // False when the file was read into memory instead.
    bool IsMapped() const { return _mapped; }

private:
    MappedFile() = default;

    const unsigned char* _bytes = nullptr;
    size_t _size = 0;
    bool _mapped = false;
};
