/*
 * Keeps components in a tree, each storing its place relative to a parent's socket and working out
 * its world transform on demand. The relative setters end in SetRelative, and the world setters
 * convert into relative values first. A change marks the component and its subtree dirty and runs
 * their hooks, and GetComponentTransform recomputes on the next read, parent first. Two flags, one
 * for a component's own cache and one for its children, spare repeated moves from walking a
 * subtree nobody has read in between.
 */
#include "World/SceneComponent.h"

#include "World/Actor.h"
#include "World/ActorRegistry.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include <algorithm>
#include <iterator>

VN_IMPLEMENT_CLASS(USceneComponent)

void USceneComponent::SetupAttachment(USceneComponent* Parent, FName SocketName)
{
    AttachToComponent(Parent, FAttachmentTransformRules::KeepRelativeTransform, SocketName);
}

bool USceneComponent::AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& Rules, FName SocketName)
{
    // Walks up from the new parent, so attaching a root below its own grandchild is refused. A
    // null parent passes and leaves the component unattached.
    if (Parent == this || (Parent && Parent->IsAttachedTo(this)))
    {
        return false; // no cycles
    }
    // Read and copied while the old parent is still linked; after the relinking below, the old
    // place could no longer be worked out.
    const FTransform WorldBefore = GetComponentTransform();
    if (AttachParent)
    {
        AttachParent->RemoveChild(this);
    }
    AttachParent = Parent;
    AttachSocketName = SocketName;
    if (Parent)
    {
        Parent->AttachChildren.push_back(this);
        // The new child may have a clean transform, so the claim that everything below is dirty no
        // longer holds. Left set, it would make the parent's next move skip this child.
        Parent->bChildrenDirty = false;
    }
    switch (Rules.Rule)
    {
    case EAttachmentRule::KeepRelative:
        MarkTransformDirty();
        break;
    case EAttachmentRule::KeepWorld:
        SetWorldTransform(WorldBefore);
        // A new parent: the cached world transform is of the old chain even if the place did not change.
        MarkTransformDirty();
        break;
    case EAttachmentRule::SnapToTarget:
        // Location and rotation go to the socket's own, while the relative scale is kept.
        RelativeLocation = FVector(0.0, 0.0, 0.0);
        RelativeRotation = FRotator(0.0, 0.0, 0.0);
        MarkTransformDirty();
        break;
    }
    return true;
}

void USceneComponent::DetachFromComponent(const FAttachmentTransformRules& Rules)
{
    if (!AttachParent)
    {
        return;
    }
    const FTransform WorldBefore = GetComponentTransform();
    AttachParent->RemoveChild(this);
    AttachParent = nullptr;
    AttachSocketName = FName();
    // Under the other rules the relative values stay and now count as world values: a child at 10
    // below a plain parent at 100 jumps from 110 to 10, where KeepWorld holds it at 110.
    if (Rules.Rule == EAttachmentRule::KeepWorld)
    {
        SetRelativeTransform(WorldBefore);
    }
    // No parent now: the cached world transform is of the old chain even if the place did not change.
    MarkTransformDirty();
}

bool USceneComponent::IsAttachedTo(const USceneComponent* Other) const
{
    // Starts at the parent, so a component does not count as attached to itself.
    for (const USceneComponent* Parent = AttachParent; Parent; Parent = Parent->AttachParent)
    {
        if (Parent == Other)
        {
            return true;
        }
    }
    return false;
}

FTransform USceneComponent::GetSocketTransform(FName) const
{
    // No sockets at this level: whatever the name, the answer is the component's own transform.
    return GetComponentTransform();
}

bool USceneComponent::DoesSocketExist(FName) const
{
    return false;
}

void USceneComponent::SetRelativeLocation(const FVector& Location)
{
    SetRelative(Location, RelativeRotation, RelativeScale3D);
}

void USceneComponent::SetRelativeRotation(const FRotator& Rotation)
{
    SetRelative(RelativeLocation, Rotation, RelativeScale3D);
}

