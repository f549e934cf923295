// TReplicated<T>: a replicated field that tells its object when it changes,
// so the server reads again only the fields set since it last looked.
// It reads like the plain value (conversion, Get(), ->, a container's
// begin/end/size/empty/[]); every way to change
// it marks it: assignment (only when the value differs, for values that can
// be compared, so a value set again every frame costs nothing to send), the
// compound operators, and Edit() for a change in place (take the reference for that one change; a reference kept past it
// changes the value unmarked). The server ties a field to its object the
// first time it reads the object (BindChanges); before that, and on
// clients, a change marks nothing. The value belongs to the field; the
// marks to the object (UObject::TakeReplicatedChanges). A weak pointer field
// reads as the weak pointer does: Get() gives the object, *, -> and a test
// for null follow it.
#pragma once
#include "Object/Object.h"

#include <concepts>
#include <type_traits>
#include <utility>

template <class T>
class TWeakObjectPtr;

template <class T>
struct TIsWeakObjectPtr : std::false_type
{
};
template <class T>
struct TIsWeakObjectPtr<TWeakObjectPtr<T>> : std::true_type
{
};

template <class T>
class TReplicated
{
public:
    using FValue = T;

    TReplicated() = default;
    TReplicated(const T& InValue) : Value(InValue) {}
    TReplicated(T&& InValue) : Value(std::move(InValue)) {}
    // A copy takes the value only: the marks stay tied to the object the field lives in.
    TReplicated(const TReplicated& Other) : Value(Other.Value) {}
    TReplicated& operator=(const TReplicated& Other) { return *this = Other.Value; }
    TReplicated& operator=(const T& NewValue)
    {
        if (!Same(NewValue))
        {
            Value = NewValue;
            Mark();
        }
        return *this;
    }
    TReplicated& operator=(T&& NewValue)
    {
        if (!Same(NewValue))
        {
            Value = std::move(NewValue);
            Mark();
        }
        return *this;
    }

    // The value; for a weak pointer, the object it names (null once gone), as its own Get().
    decltype(auto) Get() const
    {
        if constexpr (TIsWeakObjectPtr<T>::value)
        {
            return Value.Get();
        }
        else
        {
            return (Value);
        }
    }
    operator const T&() const { return Value; }
    // A weak pointer's object: whether it is there, and the object itself.
    explicit operator bool() const
        requires TIsWeakObjectPtr<T>::value
    {
        return Value.IsValid();
    }
    decltype(auto) operator*() const
        requires TIsWeakObjectPtr<T>::value || std::is_pointer_v<T>
    {
        return *Value;
    }
    bool IsValid() const
        requires TIsWeakObjectPtr<T>::value
    {
        return Value.IsValid();
    }
    // A pointer's (or a smart pointer's) pointee; a struct's members.
    decltype(auto) operator->() const
    {
        if constexpr (std::is_pointer_v<T> || requires(const T& X) { X.operator->(); })
        {
            return (Value);
        }
        else
        {
            return &Value;
        }
    }
    // A container's reads, so a field can be walked and searched as the container itself.
    auto begin() const
        requires requires(const T& X) { X.begin(); }
    {
        return Value.begin();
    }
    auto end() const
        requires requires(const T& X) { X.end(); }
    {
        return Value.end();
    }
    auto size() const
        requires requires(const T& X) { X.size(); }
    {
        return Value.size();
    }
    bool empty() const
        requires requires(const T& X) { X.empty(); }
    {
        return Value.empty();
    }
    decltype(auto) operator[](size_t Index) const
        requires requires(const T& X) { X[Index]; }
    {
        return Value[Index];
    }

    // For one change in place (a struct's member, an array's element).
    T& Edit()
    {
        Mark();
        return Value;
    }

    template <class U>
    TReplicated& operator+=(const U& Amount)
        requires requires(T& X, const U& Y) { X += Y; }
    {
        Value += Amount;
        Mark();
        return *this;
    }
    template <class U>
    TReplicated& operator-=(const U& Amount)
        requires requires(T& X, const U& Y) { X -= Y; }
    {
        Value -= Amount;
        Mark();
        return *this;
    }
    TReplicated& operator++()
        requires std::integral<T>
    {
        ++Value;
        Mark();
        return *this;
    }

    friend bool operator==(const TReplicated& A, const T& B) { return A.Value == B; }
    friend bool operator==(const T& A, const TReplicated& B) { return A == B.Value; }
    friend bool operator==(const TReplicated& A, const TReplicated& B) { return A.Value == B.Value; }

    // The server's tie to the object this field lives in and the field's bit in its marks.
    void BindChanges(UObject& InOwner, uint64 InBit)
    {
        Owner = &InOwner;
        Bit = InBit;
    }
    // The value for the field tables, whose writers mark the object themselves.
    T& Unmarked() { return Value; }

private:
    bool Same(const T& NewValue) const
    {
        if constexpr (std::equality_comparable<T>)
        {
            return Value == NewValue;
        }
        else
        {
            return false;
        }
    }
    void Mark()
    {
        if (Owner)
        {
            Owner->MarkReplicatedChanged(Bit);
        }
    }

    T Value{};
    UObject* Owner = nullptr;
    uint64 Bit = 0;
};

template <class T>
struct TIsReplicated : std::false_type
{
    using Type = T;
};
template <class T>
struct TIsReplicated<TReplicated<T>> : std::true_type
{
    using Type = T;
};
// The value type of a field, TReplicated or plain.
template <class T>
using TReplicatedValue = typename TIsReplicated<T>::Type;
