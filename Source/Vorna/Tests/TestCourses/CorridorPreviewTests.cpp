// The corridor preview: the seed of a draw, the recipe it forces, its request
// and the sign's three forms as tables; a reroll on the server that keeps one
// pathway, shows the new corridor and sets down everyone who stood in the old or
// the new one (bounded in height); nothing on a client; the pathway goes with it.
#include "Characters/CharacterTestWorld.h"

#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/TestCourses/VNCorridorPreview.h"
#include "Vorna/Travel/Planning/VNPlanQueries.h"
#include "Vorna/Travel/VNPathway.h"

#include "Render/TextRenderComponent.h"

#include "Core/Log.h"
#include "Core/StringUtil.h"

namespace
{
class FCorridorPreviewTest : public FCharacterTest
{
protected:
    // The override is set between the deferred spawn and FinishSpawning because the preview builds
    // its first corridor as play starts; set any later, it would only count from the next reroll.
    AVNCorridorPreview* SpawnPreview(float LengthOverride = 0.0f)
    {
        FActorSpawnParameters Params;
        Params.bDeferConstruction = true;
        auto* Preview = World->SpawnActor<AVNCorridorPreview>(FTransform(FVector(0.0, 0.0, 0.0)), Params);
        Preview->LengthOverride = LengthOverride;
        World->FinishSpawning(Preview, FTransform(FVector(0.0, 0.0, 0.0)));
        return Preview;
    }
    std::vector<AVNPathway*> Pathways() const { return World->GetActorsOfClass<AVNPathway>(); }
    // Reads the class's default object, the same one the tests change through GetMutableDefault,
    // so an edit there shows up here at once.
    const std::vector<FVNCorridorRecipe>& Recipes() const { return GetDefault<UVNGenerationSettings>()->Recipes; }
};
} // namespace

TEST(CorridorPreviewRules, TheSeedOfADrawIsNeverZeroAndHeldBelowTheTop)
{
    // The rows fit Draw * 65538 + 1: a draw of 1 gives 65539, and 0 gives 1, never 0. A draw of
    // 32767 would give 2147483647, the largest int32, and is held one below it.
    const std::pair<int32, int32> Cases[] = {{0, 1}, {1, 65539}, {32766, 2147418109}, {32767, 2147483646}};
    for (const auto& [Draw, Seed] : Cases)
    {
        EXPECT_EQ(AVNCorridorPreview::SeedFromDraw(Draw), Seed) << Draw;
    }
}

TEST_F(FCorridorPreviewTest, AForcedRecipeIsFoundInAnyLetterCase)
{
    // Fills the default object with three known names, so the test does not depend on which
    // recipes are configured.
    std::vector<FVNCorridorRecipe>& Listed = GetMutableDefault<UVNGenerationSettings>()->Recipes;
    Listed.resize(3);
    Listed[0].Name = "Warm-up";
    Listed[1].Name = "Leaps";
    Listed[2].Name = "Blades";
    const std::string Third = Recipes()[2].Name;
    const std::pair<std::string, uint8> Cases[] = {
        {Third, 2}, {VNString::ToUpper(Third), 2}, {VNString::ToLower(Third), 2}, {"", 255}, {"No such recipe", 255}};
    for (const auto& [Name, Index] : Cases)
    {
        EXPECT_EQ(AVNCorridorPreview::RecipeIndex(Name, Recipes()), Index) << Name;
    }
    // The index travels as a uint8 in which 255 means no recipe. The entry at 255 can therefore
    // not be told from a miss, and 254 is the last one that can be forced.
    std::vector<FVNCorridorRecipe> Many(300);
    Many[255].Name = "Late";
    Many[254].Name = "Last";
    EXPECT_EQ(AVNCorridorPreview::RecipeIndex("Late", Many), 255) << "an index of 255 means none";
    EXPECT_EQ(AVNCorridorPreview::RecipeIndex("Last", Many), 254);
}

TEST_F(FCorridorPreviewTest, TheRequestTakesTheLengthAndTheForcedModule)
{
    const float Preview = GetDefault<UVNGenerationSettings>()->PreviewLength;
    struct FCase
    {
        float Override;
        bool bOnlyModule;
        float Length;
        uint8 Module;
    };
    // An override of 0 or less falls back to the configured preview length; only a positive one,
    // such as 250, is taken as it is.
    const FCase Cases[] = {
        {0.0f, false, Preview, 255},
        {-5.0f, false, Preview, 255},
        {250.0f, true, 250.0f, static_cast<uint8>(EVNModule::SwingingBlades)},
    };
    AVNCorridorPreview* Preview0 = SpawnPreview();
    for (const FCase& Case : Cases)
    {
        Preview0->LengthOverride = Case.Override;
        Preview0->bOnlyModule = Case.bOnlyModule;
        // Set in every case, so the first two rows show that the module is ignored, and 255 sent,
        // while bOnlyModule is off.
        Preview0->OnlyModule = EVNModule::SwingingBlades;
        // The draw of 0 is what makes the expected seed 1. The length goes into TripDistance, and
        // Length itself stays 0.
        const FVNCorridorRequest Request = Preview0->MakeRequest(0, Preview0->CorridorLength(), Recipes());
        EXPECT_EQ(Preview0->CorridorLength(), Case.Length) << Case.Override;
        EXPECT_EQ(Request.TripDistance, Case.Length);
        EXPECT_EQ(Request.Length, 0.0f);
        EXPECT_EQ(Request.Seed, 1);
        EXPECT_EQ(Request.PartySize, 1);
        EXPECT_EQ(Request.OnlyModule, Case.Module);
        EXPECT_EQ(Request.OnlyRecipe, 255);
    }
}

