// Building field tables. Include this in the .cpp that lists a class's or a
// structure's fields:
//   VN_IMPLEMENT_STRUCT(FVNModuleChoice, VN_FIELD(Module), VN_FIELD(Weight))
//   VN_IMPLEMENT_CLASS(UVNGenerationSettings, VN_FIELD(PieceLength), VN_FIELD(Recipes))
// A field's kind follows from its C++ type (see EPropertyKind); arrays are
// TArray (std::vector) of any of those types. Object references (T* or
// TWeakObjectPtr<T> of a complete object class) exist for replication; as
// text they are only "None".
#pragma once
#include "Object/Object.h"
#include "Object/Replicated.h"
#include "Object/ValueText.h"
#include "Object/WeakObjectPtr.h"

#include <type_traits>
#include <vector>

namespace VNReflection
{
// Only a std::vector with its default allocator matches the specialisation below. A TPooledVector
// field does not, and ends at the static_assert in KindOf.
template <class T>
struct TIsVector : std::false_type
{
};
template <class T>
struct TIsVector<std::vector<T>> : std::true_type
{
    using Element = T;
};

// Asks for the exact return type that VN_STRUCT declares. A structure that inherits StaticStruct
// without declaring its own also matches, and is then read through its base's table.
template <class T>
concept CReflectedStruct = requires { { T::StaticStruct() } -> std::same_as<const FStructInfo&>; };

// Gives raw and weak object pointers one Get/Set pair in terms of UObject*, so OpsFor and
// ExportValue need no case for each.
template <class T>
struct TObjectReference : std::false_type
{
};
template <class T>
    requires std::is_base_of_v<UObject, T>
struct TObjectReference<T*> : std::true_type
{
    using Pointee = T;
    static UObject* Get(T* Value) { return Value; }
    static void Set(T*& Value, UObject* Object) { Value = Cast<T>(Object); }
};
template <class T>
struct TObjectReference<TWeakObjectPtr<T>> : std::true_type
{
    using Pointee = T;
    static UObject* Get(const TWeakObjectPtr<T>& Value) { return Value.Get(); }
    static void Set(TWeakObjectPtr<T>& Value, UObject* Object) { Value = Cast<T>(Object); }
};

// Matches exact types, with no conversions: int32 gives Int32 and std::vector<int32> gives Array,
// while a uint32 field stops the build. The last assert depends on T, so it fires only when a type
// really reaches it. A new kind needs a branch here and must also be handled by ImportValue,
// ExportValue and IdenticalValues.
template <class T>
constexpr EPropertyKind KindOf()
{
    if constexpr (std::is_same_v<T, bool>) return EPropertyKind::Bool;
    else if constexpr (std::is_same_v<T, int32>) return EPropertyKind::Int32;
    else if constexpr (std::is_same_v<T, uint8>) return EPropertyKind::UInt8;
    else if constexpr (std::is_same_v<T, float>) return EPropertyKind::Float;
    else if constexpr (std::is_same_v<T, double>) return EPropertyKind::Double;
    else if constexpr (CReflectedEnum<T>) return EPropertyKind::Enum;
    else if constexpr (std::is_same_v<T, std::string>) return EPropertyKind::String;
    else if constexpr (std::is_same_v<T, FName>) return EPropertyKind::Name;
    else if constexpr (std::is_same_v<T, FVector>) return EPropertyKind::Vector;
    else if constexpr (std::is_same_v<T, FRotator>) return EPropertyKind::Rotator;
    else if constexpr (std::is_same_v<T, FLinearColor>) return EPropertyKind::LinearColor;
    else if constexpr (std::is_same_v<T, FColor>) return EPropertyKind::Color;
    else if constexpr (std::is_same_v<T, FSoftClassPath>) return EPropertyKind::SoftClassPath;
    else if constexpr (std::is_same_v<T, FSoftObjectPath>) return EPropertyKind::SoftObjectPath;
    else if constexpr (CReflectedStruct<T>) return EPropertyKind::Struct;
    else if constexpr (TIsVector<T>::value) return EPropertyKind::Array;
    else if constexpr (TObjectReference<T>::value) return EPropertyKind::Object;
    else static_assert(sizeof(T) == 0, "This field type cannot be reflected");
}

// Works on int64 so that one ordinary function serves all enum types; ImportValue narrows the
// result to the real type.
bool ImportEnum(const FEnumInfo& Enum, const FTextValue& Text, int64& Out, std::string& OutError);
// Object references read only "None" (or nothing): there is no object to name in text.
bool ImportNoneReference(const FTextValue& Text, std::string& OutError);

template <class T>
const FPropertyOps& OpsFor();

// The Import slot of FPropertyOps. Value must point to a live T, since the typed branches assign
// to it and do not construct it.
template <class T>
bool ImportValue(const FTextValue& Text, void* Value, std::string& OutError)
{
    T& Target = *static_cast<T*>(Value);
    if constexpr (CReflectedEnum<T>)
    {
        // Parsed into a local first, so a text that names no valid choice leaves the target as it
        // was.
        int64 Choice = 0;
        if (!ImportEnum(VNEnum::Info<T>(), Text, Choice, OutError))
        {
            return false;
        }
        Target = static_cast<T>(Choice);
        return true;
    }
    else if constexpr (CReflectedStruct<T>)
    {
        const FStructInfo& Info = T::StaticStruct();
        // ImportFields takes pointers so that it can serve any choice of fields. They point into
        // the structure's static table, which outlives the call, and Value itself is the
        // container.
        std::vector<const FProperty*> Fields;
        for (const FProperty& Field : Info.GetProperties())
        {
            Fields.push_back(&Field);
        }
        return ImportFields(Fields, Text, Value, Info.GetName(), OutError);
    }
    else if constexpr (TIsVector<T>::value)
    {
        // Only the element type is known here, not the FProperty that describes it, so OutError is
        // left untouched as well.
        return false; // arrays go through ImportArray with their inner property
    }
    else if constexpr (TObjectReference<T>::value)
    {
        if (!ImportNoneReference(Text, OutError))
        {
            return false;
        }
        // A default T is a null pointer or an empty weak pointer, so reading "None" clears
        // whatever was referenced before.
        Target = T();
        return true;
    }
    else if constexpr (std::is_same_v<T, FSoftClassPath>)
    {
        // Read through its FSoftObjectPath base, so both path types accept the same text.
        return VNValueText::Import(Text, static_cast<FSoftObjectPath&>(Target), OutError);
    }
    else
    {
        return VNValueText::Import(Text, Target, OutError);
    }
}

// The Export slot, branching on the same types as ImportValue; keep the two in step so that
// exported values can be read back.
template <class T>
std::string ExportValue(const void* Value)
{
    const T& Source = *static_cast<const T*>(Value);
    if constexpr (CReflectedEnum<T>)
    {
        return VNEnum::ToString(Source);
    }
    else if constexpr (CReflectedStruct<T>)
    {
        std::vector<const FProperty*> Fields;
        for (const FProperty& Field : T::StaticStruct().GetProperties())
        {
            Fields.push_back(&Field);
        }
        return ExportFields(Fields, Value);
    }
    else if constexpr (TIsVector<T>::value)
    {
        return std::string();
    }
    else if constexpr (TObjectReference<T>::value)
    {
        return UObject::GetNameSafe(TObjectReference<T>::Get(Source));
    }
    else if constexpr (std::is_same_v<T, FSoftClassPath>)
    {
        return VNValueText::Export(static_cast<const FSoftObjectPath&>(Source));
    }
    else
    {
        return VNValueText::Export(Source);
    }
}

// The Identical slot. Structures compare only the fields in their table, so a member left out of
// VN_IMPLEMENT_STRUCT never makes two values differ.
template <class T>
bool IdenticalValues(const void* A, const void* B)
{
    if constexpr (CReflectedStruct<T>)
    {
        for (const FProperty& Field : T::StaticStruct().GetProperties())
        {
            // Each field compares through its own ops, so nested structures and arrays recurse
            // from here.
            if (!Field.Identical(Field.ContainerPtrToValuePtr(A), Field.ContainerPtrToValuePtr(B)))
            {
                return false;
            }
        }
        return true;
    }
    else if constexpr (TIsVector<T>::value)
    {
        using Element = typename TIsVector<T>::Element;
        const T& X = *static_cast<const T*>(A);
        const T& Y = *static_cast<const T*>(B);
        // Checked first because the loop indexes both arrays by the size of X. Order counts: {1,
        // 2} and {2, 1} differ at index 0.
        if (X.size() != Y.size())
        {
            return false;
        }
        for (size_t I = 0; I < X.size(); ++I)
        {
            if (!IdenticalValues<Element>(&X[I], &Y[I]))
            {
                return false;
            }
        }
        return true;
    }
    else
    {
        // Plain ==, so a float holding NaN is never identical, even to itself, and 0.0 equals
        // -0.0.
        return *static_cast<const T*>(A) == *static_cast<const T*>(B);
    }
}

// One table per type, built on the first call and kept for the life of the program, so an
// FProperty can hold its bare address. Slots that do not fit the type stay null, and FProperty
// calls them without a test: check GetKind() before using the enum, array or object calls.
template <class T>
const FPropertyOps& OpsFor()
{
    static const FPropertyOps Ops = [] {
        FPropertyOps Made;
        Made.Import = &ImportValue<T>;
        Made.Export = &ExportValue<T>;
        Made.Identical = &IdenticalValues<T>;
        Made.Copy = [](void* Dest, const void* Src) { *static_cast<T*>(Dest) = *static_cast<const T*>(Src); };
        if constexpr (CReflectedEnum<T>)
        {
            Made.GetEnum = [](const void* Value) { return static_cast<int64>(*static_cast<const T*>(Value)); };
            // Narrows without a range check: for an enum stored in a uint8, 256 would land as 0.
            Made.SetEnum = [](void* Value, int64 NewValue) { *static_cast<T*>(Value) = static_cast<T>(NewValue); };
        }
        if constexpr (TObjectReference<T>::value)
        {
            Made.GetObject = [](const void* Value) { return TObjectReference<T>::Get(*static_cast<const T*>(Value)); };
            Made.SetObject = [](void* Value, UObject* Object) { TObjectReference<T>::Set(*static_cast<T*>(Value), Object); };
        }
        if constexpr (TIsVector<T>::value)
        {
            Made.ArrayNum = [](const void* Array) { return static_cast<const T*>(Array)->size(); };
            // Keeps the leading elements and value-initialises new ones. It may move the buffer,
            // so fetch element addresses again after a resize.
            Made.ArrayResize = [](void* Array, size_t Count) { static_cast<T*>(Array)->resize(Count); };
            // Index must be below ArrayNum; nothing checks it here.
            Made.ArrayElement = [](void* Array, size_t Index) -> void* { return &(*static_cast<T*>(Array))[Index]; };
        }
        return Made;
    }();
    return Ops;
}

// Fills in what the kind alone does not tell: which enum, structure, object class or element type.
// Plain types such as float add nothing.
template <class T>
void DescribeType(FProperty& Property)
{
    if constexpr (CReflectedEnum<T>)
    {
        Property.Enum = &VNEnum::Info<T>();
    }
    else if constexpr (CReflectedStruct<T>)
    {
        // Builds the nested structure's table now, so a structure must not contain itself, even
        // through an array: that would re-enter a table still being built.
        Property.Struct = &T::StaticStruct();
    }
    else if constexpr (TObjectReference<T>::value)
    {
        // Kept as a function and not called here, so a class can hold a reference to its own type
        // without calling back into a StaticClass that may still be initialising.
        Property.ObjectClass = []() -> UClass* { return TObjectReference<T>::Pointee::StaticClass(); };
    }
    else if constexpr (TIsVector<T>::value)
    {
        using Element = typename TIsVector<T>::Element;
        static_assert(!TIsVector<Element>::value, "Arrays of arrays cannot be reflected");
        // The element has no accessor, because its address depends on the index: reach it with
        // ArrayElement on the outer property, never with ContainerPtrToValuePtr.
        auto Inner = std::make_shared<FProperty>(Property.GetName(), KindOf<Element>(), nullptr, &OpsFor<Element>());
        DescribeType<Element>(*Inner);
        // Shared, so copies of the outer property, such as those made when the field list becomes
        // a vector, point to the same element description.
        Property.Inner = std::move(Inner);
    }
}

template <class T>
struct TMemberPointer;
// Takes a member pointer apart: for a TReplicated<float> member of class C, Owner is C, Value is
// float and Field is TReplicated<float>.
template <class C, class V>
struct TMemberPointer<V C::*>
{
    using Owner = C;
    // A TReplicated field is described by the value it holds.
    using Value = TReplicatedValue<V>;
    using Field = V;
};

template <auto Member>
auto& FieldOf(void* Container)
{
    using Owner = typename TMemberPointer<decltype(Member)>::Owner;
    // A void* must be cast back to the type it came from. Callers therefore pass a UObject*, not a
    // pointer to the derived class, whose address may differ; the second cast makes any
    // adjustment.
    if constexpr (std::is_base_of_v<UObject, Owner>)
    {
        // Object containers arrive as the UObject base.
        return static_cast<Owner*>(static_cast<UObject*>(Container))->*Member;
    }
    else
    {
        return static_cast<Owner*>(Container)->*Member;
    }
}

// Instantiated once per member, which makes it a plain function that fits FProperty::FAccess with
// no stored offset.
template <auto Member>
void* AccessMember(void* Container)
{
    auto& Field = FieldOf<Member>(Container);
    if constexpr (TIsReplicated<std::remove_cvref_t<decltype(Field)>>::value)
    {
        // Gives the address of the held T, not of the wrapper, because the ops were made for T.
        // Writing through it marks nothing by itself.
        return &Field.Unmarked();
    }
    else
    {
        return &Field;
    }
}

// Kind, ops and description all come from the held value type, so float and TReplicated<float>
// fields get the same Float property and differ only in their accessor.
template <auto Member>
FProperty MakeProperty(const char* Name)
{
    using Value = typename TMemberPointer<decltype(Member)>::Value;
    FProperty Property(Name, KindOf<Value>(), &AccessMember<Member>, &OpsFor<Value>());
    DescribeType<Value>(Property);
    return Property;
}

template <class T>
UObject* Factory()
{
    if constexpr (std::is_abstract_v<T>)
    {
        return nullptr;
    }
    else
    {
        return new T();
    }
}

// Null for an abstract class, so whoever creates objects through the class must test for it.
// Factory has its own check because new T() would not compile for such a class.
template <class T>
UObject* (*FactoryFor())()
{
    if constexpr (std::is_abstract_v<T>)
    {
        return nullptr;
    }
    else
    {
        return &Factory<T>;
    }
}
} // namespace VNReflection

