// What the net layer knows of a class: its replicated properties (from the
// class's replication table, base classes first) and its remote calls (sorted
// by name, so both ends number them alike). Built once per class on first use
// from what the tables registered at static initialisation; never changes.
// See Net/NetReplication.h for how classes declare both.
#pragma once
#include "Net/NetTypes.h"
#include "Net/NetValueCodec.h"

#include "Object/Reflection.h"

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

class UClass;
class UObject;

// One value of a property or call argument: its field description and how it travels.
struct FNetValueDesc
{
    FProperty Property;
    FNetValueOptions Options;
};

// One replicated property of a class.
struct FRepProperty
{
    explicit FRepProperty(FNetValueDesc InValue) : Value(std::move(InValue)) {}

    FNetValueDesc Value;
    ERepCondition Condition = ERepCondition::None;
    ERepNotify NotifyPolicy = ERepNotify::OnChanged;
    // The rep-notify handler (OldValue is the value before the update); empty for none.
    std::function<void(UObject* Object, const void* OldValue)> Notify;
    // A copy of a value of the property's type, to keep the old value for the handler.
    void* (*CloneValue)(const void* Value) = nullptr;
    void (*FreeValue)(void* Value) = nullptr;
    bool bHasObjectReferences = false;
    // Part of the actor's movement (its velocity): it goes with the movement, at the rate a
    // connection gets the actor's moves, where any other change goes at once.
    bool bMovement = false;
    // Ties a TReplicated field of Object to Object's change marks under Bit; null for a plain field,
    // which the server reads again at every look.
    void (*BindChanges)(UObject& Object, uint64 Bit) = nullptr;

    const std::string& GetName() const { return Value.Property.GetName(); }
};

// One remote call: its name, kind, reliability and typed arguments.
struct FNetFunction
{
    std::string Name;
    ENetCallKind Kind = ENetCallKind::Server;
    ENetReliability Reliability = ENetReliability::Reliable;
    UClass* (*OwnerClass)() = nullptr;
    // Arguments, as slots of a tuple made by NewArguments.
    std::vector<FNetValueDesc> Parameters;
    void* (*NewArguments)() = nullptr;
    void (*DeleteArguments)(void* Arguments) = nullptr;
    // Runs the _Implementation on Object with the arguments.
    void (*Invoke)(UObject* Object, void* Arguments) = nullptr;
};

class FNetClassInfo
{
public:
    // The info of Class (built on first use; a class without tables has none of either).
    static const FNetClassInfo& Get(const UClass* Class);

    const std::vector<const FRepProperty*>& GetProperties() const { return Properties; }
    const std::vector<const FNetFunction*>& GetFunctions() const { return Functions; }
    // Index in GetFunctions(); -1 when the class has no such call.
    int32 FindFunction(const FNetFunction* Function) const;
    bool HasReplicationData() const { return !Properties.empty() || !Functions.empty(); }

    // Property Index's bit in an object's change marks (UObject::MarkReplicatedChanged).
    static uint64 ChangeBitOf(size_t Index) { return uint64(1) << std::min<size_t>(Index, 63); }
    // The properties read again at every look whatever the marks say: plain fields.
    uint64 GetUnmarkedProperties() const { return UnmarkedProperties; }
    // The properties holding object references: what they name changes with the objects they point
    // at, not only with the field, so they are read again whenever those objects may have changed.
    uint64 GetReferenceProperties() const { return ReferenceProperties; }
    // The properties that travel with the actor's movement (FRepProperty::bMovement).
    uint64 GetMovementProperties() const { return MovementProperties; }

private:
    std::vector<const FRepProperty*> Properties;
    uint64 UnmarkedProperties = 0;
    uint64 ReferenceProperties = 0;
    uint64 MovementProperties = 0;
    std::vector<const FNetFunction*> Functions;
};

// Registered by VN_REPLICATION at static initialisation.
struct FNetClassRegistrar
{
    FNetClassRegistrar(UClass* (*StaticClassFn)(), std::vector<FRepProperty> (*Describe)());
};

// Registered by the call macros at static initialisation.
struct FNetFunctionRegistrar
{
    explicit FNetFunctionRegistrar(const FNetFunction& (*Getter)());
};

// Friend of every object class (VN_CLASS), so a replication table may name private members.
struct FNetClassAccess
{
    template <class T>
    static std::vector<FRepProperty> Describe();
};

namespace VNNet
{
template <class T>
FNetValueDesc MakeValueDesc(const char* Name, FProperty::FAccess Access)
{
    if constexpr (std::is_same_v<T, FVector_NetQuantize>)
    {
        FNetValueDesc Desc{FProperty(Name, EPropertyKind::Vector, Access, &VNReflection::OpsFor<FVector>()), {}};
        Desc.Options.bQuantize = true;
        return Desc;
    }
    else
    {
        FNetValueDesc Desc{FProperty(Name, VNReflection::KindOf<T>(), Access, &VNReflection::OpsFor<T>()), {}};
        VNReflection::DescribeType<T>(Desc.Property);
        return Desc;
    }
}

// Built by VN_REP; turns into an FRepProperty in the table.
template <class TValue>
class TRepBuilder
{
public:
    explicit TRepBuilder(FNetValueDesc Value) : Made(std::move(Value))
    {
        Made.CloneValue = [](const void* Source) -> void* { return new TValue(*static_cast<const TValue*>(Source)); };
        Made.FreeValue = [](void* Copy) { delete static_cast<TValue*>(Copy); };
        Made.bHasObjectReferences = VNNetCodec::HasObjectReferences(Made.Value.Property);
    }

