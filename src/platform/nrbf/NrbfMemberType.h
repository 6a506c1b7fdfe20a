#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/nrbf/NrbfTypes.h"
#include "platform/nrbf/NrbfValue.h"

// The declared type of a class member or of the elements of an array, as the class metadata
// records it: a primitive, text, any object, a class of the system library (by name), a class
// of a named library, or one of the three single-dimension array kinds.
class NrbfMemberType {
public:
    static NrbfMemberType Primitive(NrbfPrimitiveType type);
    static NrbfMemberType String();
    static NrbfMemberType Object();
    static NrbfMemberType SystemClass(std::string className);
    // An empty library name means the system library, the same as SystemClass.
    static NrbfMemberType Class(std::string className, std::string libraryName);
    static NrbfMemberType ObjectArray();
    static NrbfMemberType StringArray();
    static NrbfMemberType PrimitiveArray(NrbfPrimitiveType type);

    // The type a member holding this value is declared with when none is given: its primitive,
    // text, its class, or the array kind matching its elements (class elements give the class
    // "Name[]" of the same library). Null gives Object.
    static NrbfMemberType Of(const NrbfValue& value);

    NrbfBinaryType Binary() const { return _binary; }
    // Meaningful for Primitive and PrimitiveArray.
    NrbfPrimitiveType PrimitiveType() const { return _primitive; }
    // Meaningful for SystemClass and Class.
    const std::string& ClassName() const { return _className; }
    // Empty for the system library.
    const std::string& LibraryName() const { return _libraryName; }

    bool IsPrimitive() const { return _binary == NrbfBinaryType::Primitive; }
    // Elements of arrays of this type are array records themselves.
    bool IsArray() const;

    // Whether a value may stand in a member of this type: the primitive itself for primitives;
    // null, text or an object record of the right kind otherwise. Class names are not compared
    // (a member may hold a derived class).
    bool Accepts(const NrbfValue& value) const {
        switch (_binary) {
            case NrbfBinaryType::Primitive:
                return value.Primitive() == _primitive;
            case NrbfBinaryType::String:
                return value.IsNull() || value.IsString();
            case NrbfBinaryType::Object:
                return true;
            case NrbfBinaryType::SystemClass:
            case NrbfBinaryType::Class:
                return value.IsNull() || value.IsClass() || value.IsArray();
            default:
                return value.IsNull() || AcceptsArray(value);
        }
    }

    // For messages: "Int32", "String", "Class GameStats", "PrimitiveArray Int32", ...
    std::string Describe() const;

    bool operator==(const NrbfMemberType&) const = default;

private:
    // Accepts for an array of one of the array kinds.
    bool AcceptsArray(const NrbfValue& value) const;

    NrbfMemberType(NrbfBinaryType binary, NrbfPrimitiveType primitive, std::string className,
                   std::string libraryName)
        : _binary(binary),
          _primitive(primitive),
          _className(std::move(className)),
          _libraryName(std::move(libraryName)) {}

    NrbfBinaryType _binary = NrbfBinaryType::Object;
    NrbfPrimitiveType _primitive = NrbfPrimitiveType::Int32;
    std::string _className;
    std::string _libraryName;
};

// The name of a primitive type as the system library spells it ("Int32", "Boolean").
std::string_view NrbfPrimitiveName(NrbfPrimitiveType type);
// Whether a code is one of the primitive types a value may have.
bool NrbfIsValidPrimitive(int32_t code);
