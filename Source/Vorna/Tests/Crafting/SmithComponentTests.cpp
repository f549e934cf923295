// The smith component's server work at a smithy, by its calls: a whole gladius from
// stock to a graded piece, each station refusing out of turn with its line, and the
// server re-checking what a client sends (cooldown, station, reach, grinding time,
// numbers that are not finite).
#include "SmithyTestWorld.h"
#include "Travel/ReplicatedChangeAudit.h"

#include "Vorna/Crafting/BarGrid/VNBarScoring.h"

#include <cmath>
#include <limits>

namespace
{
// The grade the settings' thresholds give a quality, read from the thresholds themselves.
std::string GradeByThresholds(float Quality, const UVNForgingSettings& Settings)
{
    if (Quality >= Settings.GradeMasterwork) return "Masterwork";
    if (Quality >= Settings.GradeSuperior) return "Superior";
    if (Quality >= Settings.GradeFine) return "Fine";
    if (Quality >= Settings.GradeCommon) return "Common";
    return "Crude";
}
} // namespace

// The server sends the smith's station, its pieces and the bar only when those fields mark their
// object: each station's call, the blows and the finished piece change them with their marks.
TEST_F(FSmithyTest, TheStationAndTheFinishedPieceChangeWithTheirMarks)
{
    FReplicatedChangeAudit Audit(*World);
    Audit.Look();
    ASSERT_TRUE(Pick("Gladius", "Bronze"));
    Audit.Look();
    const FVNForgeMaterial& Bronze = *Bar()->GetMaterial();
    HeatTo(Bronze.IdealHeat);
    Audit.Look();
    ASSERT_TRUE(Use(EVNStation::Anvil)) << LastLine();
    Audit.Look();
    for (int32 Blow = 0; Blow < 3 && StrikePlannedBlow(); ++Blow)
    {
        Audit.Look();
    }
    HeatTo(Bronze.QuenchHeat);
    ASSERT_TRUE(Use(EVNStation::Quench)) << LastLine();
    Audit.Look();
    ASSERT_TRUE(Use(EVNStation::Bench)) << LastLine();
    Audit.Look();
    ASSERT_EQ(Smith->Forged.size(), 1u);
    for (const std::string& Missed : Audit.GetMissed())
    {
        ADD_FAILURE() << Missed;
    }
    // What the heat, the blows and the quench changed, so the audit looked at real changes of each.
    for (const char* Field : {"VNSmithComponent.WorkingAt", "VNSmithComponent.Forged", "VNWorkpiece.Heat", "VNWorkpiece.Grid",
                              "VNWorkpiece.Spot", "VNWorkpiece.bQuenched", "VNWorkpiece.Hardness"})
    {
        EXPECT_EQ(Audit.GetMarked().count(Field), 1u) << Field << " never changed at the stations";
    }
}

TEST_F(FSmithyTest, ABronzeGladiusGoesFromStockToAGradedPieceByTheComponentsCalls)
{
    ASSERT_TRUE(Pick("Gladius", "Bronze"));
    const FVNForgeMaterial& Bronze = *Bar()->GetMaterial();
    const double StockVolume = Bar()->Grid->MetalVolume();
    EXPECT_EQ(Bar()->Spot, EVNWorkSpot::Hand);
    EXPECT_FLOAT_EQ(Bar()->Heat, Forging().RoomHeat);

    int32 Blows = 0;
    bool bPlanned = true;
    while (bPlanned && Blows < 400)
    {
        HeatTo(Bronze.IdealHeat);
        ASSERT_TRUE(Use(EVNStation::Anvil)) << LastLine();
        ASSERT_EQ(Smith->WorkingAt, EVNStation::Anvil);
        ASSERT_EQ(Bar()->Spot, EVNWorkSpot::Anvil);
        while (Bar()->Heat > Bronze.WorkHeat + 40.0f && (bPlanned = StrikePlannedBlow()))
        {
            ++Blows;
        }
    }
    EXPECT_GT(Blows, 20);
    EXPECT_LT(Bar()->Grid->MetalVolume(), StockVolume) << "scale comes off in the furnace";
    EXPECT_EQ(Bar()->Cracks, 0);

    HeatTo(Bronze.QuenchHeat);
    ASSERT_TRUE(Use(EVNStation::Quench)) << LastLine();
    ASSERT_TRUE(Bar()->bQuenched);
    const float SetShape = Bar()->QuenchedShape;
    EXPECT_NEAR(SetShape, ScoreShape(Bar()->Grid, *Bar()->GetPattern(), Forging(), true).Score, 1e-5);
    EXPECT_FALSE(Use(EVNStation::Anvil));
    EXPECT_EQ(LastLine(), "It's hardened now: grind it, or finish it at the workbench");

    ASSERT_TRUE(Use(EVNStation::Grinder)) << LastLine();
    for (float Aim = 0.4f; Aim <= 0.951f; Aim += 0.05f)
    {
        for (float Side : {1.0f, -1.0f})
        {
            Step(FramesFor(0.3));
            Smith->GrindPiece(Aim, 0.3f, EVNGrindMode::Bevel, Side, 0.0f);
        }
    }
    EXPECT_GT(EdgeSharpness(Bar()->Grid, *Bar()->GetPattern(), Forging()), 0.0f);

    ASSERT_TRUE(Use(EVNStation::Bench));
    EXPECT_EQ(Bar(), nullptr);
    ASSERT_EQ(Smith->Forged.size(), 1u);
    const FVNForgedItem& Item = Smith->Forged[0];
    EXPECT_EQ(Item.Name, "Bronze gladius");
    EXPECT_EQ(Item.Pattern, FName("Gladius"));
    EXPECT_EQ(Item.Grade, GradeByThresholds(Item.Quality, Forging()));
    EXPECT_GT(Item.Quality, Forging().GradeCommon) << "the test smith's blade is better than crude";
    EXPECT_FLOAT_EQ(Item.Shape, SetShape);
    EXPECT_GT(Item.Hardness, 0.0f);
    EXPECT_LE(Item.Hardness, std::min(Forging().Furnaces[0].HardnessCap, Bronze.MaxHardness));
    EXPECT_GT(Item.Sharpness, 0.0f);
    EXPECT_NEAR(Item.EdgeAngle, Forging().BevelAngle, 0.01);
    EXPECT_EQ(LastLine().rfind("Made: Bronze gladius, " + Item.Grade, 0), 0u) << LastLine();
}
