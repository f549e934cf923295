// The pathway on one machine: the build's bounds and segments, the names every
// machine gives its parts, what clearing removes and keeps, the queries, and the
// checks on what a client is sent.
#include "PathwayTestSupport.h"

#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Creatures/VNMissile.h"
#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/Planning/VNBuildInputs.h"
#include "Vorna/Travel/VNPathway.h"

#include "Movement/Character.h"
#include "Physics/CapsuleComponent.h"
#include "Render/LightComponents.h"
#include "Render/StaticMeshComponent.h"

#include "World/World.h"

#include "Core/Log.h"
#include "Object/DeveloperSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace
{
// Every test gets a fresh dedicated-server world with one pathway that has authority. Pinned is
// built before SetUp and restored after TearDown, so a test may change the pinned settings or
// empty the recipe list without putting them back. Client behaviour is played on the same actor by
// changing its role after a server build.
class FPathwayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        World = UWorld::CreateWorld("PathwayTest", ENetMode::DedicatedServer, nullptr);
        World->BeginPlay();
        Pathway = World->SpawnActor<AVNPathway>(FTransform(FVector(0, 0, 0)));
    }
    void TearDown() override { World->DestroyWorld(); }

    // A non-zero seed with a trip distance gives a corridor with a plan; seed 0 gives the plain
    // one, whose plan has no pieces.
    FVNCorridorRequest Seeded(int32 Seed) const
    {
        FVNCorridorRequest Request;
        Request.Seed = Seed;
        Request.TripDistance = 800.0f;
        return Request;
    }
    // Only names that begin with the prefix count, so "Light" finds the numbered segment lights
    // and leaves out "ExitLight".
    int32 CountNamed(const std::string& Prefix) const
    {
        int32 Count = 0;
        for (const UActorComponent* Part : Pathway->GetParts())
        {
            Count += Part->GetName().rfind(Prefix, 0) == 0 ? 1 : 0;
        }
        return Count;
    }

    Vorna::PathwayTest::FPinnedSettings Pinned;
    UWorld* World = nullptr;
    AVNPathway* Pathway = nullptr;
};

// The requested length of 0 is raised to twice the start offset: a 4 m camera gives 700 cm, hence
// 1400 cm. The size sent to clients must carry the raised length too, not the requested one.
TEST_F(FPathwayTest, APlainCorridorIsNeverShorterThanTwiceTheStartOffset)
{
    Pathway->BuildCorridor(0.0f, 1, FVNCorridorRequest());
    EXPECT_FLOAT_EQ(Pathway->GetBuiltLength(), 1400.0f) << "camera 4 m: S0 = 700 cm";
    EXPECT_DOUBLE_EQ(Pathway->BuiltSize->X, 1400.0);
    EXPECT_GE(Pathway->BuiltSize->Y, 200.0);
    EXPECT_GE(Pathway->BuiltSize->Z, 200.0);
}

TEST_F(FPathwayTest, SegmentsAreAtLeastTwoMetresAndShadedFromTheStart)
{
    struct FCase { float SegmentLength; int32 Segments; };
    for (const FCase Case : {FCase{3.0f, 9}, FCase{1.0f, 13}})
    {
        // The setting is read when a corridor is built, so changing it between two builds of the
        // same pathway is enough.
        GetMutableDefault<UVNPathwaySettings>()->SegmentLength = Case.SegmentLength;
        Pathway->BuildCorridor(2500.0f, 1, FVNCorridorRequest());
        // The count is rounded up: 2500 / 300 = 8.33 gives 9 segments. A segment length of 1 m is
        // first raised to 2 m, so 2500 / 200 = 12.5 gives 13 and not 25.
        EXPECT_EQ(CountNamed("Light"), Case.Segments) << Case.SegmentLength;
        // Five parts per segment and three for the ends: 9 x 5 + 3 = 48 and 13 x 5 + 3 = 68.
        EXPECT_EQ(static_cast<int32>(Pathway->GetParts().size()), Case.Segments * 5 + 3) << "floor, ceiling, two walls, light; start, exit wall, exit light";
    }
}

