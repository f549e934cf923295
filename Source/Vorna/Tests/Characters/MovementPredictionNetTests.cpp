// The player's predicted movement over the loopback network at 60 Hz with
// 100 ms ± 20 of latency and 2 % loss: a client running a course of every
// manoeuvre agrees with the server, a client that moves faster than the rules
// allow is corrected back, and hostile move packets never carry the
// character further than the server's own rules.
#include "CharacterTestWorld.h"
#include "GameLoopbackSetup.h"

#include "Vorna/Settings/VNPlayerSettings.h"

#include "Framework/NetTestHarness.h"
#include "Framework/PlayerController.h"

#include "Physics/BoxComponent.h"

#include "Core/NetworkVersion.h"

#include "TestGamePhysics.h"

#include <set>

namespace
{
class FMovementPredictionNetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Scope = StartLoopbackGameSettings();
        FNetTestHarnessOptions Options = WorldGameHarnessOptions();
        Options.FixedDeltaSeconds = FrameSeconds();
        Options.Conditions.LatencySeconds = 0.08;
        Options.Conditions.JitterSeconds = 0.04;
        Options.Conditions.LossChance = 0.02f;
        Options.Conditions.Seed = 16;
        Harness = std::make_unique<FNetTestHarness>(Options);
        ASSERT_TRUE(Harness->IsServerRunning()) << Harness->GetError();
        Harness->AddClient("?Name=Ann");
        ASSERT_TRUE(Harness->StepUntilJoined(600));
        ASSERT_TRUE(Harness->StepUntil([&] { return Own() && Own()->IsLocallyControlled(); }, 600));
        // The course runs along +X from where the player arrived.
        CourseStart = Server()->GetActorLocation();
        Harness->Step(60);
    }

    virtual float FrameSeconds() const { return 1.0f / 60.0f; }

    void TearDown() override
    {
        Harness.reset();
        FNetworkVersion::ResetForTests();
        Scope.reset();
    }

    AVNCharacter* Server() const { return Cast<AVNCharacter>(Harness->ServerControllerOf(0)->GetPawn()); }
    AVNCharacter* Own() const
    {
        const APlayerController* Controller = Harness->ClientController(0);
        return Controller ? Cast<AVNCharacter>(Controller->GetPawn()) : nullptr;
    }
    UVNMovementComponent* OwnMovement() const { return Own()->GetVNMovement(); }
    int32 Corrections() const { return OwnMovement()->GetPredictionData_Client()->CorrectionsReceived; }

    UBoxComponent* AddBoxEverywhere(const FVector& Centre, const FVector& HalfExtent, bool bClimbable = false)
    {
        UBoxComponent* ClientBox = VNTestGame::AddBlockingBox(Harness->ClientWorld(0), Centre, HalfExtent);
        UBoxComponent* ServerBox = VNTestGame::AddBlockingBox(Harness->ServerWorld(), Centre, HalfExtent);
        if (bClimbable)
        {
            ClientBox->ComponentTags.push_back(UVNMovementComponent::ClimbableTag());
            ServerBox->ComponentTags.push_back(UVNMovementComponent::ClimbableTag());
        }
        return ServerBox;
    }

    // One frame with the player holding forward (along +X), as the character's input handlers write it.
    void Forward(int32 Frames = 1)
    {
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            Own()->AddMovementInput(FVector(1.0, 0.0, 0.0));
            Harness->Step(1);
            ModesSeen.insert(OwnMovement()->GetPackedMovementMode());
            if (OwnMovement()->IsRolling())
            {
                bRolled = true;
            }
            if (OwnMovement()->IsSliding())
            {
                bSlid = true;
            }
        }
    }
    void ForwardUntil(const std::function<bool()>& Done, int32 MaxFrames)
    {
        for (int32 Frame = 0; Frame < MaxFrames && !Done(); ++Frame)
        {
            Forward();
        }
    }
    bool InMode(EVNMoveMode Mode) const { return OwnMovement()->IsInMoveMode(Mode); }

    std::unique_ptr<FSettingsDefaultsScope> Scope;
    std::unique_ptr<FNetTestHarness> Harness;
    FVector CourseStart;
    std::set<uint8> ModesSeen;
    bool bRolled = false;
    bool bSlid = false;
};
// A client whose frames come twice as fast as it may send: moves wait and are combined in pairs.
class FCombinedMovePredictionNetTest : public FMovementPredictionNetTest
{
protected:
    float FrameSeconds() const override { return 1.0f / 120.0f; }
};
} // namespace

