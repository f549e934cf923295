// Reflected fields. A class or structure lists its fields once (VN_FIELD in its
// VN_IMPLEMENT_CLASS / VN_IMPLEMENT_STRUCT); ini loading, the setting catalogue,
// JSON conversion and replication all read that one table. An FProperty knows
// its name and kind, finds its value inside a container, and reads and writes
// the value as struct text. Tables are built once and never change.
#pragma once
#include "Core/CoreTypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct FTextValue;
class FEnumInfo;
class FStructInfo;
class UClass;
class UObject;

enum class EPropertyKind : uint8
{
    Bool,
    Int32,
    UInt8,
    Float,
    Double,
    Enum,
    String,
    Name,
    Vector,
    Rotator,
    LinearColor,
    Color,
    SoftObjectPath,
    SoftClassPath,
    Struct,
    Array,
    // A pointer or weak pointer to an object (T*, TWeakObjectPtr<T>); text holds only "None".
    Object,
};

const char* LexToString(EPropertyKind Kind);

// What a property does with a value of its type; one static table per C++ type.
struct FPropertyOps
{
    bool (*Import)(const FTextValue& Text, void* Value, std::string& OutError) = nullptr;
    std::string (*Export)(const void* Value) = nullptr;
    bool (*Identical)(const void* A, const void* B) = nullptr;
    void (*Copy)(void* Dest, const void* Src) = nullptr;
    // Enums only: the value widened to int64.
    int64 (*GetEnum)(const void* Value) = nullptr;
    void (*SetEnum)(void* Value, int64 NewValue) = nullptr;
    // Arrays only.
    size_t (*ArrayNum)(const void* Array) = nullptr;
    void (*ArrayResize)(void* Array, size_t Count) = nullptr;
    void* (*ArrayElement)(void* Array, size_t Index) = nullptr;
    // Object references only.
    UObject* (*GetObject)(const void* Value) = nullptr;
    void (*SetObject)(void* Value, UObject* NewValue) = nullptr;
};

class FProperty
{
public:
    using FAccess = void* (*)(void* Container);

    FProperty(std::string InName, EPropertyKind InKind, FAccess InAccess, const FPropertyOps* InOps);

    const std::string& GetName() const { return Name; }
    EPropertyKind GetKind() const { return Kind; }
    const FEnumInfo* GetEnum() const { return Enum; }
    const FStructInfo* GetStruct() const { return Struct; }
    // The element of an array property (its name is the array's).
    const FProperty* GetInner() const { return Inner.get(); }

    // Address of this field in an object of the owning class, or in a structure of the owning type.
    // The object's one counts as a change of all its replicated fields (UObject::MarkReplicatedChanged).
    void* ContainerPtrToValuePtr(UObject* Object) const;
    const void* ContainerPtrToValuePtr(const UObject* Object) const;
    void* ContainerPtrToValuePtr(void* StructData) const { return Access(StructData); }
    const void* ContainerPtrToValuePtr(const void* StructData) const { return Access(const_cast<void*>(StructData)); }

    // Struct text in and out. Import applies what it can read: a structure keeps every field it
    // could read even when another fails; false names the first fault.
    bool ImportText(const FTextValue& Text, void* Value, std::string& OutError) const;
    // Parses Text first; the same rules otherwise.
    bool ImportText(std::string_view Text, void* Value, std::string& OutError) const;
    std::string ExportText(const void* Value) const;
    bool Identical(const void* A, const void* B) const { return Ops->Identical(A, B); }
    void CopyValue(void* Dest, const void* Src) const { Ops->Copy(Dest, Src); }

    int64 GetEnumValue(const void* Value) const { return Ops->GetEnum(Value); }
    void SetEnumValue(void* Value, int64 NewValue) const { Ops->SetEnum(Value, NewValue); }

    size_t ArrayNum(const void* Array) const { return Ops->ArrayNum(Array); }
    void ArrayResize(void* Array, size_t Count) const { Ops->ArrayResize(Array, Count); }
    void* ArrayElement(void* Array, size_t Index) const { return Ops->ArrayElement(Array, Index); }
    const void* ArrayElement(const void* Array, size_t Index) const
    {
        return Ops->ArrayElement(const_cast<void*>(Array), Index);
    }

    UObject* GetObjectValue(const void* Value) const { return Ops->GetObject(Value); }
    void SetObjectValue(void* Value, UObject* NewValue) const { Ops->SetObject(Value, NewValue); }

    // Set by the property builders.
    const FEnumInfo* Enum = nullptr;
    // Object references: the class the reference may point to.
    UClass* (*ObjectClass)() = nullptr;
    const FStructInfo* Struct = nullptr;
    std::shared_ptr<const FProperty> Inner;

private:
    std::string Name;
    EPropertyKind Kind;
    FAccess Access;
    const FPropertyOps* Ops;
};

// The field table of a reflected structure.
class FStructInfo
{
public:
    using FFieldsBuilder = std::vector<FProperty> (*)();
    FStructInfo(const char* InName, FFieldsBuilder Builder);

    const std::string& GetName() const { return Name; }
    const std::vector<FProperty>& GetProperties() const { return Properties; }
    // Case-insensitive.
    const FProperty* FindProperty(std::string_view FieldName) const;

private:
    std::string Name;
    std::vector<FProperty> Properties;
};

namespace VNReflectionArray
{
bool Import(const FProperty& Inner, const FTextValue& Text, void* Array, const FPropertyOps& Ops, std::string& OutError);
std::string Export(const FProperty& Inner, const void* Array, const FPropertyOps& Ops);
} // namespace VNReflectionArray

namespace VNReflection
{
// Helpers shared by the struct and object importers.
bool ImportFields(const std::vector<const FProperty*>& Fields, const FTextValue& Text, void* Container,
                  const std::string& TypeName, std::string& OutError);
std::string ExportFields(const std::vector<const FProperty*>& Fields, const void* Container);
} // namespace VNReflection

// Inside a reflected structure: declares its field table.
#define VN_STRUCT(Type) \
public:                 \
    static const FStructInfo& StaticStruct();