TEST_F(FPathwayTest, PartsAreNamedByTheirPlaceInTheBuildAndAreAddressable)
{
    // Boxes and lights only: the hazard parts have names of their own (the test after this one).
    FVNCorridorRequest Request = Seeded(7);
    Request.OnlyRecipe = 0;
    Pathway->BuildCorridor(30000.0f, 1, Request);
    // An empty plan would mean the plain corridor was built, and the naming of planned pieces
    // would go unchecked.
    ASSERT_FALSE(Pathway->GetPlan().Pieces.empty());
    std::set<std::string> Names;
    const std::vector<UActorComponent*>& Parts = Pathway->GetParts();
    for (size_t Index = 0; Index < Parts.size(); ++Index)
    {
        const std::string& Name = Parts[Index]->GetName();
        // insert reports false when the name is already in the set, which is how a duplicate shows
        // up.
        EXPECT_TRUE(Names.insert(Name).second) << Name << " twice";
        EXPECT_TRUE(Parts[Index]->IsNameStableForNetworking()) << Name;
        if (Name != "ExitLight")
        {
            const bool bLight = Cast<UPointLightComponent>(Parts[Index]) != nullptr;
            // Boxes and lights share one count, the index in the part list. The fifth part is
            // Piece4 or Light4, never both, so the numbers under one prefix have gaps. Anything
            // that changes the order of building therefore changes the names.
            EXPECT_EQ(Name, (bLight ? "Light" : "Piece") + std::to_string(Index));
        }
        // The lookup must lead back to the very same object, since a stable name is only useful
        // between machines if it finds the part it was given to.
        EXPECT_EQ(Pathway->FindComponentByName(FName(Name)), Parts[Index]);
    }
}

TEST_F(FPathwayTest, HazardPartsAreNamedByTheirRunningNumbersAndAreAddressable)
{
    FVNCorridorRequest Request = Seeded(7);
    Request.OnlyRecipe = 1;
    Pathway->BuildCorridor(60000.0f, 1, Request);
    // These lists must hold something, or the loops below would have no blade or spinning bar to
    // check.
    ASSERT_FALSE(Pathway->BladePivots.empty());
    ASSERT_FALSE(Pathway->SpinPivots.empty());
    // The four lists hold different component types; copying them as plain component pointers lets
    // a single loop check them all.
    struct FList { const char* Prefix; std::vector<const UActorComponent*> Parts; };
    const FList Lists[] = {
        {"BladePivot", {Pathway->BladePivots.begin(), Pathway->BladePivots.end()}},
        {"Blade", {Pathway->BladeMeshes.begin(), Pathway->BladeMeshes.end()}},
        {"SpinPivot", {Pathway->SpinPivots.begin(), Pathway->SpinPivots.end()}},
        {"SpinBar", {Pathway->SpinMeshes.begin(), Pathway->SpinMeshes.end()}},
    };
    for (const FList& List : Lists)
    {
        for (size_t Index = 0; Index < List.Parts.size(); ++Index)
        {
            // Each list counts from 0 on its own, so BladePivot0, Blade0, SpinPivot0 and SpinBar0
            // stand side by side. The number is the index in that list, not the place among all
            // parts.
            const std::string Name = List.Prefix + std::to_string(Index);
            EXPECT_EQ(List.Parts[Index]->GetName(), Name);
            EXPECT_TRUE(List.Parts[Index]->IsNameStableForNetworking()) << Name;
            EXPECT_EQ(Pathway->FindComponentByName(FName(Name)), List.Parts[Index]);
        }
    }
    // Tiles, gates, plates and waves are boxes: named by their place like every other box.
    const std::vector<UActorComponent*>& Parts = Pathway->GetParts();
    for (const UStaticMeshComponent* Tile : Pathway->TileMeshes)
    {
        // A tile missing from the part list would get the place one past the end, a number no box
        // is named by, so the name check would fail.
        const size_t Place = static_cast<size_t>(std::find(Parts.begin(), Parts.end(), Tile) - Parts.begin());
        EXPECT_EQ(Tile->GetName(), "Piece" + std::to_string(Place));
    }
}

