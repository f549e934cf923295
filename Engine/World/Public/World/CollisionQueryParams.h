// Query parameters: what a trace, sweep or overlap leaves out (actors and
// components, blocks or touches), its tag for debugging and statistics, which
// object types an object query looks for, and the responses a channel query
// gives to each object type. Pointers in the ignore lists are compared only.
#pragma once
#include "World/CollisionTypes.h"

#include "Core/Name.h"

#include <array>
#include <initializer_list>
#include <span>
#include <vector>

class AActor;
class UPrimitiveComponent;

struct FCollisionQueryParams
{
    FName TraceTag;
    // Accepted for callers; every primitive has only simple collision.
    bool bTraceComplex = false;
    // Sweeps report shapes that start inside a primitive (Time 0, with a push-out).
    bool bFindInitialOverlaps = true;
    bool bIgnoreBlocks = false;
    bool bIgnoreTouches = false;

    FCollisionQueryParams() = default;
    explicit FCollisionQueryParams(FName InTraceTag, bool bInTraceComplex = false, const AActor* InIgnoreActor = nullptr);

    void AddIgnoredActor(const AActor* Actor);
    void AddIgnoredActors(const std::vector<AActor*>& InActors);
    void AddIgnoredComponent(const UPrimitiveComponent* Component);
    void ClearIgnoredActors() { IgnoredActors.Clear(); }
    void ClearIgnoredComponents() { IgnoredComponents.Clear(); }
    std::span<const AActor* const> GetIgnoredActors() const { return IgnoredActors.View(); }
    std::span<const UPrimitiveComponent* const> GetIgnoredComponents() const { return IgnoredComponents.View(); }
    bool IsIgnored(const UPrimitiveComponent* Component, const AActor* Owner) const;

    static const FCollisionQueryParams DefaultQueryParam;

private:
    // A few entries kept in place (queries are made many times a frame), more on the heap.
    template <class T>
    class TIgnoreList
    {
    public:
        void Add(T Entry)
        {
            if (!Entry || Contains(Entry))
            {
                return;
            }
            if (Spilled.empty() && Count < Inline.size())
            {
                Inline[Count++] = Entry;
                return;
            }
            if (Spilled.empty())
            {
                Spilled.assign(Inline.begin(), Inline.begin() + Count);
            }
            Spilled.push_back(Entry);
        }
        bool Contains(T Entry) const
        {
            for (T Each : View())
            {
                if (Each == Entry)
                {
                    return true;
                }
            }
            return false;
        }
        void Clear()
        {
            Count = 0;
            Spilled.clear();
        }
        std::span<const T> View() const
        {
            return Spilled.empty() ? std::span<const T>(Inline.data(), Count) : std::span<const T>(Spilled.data(), Spilled.size());
        }

    private:
        std::array<T, 4> Inline{};
        size_t Count = 0;
        std::vector<T> Spilled;
    };

    TIgnoreList<const AActor*> IgnoredActors;
    TIgnoreList<const UPrimitiveComponent*> IgnoredComponents;
};

// The query's own response to each object type (all Block by default).
struct FCollisionResponseParams
{
    FCollisionResponseContainer CollisionResponse;

    FCollisionResponseParams() = default;
    explicit FCollisionResponseParams(const FCollisionResponseContainer& InResponses) : CollisionResponse(InResponses) {}

    static const FCollisionResponseParams DefaultResponseParam;
};

// Object types an object query hits; every hit of such a query blocks.
struct FCollisionObjectQueryParams
{
    enum EInitType
    {
        AllObjects,
        AllStaticObjects,
        AllDynamicObjects,
    };

    uint32 ObjectTypesToQuery = 0;

    FCollisionObjectQueryParams() = default;
    explicit FCollisionObjectQueryParams(ECollisionChannel Channel) { AddObjectTypesToQuery(Channel); }
    FCollisionObjectQueryParams(std::initializer_list<ECollisionChannel> Channels);
    explicit FCollisionObjectQueryParams(EInitType Init);

    void AddObjectTypesToQuery(ECollisionChannel Channel) { ObjectTypesToQuery |= Bit(Channel); }
    void RemoveObjectTypesToQuery(ECollisionChannel Channel) { ObjectTypesToQuery &= ~Bit(Channel); }
    bool HasObjectType(ECollisionChannel Channel) const { return (ObjectTypesToQuery & Bit(Channel)) != 0; }
    bool IsValid() const { return ObjectTypesToQuery != 0; }

    static uint32 Bit(ECollisionChannel Channel) { return 1u << static_cast<uint32>(Channel); }
};
