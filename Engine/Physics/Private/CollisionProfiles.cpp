/*
 * Registers the engine's named collision profiles with UPrimitiveComponent while static objects
 * are being built. Each profile is a collision mode, an object type and one response for all
 * channels, with a few channels then set apart.
 */
#include "Physics/CollisionProfiles.h"

#include "World/PrimitiveComponent.h"

#include <initializer_list>

namespace
{
using FProfile = UPrimitiveComponent::FProfile;
using C = ECollisionChannel;
using R = ECollisionResponse;

// The default has to be set first, since SetAllChannels would wipe out exceptions made before it.
FProfile Make(ECollisionEnabled Enabled, C ObjectType, R Default, std::initializer_list<std::pair<C, R>> Exceptions = {})
{
    FProfile Profile;
    Profile.Enabled = Enabled;
    Profile.ObjectType = ObjectType;
    Profile.Responses.SetAllChannels(Default);
    for (const auto& [Channel, Response] : Exceptions)
    {
        Profile.Responses.SetResponse(Channel, Response);
    }
    return Profile;
}

// The object exists only for its constructor, which runs during static initialisation, so the
// registry behind RegisterProfile must already be usable then.
struct FRegisterAtStart
{
    FRegisterAtStart() { FCollisionProfiles::RegisterEngineProfiles(); }
} RegisterAtStart;
} // namespace

void FCollisionProfiles::RegisterEngineProfiles()
{
    using E = ECollisionEnabled;
    // In channel queries the lesser of the two sides' responses counts, so a profile that blocks
    // can still be overlapped or ignored by the query.
    UPrimitiveComponent::RegisterProfile(NoCollision(), Make(E::NoCollision, C::WorldStatic, R::Ignore));
    UPrimitiveComponent::RegisterProfile(BlockAll(), Make(E::QueryAndPhysics, C::WorldStatic, R::Block));
    UPrimitiveComponent::RegisterProfile(OverlapAll(), Make(E::QueryOnly, C::WorldStatic, R::Overlap));
    UPrimitiveComponent::RegisterProfile(BlockAllDynamic(), Make(E::QueryAndPhysics, C::WorldDynamic, R::Block));
    UPrimitiveComponent::RegisterProfile(OverlapAllDynamic(), Make(E::QueryOnly, C::WorldDynamic, R::Overlap));
    // Vehicles pass as well as pawns; everything else is blocked.
    UPrimitiveComponent::RegisterProfile(IgnoreOnlyPawn(),
                                         Make(E::QueryOnly, C::WorldDynamic, R::Block, {{C::Pawn, R::Ignore}, {C::Vehicle, R::Ignore}}));
    // Cameras and vehicles overlap too, not pawns alone.
    UPrimitiveComponent::RegisterProfile(
        OverlapOnlyPawn(),
        Make(E::QueryOnly, C::WorldDynamic, R::Ignore, {{C::Pawn, R::Overlap}, {C::Camera, R::Overlap}, {C::Vehicle, R::Overlap}}));
    // Traces on the Visibility channel pass through pawns.
    UPrimitiveComponent::RegisterProfile(Pawn(), Make(E::QueryAndPhysics, C::Pawn, R::Block, {{C::Visibility, R::Ignore}}));
    // Stopped by WorldStatic alone, so WorldDynamic objects and other pawns do not hold it up.
    UPrimitiveComponent::RegisterProfile(Spectator(), Make(E::QueryOnly, C::Pawn, R::Ignore, {{C::WorldStatic, R::Block}}));
    // Has the Pawn object type but ignores the Pawn channel, so pawns' moves pass through the mesh
    // while other channels still hit it.
    UPrimitiveComponent::RegisterProfile(CharacterMesh(),
                                         Make(E::QueryOnly, C::Pawn, R::Block, {{C::Pawn, R::Ignore}, {C::Vehicle, R::Ignore}}));
    UPrimitiveComponent::RegisterProfile(PhysicsActor(), Make(E::QueryAndPhysics, C::PhysicsBody, R::Block));
    UPrimitiveComponent::RegisterProfile(InvisibleWall(), Make(E::QueryAndPhysics, C::WorldStatic, R::Block, {{C::Visibility, R::Ignore}}));
    UPrimitiveComponent::RegisterProfile(InvisibleWallDynamic(),
                                         Make(E::QueryAndPhysics, C::WorldDynamic, R::Block, {{C::Visibility, R::Ignore}}));
    // Overlaps the other channels but stays out of Visibility traces.
    UPrimitiveComponent::RegisterProfile(Trigger(), Make(E::QueryOnly, C::WorldDynamic, R::Overlap, {{C::Visibility, R::Ignore}}));
}
