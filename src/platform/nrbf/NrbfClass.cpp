#include "platform/nrbf/NrbfClass.h"

#include <utility>

#include "platform/nrbf/NrbfArray.h"

NrbfClass::NrbfClass(std::string className, std::string libraryName)
    : _layoutOwner(
          std::make_shared<Layout>(Layout{std::move(className), std::move(libraryName), {}})),
      _ownLayout(true) {
    _layout = _layoutOwner.get();
}

NrbfClass::NrbfClass(std::shared_ptr<const Layout> layout, std::vector<NrbfValue> values,
                     bool valueType)
    : _layoutOwner(std::move(layout)), _valueType(valueType) {
    if (!_layoutOwner) {
        _layoutOwner = std::make_shared<Layout>();
        _ownLayout = true;
    }
    _layout = _layoutOwner.get();
    values.resize(_layout->members.size());
    _heap = std::move(values);
    Sync();
}

NrbfClass::NrbfClass(const std::shared_ptr<const Layout>* pinned, NrbfValue* values, bool valueType)
    : _layout(pinned->get()),
      _pinnedLayout(pinned),
      _values(values),
      _count(_layout->members.size()),
      _valueType(valueType) {}

NrbfClass::NrbfClass(const NrbfClass& other)
    : _layoutOwner(other.SharedLayout()),
      _heap(other._values, other._values + other._count),
      _valueType(other._valueType) {
    // The copy shares the layout, so its first Add copies it.
    _layout = _layoutOwner.get();
    Sync();
}

NrbfClass::NrbfClass(NrbfClass&& other) noexcept
    : _layoutOwner(other.SharedLayout()), _valueType(other._valueType) {
    _layout = _layoutOwner.get();
    if (other._pinnedLayout == nullptr) {
        // An instance of its own: its values move over, its layout is now shared.
        _heap = std::move(other._heap);
        _ownLayout = other._ownLayout;
        other._heap.clear();
        other.Sync();
    } else {
        _heap.assign(other._values, other._values + other._count);
    }
    Sync();
}

NrbfClass& NrbfClass::operator=(const NrbfClass& other) {
    if (this != &other) *this = NrbfClass(other);
    return *this;
}

NrbfClass& NrbfClass::operator=(NrbfClass&& other) noexcept {
    if (this == &other) return *this;
    NrbfClass moved(std::move(other));
    std::swap(_layout, moved._layout);
    std::swap(_layoutOwner, moved._layoutOwner);
    std::swap(_pinnedLayout, moved._pinnedLayout);
    std::swap(_heap, moved._heap);
    std::swap(_ownLayout, moved._ownLayout);
    std::swap(_valueType, moved._valueType);
    Sync();
    moved.Sync();
    return *this;
}

NrbfClass::Layout& NrbfClass::MutableLayout() {
    // Copy on write: a layout shared with other instances, or given from outside, is copied
    // before it changes. An own layout was made non-const, so changing it in place is sound.
    if (!_ownLayout || _pinnedLayout != nullptr || _layoutOwner.use_count() > 1) {
        _layoutOwner = std::make_shared<Layout>(*_layout);
        _layout = _layoutOwner.get();
        _pinnedLayout = nullptr;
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
    _heap.push_back(std::move(value));
    Sync();
    return *this;
}

int32_t NrbfClass::IndexOf(std::string_view name) const {
    const std::vector<Member>& members = _layout->members;
    for (size_t i = 0; i < _count; ++i) {
        if (members[i].name == name) return static_cast<int32_t>(i);
    }
    return -1;
}

const NrbfValue* NrbfClass::Get(std::string_view name) const {
    const int32_t index = IndexOf(name);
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

bool NrbfClass::operator==(const NrbfClass& other) const {
    if (this == &other) return true;
    if (_valueType != other._valueType) return false;
    if (_layout != other._layout && !(*_layout == *other._layout)) return false;
    if (_count != other._count) return false;
    for (size_t i = 0; i < _count; ++i) {
        if (!(_values[i] == other._values[i])) return false;
    }
    return true;
}