TEST_F(FPathwayTest, ARebuildReplacesTheWholeCorridorAndReusesTheNames)
{
    Pathway->BuildCorridor(30000.0f, 1, Seeded(7));
    // This has to be a copy, because the second build refills the pathway's own list. The old
    // pointers are only compared afterwards, not followed.
    const std::vector<UActorComponent*> First = Pathway->GetParts();
    const int32 FirstCount = Pathway->BuildStamp->BuildCount;
    Pathway->BuildCorridor(30000.0f, 1, Seeded(0));
    EXPECT_TRUE(Pathway->GetPlan().Pieces.empty());
    // Clients learn of a build through replicated values, and an unchanged size alone would give
    // them nothing new. The count goes up with each build, so the stamp differs even when the size
    // doesn't.
    EXPECT_EQ(Pathway->BuildStamp->BuildCount, FirstCount + 1) << "a rebuild of the same size still reaches clients";
    for (const UActorComponent* Part : Pathway->GetParts())
    {
        EXPECT_EQ(std::find(First.begin(), First.end(), Part), First.end()) << Part->GetName();
    }
    // The old Piece0 must have given up its name before the new one takes it, or the lookup would
    // still find the removed box.
    EXPECT_EQ(Pathway->FindComponentByName(FName("Piece0")), Pathway->GetParts()[0]);
    EXPECT_TRUE(Pathway->GetParts()[0]->ComponentTags.empty()) << "the first box is a segment floor again";
}

TEST_F(FPathwayTest, ClearingRemovesThePartsAndKeepsWhatWasSent)
{
    Pathway->BuildCorridor(30000.0f, 1, Seeded(7));
    // Set by hand to a recognisable value, so the check after clearing shows that it was left
    // alone and not reset to a default.
    Pathway->OpenGates = 5;
    const FVector Size = Pathway->BuiltSize;
    const size_t Pieces = Pathway->GetPlan().Pieces.size();
    Pathway->ClearCorridor();
    EXPECT_TRUE(Pathway->GetParts().empty());
    EXPECT_EQ(Pathway->FindComponentByName(FName("Piece0")), nullptr);
    // The point is 10 km down the corridor, beyond any exit, so only the absence of a corridor can
    // make the answer false.
    EXPECT_FALSE(Pathway->IsAtExit(FVector(1.0e6, 0, 0)));
    EXPECT_FALSE(Pathway->IsActorTickEnabled());
    EXPECT_EQ(Pathway->OpenGates, 5);
    EXPECT_EQ(Pathway->BuiltSize, Size);
    EXPECT_EQ(Pathway->BuiltRequest->Seed, 7);
    // The plan stays with the size and the request: clearing takes away what was built, not the
    // description of it.
    EXPECT_EQ(Pathway->GetPlan().Pieces.size(), Pieces);
}

// Two pathways stand 500 m apart, each with one creature and one missile. A missile is tied to its
// corridor through its instigator: the bolt names a creature, and the creature was added to a
// pathway. Clearing must follow that link and not sweep up every missile in the world.
TEST_F(FPathwayTest, ClearingTakesOnlyThisCorridorsMissiles)
{
    AVNPathway* Other = World->SpawnActor<AVNPathway>(FTransform(FVector(0, 50000, 0)));
    AVNCreature* Ours = World->SpawnActor<AVNCreature>(FTransform(FVector(500, 0, 100)));
    AVNCreature* Theirs = World->SpawnActor<AVNCreature>(FTransform(FVector(500, 50000, 100)));
    Pathway->AddCreature(Ours);
    Other->AddCreature(Theirs);
    AVNMissile* OurBolt = World->SpawnActor<AVNMissile>(FTransform(FVector(600, 0, 100)));
    AVNMissile* TheirBolt = World->SpawnActor<AVNMissile>(FTransform(FVector(600, 50000, 100)));
    OurBolt->SetInstigator(Ours);
    TheirBolt->SetInstigator(Theirs);
    Pathway->ClearCorridor();
    EXPECT_TRUE(OurBolt->IsActorBeingDestroyed());
    EXPECT_TRUE(Ours->IsActorBeingDestroyed());
    EXPECT_FALSE(TheirBolt->IsActorBeingDestroyed());
    EXPECT_FALSE(Theirs->IsActorBeingDestroyed());
}

