// FNetReferenceHolders: on the server, the replicated actors that can hold
// references to other objects, kept in one flat list with, for each, the
// components whose replicated fields can hold them. A destroy nulls the
// references to what goes; it looks only into holders whose fields may point
// at an object of a destroyed class (a controller field never holds a missile),
// and reads the rest without writing, so untouched holders keep their change
// marks. Owned by the server replicator; game thread only.
#pragma once
#include "Core/CoreTypes.h"
#include "Net/NetTypes.h"

#include "Object/WeakObjectPtr.h"

#include <span>
#include <unordered_map>
#include <vector>

class AActor;
class UActorComponent;
class UClass;
class UObject;
struct FRepProperty;

class FNetReferenceHolders
{
public:
    // What the replicated fields of one class can hold: those fields, and the classes they may point at.
    struct FReach
    {
        std::vector<const FRepProperty*> Properties;
        std::vector<const UClass*> Pointees;
        // A field whose pointee class is unknown: it may hold anything.
        bool bAnyPointee = false;
    };
    static const FReach& ReachOf(const UClass* Class);

    // Whether Actor or one of its replicated components has a field that can hold a reference.
    static bool CanHoldReferences(const AActor& Actor);
    // Lists Actor under Id (once; a second call for the same Id does nothing).
    void List(FNetId Id, AActor& Actor);
    void Forget(FNetId Id);
    size_t Num() const { return Holders.size(); }

    // Nulls every replicated reference to Targets in the listed holders and in Unlisted (actors
    // not listed yet), never in Gone's own fields. Holders whose actor is gone leave the list.
    void ClearReferencesTo(std::span<const UObject* const> Targets, const AActor* Gone, std::span<AActor* const> Unlisted);

private:
    struct FHolder
    {
        FNetId Id = 0;
        TWeakObjectPtr<AActor> Actor;
        const FReach* ActorReach = nullptr;
        // The actor's components when Components was made: any add or removal since changes one of them.
        uint32 ComponentsAdded = 0;
        size_t ComponentCount = 0;
        // Its components whose class has a field that can hold a reference.
        std::vector<std::pair<UActorComponent*, const FReach*>> Components;
    };
    static void ReadComponents(FHolder& Holder, const AActor& Actor);
    void RemoveAt(size_t Index);

    std::vector<FHolder> Holders;
    std::unordered_map<FNetId, size_t> IndexOf;
};