TEST_F(FCorridorPreviewTest, TheSignNamesTheSeedTheLengthAndTheSections)
{
    AVNCorridorPreview* Preview = SpawnPreview();
    FVNCorridorPlan Plan;
    Plan.Seed = 77;
    Plan.Length = 30040.0f;
    // A plan without pieces counts as generation being off, even though this one has a seed and a
    // length.
    EXPECT_EQ(Preview->DescribePlan(Plan, Recipes()), "Generation is off (Fast Travel > Generation): a flat corridor");
    Plan.Pieces.resize(3);
    Plan.Sections = {FVNCorridorSection{0, 0.0f, 100.0f, 0.0f}, FVNCorridorSection{-1, 100.0f, 200.0f, 0.0f}};
    // The plan's length is in centimetres: 30040 is 300.4 m and is shown as 300 m.
    EXPECT_EQ(Preview->DescribePlan(Plan, Recipes()),
              "Seed 77    300 m    2 sections: " + Vorna::Corridor::SectionNames(Plan, Recipes()));
    // A forced module changes the form: its name leads and the sections are left out, though the
    // plan still has two.
    Preview->bOnlyModule = true;
    Preview->OnlyModule = EVNModule::SwingingBlades;
    EXPECT_EQ(Preview->DescribePlan(Plan, Recipes()), "SwingingBlades    seed 77    300 m");
}

TEST_F(FCorridorPreviewTest, ARerollKeepsOnePathwayAndShowsItsCorridorOnTheSign)
{
    FLogCapture Log;
    AVNCorridorPreview* Preview = SpawnPreview();
    ASSERT_EQ(Pathways().size(), 1u) << "a corridor from the start of play";
    AVNPathway* First = Preview->Pathway;
    Preview->Reroll();
    // The step gives the replaced pathway time to leave the world before the pathways are counted
    // again.
    Step(1);
    ASSERT_EQ(Pathways().size(), 1u);
    EXPECT_NE(Preview->Pathway, First);
    // With a start position of 0, rfind can only match at the front, so a result of 0 means the
    // text begins with "Seed ".
    EXPECT_EQ(Preview->Shown->rfind("Seed ", 0), 0u) << Preview->Shown.Get();
    EXPECT_EQ(Preview->SeedSign->GetText(), Preview->Shown.Get() + "\nWalk it to the end; E on the blue pad rolls a new one");
    EXPECT_TRUE(Log.Contains("LogVornaPreview", ELogVerbosity::Log, "Test corridor: " + Preview->Shown.Get()));

    // Changes the shared default object, so every later reroll in this test would build a flat
    // corridor.
    GetMutableDefault<UVNGenerationSettings>()->bGenerate = false;
    Preview->Reroll();
    EXPECT_EQ(Preview->SeedSign->GetText(), "Generation is off (Fast Travel > Generation): a flat corridor\n"
                                            "Walk it to the end; E on the blue pad rolls a new one");

    // Taking the role of a simulated proxy makes this copy behave as a client's; the pathway
    // pointer must then survive Reroll unchanged.
    Preview->SetRole(ENetRole::SimulatedProxy);
    AVNPathway* Current = Preview->Pathway;
    Preview->Reroll();
    EXPECT_EQ(Preview->Pathway, Current) << "a client's copy never rerolls";
    Preview->SetRole(ENetRole::Authority);

    Preview->Destroy();
    Step(1);
    EXPECT_TRUE(Pathways().empty()) << "the pathway goes with its preview";
}