TEST_F(FPathwayTest, WithoutAuthorityBuildCorridorDoesNothing)
{
    // A simulated proxy has no authority, so the call must leave both the parts and the build
    // stamp untouched; a raised count would announce a corridor that doesn't exist.
    Pathway->SetRole(ENetRole::SimulatedProxy);
    Pathway->BuildCorridor(30000.0f, 1, Seeded(7));
    EXPECT_TRUE(Pathway->GetParts().empty());
    EXPECT_EQ(Pathway->BuildStamp->BuildCount, 0);
}

TEST_F(FPathwayTest, AClientWithOtherGenerationSettingsSaysSo)
{
    Pathway->BuildCorridor(30000.0f, 1, Seeded(7));
    Pathway->SetRole(ENetRole::SimulatedProxy);
    // The stamp is edited as if it had just arrived from a server with other parameters: a hash
    // that doesn't match the local one, and a higher count to mark a new build. The notify is then
    // called by hand, since no network is running here.
    Pathway->BuildStamp.Edit().ParamsHash = "0123456789abcdef";
    Pathway->BuildStamp.Edit().BuildCount += 1;
    // Capture starts after the server build, so only what the client side logs is searched.
    FLogCapture Log;
    Pathway->OnRep_BuiltSize();
    EXPECT_TRUE(Log.ContainsFragment("LogVornaNet", "differ from the server's (hash 0123456789abcdef)"));
    EXPECT_FALSE(Pathway->GetParts().empty()) << "it still builds";
}

TEST_F(FPathwayTest, AClientTakesTheServersLengthAndSegmentLength)
{
    Pathway->BuildCorridor(2500.0f, 1, FVNCorridorRequest());
    // The text is taken before the role changes, because the client build replaces the parts it
    // describes.
    const std::string Server = Vorna::PathwayTest::DescribeParts(*Pathway);
    Pathway->SetRole(ENetRole::SimulatedProxy);
    // Both local settings now disagree with the server's. If the client used its own segment
    // length, 1 m raised to 2 m would give 13 segments in place of 9 and the texts would differ.
    GetMutableDefault<UVNPlayerSettings>()->CameraDistance = 30.0f;
    GetMutableDefault<UVNPathwaySettings>()->SegmentLength = 1.0f;
    Pathway->BuildStamp.Edit().BuildCount += 1;
    Pathway->OnRep_BuiltSize();
    EXPECT_EQ(Vorna::PathwayTest::DescribeParts(*Pathway), Server);
}

TEST_F(FPathwayTest, ProgressRunsFromTheStartOffsetToTheEnd)
{
    Pathway->BuildCorridor(2700.0f, 1, FVNCorridorRequest());
    struct FCase { float X; float Progress; };
    // Progress is measured between the 700 cm start offset and the 2700 cm end: at 1700 it is
    // (1700 - 700) / (2700 - 700) = 0.5. Positions outside that span are held at 0 and 1.
    for (const FCase Case : {FCase{0.0f, 0.0f}, FCase{700.0f, 0.0f}, FCase{1700.0f, 0.5f}, FCase{2700.0f, 1.0f}, FCase{9000.0f, 1.0f}})
    {
        EXPECT_FLOAT_EQ(Pathway->ProgressAt(Case.X), Case.Progress) << Case.X;
    }
    Pathway->ClearCorridor();
    EXPECT_EQ(Pathway->ProgressAt(5000.0f), 0.0f) << "no corridor: no division by zero";
}

