// The corridors' roster of characters: it follows a world's live characters in
// spawn order as they finish spawning (a deferred one too) and leaves out the
// moment one is marked for destroy, other actors and other worlds never in it, and
// it knows a player from a bare character; its lane search finds exactly what a walk
// over every character finds, through moves, spawns, destroys and new frames; and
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
// What a walk over every character finds in Area: the roster's search must give the same, in order.
std::vector<ACharacter*> WalkedInto(const UWorld* World, const FBox& Area)
{
    std::vector<ACharacter*> Characters;
    for (ACharacter* Character : Listed(World))
    {
        if (Area.IsInsideOrOn(Character->GetActorLocation()))
        {
            Characters.push_back(Character);
        }
    }
    return Characters;
}

std::vector<ACharacter*> FoundInto(const UWorld* World, const FBox& Area)
{
    std::vector<FVNRosterEntry> Entries;
    UVNCharacterRoster::Of(World)->FindAround(Area, Entries);
    std::vector<ACharacter*> Characters;
    for (const FVNRosterEntry& Entry : Entries)
    {
        if (Area.IsInsideOrOn(Entry.Character->GetActorLocation()))
        {
            Characters.push_back(Entry.Character);
        }
    }
    return Characters;
}
} // namespace

TEST(CharacterRoster, ItsLaneSearchFindsWhatAWalkOverEveryCharacterFinds)
{
    UWorld* World = UWorld::CreateWorld("RosterMap", ENetMode::DedicatedServer, nullptr);
    World->BeginPlay();
    // Three lanes side by side, as the trips' corridors lie; the middle one is searched.
    const FBox Lane(FVector(-500.0, -1500.0, -2000.0), FVector(10500.0, 1500.0, 2000.0));
    const double Apart = 100000.0;
    std::vector<ACharacter*> Spawned;
    const FVector Places[] = {
        {0.0, 0.0, 0.0}, {10500.0, 1500.0, 2000.0}, {-500.0, -1500.0, -2000.0}, // inside, on two corners
        {10501.0, 0.0, 0.0}, {0.0, -1501.0, 0.0}, {0.0, 0.0, 2001.0},           // just out
        {5000.0, Apart, 0.0}, {5000.0, -Apart, 0.0}, {3000.0, 700.0, -100.0},   // other lanes, inside again
    };
    for (const FVector& Where : Places)
    {
        Spawned.push_back(World->SpawnActor<ACharacter>(FTransform(Where)));
    }
    const auto Same = [&](const char* When) {
        EXPECT_EQ(FoundInto(World, Lane), WalkedInto(World, Lane)) << When;
        for (const double Y : {-Apart, Apart})
        {
            const FBox Other(Lane.Min + FVector(0.0, Y, 0.0), Lane.Max + FVector(0.0, Y, 0.0));
            EXPECT_EQ(FoundInto(World, Other), WalkedInto(World, Other)) << When << " in the lane at " << Y;
        }
    };
    Same("as spawned");
    EXPECT_EQ(FoundInto(World, Lane).size(), 4u);

    // Within the frame, after the places were read: moves in and out by a step, a new one, a destroyed one.
    Spawned[3]->SetActorLocation(FVector(10400.0, 0.0, 0.0));
    Spawned[0]->SetActorLocation(FVector(-600.0, 0.0, 0.0));
    World->SpawnActor<ACharacter>(FTransform(FVector(200.0, 100.0, 0.0)));
    Spawned[8]->Destroy();
    Same("after moves, a spawn and a destroy within the frame");

    // The next frame reads everyone again: a long way across lanes is found too.
    World->Tick(1.0f / 60.0f);
    Spawned[6]->SetActorLocation(FVector(100.0, 0.0, 0.0));
    Spawned[1]->SetActorLocation(FVector(100.0, Apart, 0.0));
    World->Tick(1.0f / 60.0f);
    Same("after a far move between frames");

    // A crowd spread over the lanes, then every lane's order turned over at once.
    for (int32 Index = 0; Index < 24; ++Index)
    {
        Spawned.push_back(World->SpawnActor<ACharacter>(FTransform(FVector(400.0 * Index, (Index % 3 - 1) * Apart + 50.0 * Index, 0.0))));
    }
    World->Tick(1.0f / 60.0f);
    Same("with a crowd");
    World->Tick(1.0f / 60.0f);
    for (ACharacter* Character : Listed(World))
    {
        const FVector Was = Character->GetActorLocation();
        Character->SetActorLocation(FVector(Was.X, -Was.Y + 20.0, Was.Z));
    }
    Same("after every lane turned over");
    World->Tick(1.0f / 60.0f);
    Same("the frame after");
    World->DestroyWorld();
}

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
