// The character's camera and first-person zones: the arm from the settings,
// the switch into and out of a zone, the own body hidden only on the player's
// own machine, the eyes following a crouch, and the zone's own bounds.
#include "CharacterTestWorld.h"

#include "Vorna/Characters/VNFirstPersonZone.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Settings/VNSettingsRefresh.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Render/ExponentialHeightFogComponent.h"
#include "Render/RenderActors.h"

#include "Core/Log.h"

#include "Render/CameraComponent.h"
#include "Render/SkeletalMeshComponent.h"
#include "Render/SpringArmComponent.h"
#include "Render/StaticMeshComponent.h"
#include "Render/TextRenderComponent.h"

#include <cmath>

// The tests share one zone around the origin. A character spawned at X = 1000 starts outside it,
// and one spawned at the origin starts inside. A change of view shows only after a frame has run,
// so the tests step before they check it.
class FCharacterViewTest : public FCharacterTest
{
protected:
    void SetUp() override
    {
        FCharacterTest::SetUp();
        // Apart from the third-person view, so a switch shows.
        Settings().FirstPersonFieldOfView = 75.0f;
        // At scale 2 the zone reaches 200 cm from its centre on each axis, and the centre's height
        // of 200 puts its lower face level with the floor.
        Zone = World->SpawnActor<AVNFirstPersonZone>(FTransform(FRotator(0.0, 0.0, 0.0), FVector(0.0, 0.0, 200.0), FVector(2.0, 2.0, 2.0)));
    }

    void MoveTo(AVNCharacter* Character, const FVector& Feet)
    {
        // The 92 is the 90 cm from feet to origin plus a small gap above the floor. The step after
        // it lets the character notice that it has entered or left the zone.
        Character->TeleportTo(Feet + FVector(0.0, 0.0, 92.0), Character->GetActorRotation());
        Step(1);
    }

    AVNFirstPersonZone* Zone = nullptr;
};

TEST_F(FCharacterViewTest, TheThirdPersonArmFollowsThePlayerSettingsAndPlacesTheCamera)
{
    AVNCharacter* Character = SpawnCharacter(FVector(1000.0, 0.0, 0.0));
    Step(2);
    const UVNPlayerSettings& S = Settings();
    EXPECT_FALSE(Character->IsFirstPerson());
    // Camera distances are set in metres and the arm is measured in centimetres, hence the factor
    // of 100 here and below.
    EXPECT_EQ(Character->CameraBoom->TargetArmLength, S.CameraDistance * 100.0f);
    EXPECT_EQ(Character->CameraBoom->SocketOffset, FVector(0.0, S.CameraShoulderRight * 100.0, S.CameraHeight * 100.0));
    EXPECT_EQ(Character->CameraBoom->bEnableCameraLag, S.bCameraLag);
    EXPECT_EQ(Character->Camera->FieldOfView, S.CameraFieldOfView);
    // Headless too, the camera sits behind the body along the (zero) control rotation.
    const FVector Expected = Character->GetActorLocation() + FVector(-S.CameraDistance * 100.0, S.CameraShoulderRight * 100.0,
                                                                     S.CameraHeight * 100.0);
    EXPECT_NEAR(FVector::Dist(Character->Camera->GetComponentLocation(), Expected), 0.0, 1.0);
}

