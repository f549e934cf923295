// What the server refuses a smith, and the line each refusal shows: stations used out
// of turn, blows sooner than the cooldown allows or away from the anvil, grinding sent
// faster than time passes, numbers that are not finite, and the mends around scrap
// (the furnace keeps the scrap line, the quench tank refuses scrap) and the bounded
// list of pieces made.
#include "SmithyTestWorld.h"

#include <limits>

class FSmithRefusalTest : public FSmithyTest
{
protected:
    void StartAtAnvil()
    {
        ASSERT_TRUE(Pick("Gladius", "Bronze"));
        Smithy->bPractice = true;
        Step(1);
        ASSERT_TRUE(Use(EVNStation::Anvil)) << LastLine();
    }
    // A full flat blow at the middle of the bar, at the smith's present place.
    bool BlowAtMiddle() { return Smith->StrikeBlow(FVector2D(0.0, 0.0), Bar()->Pose, EVNBlow::Flat, 1.0f, 1.0f); }

    friend struct FOutOfTurnSteps;
};

// What each case sets up before it uses a station.
struct FOutOfTurnSteps
{
    static void Nothing(FSmithRefusalTest&) {}
    static void HoldBar(FSmithRefusalTest& T) { ASSERT_TRUE(T.Pick("Gladius", "Bronze")); }
    static void BarInFurnace(FSmithRefusalTest& T)
    {
        HoldBar(T);
        ASSERT_TRUE(T.Use(EVNStation::Furnace));
    }
    static void Quenched(FSmithRefusalTest& T)
    {
        HoldBar(T);
        ASSERT_TRUE(T.Use(EVNStation::Quench));
    }
    static void Scrap(FSmithRefusalTest& T)
    {
        HoldBar(T);
        T.Bar()->bScrap = true;
    }
    static void WheelTaken(FSmithRefusalTest& T)
    {
        HoldBar(T);
        T.Smithy->WheelUser = T.SpawnCharacter(FVector(400.0, 400.0, 0.0));
    }
    static void AnvilTaken(FSmithRefusalTest& T)
    {
        HoldBar(T);
        T.Smithy->AnvilUser = T.SpawnCharacter(FVector(400.0, 400.0, 0.0));
    }
};

