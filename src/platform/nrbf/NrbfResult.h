#pragma once

#include <string>
#include <utility>
#include <variant>

// The failure of a codec operation: a message for the log. Converts to any NrbfResult.
struct NrbfFailure {
    std::string message;
};

// Either a value or the failure's message; the codec never throws.
//   auto result = NrbfReader::Read(bytes);
//   if (!result) log.Error(result.Error());
//   else Use(*result);
template <typename T>
class NrbfResult {
public:
    NrbfResult(T value) : _state(std::in_place_index<0>, std::move(value)) {}
    NrbfResult(NrbfFailure failure) : _state(std::in_place_index<1>, std::move(failure)) {}

    bool Ok() const { return _state.index() == 0; }
    explicit operator bool() const { return Ok(); }

    // Only when Ok().
    T& Value() & { return std::get<0>(_state); }
    const T& Value() const& { return std::get<0>(_state); }
    T&& Value() && { return std::get<0>(std::move(_state)); }
    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }

    // Empty when Ok().
    const std::string& Error() const {
        static const std::string kNone;
        return Ok() ? kNone : std::get<1>(_state).message;
    }

private:
    std::variant<T, NrbfFailure> _state;
};
