#include "platform/nrbf/NrbfClass.h"

#include <utility>

#include "platform/nrbf/NrbfArray.h"

NrbfClass::NrbfClass(std::string className, std::string libraryName)
    : _layout(std::make_shared<Layout>(Layout{std::move(className), std::move(libraryName), {}})),
      _ownLayout(true) {}

NrbfClass::NrbfClass(std::shared_ptr<const Layout> layout, std::vector<NrbfValue> values,
                     bool valueType)
    : _layout(std::move(layout)), _valueType(valueType) {
    if (!_layout) {
        _layout = std::make_shared<Layout>();
        _ownLayout = true;
    }
    _values.resize(_layout->members.size());
    for (size_t i = 0; i < values.size() && i < _values.size(); ++i) {
        _values[i] = std::move(values[i]);
    }
}

NrbfClass::Layout& NrbfClass::MutableLayout() {
    // Copy on write: a layout shared with other instances, or given from outside, is copied
    // before it changes. An own layout was made non-const, so changing it in place is sound.
    if (!_ownLayout || _layout.use_count() > 1) {
        _layout = std::make_shared<Layout>(*_layout);
        _ownLayout = true;
    }
    return const_cast<Layout&>(*_layout);
}

NrbfClass& NrbfClass::Add(std::string name, NrbfValue value) {
    NrbfMemberType type = NrbfMemberType::Of(value);
    return Add(std::move(name), std::move(type), std::move(value));
}

NrbfClass& NrbfClass::Add(std::string name, NrbfMemberType type, NrbfValue value) {
    MutableLayout().members.push_back(Member{std::move(name), std::move(type)});
    _values.push_back(std::move(value));
    return *this;
}

const NrbfValue* NrbfClass::Get(std::string_view name) const {
    for (size_t i = 0; i < _values.size(); ++i) {
        if (_layout->members[i].name == name) return &_values[i];
    }
    return nullptr;
}

std::optional<bool> NrbfClass::GetBoolean(std::string_view name) const {
    const NrbfValue* v = Get(name);
    return v ? v->AsBoolean() : std::nullopt;
}

std::optional<int32_t> NrbfClass::GetInt32(std::string_view name) const {
    const NrbfValue* v = Get(name);
    return v ? v->AsInt32() : std::nullopt;
}

std::optional<float> NrbfClass::GetSingle(std::string_view name) const {
    const NrbfValue* v = Get(name);
    return v ? v->AsSingle() : std::nullopt;
}

std::optional<int32_t> NrbfClass::GetEnum(std::string_view name) const {
    const NrbfValue* v = Get(name);
    return v ? v->AsEnum() : std::nullopt;
}

const std::string* NrbfClass::GetString(std::string_view name) const {
    const NrbfValue* v = Get(name);
    return v ? v->AsString() : nullptr;
}

const NrbfClass* NrbfClass::GetClass(std::string_view name) const {
    const NrbfValue* v = Get(name);
    return v ? v->AsClass() : nullptr;
}

const NrbfArray* NrbfClass::GetArray(std::string_view name) const {
    const NrbfValue* v = Get(name);
    return v ? v->AsArray() : nullptr;
}

bool NrbfClass::operator==(const NrbfClass& other) const {
    if (this == &other) return true;
    if (_valueType != other._valueType) return false;
    if (_layout != other._layout && !(*_layout == *other._layout)) return false;
    return _values == other._values;
}
