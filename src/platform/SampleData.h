#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A read-only run of 16-bit samples that keeps alive whatever holds them: a vector it owns,
// or a file mapped into memory (see MappedFile). Copies share the samples; the holder goes
// with the last copy. Empty when default-made.
class SampleData {
public:
    SampleData() = default;
    explicit SampleData(std::vector<int16_t> owned);
    // `count` samples at `samples`, which stay valid while `holder` lives.
    SampleData(std::shared_ptr<const void> holder, const int16_t* samples, size_t count);

    const int16_t* data() const { return _samples; }
    size_t size() const { return _count; }
    bool empty() const { return _count == 0; }
    const int16_t* begin() const { return _samples; }
    const int16_t* end() const { return _samples + _count; }
    int16_t operator[](size_t index) const { return _samples[index]; }

private:
    std::shared_ptr<const void> _holder;
    const int16_t* _samples = nullptr;
    size_t _count = 0;
};
