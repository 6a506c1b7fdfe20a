#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ReadOnlyFile;

// A read-only run of 16-bit samples that keeps alive whatever holds them: a vector it owns,
// or a file they are read from as they are played (a long track streamed, see ReadOnlyFile).
// Copies share the samples; the holder goes with the last copy. Empty when default-made.
class SampleData {
public:
    SampleData() = default;
    explicit SampleData(std::vector<int16_t> owned);
    // `count` samples `offset` bytes into `file`, read when they are wanted.
    SampleData(std::shared_ptr<const ReadOnlyFile> file, size_t offset, size_t count);

    size_t size() const { return _count; }
    bool empty() const { return _count == 0; }
    // Whether the samples are in memory, at data(); streamed ones are only Read.
    bool InMemory() const { return _samples != nullptr; }
    const int16_t* data() const { return _samples; }

    // Copies the `count` samples from `first` (all inside) to `out`; samples a streamed file
    // no longer has are silence.
    void Read(size_t first, size_t count, int16_t* out) const;
    std::vector<int16_t> ReadAll() const;

private:
    std::shared_ptr<const std::vector<int16_t>> _owned;
    const int16_t* _samples = nullptr;
    std::shared_ptr<const ReadOnlyFile> _file;
    size_t _offset = 0;
    size_t _count = 0;
};
