// The camera arm against real collision: the physics module's scene is linked here.
#include "Render/CameraComponent.h"
#include "Render/SpringArmComponent.h"

#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"

#include "Physics/BoxComponent.h"
#include "Physics/CapsuleComponent.h"
#include "Physics/CollisionProfiles.h"

#include "World/CollisionScene.h"
#include "World/World.h"

#include "TestGamePhysics.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A pawn standing in its own capsule at the origin, its arm reaching 300 cm along -X,
// and a 20 cm wall whose near face is at X = -140.
class FSpringArmCollisionTest : public ::testing::Test
{
protected:
    void SetUp() override { BuildScene(ENetMode::Standalone); }

    void BuildScene(ENetMode Mode)
    {
        // The old game goes before the new one is built, so two never exist side by side. World,
        // Pawn, Arm, Camera and Wall point into the old one and are all set again below.
        Game.reset();
        Game = FTestGame::Builder("SpringArmCollision").NetMode(Mode).BeginPlay().Build();
        World = Game->GetWorld();
        ASSERT_NE(UCollisionScene::Get(World), nullptr);

        Pawn = World->SpawnActor<APawn>();
        auto* Capsule = NewObject<UCapsuleComponent>(Pawn, nullptr, "Capsule");
        // Radius 40 and half height 90, so the arm starts inside this capsule, which also blocks
        // as a pawn. The cases that expect the full 300 cm show that the probe passes over its own
        // pawn.
        Capsule->SetCapsuleSize(40.0, 90.0);
        Capsule->SetCollisionProfileName(FCollisionProfiles::Pawn());
        Capsule->RegisterComponent();
        Arm = NewObject<USpringArmComponent>(Pawn, nullptr, "Arm");
        Arm->SetupAttachment(Capsule);
        Arm->RegisterComponent();
        Camera = NewObject<UCameraComponent>(Pawn, nullptr, "Camera");
        // Attached at the arm's end socket, so the camera's world location is the end of the arm.
        // The tests read it from there.
        Camera->SetupAttachment(Arm, USpringArmComponent::SocketName);
        Camera->RegisterComponent();

        // Centre -150 with a half extent of 10 gives a wall from X = -160 to X = -140. It is wide
        // and high enough that the probe can't slip past it.
        Wall = VNTestGame::AddBlockingBox(World, FVector(-150.0, 0.0, 0.0), FVector(10.0, 500.0, 500.0));
    }
    void TearDown() override { Game.reset(); }

    std::unique_ptr<FTestGame> Game;
    // These belong to the world inside Game and are good only until the next BuildScene or
    // TearDown.
    UWorld* World = nullptr;
    APawn* Pawn = nullptr;
    USpringArmComponent* Arm = nullptr;
    UCameraComponent* Camera = nullptr;
    UBoxComponent* Wall = nullptr;
};
} // namespace