TEST_F(FCorridorPreviewTest, ARerollSetsDownEveryoneInTheOldOrTheNewCorridorButNotAbove)
{
    AVNCorridorPreview* Preview = SpawnPreview(600.0f);
    const double OldLength = Preview->Pathway->GetBuiltLength();
    ASSERT_GT(OldLength, 20000.0);
    struct FCase
    {
        const char* Why;
        FVector Local;
        bool bMoved;
    };
    // The reach behind the start ends just short of 500 cm: -499 is moved and -500 is not. The
    // third spot lies 1000 cm before the old corridor's end, so only the old length can cover it
    // once the new corridor is shorter.
    const FCase Cases[] = {
        {"just behind the start", FVector(-499.0, 0.0, 0.0), true},
        {"five metres behind it", FVector(-500.0, 0.0, 0.0), false},
        {"far along the longer old corridor", FVector(OldLength - 1000.0, 0.0, 100.0), true},
        {"high above the corridor", FVector(2000.0, 0.0, 50000.0), false},
        {"beside it", FVector(2000.0, 60000.0, 0.0), false},
    };
    std::vector<AVNCharacter*> Players;
    for (const FCase& Case : Cases)
    {
        Players.push_back(SpawnCharacter(FVector(0.0, 0.0, 0.0)));
        // The preview stands unrotated at the origin, so a spot in its own frame can be used as a
        // world location.
        Players.back()->TeleportTo(Case.Local, FRotator(0.0, 0.0, 0.0));
    }
    Preview->LengthOverride = 100.0f;
    Preview->Reroll();
    // Without a new corridor at least 100 m shorter, the far player might stand inside both, and
    // the row about the old one would prove nothing.
    ASSERT_LT(Preview->Pathway->GetBuiltLength(), OldLength - 10000.0);
    const FVector SetDown = Preview->GetActorTransform().TransformPosition(AVNCorridorPreview::SetDownPoint);
    for (size_t Index = 0; Index < Players.size(); ++Index)
    {
        SCOPED_TRACE(Cases[Index].Why);
        const FVector Where = Players[Index]->GetActorLocation();
        // Two set down at one spot stand side by side.
        EXPECT_EQ(FVector::Dist2D(Where, SetDown) < 200.0, Cases[Index].bMoved) << Where.ToString();
    }
}

TEST_F(FCorridorPreviewTest, APreviewIsFoundByItsPadAlongTheGroundAndInHeight)
{
    AVNCorridorPreview* Preview = SpawnPreview();
    const FVector Pad = Preview->PadLocation();
    EXPECT_EQ(Pad, FVector(-300.0, 0.0, 0.0)) << "before the corridor's start, not inside its walls";
    // The range along the ground includes its edge, 150 but not 151, while in height 399 is still
    // found and 400 below is not.
    const std::pair<FVector, bool> Cases[] = {
        {FVector(150.0, 0.0, 0.0), true}, {FVector(151.0, 0.0, 0.0), false},
        {FVector(0.0, 0.0, 399.0), true}, {FVector(0.0, 0.0, -400.0), false},
    };
    for (const auto& [Offset, bFound] : Cases)
    {
        // A miss need not be null for this check; it only must not be this preview.
        EXPECT_EQ(AVNCorridorPreview::FindNear(World, Pad + Offset, 150.0f) == Preview, bFound) << Offset.ToString();
    }
}

// Walked at from 7 m before its start, a preview's corridor lets the player in and a trip's stops
// them at its start wall; a player on the preview's pad is set down inside the new corridor.
TEST_F(FCorridorPreviewTest, APreviewsCorridorIsWalkedIntoFromItsPadAndATripsIsClosed)
{
    struct FCase
    {
        const char* Why;
        bool bPreview;
        bool bWalksIn;
    };
    const FCase Cases[] = {{"a preview's corridor", true, true}, {"a trip's corridor", false, false}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        AVNCorridorPreview* Preview = Case.bPreview ? SpawnPreview(100.0f) : nullptr;
        // A preview has built its pathway by the time it is spawned; a trip's pathway starts bare
        // and is built below from a request, 10000 cm for the 100 m trip.
        AVNPathway* Built = Preview ? Preview->Pathway.Get() : World->SpawnActor<AVNPathway>(FTransform(FVector(0.0, 0.0, 0.0)));
        ASSERT_NE(Built, nullptr);
        if (!Preview)
        {
            FVNCorridorRequest Request;
            Request.Seed = 5;
            Request.TripDistance = 100.0f;
            Built->BuildCorridor(10000.0f, 1, Request);
        }
        EXPECT_EQ(Built->HasOpenStart(), Case.bPreview);
        AVNCharacter* Player = SpawnCharacter(FVector(-700.0, 0.0, 0.0));
        Step(FramesFor(2.0), Player, FVector(1.0, 0.0, 0.0));
        const double Along = Player->GetActorLocation().X;
        // The two checks leave a gap between -50 and 300: a player who ends there has neither
        // walked in nor been stopped at the wall, and fails in both rows.
        EXPECT_EQ(Along > 300.0, Case.bWalksIn) << Along;
        EXPECT_EQ(Along < -50.0, !Case.bWalksIn) << "stopped before the start wall: " << Along;
        if (Preview)
        {
            Player->TeleportTo(Preview->PadLocation() + FVector(0.0, 0.0, 92.0), FRotator(0.0, 0.0, 0.0));
            Step(10);
            // Makes sure the player really is within the pad's range before the reroll. The pad
            // lies 300 cm before the start, inside the 500 cm that a reroll clears.
            ASSERT_EQ(AVNCorridorPreview::FindNear(World, Player->GetActorLocation(), 150.0f), Preview);
            Preview->Reroll();
            const FVector SetDown = Preview->GetActorTransform().TransformPosition(AVNCorridorPreview::SetDownPoint);
            EXPECT_LT(FVector::Dist2D(Player->GetActorLocation(), SetDown), 1.0) << "the pad's user stands in the new corridor";
        }
        // Both cases build at the origin, so the player and the corridor are removed first;
        // destroying a preview takes its pathway along.
        Player->Destroy();
        (Preview ? static_cast<AActor*>(Preview) : Built)->Destroy();
        Step(1);
    }
}