TEST_F(FMovementPredictionNetTest, AClientRunningEveryManoeuvreAgreesWithTheServer)
{
    const int32 SettledCorrections = Corrections();
    UVNMovementComponent* Movement = OwnMovement();
    Forward(60);
    Movement->SetSprintHeld(true);
    Forward(60);
    Own()->Jump();
    Forward(60);
    Movement->SetRollRequested(true);
    Forward(45);
    Forward(60);
    Own()->Crouch();
    Forward(40);
    Own()->UnCrouch();
    Movement->SetSprintHeld(false);
    Forward(30);

    // A 1 m block to mantle, then a climbable 3 m wall beyond it.
    const double X = Own()->GetActorLocation().X;
    const double Floor = Own()->GetActorLocation().Z - 90.0 - 2.15;
    AddBoxEverywhere(FVector(X + 400.0, CourseStart.Y, Floor + 50.0), FVector(150.0, 600.0, 50.0));
    AddBoxEverywhere(FVector(X + 1200.0, CourseStart.Y, Floor + 150.0), FVector(100.0, 600.0, 150.0), true);
    ForwardUntil([&] { return Own()->GetActorLocation().X > X + 180.0; }, 120);
    Movement->SetJumpHeld(true);
    Own()->Jump();
    ForwardUntil([&] { return InMode(EVNMoveMode::Mantle); }, 60);

    ForwardUntil([&] { return !InMode(EVNMoveMode::Mantle); }, 120);
    Movement->SetJumpHeld(false);
    ForwardUntil([&] { return Own()->GetActorLocation().X > X + 1010.0; }, 240);
    Movement->SetJumpHeld(true);
    Own()->Jump();
    ForwardUntil([&] { return InMode(EVNMoveMode::Climb); }, 60);
    ForwardUntil([&] { return !InMode(EVNMoveMode::Climb) && !InMode(EVNMoveMode::Mantle); }, 600);
    Movement->SetJumpHeld(false);
    Harness->Step(60);

    const auto Packed = [](EVNMoveMode Mode) { return PackMovementMode(MOVE_Custom, static_cast<uint8>(Mode)); };
    EXPECT_TRUE(bRolled);
    EXPECT_TRUE(bSlid);
    EXPECT_TRUE(ModesSeen.count(Packed(EVNMoveMode::Mantle))) << "the course mantles";
    EXPECT_TRUE(ModesSeen.count(Packed(EVNMoveMode::Climb))) << "the course climbs";
    EXPECT_EQ(Corrections(), SettledCorrections) << "no correction after the first second";
    EXPECT_LT((Own()->GetActorLocation() - Server()->GetActorLocation()).Size(), 1.0);
    EXPECT_NEAR(Own()->GetActorLocation().Z, CourseStart.Z + 300.0, 20.0) << "on top of the wall";
}

TEST_F(FMovementPredictionNetTest, AClientMovingFasterThanTheRulesIsCorrectedBack)
{
    const FVector ServerStart = Server()->GetActorLocation();
    const int32 Before = Corrections();
    const int32 Frames = 120;
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
        // A cheat pushes its own body ahead on top of every walking move.
        Own()->SetActorLocation(Own()->GetActorLocation() + FVector(8.0, 0.0, 0.0));
        Forward();
    }
    Harness->Step(60);
    EXPECT_GT(Corrections(), Before);
    const double Allowed = GetDefault<UVNPlayerSettings>()->WalkSpeed * 100.0 * (Frames + 60) / 60.0 + 1.0;
    EXPECT_LE((Server()->GetActorLocation() - ServerStart).Size2D(), Allowed);
    EXPECT_LT((Own()->GetActorLocation() - Server()->GetActorLocation()).Size(), 1.0) << "the client is back where the server has it";
}

