#include "platform/SampleData.h"

#include <utility>

SampleData::SampleData(std::vector<int16_t> owned) {
    auto held = std::make_shared<const std::vector<int16_t>>(std::move(owned));
    _samples = held->data();
    _count = held->size();
    _holder = std::move(held);
}

SampleData::SampleData(std::shared_ptr<const void> holder, const int16_t* samples, size_t count)
    : _holder(std::move(holder)), _samples(samples), _count(samples ? count : 0) {}
