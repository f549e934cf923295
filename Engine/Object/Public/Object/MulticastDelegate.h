// TMulticastDelegate: a native event with any number of listeners, called in
// the order they were added, synchronously from Broadcast. A listener bound to
// an object through AddUObject is skipped once that object is gone, and may be
// removed by object. Listeners added or removed during a broadcast take effect
// from the next one. Game thread only.
#pragma once
#include "Object/WeakObjectPtr.h"

#include "Core/CoreTypes.h"

#include <algorithm>
#include <functional>
#include <vector>

struct FDelegateHandle
{
    uint64 Id = 0;
    bool IsValid() const { return Id != 0; }
    bool operator==(const FDelegateHandle& Other) const { return Id == Other.Id; }
};

template <class... ArgTypes>
class TMulticastDelegate
{
public:
    using FFunction = std::function<void(ArgTypes...)>;

    FDelegateHandle AddLambda(FFunction Function)
    {
        return AddEntry(nullptr, std::move(Function));
    }

    template <class T>
    FDelegateHandle AddUObject(T* Object, void (T::*Method)(ArgTypes...))
    {
        TWeakObjectPtr<T> Weak(Object);
        return AddEntry(Object, [Weak, Method](ArgTypes... Args) {
            if (T* Live = Weak.Get())
            {
                (Live->*Method)(Args...);
            }
        });
    }

    bool Remove(FDelegateHandle Handle)
    {
        const size_t Before = Entries.size();
        std::erase_if(Entries, [Handle](const FEntry& Entry) { return Entry.Handle == Handle; });
        return Entries.size() != Before;
    }

    void RemoveAll(const UObject* Object)
    {
        std::erase_if(Entries, [Object](const FEntry& Entry) { return Object && Entry.Object == Object; });
    }

    void Clear() { Entries.clear(); }
    bool IsBound() const { return !Entries.empty(); }

    void Broadcast(ArgTypes... Args) const
    {
        const std::vector<FEntry> Snapshot = Entries;
        for (const FEntry& Entry : Snapshot)
        {
            Entry.Function(Args...);
        }
    }

private:
    struct FEntry
    {
        FDelegateHandle Handle;
        const UObject* Object = nullptr;
        FFunction Function;
    };

    FDelegateHandle AddEntry(const UObject* Object, FFunction Function)
    {
        FEntry Entry;
        Entry.Handle.Id = ++NextId;
        Entry.Object = Object;
        Entry.Function = std::move(Function);
        Entries.push_back(std::move(Entry));
        return Entries.back().Handle;
    }

    std::vector<FEntry> Entries;
    uint64 NextId = 0;
};
