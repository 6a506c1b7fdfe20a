/*
 * Opens the file through ReadOnlyFile and maps it, or reads it into a heap buffer when mapping
 * fails; _mapped tells the destructor which of the two to undo.
 */
#include "platform/MappedFile.h"

#include <sys/mman.h>

#include "platform/ReadOnlyFile.h"

std::shared_ptr<const MappedFile> MappedFile::Open(const std::string& path, size_t maxBytes,
                                                   std::string* error) {
    std::shared_ptr<const ReadOnlyFile> opened = ReadOnlyFile::Open(path, maxBytes, error);
    if (!opened) return nullptr;
    std::shared_ptr<MappedFile> file(new MappedFile());
    file->_size = opened->size();
    void* map = ::mmap(nullptr, file->_size, PROT_READ, MAP_PRIVATE, opened->descriptor(), 0);
    // A mapping outlives the descriptor it was made from, so `opened` may go away on return.
    if (map != MAP_FAILED) {
        // Read ahead now, so that whoever touches the pages later finds them in memory.
        ::madvise(map, file->_size, MADV_WILLNEED);
        file->_bytes = static_cast<const unsigned char*>(map);
        file->_mapped = true;
        return file;
    }
    auto* copy = new unsigned char[file->_size];
    // Stored before the read, so that if ReadAt fails the destructor frees the buffer, _mapped
    // being still false.
    file->_bytes = copy;
    if (!opened->ReadAt(0, copy, file->_size)) {
        if (error) *error = "the file changed while it was read";
        return nullptr;
    }
    return file;
}

MappedFile::~MappedFile() {
    if (_mapped) {
        ::munmap(const_cast<unsigned char*>(_bytes), _size);
    } else {
        delete[] _bytes;
    }
}
