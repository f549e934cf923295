// TWeakObjectPtr: refers to an object without owning it. Get() gives null once
// the object is destroyed or marked as garbage, even if its memory is reused.
#pragma once
#include "Object/Object.h"

namespace VNObjectArray
{
// The live object at Index with this serial number, or null.
UObject* Resolve(int32 Index, uint32 Serial);
} // namespace VNObjectArray

template <class T>
class TWeakObjectPtr
{
public:
    TWeakObjectPtr() = default;
    TWeakObjectPtr(std::nullptr_t) {}
    TWeakObjectPtr(const T* Object)
    {
        if (Object)
        {
            Index = Object->GetUniqueID();
            Serial = Object->GetSerialNumber();
        }
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    TWeakObjectPtr(const TWeakObjectPtr<U>& Other) : TWeakObjectPtr(Other.Get())
    {
    }

    T* Get() const
    {
        UObject* Object = VNObjectArray::Resolve(Index, Serial);
        return Object && !Object->IsGarbage() ? static_cast<T*>(Object) : nullptr;
    }
    bool IsValid() const { return Get() != nullptr; }
    // True once set to an object that has since gone (false for a pointer never set).
    bool IsStale() const { return Index >= 0 && !IsValid(); }
    void Reset() { *this = TWeakObjectPtr(); }

    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return IsValid(); }
    bool operator==(const TWeakObjectPtr& Other) const { return Index == Other.Index && Serial == Other.Serial; }
    bool operator==(const T* Object) const { return Get() == Object; }

private:
    int32 Index = -1;
    uint32 Serial = 0;
};
