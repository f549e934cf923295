// UPrimitiveComponent: a scene component with a shape that can collide and
// be drawn. Collision settings (object type, per-channel responses, profile)
// live here; the collision world reads GetCollisionGeometry. Drawing flags
// (owner-no-see, only-owner-see) are read by the renderer.
#pragma once
#include "World/CollisionTypes.h"
#include "World/SceneComponent.h"

#include "Object/WeakObjectPtr.h"

#include <vector>

class AActor;

class UPrimitiveComponent : public USceneComponent
{
    VN_CLASS(UPrimitiveComponent, USceneComponent)
public:
    // The shape this primitive collides with; false for none.
    virtual bool GetCollisionGeometry(FCollisionGeometry& Out) const;

    void SetCollisionEnabled(ECollisionEnabled NewEnabled) { CollisionEnabled = NewEnabled; }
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
    // Hidden from the owner's own view / shown only in it.
    bool bOwnerNoSee = false;
    bool bOnlyOwnerSee = false;
    bool bCastShadow = true;

    // Profiles: name -> settings, filled by the collision layer.
    struct FProfile
    {
        ECollisionEnabled Enabled = ECollisionEnabled::QueryAndPhysics;
        ECollisionChannel ObjectType = ECollisionChannel::WorldStatic;
        FCollisionResponseContainer Responses;
    };
    static void RegisterProfile(FName Name, const FProfile& Profile);
    static const FProfile* FindProfile(FName Name);

protected:
    ECollisionEnabled CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
    ECollisionChannel ObjectType = ECollisionChannel::WorldStatic;
    FCollisionResponseContainer Responses;
    FName CollisionProfileName;
    std::vector<TWeakObjectPtr<AActor>> MoveIgnoreActors;
};
