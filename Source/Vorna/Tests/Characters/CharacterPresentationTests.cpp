// How characters look: which mesh setting a player gets, the colour hue of the
// simple shapes, and what other players' characters show (name tag, downed
// pose, the tag facing the local camera) while the own character is left alone,
// on every machine that draws the game.
#include "CharacterTestWorld.h"

#include "Vorna/Characters/VNCharacterLook.h"
#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/VNCharacterAnimInstance.h"
#include "Vorna/Settings/VNPlayerSettings.h"

#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/PlayerView.h"
#include "Animation/AnimInstance.h"
#include "Render/SkeletalMeshComponent.h"
#include "Render/StaticMeshComponent.h"
#include "Render/TextRenderComponent.h"
#include "World/World.h"

#include "Core/Log.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace
{
class FCharacterPresentationTest : public FCharacterTest
{
protected:
    // The player state is attached by hand and no controller is involved, so the character counts
    // as another player's until a test possesses it. The id picks both the mesh and the colour.
    AVNCharacter* PlayerWith(const std::string& Name, int32 Id, const FVector& Feet)
    {
        AVNCharacter* Body = SpawnCharacter(Feet);
        APlayerState* State = World->SpawnActor<APlayerState>();
        State->SetPlayerName(Name);
        State->SetPlayerId(Id);
        Body->PlayerState = State;
        return Body;
    }
};
} // namespace

TEST_F(FCharacterPresentationTest, OddPlayerIdsGetTheAlternativeMeshOnlyWhenItIsSet)
{
    Settings().PlayerMesh = FSoftObjectPath("/Game/Body.Body");
    Settings().PlayerMeshAlt = FSoftObjectPath("/Game/BodyAlt.BodyAlt");
    EXPECT_EQ(UVNCharacterLook::ChoosePlayerMesh(0).ToString(), "/Game/Body.Body");
    EXPECT_EQ(UVNCharacterLook::ChoosePlayerMesh(1).ToString(), "/Game/BodyAlt.BodyAlt");
    // A negative odd id counts too: in C++ -3 % 2 is -1, so a test for a remainder of 1 would miss
    // it.
    EXPECT_EQ(UVNCharacterLook::ChoosePlayerMesh(-3).ToString(), "/Game/BodyAlt.BodyAlt");
    // An empty alternative sends odd ids back to PlayerMesh, so player 1 now gets the same body as
    // player 0.
    Settings().PlayerMeshAlt = FSoftObjectPath();
    EXPECT_EQ(UVNCharacterLook::ChoosePlayerMesh(1).ToString(), "/Game/Body.Body");
}

TEST_F(FCharacterPresentationTest, TheHueIsTheLowByteOfTheIdTimes67Plus20WithoutOverflow)
{
    struct FCase
    {
        int32 Id;
        int Hue;
    };
    // For id 4, 4 * 67 + 20 = 288, and 288 - 256 = 32. The largest id and -1 both end in the byte
    // 0xFF and so give 209; the sums are unsigned because a signed product would overflow, which
    // C++ leaves undefined.
    const FCase Cases[] = {{0, 20}, {1, 87}, {4, 32}, {std::numeric_limits<int32>::max(), (0x7FFFFFFFu * 67u + 20u) & 0xFFu}, {-1, (0xFFFFFFFFu * 67u + 20u) & 0xFFu}};
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(UVNCharacterLook::PlayerHue(Case.Id), Case.Hue) << Case.Id;
    }
}