TEST_F(FSpringArmCollisionTest, AWallOnTheProbesChannelPullsTheEndInFrontOfIt)
{
    // The 12 cm probe stops with its centre 12 cm short of the face, at X = -128.
    struct FCase
    {
        const char* Name;
        bool bDoCollisionTest;
        ECollisionChannel ProbeChannel;
        ECollisionResponse WallToCamera;
        double ExpectedEndX;
    };
    // The order matters, because the arm eases out after a block and would not reach -300 in the
    // single tick each case gets. The third case starts from full length since the second, with
    // its probe off, has already put the end there.
    const FCase Cases[] = {
        {"probe on, the wall blocks cameras", true, ECollisionChannel::Camera, ECollisionResponse::Block, -128.0},
        {"probe off", false, ECollisionChannel::Camera, ECollisionResponse::Block, -300.0},
        {"the wall lets cameras through", true, ECollisionChannel::Camera, ECollisionResponse::Ignore, -300.0},
        {"probing on another channel", true, ECollisionChannel::Visibility, ECollisionResponse::Ignore, -128.0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Arm->bDoCollisionTest = Case.bDoCollisionTest;
        Arm->ProbeChannel = Case.ProbeChannel;
        // Only the response to the Camera channel changes. The wall goes on blocking Visibility,
        // which is why the last case stops at -128 although cameras pass.
        Wall->SetCollisionResponseToChannel(ECollisionChannel::Camera, Case.WallToCamera);
        World->Tick(1.0f / 60.0f);

        const FVector End = Camera->GetComponentLocation();
        EXPECT_NEAR(End.X, Case.ExpectedEndX, 1.0);
        EXPECT_NEAR(End.Y, 0.0, 1e-6);
        EXPECT_NEAR(End.Z, 0.0, 1e-6);
        // The fix counts as applied exactly when the end falls short of the full length: -128 is
        // above -300, so true.
        EXPECT_EQ(Arm->IsCollisionFixApplied(), Case.ExpectedEndX > -300.0);
        EXPECT_TRUE(Arm->GetUnfixedCameraPosition().Equals(FVector(-300.0, 0.0, 0.0), 1e-6)) << "the wish is kept";
    }
}

TEST_F(FSpringArmCollisionTest, AServerProbesOnlyForAPawnOneOfItsOwnPlayersViews)
{
    // Without the probe the end stays at the arm's full length, X = -300, behind the wall.
    enum class EViewer
    {
        None,
        Possesses,
        WatchesIt,
        WatchesAnother,
    };
    struct FCase
    {
        const char* Name;
        ENetMode Mode;
        EViewer Viewer;
        bool bProbes;
    };
    const FCase Cases[] = {
        {"a dedicated server has no players of its own", ENetMode::DedicatedServer, EViewer::None, false},
        {"a listen server, nobody views the pawn", ENetMode::ListenServer, EViewer::None, false},
        {"a listen server whose player possesses it", ENetMode::ListenServer, EViewer::Possesses, true},
        {"a listen server whose player watches it", ENetMode::ListenServer, EViewer::WatchesIt, true},
        {"a listen server whose player watches another", ENetMode::ListenServer, EViewer::WatchesAnother, false},
        {"a client probes as before", ENetMode::Client, EViewer::None, true},
        {"standalone probes as before", ENetMode::Standalone, EViewer::None, true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The net mode is fixed when the game is built, so each case needs its own world. This
        // replaces the standalone one that SetUp made.
        BuildScene(Case.Mode);
        if (Case.Viewer != EViewer::None)
        {
            auto* Player = World->SpawnActor<APlayerController>();
            // If the controller were not local, the viewer cases would say nothing about the
            // server's own players.
            ASSERT_TRUE(Player->IsLocalController());
            if (Case.Viewer == EViewer::Possesses)
            {
                Player->Possess(Pawn);
            }
            else
            {
                // For WatchesAnother a second pawn is spawned as the target, so the player does
                // have a view, just not of the pawn that carries the arm.
                Player->SetViewTarget(Case.Viewer == EViewer::WatchesIt ? static_cast<AActor*>(Pawn) : World->SpawnActor<APawn>());
            }
        }
        World->Tick(1.0f / 60.0f);

        EXPECT_EQ(Arm->IsCollisionFixApplied(), Case.bProbes);
        // The flag and the camera's place are checked separately: a server that skips the probe
        // must also leave the camera at full length, behind the wall.
        EXPECT_NEAR(Camera->GetComponentLocation().X, Case.bProbes ? -128.0 : -300.0, 1.0);
    }
}

TEST_F(FSpringArmCollisionTest, AWallPullsTheArmInAtOnceAndItEasesBackOutWhenTheWayClears)
{
    // The wall cuts the arm to X = -128 in one update; once it lets cameras through again, the
    // arm grows back over several updates, never past its length, then reads as unfixed.
    constexpr float Frame = 1.0f / 60.0f;
    // The near face is now at X = -990, while the probe reaches no further than 300 + 12 = 312 cm.
    Wall->SetWorldLocation(FVector(-1000.0, 0.0, 0.0));
    World->Tick(Frame);
    ASSERT_NEAR(Camera->GetComponentLocation().X, -300.0, 1.0) << "a wall beyond the probe's reach stays clear";
    Wall->SetWorldLocation(FVector(-150.0, 0.0, 0.0));
    World->Tick(Frame);
    EXPECT_NEAR(Camera->GetComponentLocation().X, -128.0, 1.0) << "pulled in within one update";

    // The wall stays where it is and only stops blocking cameras, so from here the end has 172 cm
    // to regain, from -128 to -300.
    Wall->SetCollisionResponseToChannel(ECollisionChannel::Camera, ECollisionResponse::Ignore);
    double Previous = Camera->GetComponentLocation().X;
    World->Tick(Frame);
    const double FirstStep = Camera->GetComponentLocation().X;
    EXPECT_LT(FirstStep, Previous - 1.0) << "it starts back out";
    // Together with the check above, the first step must cover more than 1 cm and less than 72 cm.
    EXPECT_GT(FirstStep, -200.0) << "but does not jump";
    EXPECT_TRUE(Arm->IsCollisionFixApplied());
    Previous = FirstStep;
    // Starts at 1 because the tick that gave FirstStep already counts as an update.
    int32 Updates = 1;
    // The limit of 600 updates, ten seconds of frames, makes an arm that never gets back fail the
    // checks below and not hang the test.
    while (Arm->IsCollisionFixApplied() && Updates < 600)
    {
        World->Tick(Frame);
        const double X = Camera->GetComponentLocation().X;
        EXPECT_LE(X, Previous + 1e-9) << "only outwards";
        EXPECT_GE(X, -300.0 - 1e-6) << "never past the arm's length";
        Previous = X;
        ++Updates;
    }
    EXPECT_FALSE(Arm->IsCollisionFixApplied());
    // The tolerance is far tighter than the 1 cm used elsewhere: once the fix is off, the end must
    // sit exactly at full length, not merely close to it.
    EXPECT_NEAR(Camera->GetComponentLocation().X, -300.0, 1e-6);
    EXPECT_GT(Updates, 10) << "eased over a while";
    EXPECT_LT(Updates, 120) << "and back within two seconds";

    // A wall coming back mid-way pulls it in again at once; without an easing speed it jumps out.
    Wall->SetCollisionResponseToChannel(ECollisionChannel::Camera, ECollisionResponse::Block);
    World->Tick(Frame);
    EXPECT_NEAR(Camera->GetComponentLocation().X, -128.0, 1.0);
    // A speed of 0 turns the easing off, so the next update covers all 172 cm at once.
    Arm->ProbeEaseOutSpeed = 0.0f;
    Wall->SetCollisionResponseToChannel(ECollisionChannel::Camera, ECollisionResponse::Ignore);
    World->Tick(Frame);
    EXPECT_NEAR(Camera->GetComponentLocation().X, -300.0, 1e-6);
    EXPECT_FALSE(Arm->IsCollisionFixApplied());
}

TEST_F(FSpringArmCollisionTest, TriggersAndShapesWithoutCollisionLeaveTheArmItsLength)
{
    // What only overlaps cameras, or has no collision at all, is not in the probe's way.
    struct FCase
    {
        const char* Name;
        FName Profile;
        bool bCollision;
        double ExpectedEndX;
    };
    const FCase Cases[] = {
        {"a trigger volume", FCollisionProfiles::Trigger(), true, -300.0},
        {"an overlap-only pawn volume", FCollisionProfiles::OverlapOnlyPawn(), true, -300.0},
        {"a shape with no collision", FCollisionProfiles::BlockAll(), false, -300.0},
        {"a wall that blocks everything", FCollisionProfiles::BlockAll(), true, -128.0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Setting a profile also brings collision back. The last case depends on it, because the
        // case before it switched the same wall to NoCollision.
        Wall->SetCollisionProfileName(Case.Profile);
        if (!Case.bCollision)
        {
            Wall->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        }
        // With easing off, one tick shows the final length and no case depends on where the one
        // before left the arm.
        Arm->ProbeEaseOutSpeed = 0.0f;
        World->Tick(1.0f / 60.0f);
        EXPECT_NEAR(Camera->GetComponentLocation().X, Case.ExpectedEndX, 1.0);
    }
}