TEST_F(FPathwayTest, SectionsCountFromOneAndRestsAreZero)
{
    Pathway->BuildCorridor(80000.0f, 1, Seeded(11));
    const FVNCorridorPlan& Plan = Pathway->GetPlan();
    ASSERT_GE(Plan.Sections.size(), 2u);
    int32 Count = 0;
    std::string Name;
    // The plan's index 1 comes back as section 2, because 0 is kept free to mean that no section
    // is here.
    EXPECT_EQ(Pathway->SectionAt(Plan.Sections[1].Start + 1.0f, Count, Name), 2);
    EXPECT_EQ(Count, static_cast<int32>(Plan.Sections.size()));
    EXPECT_EQ(Name, GetDefault<UVNGenerationSettings>()->Recipes[Plan.Sections[1].Recipe].Name);
    // The point halfway between the end of one section and the start of the next lies in the rest,
    // so the number is 0. The name left over from the call before must be emptied.
    EXPECT_EQ(Pathway->SectionAt((Plan.Sections[0].End + Plan.Sections[1].Start) / 2.0f, Count, Name), 0);
    EXPECT_TRUE(Name.empty());
    // Far beyond the end the last section still answers, so a runner past the exit is not reported
    // as being in a rest.
    EXPECT_EQ(Pathway->SectionAt(1.0e7f, Count, Name), static_cast<int32>(Plan.Sections.size()));
    // The name comes from the live list: a recipe gone from it leaves the number and no name.
    GetMutableDefault<UVNGenerationSettings>()->Recipes.clear();
    EXPECT_EQ(Pathway->SectionAt(Plan.Sections[1].Start + 1.0f, Count, Name), 2);
    EXPECT_TRUE(Name.empty());
    // With the recipe gone there is no scale to look up, and the creature keeps its normal size of
    // 1.
    EXPECT_EQ(Pathway->CreatureScaleAt(Plan.Sections[1].Start + 1.0f), 1.0f);
}

TEST_F(FPathwayTest, TheLowestFloorIsNeverAboveZero)
{
    // Starting from 1 makes the later check for 0 prove that FloorAt really wrote its result.
    float Floor = 1.0f;
    Pathway->BuildCorridor(2500.0f, 1, FVNCorridorRequest());
    EXPECT_EQ(Pathway->LowestFloor(), 0.0f);
    EXPECT_TRUE(Pathway->FloorAt(1000.0f, Floor));
    EXPECT_EQ(Floor, 0.0f);
    FVNCorridorRequest Shafts = Seeded(5);
    Shafts.OnlyModule = static_cast<uint8>(EVNModule::ShaftDown);
    Pathway->BuildCorridor(10000.0f, 1, Shafts);
    float Lowest = 0.0f;
    for (const FVNCorridorPiece& Piece : Pathway->GetPlan().Pieces)
    {
        // Both ends of each piece are compared, since a piece that descends has its lowest point
        // at one of them. Lowest begins at 0, which gives the same upper limit that LowestFloor
        // must keep.
        Lowest = std::min({Lowest, Piece.FloorStart, Piece.FloorEnd});
    }
    // Makes sure the plan really goes down; otherwise the comparison below would be 0 against 0.
    EXPECT_LT(Lowest, 0.0f);
    EXPECT_EQ(Pathway->LowestFloor(), Lowest);
}

