// Query parameters: what a trace, sweep or overlap leaves out (actors and
// components, blocks or touches), its tag for debugging and statistics, which
// object types an object query looks for, and the responses a channel query
// gives to each object type. Pointers in the ignore lists are compared only.
#pragma once
#include "World/CollisionTypes.h"

#include "Core/Name.h"

#include <initializer_list>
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
    void ClearIgnoredActors() { IgnoredActors.clear(); }
    void ClearIgnoredComponents() { IgnoredComponents.clear(); }
    const std::vector<const AActor*>& GetIgnoredActors() const { return IgnoredActors; }
    const std::vector<const UPrimitiveComponent*>& GetIgnoredComponents() const { return IgnoredComponents; }
    bool IsIgnored(const UPrimitiveComponent* Component, const AActor* Owner) const;

    static const FCollisionQueryParams DefaultQueryParam;

private:
    std::vector<const AActor*> IgnoredActors;
    std::vector<const UPrimitiveComponent*> IgnoredComponents;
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