TEST_F(FSmithRefusalTest, EachStationRefusesOutOfTurnWithItsLine)
{
    using S = FOutOfTurnSteps;
    const struct
    {
        const char* What;
        void (*Before)(FSmithRefusalTest&);
        EVNStation Station;
        const char* Line;
    } Cases[] = {
        {"bench without a bar", &S::Nothing, EVNStation::Bench, "Pick what to make here (E)"},
        {"furnace without a bar", &S::Nothing, EVNStation::Furnace, "Get a bar at the workbench first"},
        {"anvil while the bar heats", &S::BarInFurnace, EVNStation::Anvil, "Take the bar out of the furnace first"},
        {"bench while the bar heats", &S::BarInFurnace, EVNStation::Bench, "Take the bar out of the furnace first"},
        {"anvil after the quench", &S::Quenched, EVNStation::Anvil, "It's hardened now: grind it, or finish it at the workbench"},
        {"anvil with scrap", &S::Scrap, EVNStation::Anvil, "It's scrap: melt it down at the workbench"},
        {"furnace with scrap", &S::Scrap, EVNStation::Furnace, "It's scrap: melt it down at the workbench"},
        {"grinder with scrap", &S::Scrap, EVNStation::Grinder, "It's scrap: melt it down at the workbench"},
        {"quench tank with scrap", &S::Scrap, EVNStation::Quench, "It's scrap: melt it down at the workbench"},
        {"anvil someone holds", &S::AnvilTaken, EVNStation::Anvil, "Someone else is at the anvil"},
        {"wheel someone holds", &S::WheelTaken, EVNStation::Grinder, "Someone else is at the grinding wheel"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        if (Smith->Workpiece)
        {
            Smith->Workpiece->Destroy();
            Smith->Workpiece = nullptr;
        }
        Smithy->AnvilUser = nullptr;
        Smithy->WheelUser = nullptr;
        Case.Before(*this);
        const bool bQuenched = Bar() && Bar()->bQuenched;
        EXPECT_FALSE(Use(Case.Station));
        EXPECT_EQ(LastLine(), Case.Line);
        EXPECT_EQ(Smith->WorkingAt, EVNStation::None);
        if (Bar())
        {
            EXPECT_EQ(Bar()->bQuenched, bQuenched) << "a refusal leaves the bar as it was";
        }
    }
}

TEST_F(FSmithRefusalTest, PickingRefusesWhatTheForgeCannotMakeAndASecondBar)
{
    EXPECT_FALSE(Pick("Gladius", "Steel"));
    EXPECT_EQ(LastLine(), "Steel needs a tier 2 furnace (Coke forge): this one is tier 1");
    EXPECT_FALSE(Pick("AxeHead", "Bronze"));
    EXPECT_EQ(LastLine(), "A axe head needs a tier 2 anvil: this one is tier 1");
    EXPECT_EQ(Bar(), nullptr);
    EXPECT_FALSE(Smith->PickBar(Smithy, 99, 0));
    EXPECT_EQ(Bar(), nullptr);

    ASSERT_TRUE(Pick("Knife", "Bronze"));
    EXPECT_EQ(LastLine(), "A Bronze bar for a knife: heat it in the furnace");
    EXPECT_FALSE(Pick("Knife", "Bronze"));
    EXPECT_EQ(LastLine(), "You already have a bar: finish it (or melt it down) at the workbench first");

    Smithy->FurnaceTier = 2;
    Smithy->AnvilTier = 2;
    Smith->Workpiece->Destroy();
    Smith->Workpiece = nullptr;
    EXPECT_TRUE(Pick("AxeHead", "Steel")) << "a tier-2 forge makes every shipped pattern and metal";
}

TEST_F(FSmithRefusalTest, ABlowInsideTheServersCooldownIsRefusedAndOneAfterItLands)
{
    StartAtAnvil();
    WaitOutCooldown();
    ASSERT_TRUE(BlowAtMiddle()) << LastLine();
    const std::vector<float> AfterFirst = Bar()->Grid->Thickness;
    Step(FramesFor(Forging().BlowCooldown * 0.75 - 0.05));
    EXPECT_FALSE(BlowAtMiddle());
    EXPECT_EQ(Bar()->Grid->Thickness, AfterFirst);
    Step(FramesFor(Forging().BlowCooldown * 0.25 + 0.1));
    EXPECT_TRUE(BlowAtMiddle()) << LastLine();
}

TEST_F(FSmithRefusalTest, BlowsNeedTheBarOnTheAnvilAndTheSmithBesideIt)
{
    StartAtAnvil();
    WaitOutCooldown();
    // Walking off to the furnace takes the smith off the anvil first.
    ASSERT_TRUE(Use(EVNStation::Furnace));
    EXPECT_EQ(Smith->WorkingAt, EVNStation::None);
    EXPECT_EQ(Bar()->Spot, EVNWorkSpot::Furnace);
    EXPECT_FALSE(BlowAtMiddle());

    ASSERT_TRUE(Use(EVNStation::Furnace));
    ASSERT_TRUE(Use(EVNStation::Anvil));
    StandAt(EVNStation::Grinder);
    WaitOutCooldown();
    EXPECT_FALSE(BlowAtMiddle()) << "the smith walked out of reach of the anvil";
    StandAt(EVNStation::Anvil);
    EXPECT_TRUE(BlowAtMiddle()) << LastLine();
}

TEST_F(FSmithRefusalTest, ServerCallsWithNumbersThatAreNotFiniteAreDropped)
{
    StartAtAnvil();
    WaitOutCooldown();
    const FVNBarPose Before = Bar()->Pose;
    const std::vector<float> Thickness = Bar()->Grid->Thickness;
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const float Inf = std::numeric_limits<float>::infinity();
    FVNBarPose BadPose = Before;
    BadPose.Yaw = NaN;
    Smith->ServerPose(BadPose);
    Smith->ServerBlow(FVector(NaN, 0.0, 0.0), Before, EVNBlow::Flat, 1.0f, 1.0f);
    Smith->ServerBlow(FVector(0.0, 0.0, 0.0), Before, EVNBlow::Flat, Inf, 1.0f);
    Smith->ServerBlow(FVector(0.0, 0.0, 0.0), BadPose, EVNBlow::Flat, 1.0f, 1.0f);
    Smith->ServerBlow(FVector(0.0, 0.0, 0.0), Before, EVNBlow::Flat, 1.0f, NaN);
    EXPECT_EQ(Bar()->Grid->Thickness, Thickness);
    EXPECT_FLOAT_EQ(Bar()->Pose->Yaw, Before.Yaw);
    Smith->ServerBlow(FVector(0.0, 0.0, 0.0), Before, EVNBlow::Flat, 1.0f, 1.0f);
    EXPECT_NE(Bar()->Grid->Thickness, Thickness) << "the same call with finite numbers lands";
}

TEST_F(FSmithRefusalTest, ThePoseIsClampedAndItsYawWrapped)
{
    StartAtAnvil();
    FVNBarPose Pose;
    Pose.Y = 8.0f;
    Pose.Yaw = 45.0f;
    Smith->SetBarPose(Pose);
    EXPECT_FLOAT_EQ(Bar()->Pose->Y, 8.0f);
    EXPECT_FLOAT_EQ(Bar()->Pose->Yaw, 45.0f);
    Pose.X = 90.0f;
    Pose.Y = -200.0f;
    Pose.Yaw = 190.0f;
    Smith->SetBarPose(Pose);
    EXPECT_FLOAT_EQ(Bar()->Pose->X, 30.0f);
    EXPECT_FLOAT_EQ(Bar()->Pose->Y, -55.0f);
    EXPECT_FLOAT_EQ(Bar()->Pose->Yaw, -170.0f);
}

TEST_F(FSmithRefusalTest, GrindingSentFasterThanTimePassesGrindsNoFaster)
{
    ASSERT_TRUE(Pick("Gladius", "Bronze"));
    ASSERT_TRUE(Use(EVNStation::Grinder));
    const double Start = Bar()->Grid->MetalVolume();
    Step(FramesFor(1.0));
    Smith->GrindPiece(0.6f, 0.3f, EVNGrindMode::Faces, 0.0f, 0.0f);
    const double OneChunk = Start - Bar()->Grid->MetalVolume();
    ASSERT_GT(OneChunk, 0.0);

    Step(FramesFor(0.3));
    const double BeforeFlood = Bar()->Grid->MetalVolume();
    for (int32 Call = 0; Call < 20; ++Call)
    {
        Smith->GrindPiece(0.6f, 0.3f, EVNGrindMode::Faces, 0.0f, 0.0f);
    }
    // Twenty chunks in one frame get at most the time that passed and a small bank.
    EXPECT_LT(BeforeFlood - Bar()->Grid->MetalVolume(), OneChunk * 2.0);
}

TEST_F(FSmithRefusalTest, AWrongGrindingModeIsToldAtMostOnceInThreeSeconds)
{
    ASSERT_TRUE(Pick("Gladius", "Bronze"));
    ASSERT_TRUE(Use(EVNStation::Grinder));
    Lines.clear();
    for (int32 Call = 0; Call < 10; ++Call)
    {
        Smith->GrindPiece(0.6f, 0.1f, EVNGrindMode::Bevel, 1.0f, 0.0f);
        Step(6);
    }
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0], "Sharpen it after quenching: grind the faces (1) and the profile (2) now");
}