TEST_F(FCharacterPresentationTest, AnotherPlayersCharacterShowsItsNameDownedPoseAndColour)
{
    AVNCharacter* Other = PlayerWith("Bob", 1, FVector(500.0, 0.0, 0.0));
    Step(1);
    EXPECT_EQ(Other->NameTag->GetText(), "Bob");
    EXPECT_EQ(Other->HeadShape->GetRelativeLocation(), FVector(0.0, 0.0, 75.0));
    EXPECT_EQ(Other->GetLook()->GetColourPlayerId(), 1);
    auto* Tint = Cast<UMaterialInstanceDynamic>(Other->BodyShape->GetMaterial(0));
    ASSERT_NE(Tint, nullptr);
    FLinearColor Colour;
    ASSERT_TRUE(Tint->GetVectorParameterValue("Color", Colour));
    // 87 is the hue of player id 1, that is 1 * 67 + 20; 170 and 220 are the saturation and value.
    EXPECT_TRUE(Colour.Equals(FLinearColor::MakeFromHSV8(87, 170, 220)));
    EXPECT_EQ(Other->HeadShape->GetMaterial(0), Tint);

    Other->CombatComp->bDowned = true;
    Step(1);
    EXPECT_EQ(Other->NameTag->GetText(), "Bob (downed)");
    EXPECT_NEAR(Other->BodyShape->GetRelativeRotation().Pitch, 80.0, 1e-9);
    // The head is a shape of its own, so it has to be moved to the end of the tipped body and not
    // just turned: from 75 above the centre to 80 along and 70 below.
    EXPECT_EQ(Other->HeadShape->GetRelativeLocation(), FVector(80.0, 0.0, -70.0));
    // The same 80 degrees is a pitch on the body shape but a roll on the skinned mesh.
    EXPECT_NEAR(Other->Mesh->GetRelativeRotation().Roll, 80.0, 1e-9);
    EXPECT_EQ(Other->BodyShape->GetMaterial(0), Tint) << "the colour is made again only for a new id";
}

TEST_F(FCharacterPresentationTest, TheNameTagTurnsToTheLocalCameraAndTheOwnCharacterIsLeftAlone)
{
    APlayerController* Viewer = World->SpawnActor<APlayerController>();
    AVNCharacter* Own = PlayerWith("Ann", 0, FVector(0.0, 0.0, 0.0));
    Viewer->Possess(Own);
    AVNCharacter* Other = PlayerWith("Bob", 1, FVector(0.0, 800.0, 0.0));
    // Downing the own character gives the checks something to catch: if it were treated like Bob,
    // its tag would read "Ann (downed)" and its head would move.
    Own->CombatComp->bDowned = true;
    Step(2);
    EXPECT_EQ(Own->NameTag->GetText(), "") << "the own tag is not written";
    EXPECT_EQ(Own->HeadShape->GetRelativeLocation(), FVector(0.0, 0.0, 75.0));
    // -1 means no colour has been made; the own id is 0, so the two cannot be confused.
    EXPECT_EQ(Own->GetLook()->GetColourPlayerId(), -1);
    FMinimalViewInfo View;
    ASSERT_TRUE(VNView::CalcPlayerView(*Viewer, 0.0f, View));
    // The yaw that points from the tag to the camera. The difference below is normalised, so two
    // yaws a full turn apart count as equal.
    const double Expected = (View.Location - Other->NameTag->GetComponentLocation()).Rotation().Yaw;
    EXPECT_NEAR(FRotator::NormalizeAxis(Other->NameTag->GetComponentRotation().Yaw - Expected), 0.0, 1e-6);
    EXPECT_LT(Expected, -90.0) << "Bob stands to the camera's right: his tag turns back toward it";
    EXPECT_NEAR(Other->NameTag->GetComponentRotation().Pitch, 0.0, 1e-9);
}

