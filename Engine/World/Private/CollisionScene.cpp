/*
 * Turns the various trace, sweep and overlap calls into a single FCollisionQuery and hands it to
 * Sweep, Overlap or OnlyBlockerInColumn. A query selects either by channel and responses or by
 * object types, and a line trace is a sweep with a default shape and no rotation. Single-hit calls
 * go through SweepOne and its shared buffer, while multi-hit calls fill the caller's vector.
 * Queries point at the caller's parameters instead of copying them, so each is built and used up
 * within one call.
 */
#include "World/CollisionScene.h"

#include "World/PrimitiveComponent.h"
#include "World/World.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(UCollisionScene)

namespace
{
FCollisionQuery MakeQuery(const FVector& Start, const FVector& End, const FQuat& Rot, const FCollisionShape& Shape,
                          const FCollisionQueryParams& Params)
{
    FCollisionQuery Query;
    Query.Start = Start;
    Query.End = End;
    Query.Rotation = Rot;
    Query.Shape = Shape.ToGeometry();
    // Only the address is kept: the query must not outlive the Params it was built from.
    Query.Params = &Params;
    return Query;
}

FCollisionQuery ChannelQuery(const FVector& Start, const FVector& End, const FQuat& Rot, const FCollisionShape& Shape,
                             ECollisionChannel Channel, const FCollisionQueryParams& Params, const FCollisionResponseParams& Response)
{
    FCollisionQuery Query = MakeQuery(Start, End, Rot, Shape, Params);
    Query.TraceChannel = Channel;
    // Kept by address like Params. ObjectParams is left at its default, which is what sets this
    // apart from an object query.
    Query.ResponseParams = &Response;
    return Query;
}

FCollisionQuery ObjectQuery(const FVector& Start, const FVector& End, const FQuat& Rot, const FCollisionShape& Shape,
                            const FCollisionObjectQueryParams& Objects, const FCollisionQueryParams& Params)
{
    FCollisionQuery Query = MakeQuery(Start, End, Rot, Shape, Params);
    // The object types do the selecting here, so TraceChannel and ResponseParams keep their
    // defaults.
    Query.ObjectParams = &Objects;
    return Query;
}

// A default shape stands for a bare line. The line traces share this one instead of building their
// own.
const FCollisionShape LineShape;
} // namespace

UCollisionScene* UCollisionScene::Get(const UWorld* World)
{
    // A null world gives null, so a caller can pass on whatever GetWorld returned and check only
    // the result.
    return World ? World->GetSubsystem<UCollisionScene>() : nullptr;
}

void UCollisionScene::ForgetScene(UPrimitiveComponent* Primitive)
{
    // Both fields go together: an entry means something only along with the scene it belongs to.
    Primitive->CollisionScene = nullptr;
    Primitive->CollisionSceneEntry = nullptr;
}

void UCollisionScene::SetSceneEntry(UPrimitiveComponent* Primitive, void* Entry)
{
    // The entry is an untyped pointer that is only stored and handed back here; whoever reads it
    // must know the type that was put in.
    Primitive->CollisionSceneEntry = Entry;
}

void* UCollisionScene::GetSceneEntry(const UPrimitiveComponent* Primitive)
{
    return Primitive->CollisionSceneEntry;
}

// Runs a sweep and keeps only its first hit. SingleHits belongs to the scene and is reused, so its
// memory serves one call after another; in return, two single-hit calls on the same scene must not
// run at the same time.
bool UCollisionScene::SweepOne(FHitResult& OutHit, const FCollisionQuery& Query) const
{
    const bool bBlocked = Sweep(Query, SingleHits);
    // Without a hit the result is built afresh from Start and End, so nothing the caller had in
    // OutHit survives.
    OutHit = SingleHits.empty() ? FHitResult(Query.Start, Query.End) : SingleHits.front();
    return bBlocked;
}

bool UCollisionScene::LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
                                               const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParam) const
{
    // A line has no orientation, hence the identity rotation.
    return SweepOne(OutHit, ChannelQuery(Start, End, FQuat::Identity, LineShape, TraceChannel, Params, ResponseParam));
}

bool UCollisionScene::LineTraceTestByChannel(const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
                                             const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParam) const
{
    FHitResult Ignored;
    // Does the full work of a single trace and drops the hit, so it costs no less than asking for
    // the hit.
    return LineTraceSingleByChannel(Ignored, Start, End, TraceChannel, Params, ResponseParam);
}

bool UCollisionScene::LineTraceMultiByChannel(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End,
                                              ECollisionChannel TraceChannel, const FCollisionQueryParams& Params,
                                              const FCollisionResponseParams& ResponseParam) const
{
    FCollisionQuery Query = ChannelQuery(Start, End, FQuat::Identity, LineShape, TraceChannel, Params, ResponseParam);
    // The query builders leave bMulti alone, so each multi-hit call has to set it itself.
    Query.bMulti = true;
    // Hits from an earlier call in the same vector would otherwise mix with the new ones.
    OutHits.clear();
    return Sweep(Query, OutHits);
}

bool UCollisionScene::LineTraceSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End,
                                                  const FCollisionObjectQueryParams& ObjectQueryParams,
                                                  const FCollisionQueryParams& Params) const
{
    // Follows the same path as the channel trace; only the way of selecting differs.
    return SweepOne(OutHit, ObjectQuery(Start, End, FQuat::Identity, LineShape, ObjectQueryParams, Params));
}

