/*
 * Builds the declared types that class members and array elements carry, and names them for
 * messages. The factories go through one private constructor and put Int32 or empty text in the
 * fields their kind does not use, so the defaulted equality finds two types of one kind equal. Of
 * derives a type from a value; AcceptsArray goes the other way and tests an array against a type
 * for the inline Accepts.
 */
#include "platform/nrbf/NrbfMemberType.h"

#include <utility>

#include "platform/nrbf/NrbfArray.h"
#include "platform/nrbf/NrbfClass.h"
#include "platform/nrbf/NrbfValue.h"

NrbfMemberType NrbfMemberType::Primitive(NrbfPrimitiveType type) {
    return NrbfMemberType(NrbfBinaryType::Primitive, type, {}, {});
}

NrbfMemberType NrbfMemberType::String() {
    return NrbfMemberType(NrbfBinaryType::String, NrbfPrimitiveType::Int32, {}, {});
}

NrbfMemberType NrbfMemberType::Object() {
    return NrbfMemberType(NrbfBinaryType::Object, NrbfPrimitiveType::Int32, {}, {});
}

NrbfMemberType NrbfMemberType::SystemClass(std::string className) {
    return NrbfMemberType(NrbfBinaryType::SystemClass, NrbfPrimitiveType::Int32,
                          std::move(className), {});
}

// Of passes a class's library name straight in here, so a class with an empty library name
// compares equal to one made by SystemClass.
NrbfMemberType NrbfMemberType::Class(std::string className, std::string libraryName) {
    if (libraryName.empty()) return SystemClass(std::move(className));
    return NrbfMemberType(NrbfBinaryType::Class, NrbfPrimitiveType::Int32, std::move(className),
                          std::move(libraryName));
}

NrbfMemberType NrbfMemberType::ObjectArray() {
    return NrbfMemberType(NrbfBinaryType::ObjectArray, NrbfPrimitiveType::Int32, {}, {});
}

NrbfMemberType NrbfMemberType::StringArray() {
    return NrbfMemberType(NrbfBinaryType::StringArray, NrbfPrimitiveType::Int32, {}, {});
}

NrbfMemberType NrbfMemberType::PrimitiveArray(NrbfPrimitiveType type) {
    return NrbfMemberType(NrbfBinaryType::PrimitiveArray, type, {}, {});
}

NrbfMemberType NrbfMemberType::Of(const NrbfValue& value) {
    if (auto primitive = value.Primitive()) return Primitive(*primitive);
    if (value.IsString()) return String();
    if (const NrbfClass* cls = value.AsClass()) return Class(cls->ClassName(), cls->LibraryName());
    if (const NrbfArray* array = value.AsArray()) {
        // An array is declared by its elements: Int32 elements give PrimitiveArray Int32, while
        // the array kinds have no place for a class name and so need the "[]" form below.
        const NrbfMemberType& element = array->ElementType();
        switch (element.Binary()) {
            case NrbfBinaryType::Primitive:
                return PrimitiveArray(element.PrimitiveType());
            case NrbfBinaryType::String:
                return StringArray();
            case NrbfBinaryType::Object:
                return ObjectArray();
            case NrbfBinaryType::SystemClass:
            case NrbfBinaryType::Class:
                return Class(element.ClassName() + "[]", element.LibraryName());
            default:
                // Elements that are arrays themselves match no array kind, so a jagged array is
                // declared as Object, whose Accepts takes anything.
                return Object();
        }
    }
    return Object();
}

// A class type named "GameStats[]" gives false here although Accepts lets it hold an array: the
// test is on the binary type, not on the name.
bool NrbfMemberType::IsArray() const {
    return _binary == NrbfBinaryType::ObjectArray || _binary == NrbfBinaryType::StringArray ||
           _binary == NrbfBinaryType::PrimitiveArray;
}

// Accepts lets null through before it calls this, so a null that arrives here is a mismatch like
// text or a class.
bool NrbfMemberType::AcceptsArray(const NrbfValue& value) const {
    // An array of the matching elements.
    const NrbfArray* array = value.AsArray();
    if (array == nullptr) return false;
    const NrbfMemberType& element = array->ElementType();
    switch (_binary) {
        case NrbfBinaryType::ObjectArray:
            // Element kinds must match exactly: an array of strings is refused here even though
            // text may stand in an Object member.
            return element._binary == NrbfBinaryType::Object;
        case NrbfBinaryType::StringArray:
            return element._binary == NrbfBinaryType::String;
        case NrbfBinaryType::PrimitiveArray:
            // The primitive counts too: an Int32 array does not fit a member declared
            // PrimitiveArray Int64.
            return element._binary == NrbfBinaryType::Primitive && element._primitive == _primitive;
        default:
            return false;
    }
}

// The library name is left out, so two classes of the same name from different libraries read
// alike in a message.
std::string NrbfMemberType::Describe() const {
    switch (_binary) {
        case NrbfBinaryType::Primitive:
            return std::string(NrbfPrimitiveName(_primitive));
        case NrbfBinaryType::String:
            return "String";
        case NrbfBinaryType::Object:
            return "Object";
        case NrbfBinaryType::SystemClass:
            return "SystemClass " + ClassName();
        case NrbfBinaryType::Class:
            return "Class " + ClassName();
        case NrbfBinaryType::ObjectArray:
            return "ObjectArray";
        case NrbfBinaryType::StringArray:
            return "StringArray";
        case NrbfBinaryType::PrimitiveArray:
            return "PrimitiveArray " + std::string(NrbfPrimitiveName(_primitive));
    }
    return "?";
}

// The views point at string literals, so they stay valid for the whole run; Describe copies them
// to join them to other text.
std::string_view NrbfPrimitiveName(NrbfPrimitiveType type) {
    switch (type) {
        case NrbfPrimitiveType::Boolean:
            return "Boolean";
        case NrbfPrimitiveType::Byte:
            return "Byte";
        case NrbfPrimitiveType::Char:
            return "Char";
        case NrbfPrimitiveType::Decimal:
            return "Decimal";
        case NrbfPrimitiveType::Double:
            return "Double";
        case NrbfPrimitiveType::Int16:
            return "Int16";
        case NrbfPrimitiveType::Int32:
            return "Int32";
        case NrbfPrimitiveType::Int64:
            return "Int64";
        case NrbfPrimitiveType::SByte:
            return "SByte";
        case NrbfPrimitiveType::Single:
            return "Single";
        case NrbfPrimitiveType::TimeSpan:
            return "TimeSpan";
        case NrbfPrimitiveType::DateTime:
            return "DateTime";
        case NrbfPrimitiveType::UInt16:
            return "UInt16";
        case NrbfPrimitiveType::UInt32:
            return "UInt32";
        case NrbfPrimitiveType::UInt64:
            return "UInt64";
    }
    return "?";
}

// Takes the raw number so that a byte from a stream can be tested before it is cast to the
// enumeration. The range without 4 leaves fifteen codes, as many as NrbfPrimitiveName has names
// for.
bool NrbfIsValidPrimitive(int32_t code) {
    return code >= 1 && code <= 16 && code != 4;
}
