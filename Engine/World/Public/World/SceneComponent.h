// USceneComponent: a component with a place. Its transform is relative to the
// component (or the named socket) it is attached to; the world transform
// follows the chain of parents. With absolute rotation the relative rotation
// is the world rotation: place and scale still follow the parents, turning
// does not. Visibility and hidden-in-game may pass to children. An actor's
// root component is where the actor is.
#pragma once
#include "World/ActorComponent.h"

#include "Core/RotationMemo.h"
#include "Core/Rotator.h"
#include "Core/Transform.h"
#include "Core/Vector.h"

#include <vector>

class USceneComponent : public UActorComponent
{
    VN_CLASS(USceneComponent, UActorComponent)
private:
    // Read when the component is freed: first, near the lines the destroy reads anyway.
    USceneComponent* AttachParent = nullptr;
    std::vector<USceneComponent*> AttachChildren;

public:
    // Before registration, in constructors: parent without moving anything.
    void SetupAttachment(USceneComponent* Parent, FName SocketName = FName());
    bool AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& Rules, FName SocketName = FName());
    void DetachFromComponent(const FAttachmentTransformRules& Rules = FAttachmentTransformRules::KeepWorldTransform);
    USceneComponent* GetAttachParent() const { return AttachParent; }
    FName GetAttachSocketName() const { return AttachSocketName; }
    const std::vector<USceneComponent*>& GetAttachChildren() const { return AttachChildren; }
    bool IsAttachedTo(const USceneComponent* Other) const;

    // A socket's transform in world space; without such a socket, the component's own.
    virtual FTransform GetSocketTransform(FName SocketName) const;
    virtual bool DoesSocketExist(FName SocketName) const;

    void SetRelativeLocation(const FVector& Location);
    void SetRelativeRotation(const FRotator& Rotation);
    void SetRelativeScale3D(const FVector& Scale);
    void SetRelativeTransform(const FTransform& Transform);
    void SetRelativeLocationAndRotation(const FVector& Location, const FRotator& Rotation);
    const FVector& GetRelativeLocation() const { return RelativeLocation; }
    const FRotator& GetRelativeRotation() const { return RelativeRotation; }
    const FVector& GetRelativeScale3D() const { return RelativeScale3D; }
    FTransform GetRelativeTransform() const;
    // The relative rotation keeps its value and is read as a world rotation from now on.
    void SetUsingAbsoluteRotation(bool bInAbsoluteRotation);
    bool IsUsingAbsoluteRotation() const { return bAbsoluteRotation; }

    void SetWorldLocation(const FVector& Location);
    void SetWorldRotation(const FRotator& Rotation);
    void SetWorldTransform(const FTransform& Transform);
    void SetWorldLocationAndRotation(const FVector& Location, const FRotator& Rotation);
    void SetWorldScale3D(const FVector& Scale);

    const FTransform& GetComponentTransform() const;
    // Asks for the lines the world transform is read from, ahead of reading it: a walk over
    // components that lie apart in memory asks for all of them first.
    void PrefetchTransform() const
    {
        __builtin_prefetch(&bTransformDirty);
        __builtin_prefetch(&CachedWorldTransform);
        __builtin_prefetch(reinterpret_cast<const char*>(&CachedWorldTransform + 1) - 1);
    }
    FVector GetComponentLocation() const { return GetComponentTransform().GetLocation(); }
    FRotator GetComponentRotation() const { return RotationMemo.RotatorOf(GetComponentTransform().GetRotation()); }
    FQuat GetComponentQuat() const { return GetComponentTransform().GetRotation(); }
    FVector GetComponentScale() const { return GetComponentTransform().GetScale3D(); }
    FVector GetForwardVector() const;
    FVector GetRightVector() const;
    FVector GetUpVector() const;

    // Visible: drawn at all. Hidden in game: kept out of the game view. Children follow on request.
    void SetVisibility(bool bNewVisibility, bool bPropagateToChildren = false);
    void SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren = false);
    bool IsVisible() const { return bVisible; }
    bool IsHiddenInGame() const { return bHiddenInGame; }
    // Visible, not hidden in game, and the owner is not hidden.
    bool ShouldRender() const;

    // Called when the world transform changed (the component's or a parent's).
    virtual void OnTransformUpdated() {}


protected:
    void BeginDestroy() override;
    // For components whose sockets move without the component moving.
    void UpdateChildTransforms();

private:
    friend class UActorRegistry;
    void MarkTransformDirty();
    void MarkChildrenDirty();
    // Takes the relative place; marks the transform dirty only when it changed.
    void SetRelative(const FVector& Location, const FRotator& Rotation, const FVector& Scale);
    void RemoveChild(USceneComponent* Child);
    void ReportMoveToRegistry();

    FVector RelativeLocation = FVector(0.0, 0.0, 0.0);
    FRotator RelativeRotation = FRotator(0.0, 0.0, 0.0);
    FVector RelativeScale3D = FVector(1.0, 1.0, 1.0);
    FName AttachSocketName;
    bool bVisible = true;
    bool bHiddenInGame = false;
    bool bAbsoluteRotation = false;
    // The root of an actor in its world's UActorRegistry: moves refresh the actor's entry.
    bool bReportsMovesToRegistry = false;
    mutable bool bTransformDirty = true;
    // Every attached child is dirty and has heard of it since it was last read, so a move need
    // not load the children to find that out. A child reading its transform clears it here.
    mutable bool bChildrenDirty = false;
    mutable FTransform CachedWorldTransform;
    FRotationMemo RotationMemo;
};
