// The engine's collision profiles by name: object type, whether queries and
// physics see the primitive, and its response to every channel. They are
// registered with UPrimitiveComponent's profile table when the program starts.
//
//   NoCollision           WorldStatic, no collision, ignores everything
//   BlockAll              WorldStatic, blocks everything
//   OverlapAll            WorldStatic, queries only, overlaps everything
//   BlockAllDynamic       WorldDynamic, blocks everything
//   OverlapAllDynamic     WorldDynamic, queries only, overlaps everything
//   IgnoreOnlyPawn        WorldDynamic, queries only, blocks all but Pawn and Vehicle (ignored)
//   OverlapOnlyPawn       WorldDynamic, queries only, overlaps Pawn, Camera and Vehicle, ignores the rest
//   Pawn                  Pawn, blocks everything but the Visibility channel (ignored)
//   Spectator             Pawn, queries only, blocks WorldStatic, ignores the rest
//   CharacterMesh         Pawn, queries only, blocks all but Pawn and Vehicle (ignored)
//   PhysicsActor          PhysicsBody, blocks everything
//   InvisibleWall         WorldStatic, blocks all but Visibility (ignored)
//   InvisibleWallDynamic  WorldDynamic, blocks all but Visibility (ignored)
//   Trigger               WorldDynamic, queries only, overlaps all but Visibility (ignored)
#pragma once
#include "Core/Name.h"

struct FCollisionProfiles
{
    static FName NoCollision() { return FName("NoCollision"); }
    static FName BlockAll() { return FName("BlockAll"); }
    static FName OverlapAll() { return FName("OverlapAll"); }
    static FName BlockAllDynamic() { return FName("BlockAllDynamic"); }
    static FName OverlapAllDynamic() { return FName("OverlapAllDynamic"); }
    static FName IgnoreOnlyPawn() { return FName("IgnoreOnlyPawn"); }
    static FName OverlapOnlyPawn() { return FName("OverlapOnlyPawn"); }
    static FName Pawn() { return FName("Pawn"); }
    static FName Spectator() { return FName("Spectator"); }
    static FName CharacterMesh() { return FName("CharacterMesh"); }
    static FName PhysicsActor() { return FName("PhysicsActor"); }
    static FName InvisibleWall() { return FName("InvisibleWall"); }
    static FName InvisibleWallDynamic() { return FName("InvisibleWallDynamic"); }
    static FName Trigger() { return FName("Trigger"); }

    // Adds the profiles above to the profile table; safe to call any number of times.
    static void RegisterEngineProfiles();
};
