/*
 * Keeps a growing row of values in a fixed array until a fifth is needed, then moves them all into
 * a vector and stays there until clear. The flag _onHeap picks the store that data() exposes;
 * indexing, iteration and comparison go through data(), so they work alike on both. _size counts
 * the values in either store.
 */
#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/nrbf/NrbfValue.h"

// The member values of a class: up to kInline of them without an allocation of their own
// (lists, enumerations and most value records are that small), more on the heap.
class NrbfValueList {
  public:
    static constexpr size_t kInline = 4;

    size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    NrbfValue* data() { return _onHeap ? _heap.data() : _inline.data(); }
    const NrbfValue* data() const { return _onHeap ? _heap.data() : _inline.data(); }
    NrbfValue& operator[](size_t index) { return data()[index]; }
    const NrbfValue& operator[](size_t index) const { return data()[index]; }
    NrbfValue* begin() { return data(); }
    NrbfValue* end() { return data() + _size; }
    const NrbfValue* begin() const { return data(); }
    const NrbfValue* end() const { return data() + _size; }

    // Taken by value, so pushing an element of this same list works even when MoveToHeap empties
    // its old slot.
    void push_back(NrbfValue value) {
        if (!_onHeap && _size == kInline) MoveToHeap(_size + 1);
        if (_onHeap) {
            _heap.push_back(std::move(value));
        } else {
            _inline[_size] = std::move(value);
        }
        ++_size;
    }
    // Grows to `count` null values (never shrinks).
    void resize(size_t count) {
        if (count <= _size) return;
        if (!_onHeap && count > kInline) MoveToHeap(count);
        if (_onHeap) _heap.resize(count);
        // From 2 to 4 this is the whole step: unused inline slots are already null.
        _size = count;
    }
    void clear() {
        // MoveToHeap leaves moved-from values in these slots, while a later inline resize relies
        // on finding nulls.
        for (NrbfValue& value : _inline) value = NrbfValue();
        _heap.clear();
        _onHeap = false;
        _size = 0;
    }

    bool operator==(const NrbfValueList& other) const {
        if (_size != other._size) return false;
        for (size_t i = 0; i < _size; ++i) {
            if (!((*this)[i] == other[i])) return false;
        }
        return true;
    }

  private:
    void MoveToHeap(size_t capacity) {
        _heap.reserve(capacity);
        for (size_t i = 0; i < _size; ++i) _heap.push_back(std::move(_inline[i]));
        _onHeap = true;
    }

    std::array<NrbfValue, kInline> _inline;
    std::vector<NrbfValue> _heap;
    size_t _size = 0;
    bool _onHeap = false;
};
