// The corridors' roster of characters: it follows a world's live characters in
// spawn order as they finish spawning (a deferred one too) and leaves out the
// moment one is marked for destroy, other actors and other worlds never in it, and
// it knows a player from a bare character; and
// the world box the corridors turn far characters away with holds every point a
// corridor's frame takes from its near box, however the corridor is turned.
#include "Travel/Pathway/VNCharacterRoster.h"
#include "Travel/Pathway/VNCorridorPawns.h"

#include "Vorna/Characters/VNCharacter.h"

#include "Movement/Character.h"

#include "World/World.h"

#include "Core/Transform.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<ACharacter*> Listed(const UWorld* World)
{
    std::vector<ACharacter*> Characters;
    if (const UVNCharacterRoster* Roster = UVNCharacterRoster::Of(World))
    {
        for (const FVNRosterEntry& Entry : Roster->GetCharacters())
        {
            Characters.push_back(Entry.Character);
        }
    }
    return Characters;
}
} // namespace

TEST(CharacterRoster, FollowsTheLiveCharactersOfItsOwnWorldInSpawnOrder)
{
    UWorld* World = UWorld::CreateWorld("RosterMap", ENetMode::DedicatedServer, nullptr);
    UWorld* Other = UWorld::CreateWorld("OtherMap", ENetMode::DedicatedServer, nullptr);
    World->BeginPlay();
    Other->BeginPlay();
    FActorSpawnParameters Deferred;
    Deferred.bDeferConstruction = true;

    ACharacter* First = World->SpawnActor<ACharacter>();
    ACharacter* Late = World->SpawnActor<ACharacter>(FTransform::Identity, Deferred);
    World->SpawnActor<AActor>();
    ACharacter* Third = World->SpawnActor<ACharacter>();
    ACharacter* Elsewhere = Other->SpawnActor<ACharacter>();
    EXPECT_EQ(Listed(World), (std::vector<ACharacter*>{First, Third})) << "a deferred spawn joins when it finishes";
    EXPECT_EQ(Listed(Other), (std::vector<ACharacter*>{Elsewhere}));

    World->FinishSpawning(Late, FTransform::Identity);
    EXPECT_EQ(Listed(World), (std::vector<ACharacter*>{First, Late, Third}));
    EXPECT_EQ(Listed(World), World->GetActorsOfClass<ACharacter>());

    Late->Destroy();
    EXPECT_EQ(Listed(World), (std::vector<ACharacter*>{First, Third})) << "gone at its destroy mark, not at the frame's end";
    World->Tick(1.0f / 60.0f);
    EXPECT_EQ(Listed(World), World->GetActorsOfClass<ACharacter>());

    ACharacter* Abandoned = World->SpawnActor<ACharacter>(FTransform::Identity, Deferred);
    Abandoned->Destroy();
    World->FinishSpawning(Abandoned, FTransform::Identity);
    EXPECT_EQ(Listed(World), (std::vector<ACharacter*>{First, Third})) << "destroyed before it finished spawning";

    Other->DestroyWorld();
    World->DestroyWorld();
}

TEST(CharacterRoster, APlayerIsACharacterWithItsCombatBookkeeping)
{
    UWorld* World = UWorld::CreateWorld("RosterMap", ENetMode::DedicatedServer, nullptr);
    World->BeginPlay();
    ACharacter* Bare = World->SpawnActor<ACharacter>();
    ACharacter* Player = World->SpawnActor<AVNCharacter>();
    const std::vector<FVNRosterEntry>& Entries = UVNCharacterRoster::Of(World)->GetCharacters();
    ASSERT_EQ(Entries.size(), 2u);
    EXPECT_EQ(Entries[0].Character, Bare);
    EXPECT_FALSE(Entries[0].bPlayer);
    EXPECT_EQ(Entries[1].Character, Player);
    EXPECT_TRUE(Entries[1].bPlayer);
    World->DestroyWorld();
}

TEST(CorridorPawns, TheWorldBoxAroundACorridorsNearBoxHoldsEveryPointOfIt)
{
    const FBox Near(FVector(-500.0, -1100.0, -1900.0), FVector(300500.0, 1100.0, 1800.0));
    const FTransform Frames[] = {
        FTransform::Identity,
        FTransform(FRotator(0.0, 37.0, 0.0), FVector(3000.0, -2000.0, 0.0)),
        FTransform(FRotator(12.0, -131.0, 5.0), FVector(0.0, 20000.0 * 15.0, -100000.0)),
        FTransform(FRotator(0.0, 90.0, 0.0), FVector(1.0e6, -1.0e6, -1.0e5), FVector(2.0, 0.5, 1.5)),
    };
    for (const FTransform& Frame : Frames)
    {
        const FBox Around = Vorna::Hazard::WorldBoundsOf(Frame, Near);
        // The corners and face centres are where a box too tight would first lose a point.
        for (int32 Step = 0; Step < 27; ++Step)
        {
            const double Pick[3] = {0.0, 0.5, 1.0};
            const FVector Local(Near.Min.X + (Near.Max.X - Near.Min.X) * Pick[Step % 3],
                Near.Min.Y + (Near.Max.Y - Near.Min.Y) * Pick[Step / 3 % 3], Near.Min.Z + (Near.Max.Z - Near.Min.Z) * Pick[Step / 9]);
            const FVector Where = Frame.TransformPosition(Local);
            EXPECT_TRUE(Around.IsInsideOrOn(Where)) << Local.ToString() << " under " << Frame.ToString();
        }
        const FVector Beyond = Frame.TransformPosition(FVector(Near.Max.X + 5000.0, 0.0, 0.0));
        EXPECT_FALSE(Around.IsInsideOrOn(Beyond)) << "a body well past the far end stays out under " << Frame.ToString();
    }
}