bool UCollisionScene::LineTraceMultiByObjectType(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End,
                                                 const FCollisionObjectQueryParams& ObjectQueryParams,
                                                 const FCollisionQueryParams& Params) const
{
    FCollisionQuery Query = ObjectQuery(Start, End, FQuat::Identity, LineShape, ObjectQueryParams, Params);
    Query.bMulti = true;
    OutHits.clear();
    return Sweep(Query, OutHits);
}

bool UCollisionScene::SweepSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rot,
                                           ECollisionChannel TraceChannel, const FCollisionShape& Shape,
                                           const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParam) const
{
    // Shape and TraceChannel stand in the opposite order in ChannelQuery, so mind the arguments
    // when adding another call.
    return SweepOne(OutHit, ChannelQuery(Start, End, Rot, Shape, TraceChannel, Params, ResponseParam));
}

bool UCollisionScene::SweepTestByChannel(const FVector& Start, const FVector& End, const FQuat& Rot, ECollisionChannel TraceChannel,
                                         const FCollisionShape& Shape, const FCollisionQueryParams& Params,
                                         const FCollisionResponseParams& ResponseParam) const
{
    FHitResult Ignored;
    // As with the line test, the hit is worked out and then dropped.
    return SweepSingleByChannel(Ignored, Start, End, Rot, TraceChannel, Shape, Params, ResponseParam);
}

bool UCollisionScene::SweepMultiByChannel(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End, const FQuat& Rot,
                                          ECollisionChannel TraceChannel, const FCollisionShape& Shape,
                                          const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParam) const
{
    FCollisionQuery Query = ChannelQuery(Start, End, Rot, Shape, TraceChannel, Params, ResponseParam);
    Query.bMulti = true;
    // Start from an empty list, as in the line traces.
    OutHits.clear();
    return Sweep(Query, OutHits);
}

bool UCollisionScene::SweepSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rot,
                                              const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionShape& Shape,
                                              const FCollisionQueryParams& Params) const
{
    return SweepOne(OutHit, ObjectQuery(Start, End, Rot, Shape, ObjectQueryParams, Params));
}

// Asks about the upright column of the given Radius from Bottom up to the height Top, with Only as
// the primitive to tell apart from the rest. Top is a height in the world, not a length above
// Bottom.
bool UCollisionScene::OnlyBlockerInColumnByChannel(const FVector& Bottom, double Radius, double Top, const UPrimitiveComponent* Only,
                                                  ECollisionChannel TraceChannel, const FCollisionQueryParams& Params,
                                                  const FCollisionResponseParams& ResponseParam) const
{
    // The query's Start and End carry the corners of the box around the column here, not a path.
    // Bottom (10, 20, 0), Radius 5 and Top 100 give (5, 15, 0) and (15, 25, 100). The column
    // itself goes along as separate arguments.
    const FVector Min(Bottom.X - Radius, Bottom.Y - Radius, Bottom.Z);
    const FVector Max(Bottom.X + Radius, Bottom.Y + Radius, Top);
    return OnlyBlockerInColumn(ChannelQuery(Min, Max, FQuat::Identity, FCollisionShape(), TraceChannel, Params, ResponseParam), Bottom,
                               Radius, Top, Only);
}

bool UCollisionScene::OverlapBlockingTestByChannel(const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel,
                                                   const FCollisionShape& Shape, const FCollisionQueryParams& Params,
                                                   const FCollisionResponseParams& ResponseParam) const
{
    // Start and End are the same point, as an overlap does not travel. Only a yes or no is wanted,
    // so there is no list to fill.
    return Overlap(ChannelQuery(Pos, Pos, Rot, Shape, TraceChannel, Params, ResponseParam), nullptr, true);
}

bool UCollisionScene::OverlapAnyTestByChannel(const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel,
                                              const FCollisionShape& Shape, const FCollisionQueryParams& Params,
                                              const FCollisionResponseParams& ResponseParam) const
{
    std::vector<FOverlapResult> Found;
    Overlap(ChannelQuery(Pos, Pos, Rot, Shape, TraceChannel, Params, ResponseParam), &Found, false);
    // The list decides, not what Overlap returned: a single entry of whatever kind is enough.
    return !Found.empty();
}

bool UCollisionScene::OverlapMultiByChannel(std::vector<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot,
                                            ECollisionChannel TraceChannel, const FCollisionShape& Shape,
                                            const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParam) const
{
    OutOverlaps.clear();
    // Returns Overlap's own result. To learn whether anything was found at all, look at the list,
    // as OverlapAnyTestByChannel does.
    return Overlap(ChannelQuery(Pos, Pos, Rot, Shape, TraceChannel, Params, ResponseParam), &OutOverlaps, false);
}

bool UCollisionScene::OverlapMultiByObjectType(std::vector<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot,
                                               const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionShape& Shape,
                                               const FCollisionQueryParams& Params) const
{
    OutOverlaps.clear();
    // Same as the channel version, with object types doing the selecting.
    return Overlap(ObjectQuery(Pos, Pos, Rot, Shape, ObjectQueryParams, Params), &OutOverlaps, false);
}
