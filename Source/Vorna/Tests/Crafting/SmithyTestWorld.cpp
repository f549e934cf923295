/*
 * Stands a smith beside a smithy and drives him through the component's own pick, station and
 * strike calls, so the rules of the forge apply to every helper. A station is reached by moving
 * the character first and then letting the nearest-station search choose from where he stands.
 * Heating and striking both read the bar in his hands, so a pick has to succeed before either.
 * Messages to the owner gather in one list, whose last entry explains a failed strike or a failed
 * step up to a station.
 */
#include "SmithyTestWorld.h"

#include "Vorna/Crafting/BarGrid/VNBarPlanning.h"

#include "World/World.h"

#include <cmath>

void FSmithyTest::SetUp()
{
    FCharacterTest::SetUp();
    Smithy = World->SpawnActor<AVNSmithy>(FTransform::Identity);
    Character = SpawnCharacter(FVector(-80.0, -500.0, 0.0));
    // Both pointers are used on the lines below, so a failed spawn has to end the set-up here.
    ASSERT_TRUE(Smithy && Character);
    Smith = Character->SmithComp;
    Smith->OnOwnerMessage.AddLambda([this](const std::string& Text, float) { Lines.push_back(Text); });
}

int32 FSmithyTest::PatternIndex(const char* Id)
{
    const std::vector<FVNForgePattern>& Rows = Forging().Patterns;
    for (size_t I = 0; I < Rows.size(); ++I)
    {
        if (Rows[I].Id == FName(Id))
        {
            return static_cast<int32>(I);
        }
    }
    // The failure is recorded but does not stop the caller, which goes on with -1 as its index.
    ADD_FAILURE() << "no pattern " << Id;
    return -1;
}

int32 FSmithyTest::MetalIndex(const char* Id)
{
    const std::vector<FVNForgeMaterial>& Rows = Forging().Materials;
    for (size_t I = 0; I < Rows.size(); ++I)
    {
        if (Rows[I].Id == FName(Id))
        {
            return static_cast<int32>(I);
        }
    }
    ADD_FAILURE() << "no metal " << Id;
    return -1;
}

void FSmithyTest::StandAt(EVNStation Station, AVNSmithy* At)
{
    AVNSmithy* Where = At ? At : Smithy;
    const FVector Point = Where->StationWorldPoint(Station);
    // The smith keeps his own height and moves only in the plane: a station point at X 100 puts
    // him at X 20, with the same Y.
    Character->SetActorLocation(FVector(Point.X - 80.0, Point.Y, Character->GetActorLocation().Z));
}

bool FSmithyTest::Use(EVNStation Station)
{
    StandAt(Station);
    const FVNStationInReach Found = FindNearestStation(Character);
    // A wrong station fails the test without stopping it, and the call below still uses the
    // station that was found.
    EXPECT_EQ(Found.Station, Station);
    return Smith->UseStation(Found.Smithy, Found.Station);
}

bool FSmithyTest::Pick(const char* Pattern, const char* Metal)
{
    StandAt(EVNStation::Bench);
    return Smith->PickBar(FindNearestStation(Character).Smithy, PatternIndex(Pattern), MetalIndex(Metal));
}

void FSmithyTest::HeatTo(float Heat)
{
    ASSERT_TRUE(Use(EVNStation::Furnace));
    // The heat is read once in 30 frames, so the bar may end somewhat hotter than asked. The limit
    // of 600 seconds keeps a furnace that never gets there from looping for ever.
    for (int32 Frame = 0; Frame < FramesFor(600.0) && Bar()->Heat < Heat; Frame += 30)
    {
        Step(30);
    }
    ASSERT_GE(Bar()->Heat, Heat);
    ASSERT_TRUE(Use(EVNStation::Furnace));
}

void FSmithyTest::WaitOutCooldown()
{
    Step(FramesFor(Forging().BlowCooldown + 0.02));
}

bool FSmithyTest::StrikePlannedBlow()
{
    AVNWorkpiece& Piece = *Bar();
    const FVNForgePattern& Pattern = *Piece.GetPattern();
    const FVNForgeMaterial& Metal = *Piece.GetMaterial();
    FVNBlowWorkspace Workspace;
    const FVNPlannedBlow Plan = PlanTestSmithBlow(Piece.Grid, Pattern, Forging(),
                                                  SafeChargeAcceptor(Workspace, Piece.Grid, Pattern, Metal, Piece.Heat, Forging()));
    if (!Plan.bValid)
    {
        return false;
    }
    // Turn the bar so the anvil's x axis runs along the planned line, then aim the cursor at the spot.
    FVNBarPose Pose = Piece.Pose;
    // A peen line along the bar, direction (1, 0), gives a yaw of -90 degrees, and one across it,
    // (0, 1), gives 0.
    Pose.Yaw = Plan.Type == EVNBlow::Peen ? static_cast<float>(std::atan2(-Plan.Direction.X, Plan.Direction.Y) * 180.0 / 3.14159265358979323846) : 0.0f;
    const double Yaw = Pose.Yaw * 3.14159265358979323846 / 180.0;
    // The planned spot is in metres in the bar's frame and the cursor in centimetres on the anvil.
    // At yaw 0 the spot (0.1, 0.02) lies 2 cm along x and 10 cm along y from the pose; at -90
    // degrees it lies 10 cm along x and -2 cm along y.
    const double Dy = std::cos(Yaw) * Plan.At.X + std::sin(Yaw) * Plan.At.Y;
    const double Dx = -std::sin(Yaw) * Plan.At.X + std::cos(Yaw) * Plan.At.Y;
    const FVector2D Cursor(Pose.X + Dx * 100.0, Pose.Y + Dy * 100.0);
    WaitOutCooldown();
    EXPECT_TRUE(Smith->StrikeBlow(Cursor, Pose, Plan.Type, Plan.Charge, 1.0f)) << LastLine();
    return true;
}

void FSmithAtWorkTest::SetUp()
{
    FSmithyTest::SetUp();
    Player = World->SpawnActor<APlayerController>();
    Player->Possess(Character);
    Smithy->bPractice = true;
}

void FSmithAtWorkTest::WorkAt(EVNStation Station)
{
    StandAt(Station);
    ASSERT_TRUE(Smith->Interact());
    Step(1);
    ASSERT_EQ(Smith->WorkingAt, Station) << LastLine();
}
