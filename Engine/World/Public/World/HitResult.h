// FHitResult: one contact of a trace or sweep. Time is the fraction of the way
// from TraceStart to TraceEnd; Location is where the shape's centre was then and
// ImpactPoint where it touched. Normal faces away from the hit toward the swept
// shape; ImpactNormal is the hit primitive's own surface normal (a box's face
// normal even when a capsule touches its edge). A sweep that starts inside a
// primitive sets bStartPenetrating with Time 0, Normal the push-out direction
// and PenetrationDepth its length.
#pragma once
#include "Core/Vector.h"

#include "Object/WeakObjectPtr.h"

class AActor;
class UPrimitiveComponent;

struct FHitResult
{
    bool bBlockingHit = false;
    bool bStartPenetrating = false;
    float Time = 1.0f;
    double Distance = 0.0;
    FVector Location = FVector(0.0, 0.0, 0.0);
    FVector ImpactPoint = FVector(0.0, 0.0, 0.0);
    FVector Normal = FVector(0.0, 0.0, 0.0);
    FVector ImpactNormal = FVector(0.0, 0.0, 0.0);
    FVector TraceStart = FVector(0.0, 0.0, 0.0);
    FVector TraceEnd = FVector(0.0, 0.0, 0.0);
    double PenetrationDepth = 0.0;
    TWeakObjectPtr<AActor> HitActor;
    TWeakObjectPtr<UPrimitiveComponent> Component;

    FHitResult() = default;
    explicit FHitResult(float InTime) : Time(InTime) {}
    FHitResult(const FVector& Start, const FVector& End) : TraceStart(Start), TraceEnd(End) {}

    AActor* GetActor() const;
    UPrimitiveComponent* GetComponent() const;
    // A blocking hit that did not start inside the primitive.
    bool IsValidBlockingHit() const { return bBlockingHit && !bStartPenetrating; }
    // Back to no hit at InTime, keeping the trace's start and end unless told otherwise.
    void Reset(float InTime = 1.0f, bool bPreserveTraceData = true);
};

// One primitive found by an overlap query.
struct FOverlapResult
{
    TWeakObjectPtr<AActor> OverlapActor;
    TWeakObjectPtr<UPrimitiveComponent> Component;
    bool bBlockingHit = false;

    AActor* GetActor() const;
    UPrimitiveComponent* GetComponent() const;
};