TEST_F(FSmithRefusalTest, ScaleThatLeavesScrapKeepsTheScrapLineAndTheBarInHandForTheBench)
{
    ASSERT_TRUE(Pick("Knife", "Bronze"));
    const float Share = Bar()->GetPattern()->MinMetal * 1.01f * static_cast<float>(Bar()->GetPattern()->FinishedVolume() /
                                                                                     Bar()->Grid->MetalVolume());
    for (float& Cell : Bar()->Grid.Edit().Thickness)
    {
        Cell *= Share;
    }
    Forging().ScaleLossPerHeat = 0.05f;
    EXPECT_TRUE(Use(EVNStation::Furnace));
    ASSERT_TRUE(Bar()->bScrap);
    EXPECT_EQ(LastLine(), "Too little metal left: it's scrap now. Take it to the workbench to melt it down.");
    EXPECT_EQ(Bar()->Spot, EVNWorkSpot::Hand);
    EXPECT_TRUE(Use(EVNStation::Bench));
    EXPECT_EQ(LastLine(), "Scrap: melted down. Pick another bar here (E)");
    EXPECT_EQ(Bar(), nullptr);
    EXPECT_TRUE(Smith->Forged.empty());
}

TEST_F(FSmithRefusalTest, TheListOfPiecesMadeKeepsTheNewestUpToItsBound)
{
    for (int32 Piece = 0; Piece < UVNSmithComponent::MaxForged + 3; ++Piece)
    {
        ASSERT_TRUE(Pick("Knife", "Bronze"));
        ASSERT_TRUE(Use(EVNStation::Bench));
        Smith->Forged.Edit().back().Cracks = Piece;
    }
    ASSERT_EQ(static_cast<int32>(Smith->Forged.size()), UVNSmithComponent::MaxForged);
    EXPECT_EQ(Smith->Forged->front().Cracks, 3);
    EXPECT_EQ(Smith->Forged->back().Cracks, UVNSmithComponent::MaxForged + 2);
}

TEST_F(FSmithRefusalTest, AQuenchAtTheMetalsQuenchHeatGivesTheCappedHardnessAndHeatingUndoesIt)
{
    ASSERT_TRUE(Pick("Gladius", "Bronze"));
    const FVNForgeMaterial& Bronze = *Bar()->GetMaterial();
    Bar()->Heat = Bronze.QuenchHeat;
    ASSERT_TRUE(Use(EVNStation::Quench));
    EXPECT_NEAR(Bar()->Hardness, std::min(Forging().Furnaces[0].HardnessCap, Bronze.MaxHardness), 0.01);
    EXPECT_FLOAT_EQ(Bar()->Heat, Forging().RoomHeat);
    ASSERT_TRUE(Use(EVNStation::Furnace));
    EXPECT_FALSE(Bar()->bQuenched);
    EXPECT_EQ(Bar()->Hardness, 0.0f);
    EXPECT_EQ(LastLine(), "Heating it again undoes the quench");
}
