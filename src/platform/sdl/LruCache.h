#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>
#include <vector>

// A map that keeps at most `maxCount` entries and `maxBytes` bytes (as the caller counts
// them), dropping the least recently used entries first. The entry just inserted is never
// dropped, so a single entry larger than the byte bound still works for the frame that needs
// it. Values own what they hold (textures, fonts); dropping an entry destroys its value.
template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
public:
    LruCache(size_t maxCount, size_t maxBytes) : _maxCount(maxCount), _maxBytes(maxBytes) {}
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;

    // The value for `key`, marked as the most recently used; null when absent.
    Value* Find(const Key& key) {
        auto it = _index.find(key);
        if (it == _index.end()) return nullptr;
        _order.splice(_order.begin(), _order, it->second);
        return &it->second->value;
    }

    // Stores `value` (replacing an entry of the same key) and drops old entries until the
    // bounds hold again.
    Value& Insert(const Key& key, Value value, size_t bytes) {
        auto it = _index.find(key);
        if (it != _index.end()) {
            if (_held) _retired.push_back(std::move(it->second->value));
            ++_removals;
            _bytes -= it->second->bytes;
            _order.erase(it->second);
            _index.erase(it);
        }
        ++_changes;
        _order.push_front(Entry{key, std::move(value), bytes});
        _index.emplace(key, _order.begin());
        _bytes += bytes;
        Trim();
        return _order.front().value;
    }

    // While held, nothing is destroyed: entries past the bounds stay, and replaced values wait,
    // until Release; values found while held (a frame being collected and then drawn) stay
    // valid until then.
    void Hold() { _held = true; }
    void Release() {
        _held = false;
        _retired.clear();
        Trim();
    }

    void SetLimits(size_t maxCount, size_t maxBytes) {
        _maxCount = maxCount;
        _maxBytes = maxBytes;
        Trim();
    }
    void Clear() {
        ++_changes;
        ++_removals;
        _index.clear();
        _order.clear();
        _bytes = 0;
    }

    size_t Count() const { return _order.size(); }
    size_t Bytes() const { return _bytes; }
    size_t MaxCount() const { return _maxCount; }
    size_t MaxBytes() const { return _maxBytes; }
    uint64_t Evictions() const { return _evictions; }
    // Counts every insertion, removal and clearing: while it stays the same, every value
    // found earlier is still the one it was (a drawing cached by what it was drawn from can
    // trust the addresses of its textures).
    uint64_t Changes() const { return _changes + _evictions; }
    // Counts only what takes a value away (a replacement, an eviction, a clearing): while it
    // stays the same, every value found earlier is still alive and unchanged, new ones aside.
    uint64_t Removals() const { return _removals + _evictions; }

private:
    struct Entry {
        Key key;
        Value value;
        size_t bytes;
    };

    void Trim() {
        if (_held) return;
        while (_order.size() > 1 && (_order.size() > _maxCount || _bytes > _maxBytes)) {
            Entry& last = _order.back();
            _bytes -= last.bytes;
            _index.erase(last.key);
            _order.pop_back();
            ++_evictions;
        }
    }

    size_t _maxCount;
    size_t _maxBytes;
    size_t _bytes = 0;
    uint64_t _evictions = 0;
    uint64_t _changes = 0;
    uint64_t _removals = 0;
    bool _held = false;
    std::vector<Value> _retired;
    std::list<Entry> _order;  // most recently used first
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> _index;
};
