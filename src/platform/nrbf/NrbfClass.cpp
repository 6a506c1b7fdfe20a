/*
 * Keeps an instance's values in a vector parallel to the members of a shared, read-only layout:
 * value i belongs to member i. Add replaces the layout with a longer copy and appends the value,
 * so the two stay the same length. Lookups by name go through IndexOf and Get, and the typed
 * getters then ask the value itself for its kind.
 */
#include "platform/nrbf/NrbfClass.h"

#include <utility>

#include "platform/nrbf/NrbfArray.h"

NrbfClass::NrbfClass(std::string className, std::string libraryName)
    : _layout(std::make_shared<const Layout>(
          Layout{std::move(className), std::move(libraryName), {}})) {}

// A null layout becomes an empty one, so the methods can dereference _layout without a check.
NrbfClass::NrbfClass(std::shared_ptr<const Layout> layout, std::vector<NrbfValue> values,
                     bool valueType)
    : _layout(layout ? std::move(layout) : std::make_shared<const Layout>()),
      _values(std::move(values)),
      _valueType(valueType) {
    // With three members, two values gain a null third, and five values lose the last two.
    _values.resize(_layout->members.size());
}

NrbfClass& NrbfClass::Add(std::string name, NrbfValue value) {
    // Taken before the value is moved, since the arguments of one call have no fixed order.
    NrbfMemberType type = NrbfMemberType::Of(value);
    return Add(std::move(name), std::move(type), std::move(value));
}

NrbfClass& NrbfClass::Add(std::string name, NrbfMemberType type, NrbfValue value) {
    auto layout = std::make_shared<Layout>(*_layout);
    layout->members.push_back(Member{std::move(name), std::move(type)});
    _layout = std::move(layout);
    _values.push_back(std::move(value));
    return *this;
}

int32_t NrbfClass::IndexOf(std::string_view name) const {
    const std::vector<Member>& members = _layout->members;
    for (size_t i = 0; i < members.size(); ++i) {
        if (members[i].name == name) return static_cast<int32_t>(i);
    }
    return -1;
}

const NrbfValue* NrbfClass::Get(std::string_view name) const {
    const int32_t index = IndexOf(name);
    // The pointer goes into _values, so a later Add may leave it dangling.
    return index < 0 ? nullptr : &_values[index];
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

// Instances of one layout object skip the comparison of names and types.
bool NrbfClass::operator==(const NrbfClass& other) const {
    return _valueType == other._valueType &&
           (_layout == other._layout || *_layout == *other._layout) && _values == other._values;
}