TEST_F(FCharacterPresentationTest, AMeshSettingThatCannotLoadLeavesTheSimpleShapesWithOneWarning)
{
    Settings().PlayerMesh = FSoftObjectPath("/Game/Missing.Missing");
    // Capturing starts before the character is spawned, so a warning given during the spawn is
    // counted as well.
    FLogCapture Capture;
    AVNCharacter* Other = PlayerWith("Bob", 2, FVector(500.0, 0.0, 0.0));
    Step(3);
    // The look counts as applied even though the load failed, which fits the single warning over
    // three steps: it is not tried again each frame.
    EXPECT_TRUE(Other->GetLook()->IsLookApplied());
    EXPECT_TRUE(Other->BodyShape->IsVisible());
    int32 Warnings = 0;
    for (const FLogLine& Line : Capture.Lines())
    {
        Warnings += Line.Message.find("/Game/Missing.Missing") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(Warnings, 1);
}

TEST_F(FCharacterPresentationTest, TheShippedBodyReplacesTheSimpleShapesAndHoldsTheFocusInItsRightHand)
{
    AVNCharacter* Other = PlayerWith("Bob", 2, FVector(500.0, 0.0, 0.0));
    Step(2);
    const USkeletalMesh* Body = Other->Mesh->GetSkeletalMesh();
    ASSERT_NE(Body, nullptr) << "the shipped PlayerMesh loads";
    EXPECT_FALSE(Other->BodyShape->IsVisible());
    EXPECT_FALSE(Other->HeadShape->IsVisible());
    ASSERT_TRUE(Other->Mesh->DoesSocketExist("hand_r"));
    EXPECT_EQ(Other->Focus->GetAttachParent(), Other->Mesh);
    EXPECT_EQ(Other->Focus->GetAttachSocketName(), FName("hand_r"));
    const FTransform Hand = Other->Mesh->GetSocketTransform("hand_r");
    // The focus sits 10 cm along the hand's own Y axis, so the expected point is worked out in the
    // hand's space and turns with the hand.
    EXPECT_TRUE(Other->Focus->GetComponentLocation().Equals(Hand.TransformPosition(FVector(0.0, 10.0, 0.0)), 1e-6));
    EXPECT_NEAR(Other->Focus->GetComponentScale().X, 0.08, 1e-9) << "the focus keeps its own scale";

    // The body stands upright and faces the way the character does: the right hand on its right.
    const FVector Offset = Hand.GetLocation() - Other->GetActorLocation();
    // The dot product is how far the hand lies to the character's right; a body turned back to
    // front would make it negative.
    EXPECT_GT(Offset.Dot(Other->GetActorRightVector()), 10.0);
    EXPECT_GT(Other->Mesh->GetSocketTransform("head").GetLocation().Z, Other->GetActorLocation().Z + 50.0);
    // The foot joint may sit 3 to 9 cm above the character's feet level, so a sunk or floating
    // body fails.
    EXPECT_NEAR(Other->Mesh->GetSocketTransform("foot_l").GetLocation().Z, Feet(Other) + 6.0, 3.0);

    ASSERT_NE(Cast<UVNCharacterAnimInstance>(Other->Mesh->GetAnimInstance()), nullptr) << "the shipped PlayerAnimClass";
    for (uint8 Kind : {1, 2, 3, 4, 5})
    {
        EXPECT_TRUE(Other->GetLook()->GetMoveClip(Kind)) << "move kind " << int(Kind);
    }
    EXPECT_EQ(Other->GetLook()->GetRollClips().size(), 8u) << "the eight directional rolls ship";
}

TEST_F(FCharacterPresentationTest, BothShippedBodiesCarryEveryClipTheCharacterPlays)
{
    AVNCharacter* Even = PlayerWith("Bob", 2, FVector(500.0, 0.0, 0.0));
    AVNCharacter* Odd = PlayerWith("Cy", 3, FVector(500.0, 400.0, 0.0));
    Step(1);
    const USkeletalMesh* Body = Even->Mesh->GetSkeletalMesh();
    const USkeletalMesh* Alt = Odd->Mesh->GetSkeletalMesh();
    ASSERT_NE(Body, nullptr);
    ASSERT_NE(Alt, nullptr);
    EXPECT_NE(Body, Alt) << "an odd player id wears the second body";
    for (const USkeletalMesh* Mesh : {Body, Alt})
    {
        for (const char* Name : {"Idle", "Walk", "Run", "Sprint", "CrouchIdle", "CrouchWalk", "Jump", "Fall", "Land", "Downed",
                                 "Roll", "Roll_F", "Roll_FR", "Roll_R", "Roll_BR", "Roll_B", "Roll_BL", "Roll_L", "Roll_FL", "Slide",
                                 "Crouch", "Mantle", "Climb"})
        {
            const UAnimSequence* Clip = Mesh->FindClip(Name);
            ASSERT_NE(Clip, nullptr) << Name;
            EXPECT_GT(Clip->GetPlayLength(), 0.2f) << Name;
            EXPECT_FALSE(Clip->GetTracks().empty()) << Name;
        }
    }
}

TEST_F(FCharacterPresentationTest, TheBaseClipFollowsHowTheCharacterMoves)
{
    using FMove = UVNCharacterAnimInstance::FMoveState;
    // The settings are in metres per second, the move state in centimetres per second.
    const double Walk = Settings().WalkSpeed * 100.0;
    const double Sprint = Settings().SprintSpeed * 100.0;
    struct FCase
    {
        const char* What;
        // In order: downed, in the air, crouched, vertical speed, ground speed, just landed.
        FMove Move;
        const char* Clip;
    };
    // When several hold at once, downed wins over everything, as the last row shows with all flags
    // set. Landing wins over standing and running, but a sprint wins over landing.
    const FCase Cases[] = {
        {"standing", {}, "Idle"},
        {"slow", {false, false, false, 0.0, 0.3 * Walk, false}, "Walk"},
        {"at the walk speed", {false, false, false, 0.0, Walk, false}, "Run"},
        {"at the sprint speed", {false, false, false, 0.0, Sprint, false}, "Sprint"},
        {"crouched", {false, false, true, 0.0, 0.0, false}, "CrouchIdle"},
        {"crouched and moving", {false, false, true, 0.0, 0.5 * Walk, false}, "CrouchWalk"},
        {"rising", {false, true, false, 300.0, Walk, false}, "Jump"},
        {"dropping", {false, true, false, -300.0, Walk, false}, "Fall"},
        {"just landed", {false, false, false, 0.0, 0.0, true}, "Land"},
        {"just landed, running on", {false, false, false, 0.0, Walk, true}, "Land"},
        {"just landed into a sprint", {false, false, false, 0.0, Sprint, true}, "Sprint"},
        {"downed", {true, true, true, -300.0, Walk, true}, "Downed"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_STREQ(UVNCharacterAnimInstance::ChooseClipName(Case.Move), Case.Clip) << Case.What;
    }
}

TEST_F(FCharacterPresentationTest, AFallEndsInTheLandingClipAndAShortHopDoesNot)
{
    AVNCharacter* Own = PlayerWith("Ann", 0, FVector(0.0, 0.0, 0.0));
    Step(2);
    auto* Anim = Cast<UVNCharacterAnimInstance>(Own->Mesh->GetAnimInstance());
    ASSERT_NE(Anim, nullptr);
    for (const double Height : {30.0, 400.0})
    {
        SCOPED_TRACE(Height);
        Own->SetActorLocation(Own->GetActorLocation() + FVector(0.0, 0.0, Height));
        Movement(Own)->SetMovementMode(MOVE_Falling);
        std::vector<std::string> Seen;
        Step(FramesFor(1.5), nullptr, FVector(0.0, 0.0, 0.0), [&](int32) {
            // Notes a clip only when it changes, so Seen is the order in which clips were shown; a
            // Land of a few frames is caught, and the last entry is the clip at the end.
            if (Seen.empty() || Seen.back() != Anim->GetClipName())
            {
                Seen.push_back(Anim->GetClipName());
            }
        });
        const bool bLanded = std::find(Seen.begin(), Seen.end(), "Land") != Seen.end();
        EXPECT_EQ(bLanded, Height > 100.0) << "only a fall of some length ends in the landing clip";
        EXPECT_EQ(Seen.back(), "Idle") << "and then the body stands again";
    }
}

TEST_F(FCharacterPresentationTest, TheBodyIdlesRunsSprintsJumpsAndFallsAsTheCharacterMoves)
{
    AVNCharacter* Own = PlayerWith("Ann", 0, FVector(0.0, 0.0, 0.0));
    Step(2);
    auto* Anim = Cast<UVNCharacterAnimInstance>(Own->Mesh->GetAnimInstance());
    ASSERT_NE(Anim, nullptr);
    EXPECT_EQ(Anim->GetClipName(), "Idle");
    EXPECT_EQ(Anim->GetClip(), Own->Mesh->GetSkeletalMesh()->FindClip("Idle"));
    Step(30, Own, FVector(1.0, 0.0, 0.0));
    EXPECT_EQ(Anim->GetClipName(), "Run");
    EXPECT_GT(Anim->GetClipPosition(), 0.0f) << "the clip advances";
    EXPECT_GT(Anim->GetClipRate(), 0.5f) << "the run clip keeps pace with the ground speed";
    Movement(Own)->SetSprintHeld(true);
    Step(60, Own, FVector(1.0, 0.0, 0.0));
    EXPECT_EQ(Anim->GetClipName(), "Sprint");
    Movement(Own)->SetSprintHeld(false);
    // High in the air: rising, then dropping, then downed.
    Own->SetActorLocation(Own->GetActorLocation() + FVector(0.0, 0.0, 1000.0));
    Movement(Own)->SetMovementMode(MOVE_Falling);
    // Set directly and followed by one step, so gravity has no time to turn the rise into a drop
    // before the clip is read.
    Movement(Own)->Velocity = FVector(0.0, 0.0, 400.0);
    Step(1);
    EXPECT_EQ(Anim->GetClipName(), "Jump");
    Movement(Own)->Velocity = FVector(0.0, 0.0, -400.0);
    Step(1);
    EXPECT_EQ(Anim->GetClipName(), "Fall");
    Own->CombatComp->bDowned = true;
    Step(1);
    EXPECT_EQ(Anim->GetClipName(), "Downed");
}

TEST_F(FCharacterPresentationTest, ARollTakesTheClipOfItsDirectionAgainstTheBody)
{
    struct FCase
    {
        double DirectionYaw;
        double ActorYaw;
        int32 Index;
    };
    // The index counts 45-degree steps clockwise from straight ahead, from direction minus actor
    // yaw: 10 - 100 = -90 gives -2, which wraps to 6, and -150 - 170 = -320 is the same as 40,
    // which rounds to 1. Halves round up, so 22.5 gives 1 but -22.5 gives 0.
    const FCase Cases[] = {{0.0, 0.0, 0}, {90.0, 0.0, 2}, {180.0, 0.0, 4}, {-90.0, 0.0, 6}, {22.5, 0.0, 1}, {-22.5, 0.0, 0},
                           {10.0, 100.0, 6}, {-150.0, 170.0, 1}};
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(UVNCharacterLook::DirectionalRollIndex(Case.DirectionYaw, Case.ActorYaw), Case.Index)
            << Case.DirectionYaw << " against " << Case.ActorYaw;
    }
}

namespace
{
// Puts the plain animation class in place of the character's own and feeds it made-up clips, so
// the tests watch only the montages that are started for moves.
class FMoveAnimationTest : public FCharacterPresentationTest
{
protected:
    void SetUp() override
    {
        FCharacterPresentationTest::SetUp();
        Body = SpawnCharacter();
        Body->Mesh->SetAnimInstanceClass(UAnimInstance::StaticClass());
        // Fetched after the class is set, because the tests keep this pointer and it has to be the
        // new instance.
        Anim = Body->Mesh->GetAnimInstance();
        Step(5);
    }
    // A clip with a length and no tracks is enough: the tests read only which clip plays, at what
    // rate and at what position.
    const UAnimSequence* MakeClip(float Seconds)
    {
        UAnimSequence* Clip = NewObject<UAnimSequence>(Body);
        Clip->SetPlayLength(Seconds);
        return Clip;
    }

    AVNCharacter* Body = nullptr;
    UAnimInstance* Anim = nullptr;
};
} // namespace

TEST_F(FMoveAnimationTest, ACrouchAnimationHoldsItsPoseFromAThirdOfASecond)
{
    Body->GetLook()->UseMoveClip(5, MakeClip(1.0f));
    Body->Crouch();
    Step(FramesFor(1.0));
    UAnimMontage* Montage = Anim->GetCurrentActiveMontage();
    ASSERT_NE(Montage, nullptr);
    EXPECT_EQ(Montage->Clip, Body->GetLook()->GetMoveClip(5));
    EXPECT_FLOAT_EQ(Montage->PlayRate, 0.0f);
    // The pause falls on a frame, not exactly at 0.3 s, so 0.6 / 60 = 0.01 s and a little rounding
    // are allowed.
    EXPECT_NEAR(Anim->Montage_GetPosition(Montage), 0.3f, 0.6f / 60.0f + 1e-4f);
    Body->UnCrouch();
    Step(2);
    EXPECT_EQ(Anim->GetCurrentActiveMontage(), nullptr) << "no clip for standing: the slot only stops";
}

TEST_F(FMoveAnimationTest, ARollPlaysItsDirectionalClipOnlyWhenAllEightAreThere)
{
    // The presentation alone: the movement would carry the roll out and turn the body to it.
    Movement(Body)->SetComponentTickEnabled(false);
    // The movement's roll state as a roll leaves it, along Direction.
    const auto Roll = [&](const FVector& Direction) {
        // Starts from the current state and changes only the roll's fields, so the rest of the
        // movement stays as it was.
        FVNMoveState State = Movement(Body)->GetMoveState();
        State.RollTimeLeft = Settings().RollSeconds;
        State.RollDirection = Direction;
        Movement(Body)->RestoreMoveState(State);
        Step(1);
    };
    // The step with no time left lets the presentation see the roll end, so the next Roll counts
    // as a new one.
    const auto EndRoll = [&] {
        FVNMoveState State = Movement(Body)->GetMoveState();
        State.RollTimeLeft = 0.0f;
        Movement(Body)->RestoreMoveState(State);
        Step(1);
    };
    const UAnimSequence* Single = MakeClip(0.8f);
    Body->GetLook()->UseMoveClip(1, Single);
    std::vector<const UAnimSequence*> Rolls;
    // Seven is one short of the eight directions, so DirectionalRollIndex could give 7 with no
    // clip behind it; the whole set is passed over for the single clip.
    for (int32 Index = 0; Index < 7; ++Index)
    {
        Rolls.push_back(MakeClip(0.8f));
    }
    Body->GetLook()->UseRollClips(Rolls);
    Roll(FVector(0.0, 1.0, 0.0));
    ASSERT_NE(Anim->GetCurrentActiveMontage(), nullptr);
    EXPECT_EQ(Anim->GetCurrentActiveMontage()->Clip, Single) << "seven clips: the single roll clip";
    // The rate fits the clip to the roll: played at this rate, 0.8 s of clip lasts exactly
    // RollSeconds.
    EXPECT_FLOAT_EQ(Anim->GetCurrentActiveMontage()->PlayRate, 0.8f / Settings().RollSeconds);

    EndRoll();
    Rolls.push_back(MakeClip(0.8f));
    Body->GetLook()->UseRollClips(Rolls);
    // The body faces along X and Y is its right, so the direction's yaw is 90 and the index 90 /
    // 45 = 2; the roll along -X below is at 180 and gives 4.
    Roll(FVector(0.0, 1.0, 0.0));
    ASSERT_NE(Anim->GetCurrentActiveMontage(), nullptr);
    EXPECT_EQ(Anim->GetCurrentActiveMontage()->Clip, Body->GetLook()->GetRollClips()[2]) << "a roll to the right";
    EndRoll();
    Roll(FVector(-1.0, 0.0, 0.0));
    EXPECT_EQ(Anim->GetCurrentActiveMontage()->Clip, Body->GetLook()->GetRollClips()[4]) << "a roll straight back";
}

TEST_F(FMoveAnimationTest, AClimbAnimationLoopsAndPausesWhileTheClimberIsStill)
{
    // The presentation alone: with no wall here the climb's own rules would let go at once.
    Movement(Body)->SetComponentTickEnabled(false);
    Body->GetLook()->UseMoveClip(4, MakeClip(1.0f));
    Movement(Body)->SetMovementMode(MOVE_Custom, static_cast<uint8>(EVNMoveMode::Climb));
    Movement(Body)->Velocity = FVector(0.0, 0.0, 0.0);
    Step(1);
    UAnimMontage* Montage = Anim->GetCurrentActiveMontage();
    ASSERT_NE(Montage, nullptr);
    // A very high count serves as endless: with this 1 s clip it would last over 27 hours.
    EXPECT_EQ(Montage->LoopCount, 100000);
    EXPECT_FLOAT_EQ(Montage->PlayRate, 0.0f) << "still";
    // Just over the 10 cm/s limit. The same Montage is read afterwards, so the rate changes on the
    // playing clip without a restart.
    Movement(Body)->Velocity = FVector(0.0, 0.0, 11.0);
    Step(1);
    EXPECT_FLOAT_EQ(Montage->PlayRate, 1.0f) << "climbing faster than 10 cm/s";
}

// Every machine that draws the game shows another player's tag; a dedicated server, which draws
// nothing, does not work it out every frame for every player.
TEST_F(FCharacterPresentationTest, EveryMachineThatDrawsTheGameShowsTheTagAndADedicatedServerSkipsIt)
{
    const std::pair<ENetMode, const char*> Cases[] = {{ENetMode::Standalone, "Bob (downed)"},
                                                      {ENetMode::ListenServer, "Bob (downed)"},
                                                      {ENetMode::Client, "Bob (downed)"},
                                                      {ENetMode::DedicatedServer, ""}};
    for (const auto& [Mode, Tag] : Cases)
    {
        // Each mode starts its own game, and the character is spawned after that, so it belongs to
        // the new world.
        StartGame(Mode);
        AVNCharacter* Other = PlayerWith("Bob", 1, FVector(500.0, 0.0, 0.0));
        Other->CombatComp->bDowned = true;
        Step(1);
        EXPECT_EQ(Other->NameTag->GetText(), Tag) << "net mode " << static_cast<int>(Mode);
    }
}
