// UPrimitiveComponent: a scene component with a shape that can collide and
// be drawn. Collision settings (object type, per-channel responses, profile)
// live here; the collision world reads GetCollisionGeometry. Drawing flags
// (owner-no-see, only-owner-see) are read by the renderer.
//
// A registered primitive with geometry is part of its world's collision scene:
// it joins when it registers, tells the scene when its transform or shape
// changes, and leaves when it unregisters or is destroyed. The scene reads the
// component's settings at query time, so changing them needs no notice, except
// for switching query collision: a primitive without it stays out of the scene
// (no query could hit it) until it is switched on again.
#pragma once
#include "World/CollisionTypes.h"
#include "World/HitResult.h"
#include "World/LightingChannels.h"
#include "World/SceneComponent.h"

#include "Core/Quat.h"

#include "Object/WeakObjectPtr.h"

#include <vector>

class AActor;
class UCollisionScene;
struct FCollisionQueryParams;
struct FCollisionResponseParams;

class UPrimitiveComponent : public USceneComponent
{
    VN_CLASS(UPrimitiveComponent, USceneComponent)
public:
    // The shape this primitive collides with, before scale; false for none.
    virtual bool GetCollisionGeometry(FCollisionGeometry& Out) const;
    // The shape under the component's world scale; false for none.
    bool GetScaledCollisionGeometry(FCollisionGeometry& Out) const;
    // Subclasses call this when the shape GetCollisionGeometry reports has changed.
    void MarkCollisionShapeDirty();

    // Moves by Delta and turns to NewRotation. With bSweep the shape stops just short (0.1 cm)
    // of the first primitive that blocks it, on its own object type and responses, ignoring
    // its owner and the move-ignore list; a primitive it starts inside and moves out of does
    // not block. OutHit gets the blocking hit (Time 1 and no block when it moved freely).
    // True when the location or rotation changed.
    bool MoveComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit = nullptr);
    // Fills query parameters as this primitive's own moves use them: owner, self and
    // move-ignore actors left out, the primitive's responses as the query's.
    void InitQueryParams(FCollisionQueryParams& OutParams, FCollisionResponseParams& OutResponse) const;
    // The collision scene this primitive is part of (null while unregistered).
    UCollisionScene* GetCollisionScene() const { return CollisionScene; }

    void OnRegister() override;
    void OnUnregister() override;
    void OnTransformUpdated() override;

    void SetCollisionEnabled(ECollisionEnabled NewEnabled);
    ECollisionEnabled GetCollisionEnabled() const { return CollisionEnabled; }
    bool IsQueryCollisionEnabled() const
    {
        return CollisionEnabled == ECollisionEnabled::QueryOnly || CollisionEnabled == ECollisionEnabled::QueryAndPhysics;
    }
    void SetCollisionObjectType(ECollisionChannel Type) { ObjectType = Type; }
    ECollisionChannel GetCollisionObjectType() const { return ObjectType; }
    void SetCollisionResponseToAllChannels(ECollisionResponse Response) { Responses.SetAllChannels(Response); }
    void SetCollisionResponseToChannel(ECollisionChannel Channel, ECollisionResponse Response)
    {
        Responses.SetResponse(Channel, Response);
    }
    ECollisionResponse GetCollisionResponseToChannel(ECollisionChannel Channel) const { return Responses.GetResponse(Channel); }
    const FCollisionResponseContainer& GetCollisionResponses() const { return Responses; }
    // Applies a named profile (the collision layer registers the profiles); false when unknown.
    bool SetCollisionProfileName(FName Profile);
    FName GetCollisionProfileName() const { return CollisionProfileName; }

    // Movement of this primitive ignores these actors.
    void IgnoreActorWhenMoving(AActor* Actor, bool bShouldIgnore);
    bool IsIgnoringActorWhenMoving(const AActor* Actor) const;
    void ClearMoveIgnoreActors() { MoveIgnoreActors.clear(); }

    bool bGenerateOverlapEvents = false;
    // A walking character may step up onto this primitive (characters' capsules say no).
    bool bCanCharacterStepUpOn = true;
    // Hidden from the owner's own view / shown only in it.
    bool bOwnerNoSee = false;
    bool bOnlyOwnerSee = false;
    void SetOwnerNoSee(bool bNewOwnerNoSee) { bOwnerNoSee = bNewOwnerNoSee; }
    bool bCastShadow = true;
    // Which point lights light it (see LightingChannels.h).
    FLightingChannels LightingChannels;
    void SetLightingChannels(bool bChannel0, bool bChannel1, bool bChannel2)
    {
        LightingChannels = FLightingChannels{bChannel0, bChannel1, bChannel2};
    }

    // Profiles: name -> settings, filled by the collision layer.
    struct FProfile
    {
        ECollisionEnabled Enabled = ECollisionEnabled::QueryAndPhysics;
        ECollisionChannel ObjectType = ECollisionChannel::WorldStatic;
        FCollisionResponseContainer Responses;
    };
    static void RegisterProfile(FName Name, const FProfile& Profile);
    static const FProfile* FindProfile(FName Name);

    // Distance a swept move stops short of what it hits, cm.
    static constexpr double MovePullBackDistance = 0.1;

protected:
    void BeginDestroy() override;

    ECollisionEnabled CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
    ECollisionChannel ObjectType = ECollisionChannel::WorldStatic;
    FCollisionResponseContainer Responses;
    FName CollisionProfileName;
    std::vector<TWeakObjectPtr<AActor>> MoveIgnoreActors;

private:
    friend class UCollisionScene;
    void LeaveCollisionScene();

    UCollisionScene* CollisionScene = nullptr;
    // The scene's own record of this primitive, so that a move finds it without a lookup.
    void* CollisionSceneEntry = nullptr;
};