    TRepBuilder& Condition(ERepCondition InCondition)
    {
        Made.Condition = InCondition;
        return *this;
    }
    // A handler without the old value.
    template <class C>
    TRepBuilder& Notify(void (C::*Handler)(), ERepNotify Policy = ERepNotify::OnChanged)
    {
        Made.NotifyPolicy = Policy;
        Made.Notify = [Handler](UObject* Object, const void*) { (static_cast<C*>(Object)->*Handler)(); };
        return *this;
    }
    // A handler given the value before the update.
    template <class C>
    TRepBuilder& Notify(void (C::*Handler)(const TValue&), ERepNotify Policy = ERepNotify::OnChanged)
    {
        Made.NotifyPolicy = Policy;
        Made.Notify = [Handler](UObject* Object, const void* Old) {
            (static_cast<C*>(Object)->*Handler)(*static_cast<const TValue*>(Old));
        };
        return *this;
    }
    template <class C>
    TRepBuilder& Notify(void (C::*Handler)(TValue), ERepNotify Policy = ERepNotify::OnChanged)
    {
        Made.NotifyPolicy = Policy;
        Made.Notify = [Handler](UObject* Object, const void* Old) {
            (static_cast<C*>(Object)->*Handler)(*static_cast<const TValue*>(Old));
        };
        return *this;
    }
    // Vectors (and arrays of them) in whole centimetres.
    TRepBuilder& Quantize()
    {
        Made.Value.Options.bQuantize = true;
        return *this;
    }
    // Travels with the actor's movement (see FRepProperty::bMovement).
    TRepBuilder& Movement()
    {
        Made.bMovement = true;
        return *this;
    }
    // Wire limits of a string or an array property (the defaults are generous).
    TRepBuilder& MaxLength(uint32 MaxStringBytes, uint32 MaxArrayNum = VNNetLimits::DefaultMaxArrayNum)
    {
        Made.Value.Options.MaxStringBytes = MaxStringBytes;
        Made.Value.Options.MaxArrayNum = MaxArrayNum;
        return *this;
    }

    TRepBuilder& BindChanges(void (*Bind)(UObject& Object, uint64 Bit))
    {
        Made.BindChanges = Bind;
        return *this;
    }

    operator FRepProperty() const { return Made; }

private:
    FRepProperty Made;
};

template <auto Member>
auto MakeRep(const char* Name)
{
    using FMember = VNReflection::TMemberPointer<decltype(Member)>;
    using FValue = typename FMember::Value;
    TRepBuilder<FValue> Builder(MakeValueDesc<FValue>(Name, &VNReflection::AccessMember<Member>));
    if constexpr (TIsReplicated<typename FMember::Field>::value)
    {
        Builder.BindChanges([](UObject& Object, uint64 Bit) { VNReflection::FieldOf<Member>(&Object).BindChanges(Object, Bit); });
    }
    return Builder;
}

template <class F>
struct TNetFunctionTraits;
template <class C, class... TParams>
struct TNetFunctionTraits<void (C::*)(TParams...)>
{
    using FOwner = C;
    using FArguments = std::tuple<std::remove_cvref_t<TParams>...>;
};

template <class TTuple, size_t Index>
void* TupleSlot(void* Tuple)
{
    return &std::get<Index>(*static_cast<TTuple*>(Tuple));
}

template <class TTuple, size_t... Indices>
std::vector<FNetValueDesc> MakeParameters(std::index_sequence<Indices...>)
{
    static const char* const Names[] = {"Arg0", "Arg1", "Arg2", "Arg3", "Arg4", "Arg5", "Arg6", "Arg7",
                                        "Arg8", "Arg9", "Arg10", "Arg11", "Arg12", "Arg13", "Arg14", "Arg15"};
    static_assert(sizeof...(Indices) <= std::size(Names), "A remote call takes at most 16 arguments");
    return std::vector<FNetValueDesc>{
        MakeValueDesc<std::tuple_element_t<Indices, TTuple>>(Names[Indices], &TupleSlot<TTuple, Indices>)...};
}

template <auto Implementation>
FNetFunction MakeFunction(const char* Name, UClass* (*OwnerClass)(), ENetCallKind Kind, ENetReliability Reliability)
{
    using FTraits = TNetFunctionTraits<decltype(Implementation)>;
    using FArguments = typename FTraits::FArguments;
    FNetFunction Function;
    Function.Name = Name;
    Function.Kind = Kind;
    Function.Reliability = Reliability;
    Function.OwnerClass = OwnerClass;
    Function.Parameters = MakeParameters<FArguments>(std::make_index_sequence<std::tuple_size_v<FArguments>>());
    Function.NewArguments = []() -> void* { return new FArguments(); };
    Function.DeleteArguments = [](void* Arguments) { delete static_cast<FArguments*>(Arguments); };
    Function.Invoke = [](UObject* Object, void* Arguments) {
        auto* Self = static_cast<typename FTraits::FOwner*>(Object);
        auto Run = [Self](auto&... Values) { (Self->*Implementation)(Values...); };
        std::apply(Run, *static_cast<FArguments*>(Arguments));
    };
    return Function;
}
} // namespace VNNet
