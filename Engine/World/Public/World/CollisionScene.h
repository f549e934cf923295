// UCollisionScene: the collision world of one UWorld, as the world's
// subsystem. Registered primitives join it and leave it themselves (see
// UPrimitiveComponent); it answers line traces, shape sweeps and overlap tests
// through the few virtual queries below, which the physics module implements.
// The named queries (LineTraceSingleByChannel ...) are the callers' interface.
//
// Filtering: a channel query hits a primitive only where the primitive's
// response to the channel and the query's response to the primitive's object
// type both allow it; Block with Block blocks, anything else with Overlap
// touches. An object query hits the listed object types, always blocking.
// Primitives without query collision, of actors being destroyed, or in the
// query's ignore lists are never hit.
#pragma once
#include "World/CollisionQueryParams.h"
#include "World/CollisionShape.h"
#include "World/CollisionTypes.h"
#include "World/HitResult.h"
#include "World/Subsystems.h"

#include "Core/Quat.h"
#include "Core/Vector.h"

#include <vector>

class UPrimitiveComponent;

// One query: a shape (geometry Kind None for a line) from Start to End.
struct FCollisionQuery
{
    FVector Start = FVector(0.0, 0.0, 0.0);
    FVector End = FVector(0.0, 0.0, 0.0);
    FQuat Rotation = FQuat::Identity;
    FCollisionGeometry Shape;
    ECollisionChannel TraceChannel = ECollisionChannel::Visibility;
    // Set for an object query; the trace channel and responses are unused then.
    const FCollisionObjectQueryParams* ObjectParams = nullptr;
    const FCollisionQueryParams* Params = &FCollisionQueryParams::DefaultQueryParam;
    const FCollisionResponseParams* ResponseParams = &FCollisionResponseParams::DefaultResponseParam;
    bool bMulti = false;
    // For moves: a primitive the shape starts inside and moves out of does not block.
    bool bIgnoreExitingOverlaps = false;
};

class UCollisionScene : public UWorldSubsystem
{
    VN_CLASS(UCollisionScene, UWorldSubsystem)
public:
    // The world's collision scene; null when the world has none.
    static UCollisionScene* Get(const UWorld* World);

    // Primitives (called by UPrimitiveComponent when it registers, moves, changes shape, goes).
    virtual void AddPrimitive(UPrimitiveComponent* Primitive) = 0;
    virtual void RemovePrimitive(UPrimitiveComponent* Primitive) = 0;
    virtual void MarkPrimitiveDirty(UPrimitiveComponent* Primitive) = 0;
    // Its shape changed, not only its place: a scene may keep a shape across moves until then.
    virtual void MarkPrimitiveShapeDirty(UPrimitiveComponent* Primitive) { MarkPrimitiveDirty(Primitive); }
    // Loads ahead what the primitive's next move reads of the scene's record of it, in stages
    // from 0 (each stage reads only what the stage before asked for); see PrefetchForTick.
    static constexpr int32 EntryPrefetchStages = 3;
    virtual void PrefetchEntry(const UPrimitiveComponent& Primitive, int32 Stage) const
    {
        (void)Primitive;
        (void)Stage;
    }

    // Hits sorted by time: a single query keeps its first blocking hit only, a multi query the
    // touches before the first block and that block. True when something blocked.
    virtual bool Sweep(const FCollisionQuery& Query, std::vector<FHitResult>& OutHits) const = 0;
    // What the shape overlaps at Query.Start. With bStopAtFirstBlock the search ends at the
    // first blocking primitive (and touches are not listed). True when something blocks.
    virtual bool Overlap(const FCollisionQuery& Query, std::vector<FOverlapResult>* OutOverlaps, bool bStopAtFirstBlock) const = 0;
    // The push-out that frees the shape at Query.Start from the blocking primitives it is in;
    // false when there is nothing to push out of or no push-out frees it.
    virtual bool ComputePenetration(const FCollisionQuery& Query, FVector& OutAdjustment) const = 0;
    // The nearest place to Query.Start (searched outward, at most MaxDistance away) where the
    // shape blocks nothing; false when none was found.
    virtual bool FindFreeLocation(const FCollisionQuery& Query, double MaxDistance, FVector& OutLocation) const = 0;
    // Whether Only is the one primitive the query's filter blocks that may reach into the
    // upright column of Radius around Bottom, from Bottom.Z up to Top, so that a query inside
    // the column can hit nothing but Only. Upright boxes and rounds are measured exactly across;
    // anything tilted by its bounding box.
    virtual bool OnlyBlockerInColumn(const FCollisionQuery& Query, const FVector& Bottom, double Radius, double Top,
                                     const UPrimitiveComponent* Only) const = 0;

    bool LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
                                  const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
                                  const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool LineTraceTestByChannel(const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
                                const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
                                const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool LineTraceMultiByChannel(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
                                 const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
                                 const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool LineTraceSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End,
                                     const FCollisionObjectQueryParams& ObjectQueryParams,
                                     const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
    bool LineTraceMultiByObjectType(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End,
                                    const FCollisionObjectQueryParams& ObjectQueryParams,
                                    const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;

    bool SweepSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rot,
                              ECollisionChannel TraceChannel, const FCollisionShape& Shape,
                              const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
                              const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool SweepTestByChannel(const FVector& Start, const FVector& End, const FQuat& Rot, ECollisionChannel TraceChannel,
                            const FCollisionShape& Shape, const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
                            const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool SweepMultiByChannel(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End, const FQuat& Rot,
                             ECollisionChannel TraceChannel, const FCollisionShape& Shape,
                             const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
                             const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool SweepSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rot,
                                 const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionShape& Shape,
                                 const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;

    bool OnlyBlockerInColumnByChannel(const FVector& Bottom, double Radius, double Top, const UPrimitiveComponent* Only,
                                      ECollisionChannel TraceChannel,
                                      const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
                                      const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;

    bool OverlapBlockingTestByChannel(const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& Shape,
                                      const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
                                      const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool OverlapAnyTestByChannel(const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& Shape,
                                 const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
                                 const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool OverlapMultiByChannel(std::vector<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot,
                               ECollisionChannel TraceChannel, const FCollisionShape& Shape,
                               const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
                               const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool OverlapMultiByObjectType(std::vector<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot,
                                  const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionShape& Shape,
                                  const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;

    // A single query's blocking hit; OutHit spans Start .. End without a block when nothing blocks.
    bool SweepOne(FHitResult& OutHit, const FCollisionQuery& Query) const;

protected:
    // For a scene that goes before its primitives: they stop calling it.
    static void ForgetScene(UPrimitiveComponent* Primitive);
    // The scene's record of a primitive it holds (null before AddPrimitive and after RemovePrimitive).
    static void SetSceneEntry(UPrimitiveComponent* Primitive, void* Entry);
    static void* GetSceneEntry(const UPrimitiveComponent* Primitive);

private:
    // Scratch space for the single queries (one game thread, no query runs inside another).
    mutable std::vector<FHitResult> SingleHits;
};