// The extra level lets macro arguments expand before ## joins them.
#define VN_CONCAT_INNER(A, B) A##B
#define VN_CONCAT(A, B) VN_CONCAT_INNER(A, B)

// Works only where VNThisType is defined, as in the two macros below. The member's spelling
// becomes the property's name, so renaming a field also changes the name its text is matched by.
#define VN_FIELD(Member) VNReflection::MakeProperty<&VNThisType::Member>(#Member)

// The table is a local static, built on first use, so tables in different .cpp files can ask for
// each other whatever their start-up order. The builder sits inside a member function and can
// therefore list private fields. An empty list gives an empty table.
#define VN_IMPLEMENT_STRUCT(Type, ...)                                                                 \
    const FStructInfo& Type::StaticStruct()                                                            \
    {                                                                                                  \
        static const FStructInfo Info(#Type, [] {                                                      \
            using VNThisType = Type;                                                                   \
            static_assert(sizeof(VNThisType) > 0);                                                     \
            return std::vector<FProperty>{__VA_ARGS__};                                                \
        });                                                                                            \
        return Info;                                                                                   \
    }

// Naming Super::StaticClass() as an argument makes the parent class exist before this one. The
// registrar at the end hands over StaticClass during static initialisation. Type is pasted into
// the registrar's name, so it must be a plain name with no namespace in front.
#define VN_IMPLEMENT_CLASS(Type, ...)                                                                  \
    UClass* Type::StaticClass()                                                                        \
    {                                                                                                  \
        static UClass Class(#Type, Type::Super::StaticClass(), VNReflection::FactoryFor<Type>(), [] {  \
            using VNThisType = Type;                                                                   \
            static_assert(sizeof(VNThisType) > 0);                                                     \
            return std::vector<FProperty>{__VA_ARGS__};                                                \
        });                                                                                            \
        return &Class;                                                                                 \
    }                                                                                                  \
    static FClassRegistrar VN_CONCAT(GClassRegistrar_, Type)(&Type::StaticClass);
