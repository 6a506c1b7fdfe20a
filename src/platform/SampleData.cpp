/*
 * Serves samples from a shared vector or straight from a file, with _samples choosing the path in
 * Read.
 */
#include "platform/SampleData.h"

#include <algorithm>
#include <utility>

#include "platform/ReadOnlyFile.h"

SampleData::SampleData(std::vector<int16_t> owned)
    : _owned(std::make_shared<const std::vector<int16_t>>(std::move(owned))) {
    // Copies may keep this pointer: they share the const vector, which never reallocates.
    _samples = _owned->data();
    _count = _owned->size();
}

SampleData::SampleData(std::shared_ptr<const ReadOnlyFile> file, size_t offset, size_t count)
    : _file(std::move(file)), _offset(offset), _count(_file ? count : 0) {}

void SampleData::Read(size_t first, size_t count, int16_t* out) const {
    if (_samples) {
        std::copy_n(_samples + first, count, out);
    } else if (!_file ||
               !_file->ReadAt(_offset + first * sizeof(int16_t), out, count * sizeof(int16_t))) {
        // A failed read may have filled part of out, so the whole request becomes silence.
        std::fill_n(out, count, int16_t{0});
    }
}

std::vector<int16_t> SampleData::ReadAll() const {
    std::vector<int16_t> all(_count);
    Read(0, _count, all.data());
    return all;
}