void USceneComponent::SetRelativeScale3D(const FVector& Scale)
{
    SetRelative(RelativeLocation, RelativeRotation, Scale);
}

void USceneComponent::SetRelativeLocationAndRotation(const FVector& Location, const FRotator& Rotation)
{
    SetRelative(Location, Rotation, RelativeScale3D);
}

void USceneComponent::SetRelativeTransform(const FTransform& Transform)
{
    SetRelative(Transform.GetLocation(), RotationMemo.RotatorOf(Transform.GetRotation()), Transform.GetScale3D());
}

void USceneComponent::SetRelative(const FVector& Location, const FRotator& Rotation, const FVector& Scale)
{
    // Standing still (a move by nothing, a pose set again) touches neither the subtree nor its hooks.
    if (Location == RelativeLocation && Rotation == RelativeRotation && Scale == RelativeScale3D)
    {
        return;
    }
    RelativeLocation = Location;
    RelativeRotation = Rotation;
    RelativeScale3D = Scale;
    MarkTransformDirty();
}

FTransform USceneComponent::GetRelativeTransform() const
{
    return FTransform(RotationMemo.QuatOf(RelativeRotation), RelativeLocation, RelativeScale3D);
}

void USceneComponent::SetUsingAbsoluteRotation(bool bInAbsoluteRotation)
{
    bAbsoluteRotation = bInAbsoluteRotation;
    // Marked dirty even if the flag did not change, as there is no early return here.
    MarkTransformDirty();
}

void USceneComponent::SetWorldTransform(const FTransform& Transform)
{
    if (!AttachParent)
    {
        SetRelativeTransform(Transform);
        return;
    }
    const FTransform Parent = AttachParent->GetSocketTransform(AttachSocketName);
    const FQuat WorldQuat = Transform.GetRotation();
    // Undoes the parent's rotation, the reverse of the product in GetComponentTransform. With
    // absolute rotation that method takes the relative rotation as the world one, so it is stored
    // unchanged.
    const FQuat RelativeQuat = bAbsoluteRotation ? WorldQuat : Parent.GetRotation().Inverse() * WorldQuat;
    const FVector ParentScale = Parent.GetScale3D();
    // Dividing out the parent's scale: a world scale of 6 below a parent scaled by 2 is stored as
    // 3.
    const FVector Reciprocal = FTransform::GetSafeScaleReciprocal(ParentScale);
    SetRelative(Parent.InverseTransformPosition(Transform.GetLocation()), RotationMemo.RotatorOf(RelativeQuat),
                Transform.GetScale3D() * Reciprocal);
}

void USceneComponent::SetWorldLocation(const FVector& Location)
{
    // A changed copy of the current world transform, so rotation and scale survive the round trip
    // through the parent.
    FTransform World = GetComponentTransform();
    World.SetLocation(Location);
    SetWorldTransform(World);
}

void USceneComponent::SetWorldRotation(const FRotator& Rotation)
{
    FTransform World = GetComponentTransform();
    World.SetRotation(Rotation.Quaternion());
    SetWorldTransform(World);
}

void USceneComponent::SetWorldLocationAndRotation(const FVector& Location, const FRotator& Rotation)
{
    FTransform World = GetComponentTransform();
    World.SetLocation(Location);
    World.SetRotation(Rotation.Quaternion());
    SetWorldTransform(World);
}

void USceneComponent::SetWorldScale3D(const FVector& Scale)
{
    FTransform World = GetComponentTransform();
    World.SetScale3D(Scale);
    SetWorldTransform(World);
}

const FTransform& USceneComponent::GetComponentTransform() const
{
    if (bTransformDirty)
    {
        const FTransform Relative = GetRelativeTransform();
        // Asking the parent brings its cache up to date first. A child at 10 below an unrotated
        // parent at 100 with scale 2 lands at 120.
        CachedWorldTransform = AttachParent ? Relative * AttachParent->GetSocketTransform(AttachSocketName) : Relative;
        if (bAbsoluteRotation)
        {
            // Only the orientation ignores the parent; the location above has still been turned
            // and scaled by it.
            CachedWorldTransform.SetRotation(Relative.GetRotation());
        }
        bTransformDirty = false;
        if (AttachParent)
        {
            // This child is clean again, so the parent's next move must walk its children and run
            // their hooks.
            AttachParent->bChildrenDirty = false;
        }
    }
    return CachedWorldTransform;
}

