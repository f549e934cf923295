/*
 * Ties a scene component to the collision scene. It joins on registration, leaves on
 * unregistration or destruction, and in between reports changes of transform, shape and query
 * state. Settings can be taken as a set from a named profile in a shared table. MoveComponent
 * sweeps the scaled shape through the scene, stops short of a blocking hit and writes the
 * transform, which reaches the scene again through OnTransformUpdated.
 */
#include "World/PrimitiveComponent.h"

#include "World/Actor.h"
#include "World/CollisionScene.h"

#include "Core/MathUtil.h"

#include "Object/Reflection.h"

#include <algorithm>
#include <unordered_map>

VN_IMPLEMENT_CLASS(UPrimitiveComponent)

namespace
{
std::unordered_map<FName, UPrimitiveComponent::FProfile>& Profiles()
{
    // Built on first use, so registering a profile during static initialization works in whatever
    // order files are initialized.
    static std::unordered_map<FName, UPrimitiveComponent::FProfile> Table;
    return Table;
}
} // namespace

bool UPrimitiveComponent::GetCollisionGeometry(FCollisionGeometry&) const
{
    // No shape by default, which makes GetScaledCollisionGeometry fail and MoveComponent go ahead
    // without a sweep.
    return false;
}

void UPrimitiveComponent::RegisterProfile(FName Name, const FProfile& Profile)
{
    // A name registered again gets the new values in place, so pointers from FindProfile stay
    // valid and see them.
    Profiles()[Name] = Profile;
}

const UPrimitiveComponent::FProfile* UPrimitiveComponent::FindProfile(FName Name)
{
    auto Found = Profiles().find(Name);
    return Found == Profiles().end() ? nullptr : &Found->second;
}

bool UPrimitiveComponent::SetCollisionProfileName(FName Profile)
{
    const FProfile* Found = FindProfile(Profile);
    if (!Found)
    {
        return false;
    }
    CollisionProfileName = Profile;
    SetCollisionEnabled(Found->Enabled);
    ObjectType = Found->ObjectType;
    Responses = Found->Responses;
    return true;
}

void UPrimitiveComponent::IgnoreActorWhenMoving(AActor* Actor, bool bShouldIgnore)
{
    // Removes the actor before it may be added again, so it is listed at most once, and sweeps out
    // entries whose actor is gone.
    std::erase_if(MoveIgnoreActors, [Actor](const TWeakObjectPtr<AActor>& Entry) { return !Entry.IsValid() || Entry.Get() == Actor; });
    if (bShouldIgnore && Actor)
    {
        MoveIgnoreActors.emplace_back(Actor);
    }
}

bool UPrimitiveComponent::IsIgnoringActorWhenMoving(const AActor* Actor) const
{
    return std::any_of(MoveIgnoreActors.begin(), MoveIgnoreActors.end(),
                       [Actor](const TWeakObjectPtr<AActor>& Entry) { return Entry.Get() == Actor; });
}

bool UPrimitiveComponent::GetScaledCollisionGeometry(FCollisionGeometry& Out) const
{
    FCollisionGeometry Local;
    if (!GetCollisionGeometry(Local) || Local.Kind == ECollisionShapeKind::None)
    {
        return false;
    }
    Out = Local.Scaled(GetComponentScale());
    return true;
}

void UPrimitiveComponent::SetCollisionEnabled(ECollisionEnabled NewEnabled)
{
    // The scene hears only of a switch between queried and not queried; a change that keeps that
    // answer costs nothing.
    const bool bWasQueried = IsQueryCollisionEnabled();
    CollisionEnabled = NewEnabled;
    if (bWasQueried != IsQueryCollisionEnabled())
    {
        MarkCollisionShapeDirty();
    }
}

void UPrimitiveComponent::MarkCollisionShapeDirty()
{
    if (CollisionScene)
    {
        CollisionScene->MarkPrimitiveShapeDirty(this);
    }
}

