// The smith's tuning aids: the forge watch sending planned blows through the normal
// blow path until the test smith has nothing left to strike, then grinding and
// finishing the piece; the test smith's server blows spread over frames; the watch's
// limits; the admin's forging words and how many blows they ask for.
#include "SmithyTestWorld.h"

#include "Vorna/Crafting/BarGrid/VNBarScoring.h"
#include "Vorna/Crafting/VNSmithTuningWords.h"

#include "Framework/PlayerController.h"

#include "Core/Format.h"

class FSmithTuningAidTest : public FSmithyTest
{
protected:
    void AtPracticeAnvil(const char* Pattern)
    {
        // The watch runs on the machine that controls the smith.
        World->SpawnActor<APlayerController>()->Possess(Character);
        Smithy->bPractice = true;
        ASSERT_TRUE(Pick(Pattern, "Bronze"));
        Step(1);
        ASSERT_TRUE(Use(EVNStation::Anvil)) << LastLine();
    }
};

TEST_F(FSmithTuningAidTest, TheForgeWatchDrivesTheTestSmithToAFinishedPiece)
{
    AtPracticeAnvil("Gladius");
    const std::vector<float> Stock = Bar()->Grid->Thickness;
    Smith->StartForgeWatch(1000, 0.4f);
    for (int32 Frame = 0; Frame < FramesFor(900.0) && Smith->IsWatching(); Frame += 12)
    {
        Step(12);
    }
    ASSERT_FALSE(Smith->IsWatching());
    EXPECT_GT(Smith->GetControls().GetWatchBlowsStruck(), 20);
    EXPECT_NE(Bar()->Grid->Thickness, Stock);
    EXPECT_EQ(LastLine().rfind("The test smith stopped after", 0), 0u) << LastLine();

    Smith->TestSmithGrind();
    EXPECT_EQ(LastLine().rfind("The test smith ground the faces and the profile: shape ", 0), 0u) << LastLine();
    ASSERT_TRUE(Use(EVNStation::Quench));
    Smith->TestSmithGrind();
    EXPECT_EQ(LastLine().rfind("The test smith ground the bevel: sharpness ", 0), 0u) << LastLine();
    ASSERT_TRUE(Use(EVNStation::Bench));
    ASSERT_EQ(Smith->Forged.size(), 1u);
    EXPECT_EQ(Smith->Forged[0].Name, "Bronze gladius");
    EXPECT_GT(Smith->Forged[0].Sharpness, 0.0f);
    EXPECT_FLOAT_EQ(Smith->Forged[0].EdgeAngle, 18.0f) << "the recipe's angle";
}

TEST_F(FSmithTuningAidTest, TheTestSmithsServerBlowsAreSpreadOverFrames)
{
    AtPracticeAnvil("Gladius");
    Lines.clear();
    Smith->StartTestSmithBlows(2000);
    Step(1);
    ASSERT_TRUE(Smith->IsTestSmithBlowing()) << "one frame holds a few blows, not the whole run";
    EXPECT_GE(Smith->GetTestBlowsStruck(), 1);
    EXPECT_TRUE(Lines.empty());
    for (int32 Frame = 0; Frame < 2000 && Smith->IsTestSmithBlowing(); ++Frame)
    {
        Step(1);
    }
    ASSERT_FALSE(Smith->IsTestSmithBlowing());
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0].rfind(VNPrintf("The test smith struck %d blows: ", Smith->GetTestBlowsStruck()), 0), 0u) << Lines[0];
}

TEST_F(FSmithTuningAidTest, TheTestSmithLeavesAQuenchedBarAloneAndTheWatchKeepsItsLimits)
{
    ASSERT_TRUE(Pick("Knife", "Bronze"));
    ASSERT_TRUE(Use(EVNStation::Quench));
    Lines.clear();
    Smith->StartTestSmithBlows(10);
    Step(2);
    EXPECT_EQ(Smith->GetTestBlowsStruck(), 0);
    EXPECT_TRUE(Lines.empty());

    const struct
    {
        int32 Blows;
        float Every;
        int32 Left;
        float Used;
    } Cases[] = {{5, 0.1f, 5, 0.25f}, {5, 9.0f, 5, 5.0f}, {-3, 1.0f, 0, 1.0f}};
    for (const auto& Case : Cases)
    {
        Smith->StartForgeWatch(Case.Blows, Case.Every);
        EXPECT_EQ(Smith->GetControls().GetWatchBlowsLeft(), Case.Left);
        EXPECT_FLOAT_EQ(Smith->GetControls().GetWatchEvery(), Case.Used);
    }
}

TEST_F(FSmithTuningAidTest, TheForgingWordsIgnoreLetterCaseAndHoldTheBlowsTheyAskFor)
{
    AtPracticeAnvil("Gladius");
    const struct
    {
        const char* Word;
        int32 Blows;
    } Cases[] = {
        {"forgeauto 5000", 2000}, {"FORGEAUTO 12", 12}, {"ForgeAuto -4", 1},
        {"ForgeAuto many", 1},    {"ForgeAuto 99999999999999999999", 2000},
    };
    for (const auto& Case : Cases)
    {
        Smith->StopTestSmithBlows();
        EXPECT_TRUE(RunForgingTuningWord(*Smith, Case.Word)) << Case.Word;
        EXPECT_EQ(Smith->GetTestBlowsLeft(), Case.Blows) << Case.Word;
    }
    Smith->StopTestSmithBlows();
    for (const char* Other : {"ForgeAutoX", "Forge", "ForgeAuto"})
    {
        EXPECT_FALSE(RunForgingTuningWord(*Smith, Other)) << Other;
    }
    EXPECT_EQ(Smith->GetTestBlowsLeft(), 0);
    Lines.clear();
    EXPECT_TRUE(RunForgingTuningWord(*Smith, "forgeautogrind"));
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0].rfind("The test smith ground the faces and the profile: shape ", 0), 0u) << Lines[0];
}