TEST_F(FCharacterViewTest, EnteringAZoneSwitchesToFirstPersonAndLeavingItSwitchesBack)
{
    const UVNPlayerSettings& S = Settings();
    AVNCharacter* Character = SpawnCharacter(FVector(1000.0, 0.0, 0.0));
    Step(1);
    EXPECT_FALSE(Character->IsFirstPerson());

    MoveTo(Character, FVector(0.0, 0.0, 0.0));
    EXPECT_TRUE(Character->IsFirstPerson());
    // Owner-no-see hides the body only from its owner's view and is set here even though nobody
    // steers the character. Hidden-in-game is a separate switch, checked below.
    EXPECT_TRUE(Character->Mesh->bOwnerNoSee);
    EXPECT_TRUE(Character->BodyShape->bOwnerNoSee);
    // Nobody steers this one here, so nothing is hidden in game.
    EXPECT_FALSE(Character->Mesh->IsHiddenInGame());
    EXPECT_EQ(Character->Camera->FieldOfView, 75.0f);
    EXPECT_EQ(Character->CameraBoom->TargetArmLength, 0.0f);
    // The eye height counts from the feet but the boom is placed from the body's centre, 90 cm up.
    // An eye height of 1.6 m would put the boom at 160 - 90 = 70.
    EXPECT_NEAR(Character->CameraBoom->GetRelativeLocation().Z, S.FirstPersonEyeHeight * 100.0 - 90.0, 1e-3);

    MoveTo(Character, FVector(1000.0, 0.0, 0.0));
    EXPECT_FALSE(Character->IsFirstPerson());
    EXPECT_FALSE(Character->Mesh->bOwnerNoSee);
    EXPECT_EQ(Character->Camera->FieldOfView, S.CameraFieldOfView);
    // The boom must return to the body's centre, or the third-person camera would keep the eye
    // offset.
    EXPECT_EQ(Character->CameraBoom->GetRelativeLocation(), FVector(0.0, 0.0, 0.0));
}

TEST_F(FCharacterViewTest, ThePlayersOwnBodyIsHiddenOnItsOwnMachineOnly)
{
    AVNCharacter* Own = SpawnCharacter(FVector(1000.0, 0.0, 0.0));
    // Steered from this machine.
    Own->SetRole(ENetRole::AutonomousProxy);
    // This frame runs outside the zone with the new role already set, so the move below is a real
    // entry by a steered character.
    Step(1);
    MoveTo(Own, FVector(0.0, 0.0, 0.0));
    ASSERT_TRUE(Own->IsFirstPerson());
    EXPECT_TRUE(Own->Mesh->IsHiddenInGame());
    EXPECT_TRUE(Own->HeadShape->IsHiddenInGame());
    // The name tag is not part of what the zone hides, so it must stay as it was while the mesh
    // and the head go.
    EXPECT_FALSE(Own->NameTag->IsHiddenInGame());
    MoveTo(Own, FVector(1000.0, 0.0, 0.0));
    EXPECT_FALSE(Own->Mesh->IsHiddenInGame());
}

TEST_F(FCharacterViewTest, InFirstPersonTheEyesDropWithTheWholeLossOfHeightWhenCrouching)
{
    const UVNPlayerSettings& S = Settings();
    AVNCharacter* Character = SpawnCharacter(FVector(0.0, 0.0, 0.0));
    // The character must be in first person before it crouches, since the test is about the eyes
    // moving down from their standing place.
    Step(2);
    ASSERT_TRUE(Character->IsFirstPerson());
    Character->Crouch();
    Step(3);
    ASSERT_TRUE(Movement(Character)->IsCrouching());
    // CrouchHeight is the full height in metres, so times 50 gives half of it in centimetres. With
    // a height of 1.2 m and eyes at 1.6 m, Crouched is 60 and the body loses 2 * (90 - 60) = 60.
    // The boom then sits at 160 - 60 - 60 = 40 above the lowered centre, which is 100 above the
    // floor instead of 160.
    const double Crouched = S.CrouchHeight * 50.0;
    EXPECT_NEAR(Character->CameraBoom->GetRelativeLocation().Z, S.FirstPersonEyeHeight * 100.0 - Crouched - 2.0 * (90.0 - Crouched),
                1e-3);
}

TEST_F(FCharacterViewTest, WithZonesSwitchedOffAPlayerInsideStaysInThirdPerson)
{
    // Switched off before the spawn, so the character never has a frame in which the zone could
    // take effect.
    Settings().bFirstPersonZones = false;
    AVNCharacter* Character = SpawnCharacter(FVector(0.0, 0.0, 0.0));
    Step(2);
    EXPECT_FALSE(Character->IsFirstPerson());
}

