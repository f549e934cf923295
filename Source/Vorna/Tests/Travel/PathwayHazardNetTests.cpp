// The hazards over the loopback with a real delay: a client swings its blades from
// its own estimate of the server's clock, so its poses agree with the server's
// within what that estimate is off by; tile times arrive exactly; and only the
// server hurts and counts.
#include "PathwayTestSupport.h"

#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Travel/VNPathway.h"

#include "SettingsScope.h"

#include "Framework/NetTestHarness.h"
#include "Movement/CharacterMovementComponent.h"

#include "World/World.h"

#include "Object/DeveloperSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
template <class T>
T* FirstOf(UWorld* World)
{
    const std::vector<T*> Found = World ? World->GetActorsOfClass<T>() : std::vector<T*>();
    return Found.empty() ? nullptr : Found.front();
}

FVNCorridorRequest OnlyOf(EVNModule Module)
{
    FVNCorridorRequest Request;
    Request.Seed = 11;
    Request.TripDistance = 800.0f;
    Request.OnlyModule = static_cast<uint8>(Module);
    return Request;
}

// Degrees between two roll angles.
double AngleApart(double A, double B)
{
    const double Difference = std::fmod(std::fabs(A - B), 360.0);
    return std::min(Difference, 360.0 - Difference);
}
} // namespace

TEST(PathwayHazardNet, ClientsMoveHazardsFromTheirServerClockAndOnlyTheServerHits)
{
    const FSettingsScope Restored;
    Vorna::PathwayTest::FPinnedSettings Pinned;
    UVNGenerationSettings* Generation = GetMutableDefault<UVNGenerationSettings>();
    Generation->BladeDamage = 10.0f;
    Generation->BladeKnockback = 6.0f;
    Generation->CrumbleBackSeconds = 3.0f;
    FNetTestHarnessOptions Options;
    Options.Map = "MainMenu";
    Options.Conditions.LatencySeconds = 0.04;
    Options.Conditions.JitterSeconds = 0.01;
    FNetTestHarness Harness(Options);
    ASSERT_TRUE(Harness.IsServerRunning()) << Harness.GetError();
    // The server has run a while before the client comes: the client's own world time is well behind.
    Harness.Step(90);
    Harness.AddClient();
    ASSERT_TRUE(Harness.StepUntilJoined());
    const FVector Place(0.0, 0.0, -200000.0);
    AVNPathway* Server = Harness.ServerWorld()->SpawnActor<AVNPathway>(FTransform(Place));
    ASSERT_TRUE(Harness.StepUntil([&] { return FirstOf<AVNPathway>(Harness.ClientWorld(0)) != nullptr; }));
    AVNPathway* Client = FirstOf<AVNPathway>(Harness.ClientWorld(0));
    Server->BuildCorridor(12000.0f, 1, OnlyOf(EVNModule::SwingingBlades));
    ASSERT_TRUE(Harness.StepUntil([&] { return Client->BuildStamp->BuildCount == Server->BuildStamp->BuildCount; }));
    ASSERT_FALSE(Server->BladeLayouts.empty());
    ASSERT_EQ(Client->BladeLayouts, Server->BladeLayouts);

    const FVNBladeLayout Blade = Server->BladeLayouts[0];
    float Floor = 0.0f;
    Server->FloorAt(Blade.Position, Floor);
    const FVector Feet = Place + FVector(Blade.Position, 0.0, Floor + 92.0);
    AVNCharacter* Body = Harness.ServerWorld()->SpawnActor<AVNCharacter>(FTransform(Feet));
    // Nobody's view is near it: it is sent all the same.
    Body->bAlwaysRelevant = true;
    Body->HealthComp->SetMax(1000.0f);
    ASSERT_TRUE(Harness.StepUntil([&] { return FirstOf<AVNCharacter>(Harness.ClientWorld(0)) != nullptr; }));
    AVNCharacter* Seen = FirstOf<AVNCharacter>(Harness.ClientWorld(0));
    // The fastest a blade turns, degrees a second.
    const double Rate = 2.0 * std::numbers::pi / std::max(Blade.Period, 0.1f) * Blade.Swing;
    int32 ServerHits = 0;
    for (int32 Frame = 0; Frame < 150; ++Frame)
    {
        Body->SetActorLocation(Feet);
        Body->GetCharacterMovement()->Velocity = FVector(0.0, 0.0, 0.0);
        Harness.Step();
        const double Offset = std::fabs(Client->HazardTime() - Server->HazardTime());
        if (Frame > 30)
        {
            EXPECT_LT(Offset, 0.2) << "the client's clock estimate";
        }
        // The server's pose is the swing at its own time (a dedicated server turns only the blades near a body).
        const double ServerRoll = Vorna::Corridor::BladeAngle(Blade, Server->HazardTime());
        EXPECT_NEAR(Server->BladePivots[0]->GetRelativeRotation().Roll, ServerRoll, 1e-3);
        for (size_t Index = 0; Index < Client->BladePivots.size(); ++Index)
        {
            const double Apart = AngleApart(Vorna::Corridor::BladeAngle(Server->BladeLayouts[Index], Server->HazardTime()),
                Client->BladePivots[Index]->GetRelativeRotation().Roll);
            EXPECT_LE(Apart, Rate * (Offset + Harness.GetFixedDelta()) + 1e-3) << "blade " << Index << " frame " << Frame;
        }
        ServerHits += Server->TakeHitCount(Body);
        EXPECT_EQ(Client->TakeHitCount(Seen), 0) << "a client never counts a hit";
    }
    EXPECT_GT(ServerHits, 0);
    EXPECT_LT(Body->HealthComp->Current, 1000.0f);
    ASSERT_TRUE(Harness.StepUntil([&] { return Seen->HealthComp->Current == Body->HealthComp->Current; }));

    // A crumbling corridor: the client gets the server's tile times exactly and shows the tile as the server does.
    Server->BuildCorridor(12000.0f, 1, OnlyOf(EVNModule::CrumblingPath));
    ASSERT_TRUE(Harness.StepUntil([&] { return Client->BuildStamp->BuildCount == Server->BuildStamp->BuildCount; }));
    ASSERT_FALSE(Server->TileLayouts.empty());
    const AVNPathway::FTileRecord Tile = Server->TileLayouts[0];
    const FVector OnTile = Place + FVector((Tile.Start + Tile.End) / 2.0f, 0.0, Tile.Floor + 92.0);
    ASSERT_TRUE(Harness.StepUntil([&] {
        Body->SetActorLocation(OnTile);
        return !Client->TileFallAt.empty() && Client->TileFallAt[0] >= 0.0;
    }));
    EXPECT_EQ(Client->TileFallAt[0], Server->TileFallAt[0]);
    const double FallsAt = Server->TileFallAt[0];
    bool bSeenDown = false;
    for (int32 Frame = 0; Frame < 90; ++Frame)
    {
        Harness.Step();
        bSeenDown = bSeenDown || Client->IsTileDown(0);
        const double Offset = std::fabs(Client->HazardTime() - Server->HazardTime()) + Harness.GetFixedDelta();
        if (std::fabs(Server->HazardTime() - FallsAt) > Offset)
        {
            EXPECT_EQ(Client->IsTileDown(0), Server->IsTileDown(0)) << "frame " << Frame;
        }
    }
    EXPECT_TRUE(bSeenDown);
}