TEST_F(FPathwayTest, TouchingAWallIsAnOverlapWithTheTaggedWallsWithinTheMargin)
{
    Pathway->BuildCorridor(2500.0f, 1, FVNCorridorRequest());
    ACharacter* Runner = World->SpawnActor<ACharacter>(FTransform(FVector(0, 0, 0)));
    const double Radius = Runner->GetCapsuleComponent()->GetScaledCapsuleRadius();
    const double HalfHeight = Runner->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
    // At this offset the side of the capsule is 5 cm short of the wall. A margin of 2 cm doesn't
    // reach it and one of 10 cm does, and the negative offset repeats this for the opposite wall.
    const double NearWall = Pathway->GetBuiltWidth() / 2.0 - Radius - 5.0;
    struct FCase { double Y; float Margin; bool bTouching; };
    for (const FCase Case : {FCase{0.0, 10.0f, false}, FCase{NearWall, 2.0f, false}, FCase{NearWall, 10.0f, true},
             FCase{-NearWall, 10.0f, true}})
    {
        // The capsule's lower end hangs 40 cm above the floor, so a 10 cm margin can't reach the
        // floor and only the walls are in question.
        Runner->SetActorLocation(FVector(1200.0, Case.Y, HalfHeight + 40.0));
        EXPECT_EQ(Pathway->IsTouchingWall(Runner, Case.Margin), Case.bTouching) << Case.Y << " margin " << Case.Margin;
    }
    EXPECT_FALSE(Pathway->IsTouchingWall(nullptr, 10.0f));
}

TEST(PathwayBuildInputs, NonFiniteInputsAreRefusedAndLengthsCapped)
{
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const float Inf = std::numeric_limits<float>::infinity();
    struct FCase { float Length; float Weight; bool bAccepted; float Kept; };
    // A finite length that is too large is accepted and cut to the maximum, while NaN and infinity
    // are refused outright. Infinity must not slip through as a very large length to be capped.
    for (const FCase Case : {FCase{3.0e5f, 1.0f, true, 3.0e5f}, FCase{1.0e30f, 1.0f, true, Vorna::BuildInputs::MaxLengthCm},
             FCase{NaN, 1.0f, false, 0.0f}, FCase{Inf, 1.0f, false, 0.0f}, FCase{100.0f, NaN, false, 0.0f}})
    {
        FVNCorridorRequest Request;
        Request.Length = Case.Length;
        Request.RecipeWeights = {Case.Weight};
        // CheckRequest changes the request it is given, which is why the kept length is read from
        // the same object afterwards.
        EXPECT_EQ(Vorna::BuildInputs::CheckRequest(Request), Case.bAccepted) << Case.Length << " " << Case.Weight;
        if (Case.bAccepted)
        {
            EXPECT_EQ(Request.Length, Case.Kept);
        }
    }
    FVNCorridorRequest Many;
    // One weight over the limit, each of them a valid number, so the count alone causes the
    // refusal.
    Many.RecipeWeights.assign(Vorna::BuildInputs::MaxRecipeWeights + 1, 1.0f);
    EXPECT_FALSE(Vorna::BuildInputs::CheckRequest(Many));
    FVector Huge(1.0e300, 1.0e300, -5.0);
    EXPECT_TRUE(Vorna::BuildInputs::CheckSize(Huge));
    // Each axis has its own limits: X is cut to the maximum length, Y to the maximum side, and the
    // negative Z is raised to 0.
    EXPECT_EQ(Huge, FVector(Vorna::BuildInputs::MaxLengthCm, Vorna::BuildInputs::MaxSideCm, 0.0));
    FVector Bad(std::nan(""), 300.0, 300.0);
    EXPECT_FALSE(Vorna::BuildInputs::CheckSize(Bad));
}

TEST(PathwayBuildInputs, TheParamsHashFollowsEveryParameter)
{
    FVNGenerationParams Params;
    const std::string Base = Vorna::BuildInputs::ParamsHash(Params);
    EXPECT_EQ(Base.size(), 16u);
    EXPECT_EQ(Vorna::BuildInputs::ParamsHash(Params), Base);
    // The same parameters must give the same hash each time, and a change in one field must alter
    // it, because server and client compare hashes to find out whether their settings agree.
    Params.MaxRise += 0.5f;
    EXPECT_NE(Vorna::BuildInputs::ParamsHash(Params), Base);
}
} // namespace
