// TMulticastDelegate: the engine's one event type. Any number of listeners,
// called in the order they were added, synchronously from Broadcast. Adding
// gives a handle to remove the listener with. A listener bound to an object
// through AddUObject is skipped once that object is gone, and may be removed by
// object. During a broadcast a listener added waits for the next broadcast,
// and one removed is not called again, not even later in this one (so its
// captures may die with it); a listener may even free the delegate itself.
// The delegate owns its listeners; game thread only.
#pragma once
#include "Object/WeakObjectPtr.h"

#include "Core/Check.h"
#include "Core/CoreTypes.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

struct FDelegateHandle
{
    uint64 Id = 0;
    bool IsValid() const { return Id != 0; }
    void Reset() { Id = 0; }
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
        // Bound to nothing it could never run: a caller's mistake, not a quiet no-op.
        VN_CHECK(Object != nullptr);
        TWeakObjectPtr<T> Weak(Object);
        return AddEntry(Object, [Weak, Method](ArgTypes... Args) {
            if (T* Live = Weak.Get())
            {
                (Live->*Method)(Args...);
            }
        });
    }

    // True when the handle named a listener still bound.
    bool Remove(FDelegateHandle Handle)
    {
        return RemoveIf([Handle](const FEntry& Entry) { return Entry.Handle == Handle; });
    }

    void RemoveAll(const UObject* Object)
    {
        RemoveIf([Object](const FEntry& Entry) { return Object && Entry.Object == Object; });
    }

    void Clear()
    {
        RemoveIf([](const FEntry&) { return true; });
    }

    bool IsBound() const { return !Entries.empty(); }
    int32 Num() const { return static_cast<int32>(Entries.size()); }

    void Broadcast(ArgTypes... Args) const
    {
        if (Entries.empty())
        {
            return;
        }
        // The copy holds each listener alive while it runs, even if it removes itself or frees us.
        const std::vector<std::shared_ptr<FEntry>> Snapshot = Entries;
        for (const std::shared_ptr<FEntry>& Entry : Snapshot)
        {
            if (!Entry->bRemoved)
            {
                Entry->Function(Args...);
            }
        }
    }

private:
    struct FEntry
    {
        FDelegateHandle Handle;
        const UObject* Object = nullptr;
        FFunction Function;
        bool bRemoved = false;
    };

    FDelegateHandle AddEntry(const UObject* Object, FFunction Function)
    {
        auto Entry = std::make_shared<FEntry>();
        Entry->Handle.Id = ++NextId;
        Entry->Object = Object;
        Entry->Function = std::move(Function);
        Entries.push_back(Entry);
        return Entry->Handle;
    }

    // Marks before erasing: a broadcast under way still holds the entry and must skip it.
    template <class FPredicate>
    bool RemoveIf(FPredicate Matches)
    {
        const size_t Before = Entries.size();
        std::erase_if(Entries, [&Matches](const std::shared_ptr<FEntry>& Entry) {
            const bool bMatch = Matches(*Entry);
            Entry->bRemoved = Entry->bRemoved || bMatch;
            return bMatch;
        });
        return Entries.size() != Before;
    }

    std::vector<std::shared_ptr<FEntry>> Entries;
    uint64 NextId = 0;
};