TEST_F(FMovementPredictionNetTest, HostileMovePacketsNeverCarryTheCharacterFurtherThanTheRules)
{
    const float WalkTop = GetDefault<UVNPlayerSettings>()->WalkSpeed * 100.0f;
    const auto Moves = [](float FirstTimeStamp, float Step, int32 Count, uint8 Flags = 0) {
        TArray<FCharacterNetworkMove> List;
        for (int32 Index = 0; Index < Count; ++Index)
        {
            List.push_back({FirstTimeStamp + Step * Index, FVector(1.0e9, 0.0, 0.0), FVector(0.0, 0.0, 0.0), Flags,
                            PackMovementMode(MOVE_Walking, 0)});
        }
        return List;
    };
    struct FCase
    {
        const char* Name;
        // Sent every frame, with the client's time stamp at the start of the case.
        std::function<TArray<FCharacterNetworkMove>(float Now, int32 Frame)> Packet;
    };
    // The time-stamp cases go last in order of how far ahead they push the server's clock of the client.
    const FCase Cases[] = {
        {"the unused flag bit", [&](float Now, int32 Frame) { return Moves(Now + Frame / 60.0f, 1.0f / 60.0f, 1, 0x80); }},
        {"an over-long list", [&](float Now, int32 Frame) { return Moves(Now + Frame, 0.01f, VNNetworkMoves::MaxMovesPerPacket + 1); }},
        {"a flood of moves", [&](float Now, int32 Frame) { return Moves(Now + Frame * 0.5f, 1.0f / 60.0f, VNNetworkMoves::MaxMovesPerPacket); }},
        {"huge deltas", [&](float Now, int32 Frame) { return Moves(Now + Frame * 10.0f + 10.0f, 10.0f, 1); }},
        {"moves from the future", [&](float Now, int32 Frame) { return Moves(Now + 100.0f + Frame * 100.0f, 1.0f, 1); }},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const FVector Start = Server()->GetActorLocation();
        // From the newest move the server has performed, so that every case reaches its checks.
        const float Now = Server()->GetVNMovement()->GetPredictionData_Server()->CurrentClientTimeStamp;
        const int32 Frames = 60;
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            Own()->ServerMovePacked(VNNetworkMoves::Quantize(Case.Packet(Now, Frame)), 0.0f);
            Harness->Step(1);
        }
        Harness->Step(30);
        // A second and a half of server time, plus the budget it may have held, at the walking top speed.
        const double Allowed = WalkTop * ((Frames + 30) / 60.0 + VNNetworkMoves::MaxTimeBudget) + 1.0;
        EXPECT_LE((Server()->GetActorLocation() - Start).Size2D(), Allowed);
        EXPECT_LE(Server()->GetVelocity().Size2D(), WalkTop * 1.01);
    }
}

TEST_F(FCombinedMovePredictionNetTest, CombinedMovesAgreeWithTheServerAndHalveWhatIsSent)
{
    const int32 SettledCorrections = Corrections();
    FNetworkPredictionData_Client_Character* ClientData = OwnMovement()->GetPredictionData_Client();
    const int32 CombinedBefore = ClientData->MovesCombined;
    const int32 PerformedBefore = Server()->GetVNMovement()->GetPredictionData_Server()->MovesPerformed;
    UVNMovementComponent* Movement = OwnMovement();
    Forward(120);
    Movement->SetSprintHeld(true);
    Forward(120);
    Own()->Jump();
    Forward(120);
    Movement->SetRollRequested(true);
    Forward(120);
    Own()->Crouch();
    Forward(80);
    Own()->UnCrouch();
    Movement->SetSprintHeld(false);
    Forward(60);
    Harness->Step(120);

    // Every frame above made a move, the idle ones at the end too.
    const int32 Made = 740;
    const int32 Combined = ClientData->MovesCombined - CombinedBefore;
    EXPECT_TRUE(bRolled);
    EXPECT_TRUE(bSlid);
    EXPECT_GT(Combined, Made / 3) << "moves waiting for a packet are combined";
    EXPECT_LT(Server()->GetVNMovement()->GetPredictionData_Server()->MovesPerformed - PerformedBefore, Made * 2 / 3);
    EXPECT_EQ(Corrections(), SettledCorrections) << "a combined move is performed alike on both sides";
    EXPECT_LT((Own()->GetActorLocation() - Server()->GetActorLocation()).Size(), 1.0);
}
