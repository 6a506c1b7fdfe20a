#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/nrbf/NrbfMemberType.h"
#include "platform/nrbf/NrbfValue.h"

class NrbfArray;

// A class instance of a record graph: its class name, its library (empty for the system
// library) and its members in order, each with a name, a declared type and a value.
//   NrbfClass("HighScoreManager+HighScoreData", NrbfLibrary::kGame)
//       .Add("HighScore", NrbfValue::Int32(194));
// Wrap it with NrbfValue::Struct (value type, written inline) or NrbfValue::Object.
class NrbfClass {
public:
    struct Member {
        std::string name;
        NrbfMemberType type;
        bool operator==(const Member&) const = default;
    };
    // The metadata of a class: shared by the instances that the reader or a copy made (a game's
    // files repeat a dozen classes hundreds of times), and never changed once made.
    struct Layout {
        std::string className;
        std::string libraryName;
        std::vector<Member> members;
        bool operator==(const Layout&) const = default;
    };

    explicit NrbfClass(std::string className, std::string libraryName = {});
    // Missing values are null; values beyond the layout's members are dropped.
    NrbfClass(std::shared_ptr<const Layout> layout, std::vector<NrbfValue> values, bool valueType);

    // Appends a member declared with the value's own type (NrbfMemberType::Of). The instance
    // gets a new layout of its own, so the instances that share the old one keep it as it was.
    NrbfClass& Add(std::string name, NrbfValue value);
    // Appends a member with a declared type, needed for null members of a class type.
    NrbfClass& Add(std::string name, NrbfMemberType type, NrbfValue value);

    const std::string& ClassName() const { return _layout->className; }
    const std::string& LibraryName() const { return _layout->libraryName; }
    bool IsSystemClass() const { return _layout->libraryName.empty(); }
    // Written inline where it occurs (a struct or an enumeration).
    bool IsValueType() const { return _valueType; }
    void SetValueType(bool valueType) { _valueType = valueType; }

    size_t MemberCount() const { return _values.size(); }
    const std::string& MemberName(size_t index) const { return _layout->members[index].name; }
    const NrbfMemberType& MemberType(size_t index) const { return _layout->members[index].type; }
    const NrbfValue& MemberValue(size_t index) const { return _values[index]; }
    std::span<const NrbfValue> Values() const { return _values; }
    // Instances of one layout object are instances of the same class metadata.
    const Layout& ClassLayout() const { return *_layout; }
    const std::shared_ptr<const Layout>& SharedLayout() const { return _layout; }

    // The first member of that name; null pointer when there is none.
    const NrbfValue* Get(std::string_view name) const;
    bool Has(std::string_view name) const { return Get(name) != nullptr; }
    // The index of the first member of that name; -1 when there is none.
    int32_t IndexOf(std::string_view name) const;
    // Typed access: nothing when the member is missing or of another kind.
    std::optional<bool> GetBoolean(std::string_view name) const;
    std::optional<int32_t> GetInt32(std::string_view name) const;
    std::optional<float> GetSingle(std::string_view name) const;
    std::optional<int32_t> GetEnum(std::string_view name) const;
    const std::string* GetString(std::string_view name) const;
    const NrbfClass* GetClass(std::string_view name) const;
    const NrbfArray* GetArray(std::string_view name) const;

    bool operator==(const NrbfClass& other) const;

private:
    friend class NrbfReader;  // fills in the values of the instances it reads

    std::shared_ptr<const Layout> _layout;  // never null
    std::vector<NrbfValue> _values;         // one for each member of the layout
    bool _valueType = false;
};
