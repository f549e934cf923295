// The player's camera arm among real walls: a player who walks off a ledge into a
// narrow pit and looks around down there never has the camera inside a wall or
// the floor, nor a wall between the camera and the body.
#include "CharacterTestWorld.h"

#include "Vorna/Settings/VNPlayerSettings.h"

#include "Framework/PlayerController.h"
#include "Render/CameraComponent.h"
#include "Render/SpringArmComponent.h"
#include "World/CollisionQueryParams.h"
#include "World/CollisionScene.h"
#include "World/HitResult.h"

#include "Core/Format.h"

#include <string>
#include <vector>

namespace
{
struct FPitBox
{
    FVector Centre;
    FVector HalfExtent;
};

// A ledge 3 m up at X < 0 and another past X = 200 cm, the floor's top at Z = 0 between them,
// and walls at Y = +-150 cm along the whole run, as a corridor's pit is laid.
const FPitBox PitBoxes[] = {
    {FVector(-600.0, 0.0, 150.0), FVector(600.0, 150.0, 150.0)},
    {FVector(800.0, 0.0, 150.0), FVector(600.0, 150.0, 150.0)},
    {FVector(100.0, 200.0, 300.0), FVector(1300.0, 50.0, 300.0)},
    {FVector(100.0, -200.0, 300.0), FVector(1300.0, 50.0, 300.0)},
};

bool IsInside(const FVector& Point, const FPitBox& Box)
{
    const FVector D = Point - Box.Centre;
    return std::abs(D.X) < Box.HalfExtent.X && std::abs(D.Y) < Box.HalfExtent.Y && std::abs(D.Z) < Box.HalfExtent.Z;
}
} // namespace

class FCharacterCameraArmTest : public FCharacterTest
{
protected:
    // What is wrong with where the camera is this frame; empty when nothing is.
    std::string CameraFault(const AVNCharacter& Character) const
    {
        const FVector Camera = Character.Camera->GetComponentLocation();
        for (const FPitBox& Box : PitBoxes)
        {
            if (IsInside(Camera, Box))
            {
                return "the camera at " + Camera.ToString() + " is inside a wall";
            }
        }
        const FVector Origin = Character.CameraBoom->GetComponentLocation();
        FHitResult Hit;
        const FCollisionQueryParams Params(FName("CameraCheck"), false, &Character);
        if (UCollisionScene::Get(World)->LineTraceSingleByChannel(Hit, Origin, Camera, ECollisionChannel::Camera, Params))
        {
            return "a wall stands between the body and the camera at " + Camera.ToString();
        }
        return std::string();
    }
};

TEST_F(FCharacterCameraArmTest, FallingIntoANarrowPitAndLookingAroundKeepsTheCameraOutOfItsWalls)
{
    Settings().bCameraLag = true;
    for (const FPitBox& Box : PitBoxes)
    {
        AddBox(Box.Centre, Box.HalfExtent);
    }
    AVNCharacter* Character = SpawnCharacter(FVector(-150.0, 0.0, 300.0));
    APlayerController* Player = World->SpawnActor<APlayerController>();
    Player->Possess(Character);
    Player->SetControlRotation(FRotator(-15.0, 0.0, 0.0));
    Step(10);
    ASSERT_TRUE(CameraFault(*Character).empty()) << CameraFault(*Character);

    std::vector<std::string> Faults;
    auto Watch = [&](int32) {
        if (std::string Fault = CameraFault(*Character); !Fault.empty())
        {
            Faults.push_back(Fault);
        }
    };
    // Off the ledge and down into the pit, then still.
    Step(FramesFor(0.8), Character, FVector(1.0, 0.0, 0.0), Watch);
    Step(FramesFor(1.5), nullptr, FVector(0.0, 0.0, 0.0), Watch);
    ASSERT_LT(Feet(Character), 50.0) << "down in the pit";
    // Looking all round from the bottom, above and below the level.
    for (double Yaw = 0.0; Yaw < 360.0; Yaw += 45.0)
    {
        for (double Pitch : {-60.0, -20.0, 0.0, 30.0, 60.0})
        {
            Player->SetControlRotation(FRotator(Pitch, Yaw, 0.0));
            Step(FramesFor(0.25), nullptr, FVector(0.0, 0.0, 0.0), Watch);
        }
    }
    EXPECT_TRUE(Faults.empty()) << Faults.size() << " frames, first: " << (Faults.empty() ? "" : Faults[0]);
}