TEST_F(FCharacterViewTest, AZoneContainsItsFacesButAFlattenedZoneContainsNothing)
{
    struct FCase
    {
        FVector Point;
        bool bInside;
    };
    // Scaled by 2 and raised 2 m: x and y within ±200, z within 0 .. 400.
    const FCase Cases[] = {
        {FVector(0.0, 0.0, 200.0), true},   {FVector(200.0, 0.0, 200.0), true},  {FVector(0.0, -200.0, 0.0), true},
        {FVector(200.01, 0.0, 200.0), false}, {FVector(0.0, 0.0, 400.5), false}, {FVector(0.0, 0.0, -1.0), false},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(IsInFirstPersonZone(World, Case.Point), Case.bInside) << Case.Point.ToString();
    }
    // Without a world there are no zones to search, so the answer is false even for a point that
    // was inside above.
    EXPECT_FALSE(IsInFirstPersonZone(nullptr, FVector(0.0, 0.0, 200.0)));

    // A scale of zero leaves the zone no height. Its own centre must then be outside, and so must
    // a point far above it, which would pass if the flat axis were simply ignored.
    Zone->SetActorScale3D(FVector(2.0, 2.0, 0.0));
    EXPECT_FALSE(IsInFirstPersonZone(World, FVector(0.0, 0.0, 200.0)));
    EXPECT_FALSE(IsInFirstPersonZone(World, FVector(0.0, 0.0, 5000.0)));
}

TEST_F(FCharacterViewTest, AZoneMovedAndTurnedIsFoundWhereItNowStands)
{
    // Turned by 45 degrees the zone's corners point along the axes: 283 cm out along X, none at (200, 200).
    Zone->SetActorLocationAndRotation(FVector(10000.0, 0.0, 200.0), FRotator(0.0, 45.0, 0.0));
    struct FCase
    {
        FVector Point;
        bool bInside;
    };
    // The point 280 cm out along X is about 198 along each of the zone's own axes, so it is
    // inside. The point at (200, 200) from the centre lies 283 along a single axis, past the 200
    // limit. The last row is the zone's old place, which must no longer count.
    const FCase Cases[] = {
        {FVector(10000.0, 0.0, 200.0), true}, {FVector(10280.0, 0.0, 200.0), true},
        {FVector(10200.0, 200.0, 200.0), false}, {FVector(0.0, 0.0, 200.0), false},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(IsInFirstPersonZone(World, Case.Point), Case.bInside) << Case.Point.ToString();
    }
}

TEST_F(FCharacterViewTest, AnAdminChangeOfAPlayerKeyIsReadIntoTheMovementAndTheCamera)
{
    AVNCharacter* Character = SpawnCharacter(FVector(1000.0, 0.0, 0.0));
    Step(1);
    Settings().WalkSpeed = 4.0f;
    Settings().CameraDistance = 2.0f;
    // Only the walk speed is named, yet the camera distance must be read again too: one player key
    // refreshes both the movement and the camera. No frame runs before the checks, so the call
    // itself has to do it.
    const std::vector<std::string> Keys = {"Player.WalkSpeed"};
    ApplySettingsToWorld(World, Keys);
    EXPECT_EQ(Movement(Character)->MaxWalkSpeed, 400.0f);
    EXPECT_EQ(Character->CameraBoom->TargetArmLength, 200.0f);
}

TEST_F(FCharacterViewTest, ThePlayersOwnMachineHidesTheHeightFogWhileItIsInThePathway)
{
    AExponentialHeightFog* Fog = World->SpawnActor<AExponentialHeightFog>();
    AVNCharacter* Own = SpawnCharacter(FVector(1000.0, 0.0, 0.0));
    // The fog belongs to the view on this machine, so the character has to count as the one
    // steered from here.
    Own->SetRole(ENetRole::AutonomousProxy);
    Step(1);
    ASSERT_TRUE(Fog->Component->IsVisible());
    // The capture starts before the first change so that it sees both log lines, the one going in
    // and the one coming out.
    FLogCapture Log;
    // Sets the shown travelling state directly instead of making a journey; the next frame has to
    // react to the change.
    Own->TravelComp->Shown.Edit().bTravelling = true;
    Step(1);
    EXPECT_FALSE(Fog->Component->IsVisible());
    // The fragment ends at X= so that the check does not depend on where the character stands.
    EXPECT_TRUE(Log.ContainsFragment("LogVornaPlayer", ": into the pathway, at X="));
    Own->TravelComp->Shown.Edit().bTravelling = false;
    Step(1);
    EXPECT_TRUE(Fog->Component->IsVisible());
    EXPECT_TRUE(Log.ContainsFragment("LogVornaPlayer", ": out of the pathway, at X="));
}