FVector USceneComponent::GetForwardVector() const
{
    return GetComponentTransform().GetUnitAxis(EAxis::X);
}

FVector USceneComponent::GetRightVector() const
{
    return GetComponentTransform().GetUnitAxis(EAxis::Y);
}

FVector USceneComponent::GetUpVector() const
{
    return GetComponentTransform().GetUnitAxis(EAxis::Z);
}

void USceneComponent::SetVisibility(bool bNewVisibility, bool bPropagateToChildren)
{
    bVisible = bNewVisibility;
    if (bPropagateToChildren)
    {
        for (USceneComponent* Child : AttachChildren)
        {
            Child->SetVisibility(bNewVisibility, true);
        }
    }
}

void USceneComponent::SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren)
{
    bHiddenInGame = bNewHidden;
    if (bPropagateToChildren)
    {
        for (USceneComponent* Child : AttachChildren)
        {
            Child->SetHiddenInGame(bNewHidden, true);
        }
    }
}

bool USceneComponent::ShouldRender() const
{
    const AActor* Owner = GetOwner();
    // Looks at the component's own flags and its owner, not at the attach parent; hiding a branch
    // takes the propagating form of the setters.
    return bVisible && !bHiddenInGame && !(Owner && Owner->IsHidden());
}

void USceneComponent::MarkTransformDirty()
{
    // Set before the hook runs, so a hook that reads the transform gets the new one and not the
    // stale cache.
    bTransformDirty = true;
    OnTransformUpdated();
    if (bReportsMovesToRegistry)
    {
        ReportMoveToRegistry();
    }
    MarkChildrenDirty();
}

void USceneComponent::MarkChildrenDirty()
{
    // Nothing below was read since the last walk: the children are cold lines with nothing to do.
    if (bChildrenDirty)
    {
        return;
    }
    // Before the walk: a hook below that reads a child's transform clears it again.
    bChildrenDirty = true;
    for (USceneComponent* Child : AttachChildren)
    {
        // Reading a transform reads its parent's first, so a child still dirty has a dirty
        // subtree whose hooks have run since anything last read it: a component moved several
        // times a frame walks its attachments once.
        if (!Child->bTransformDirty)
        {
            Child->MarkTransformDirty();
        }
    }
}

void USceneComponent::ReportMoveToRegistry()
{
    AActor* Owner = GetOwner();
    UWorld* World = Owner ? Owner->GetWorld() : nullptr;
    if (UActorRegistry* Registry = World ? World->GetActorRegistry() : nullptr)
    {
        Registry->NoteMoved(*Owner);
    }
}

void USceneComponent::UpdateChildTransforms()
{
    MarkChildrenDirty();
}

void USceneComponent::RemoveChild(USceneComponent* Child)
{
    // A child is attached once; from the back, so detaching the newest children first stays linear.
    const auto Found = std::find(AttachChildren.rbegin(), AttachChildren.rend(), Child);
    if (Found != AttachChildren.rend())
    {
        // The base of a reverse iterator lies one past its element, so stepping on once first
        // yields the forward iterator to the child itself.
        AttachChildren.erase(std::next(Found).base());
    }
}

void USceneComponent::BeginDestroy()
{
    // Children outlive a parent only as unattached components.
    for (USceneComponent* Child : AttachChildren)
    {
        // Unlinked before it is marked, so a hook that reads the transform no longer goes through
        // the dying parent. The child's relative values now serve as its world place.
        Child->AttachParent = nullptr;
        Child->MarkTransformDirty();
    }
    AttachChildren.clear();
    if (AttachParent)
    {
        AttachParent->RemoveChild(this);
        AttachParent = nullptr;
    }
    Super::BeginDestroy();
}
