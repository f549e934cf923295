/*
 * Checks where a joining player's pawn is placed and which classes the world game mode gives the
 * player. Each test opens a world through the shared fixture and joins players by their options.
 * Join already spawns the pawn, so the start's transform and the pawn class must be set before it.
 */
#include "GameModeTestSupport.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Game/VNGameState.h"
#include "Vorna/Game/VNPlayerState.h"
#include "Vorna/UI/VNHUD.h"

#include "Framework/Pawn.h"
#include "Framework/PlayerState.h"

#include <cmath>
#include <numbers>

TEST_F(FGameModeTest, EachNewPawnStands160cmFurtherAlongTheStartsRightAxis)
{
    const FVector StartAt(100.0, 200.0, 50.0);
    OpenWorld(ENetMode::Standalone, FTransform(FRotator(0.0, 30.0, 0.0), StartAt));
    const double Yaw = 30.0 * std::numbers::pi / 180.0;
    // The start's right axis at yaw 30 is about (-0.5, 0.866, 0). The third pawn, 320 along it,
    // stands at about (-60, 477.13, 50).
    const FVector Right(-std::sin(Yaw), std::cos(Yaw), 0.0);
    const double Offsets[] = {0.0, 160.0, 320.0, 480.0};
    for (double Offset : Offsets)
    {
        AVNPlayerController* Player = Join("?Name=P");
        ASSERT_NE(Player->GetPawn(), nullptr);
        const FVector At = Player->GetPawn()->GetActorLocation();
        const FVector Expected = StartAt + Right * Offset;
        EXPECT_NEAR(At.X, Expected.X, 1e-6) << Offset;
        EXPECT_NEAR(At.Y, Expected.Y, 1e-6) << Offset;
        EXPECT_NEAR(At.Z, Expected.Z, 1e-6) << Offset;
        EXPECT_NEAR(Player->GetPawn()->GetActorRotation().Yaw, 30.0, 1e-9);
    }
}

TEST_F(FGameModeTest, AJoiningLocalPlayerGetsTheWorldsClasses)
{
    OpenWorld(ENetMode::Standalone);
    AVNPlayerController* Player = Join("?Name=Ann");
    World->BeginPlay();
    EXPECT_NE(Cast<AVNCharacter>(Player->GetPawn()), nullptr);
    EXPECT_TRUE(Player->GetPawn()->HasAnyFlags(RF_Transient));
    EXPECT_NE(Cast<AVNPlayerState>(Player->PlayerState), nullptr);
    EXPECT_NE(Player->GetHUD<AVNHUD>(), nullptr);
    EXPECT_NE(Cast<AVNGameState>(GameMode->GameState), nullptr);
    EXPECT_NE(Player->GetPawn()->GetRootComponent(), nullptr);
}

TEST_F(FGameModeTest, WithoutAPawnClassNoPawnIsSpawned)
{
    OpenWorld(ENetMode::Standalone);
    // Cleared between opening the world and the join. The player still gets a controller, just
    // without a pawn.
    GameMode->DefaultPawnClass = nullptr;
    AVNPlayerController* Player = Join("?Name=Ann");
    EXPECT_EQ(Player->GetPawn(), nullptr);
}