void UPrimitiveComponent::OnRegister()
{
    Super::OnRegister();
    if (!CollisionScene)
    {
        CollisionScene = UCollisionScene::Get(GetWorld());
        if (CollisionScene)
        {
            CollisionScene->AddPrimitive(this);
        }
    }
}

void UPrimitiveComponent::OnUnregister()
{
    LeaveCollisionScene();
    Super::OnUnregister();
}

void UPrimitiveComponent::BeginDestroy()
{
    LeaveCollisionScene();
    Super::BeginDestroy();
}

void UPrimitiveComponent::LeaveCollisionScene()
{
    if (CollisionScene)
    {
        // The member is cleared before the call, so a nested or later leave, such as BeginDestroy
        // after OnUnregister, finds nothing to do.
        UCollisionScene* Scene = CollisionScene;
        CollisionScene = nullptr;
        Scene->RemovePrimitive(this);
    }
}

void UPrimitiveComponent::OnTransformUpdated()
{
    Super::OnTransformUpdated();
    // Out of the scene without query collision: switching it on brings the transform along.
    if (CollisionScene && IsQueryCollisionEnabled())
    {
        CollisionScene->MarkPrimitiveDirty(this);
    }
}

void UPrimitiveComponent::InitQueryParams(FCollisionQueryParams& OutParams, FCollisionResponseParams& OutResponse) const
{
    OutParams.AddIgnoredActor(GetOwner());
    OutParams.AddIgnoredComponent(this);
    for (const TWeakObjectPtr<AActor>& Entry : MoveIgnoreActors)
    {
        // Null for an actor that is gone, which is harmless as IsIgnored does not match null
        // owners.
        OutParams.AddIgnoredActor(Entry.Get());
    }
    OutResponse.CollisionResponse = Responses;
}

bool UPrimitiveComponent::MoveComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit)
{
    const FTransform Before = GetComponentTransform();
    const FVector Start = Before.GetLocation();
    FHitResult Hit(Start, Start + Delta);
    FVector NewLocation = Start + Delta;
    FCollisionGeometry Geometry;
    const double Length = Delta.Size();
    // The length test also protects the divisions by Length below. If a condition fails, the
    // component goes straight to its target.
    if (bSweep && CollisionScene && Length > FMath::SmallNumber && IsQueryCollisionEnabled() && GetScaledCollisionGeometry(Geometry))
    {
        FCollisionQueryParams Params;
        FCollisionResponseParams Response;
        InitQueryParams(Params, Response);
        FCollisionQuery Query;
        Query.Start = Start;
        Query.End = NewLocation;
        Query.Rotation = NewRotation;
        Query.Shape = Geometry;
        Query.TraceChannel = ObjectType;
        Query.Params = &Params;
        Query.ResponseParams = &Response;
        Query.bIgnoreExitingOverlaps = true;
        // The scene's own scratch list holds the hits: a move allocates nothing.
        FHitResult Blocking;
        if (CollisionScene->SweepOne(Blocking, Query))
        {
            Hit = Blocking;
            // Stops a little before the contact, but not behind the start. For a length of 100, a
            // hit at 0.5 and a pull-back of 0.1, the move covers 49.9 and the time becomes 0.499.
            // Starting inside something allows no travel.
            const double Pulled = Hit.bStartPenetrating ? 0.0 : std::max(0.0, Hit.Time * Length - MovePullBackDistance);
            Hit.Time = static_cast<float>(Pulled / Length);
            NewLocation = Start + Delta * (Pulled / Length);
            Hit.Location = NewLocation;
        }
    }
    // Rotation counts on its own, so a blocked component can still turn in place and report a
    // move.
    const bool bMoved = !(NewLocation == Start) || !Before.GetRotation().Equals(NewRotation, 1e-9);
    if (bMoved)
    {
        FTransform After = Before;
        After.SetLocation(NewLocation);
        After.SetRotation(NewRotation);
        SetWorldTransform(After);
    }
    if (OutHit)
    {
        *OutHit = Hit;
    }
    return bMoved;
}
